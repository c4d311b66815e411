// The Object menu's Transform dialogs: Move ('mOtm'), Rotate ('mOtr') and Scale ('mOts'), each
// run over the window on the current selection as one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the three commands; false when a code was taken.
[[nodiscard]] bool RegisterObjectDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
