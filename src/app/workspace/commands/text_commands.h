// The font size commands of the Text menu: 'mTs1' to 'mTs9' give sizes of 1 to 9 inches, 'mTs0'
// 10 inches, and 'mTso' asks for any size. The size goes to the settings of new text and, as one
// undo step, to the selected texts.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterTextCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
