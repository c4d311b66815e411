// The Object menu's Puzzle command ('mOPz'): the puzzle generator over the window; the placed
// puzzle is one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterPuzzleCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
