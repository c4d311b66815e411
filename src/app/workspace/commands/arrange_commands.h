// The Object menu's arrange commands: group and ungroup, drawing order, hiding and locking,
// flipping, fitting into the cuttable area, aligning and distributing. Each edit is one undo
// step, except hiding and locking, which only mark the document changed.
#pragma once

#include "app/workspace/commands/document_command_context.h"

class CZM_CommandTable;

/// What the align and distribute commands measure against.
enum class CZM_AlignReference : int { Page = 0, Selection = 1 };
enum class CZM_DistributeReference : int { Mat = 0, Selection = 1, FirstObject = 2 };

/// The references the Object menu checks; the properties panel reads them too.
struct CZM_ArrangeSettings {
    CZM_AlignReference align = CZM_AlignReference::Selection;
    CZM_DistributeReference distribute = CZM_DistributeReference::Selection;
};

/// Registers 'mObg' ... 'mODy'. `settings` (not owned) outlives the table.
void RegisterArrangeCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                             CZM_ArrangeSettings& settings);
