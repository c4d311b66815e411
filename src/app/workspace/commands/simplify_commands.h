// The Path menu's Simplify command ('mNsm'): the simplify dialog over the selection; the
// simplified outlines are one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterSimplifyCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
