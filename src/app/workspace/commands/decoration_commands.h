// The Effects menu's decoration dialogs: Rhinestones ('mOrh'), Line Fill ('mOlf') and Pierce
// ('mOpc'), run over the window on the current
// selection as one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the decoration commands; false when a code was taken.
[[nodiscard]] bool RegisterDecorationCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
