// The font size commands of the Text menu: ten round sizes of the document's units, smallest
// first (1 to 10 inches, 5 to 100 mm, 1 to 10 cm), and 'mTso' asks for any size. The size goes to the
// settings of new text and, as one undo step, to the selected texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;
enum class CZM_DisplayUnits : int;

/// The ten size commands, in menu order ('mTs1' .. 'mTs9', then 'mTs0').
std::span<const std::uint32_t> FontSizeCommands();
/// The label of a size command in the units ("25 mm"); nothing for another command.
std::optional<std::string> FontSizeLabel(std::uint32_t command, CZM_DisplayUnits units);

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterTextCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
