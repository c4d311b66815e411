// The Object menu's Object on Path command ('mOOp'): copies of the selected objects laid along
// the back-most one, previewed over the canvas and added as one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterObjectOnPathCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
