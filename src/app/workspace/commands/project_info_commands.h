// The File menu's Project Information ('mWNt'): the notes of the open project and what it uses.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterProjectInfoCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
