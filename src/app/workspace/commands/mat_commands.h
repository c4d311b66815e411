// The Cutter menu's mat commands: the fixed mat and material sizes, the mat's orientation and the
// display units. None of them makes an undo step; each marks the document changed.
#pragma once

#include "app/workspace/commands/document_command_context.h"

#include <cstdint>
#include <optional>

class CZM_CommandTable;
class CZM_DocumentWindowServices;

/// A fixed size of the mat or material menu, 1/1000 inch.
struct CZM_FixedMatSize {
    std::uint32_t command;
    int width;
    int height;
};

/// Registers 'mSz2', 'mSz3', 'mPz1'..'mPz7', 'mMoH', 'mMoV' and 'mRu1'..'mRu3'.
void RegisterMatCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                         CZM_DocumentWindowServices& window);

/// Sets the mat size (1/1000 inch); the material takes the same size. False when the document
/// refuses the size.
bool ApplyMatSize(const CZM_DocumentCommandContext& context, int width, int height);
/// Sets the orientation, asking whether the objects turn along when the page holds any.
void ApplyOrientation(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window,
                      bool vertical);
