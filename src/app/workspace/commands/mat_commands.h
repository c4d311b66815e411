// The Cutter menu's mat commands: the fixed mat and material sizes, the mat's orientation and the
// display units. None of them makes an undo step; each marks the document changed.
#pragma once

#include "app/workspace/commands/document_command_context.h"

#include <cstdint>
#include <optional>
#include <string>

class CZM_CommandTable;
enum class CZM_DisplayUnits : int;
class CZM_DocumentWindowServices;

/// A fixed size of the mat or material menu, 1/1000 inch.
struct CZM_FixedMatSize {
    std::uint32_t command;
    int width;
    int height;
};

/// Registers 'mSz2', 'mSz3', 'mPz1'..'mPz7', 'mMoH', 'mMoV' and 'mRu1'..'mRu3'.
/// The label of a fixed mat or material size item in the units: "12 × 12 in", "297 × 210 mm (A4)";
/// nothing for another command.
std::optional<std::string> FixedSizeLabel(std::uint32_t command, CZM_DisplayUnits units);

void RegisterMatCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                         CZM_DocumentWindowServices& window);

/// Sets the mat size (1/1000 inch); the material takes the same size. False when the document
/// refuses the size.
bool ApplyMatSize(const CZM_DocumentCommandContext& context, int width, int height);
/// Sets the orientation, asking whether the objects turn along when the page holds any.
void ApplyOrientation(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window,
                      bool vertical);
