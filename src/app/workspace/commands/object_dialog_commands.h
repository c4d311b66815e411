// The object dialogs of the menus: Move ('mOtm'), Rotate ('mOtr') and Scale ('mOts'), Offset
// ('mNof'), Shadow Layer ('mOsh'), Duplicate ('mOdu') and Duplicate and Rotate ('mOdr'), each run
// over the window on the current selection as one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterObjectDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
