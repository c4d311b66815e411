// The dialogs that work on the outlines of the selection: Lattice ('mOLt'), run over the window
// on the current selection as one undo step, and Path Details ('mNdt'), which only looks.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterPathDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
