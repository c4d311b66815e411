// The trace command ('mTbm', the File menu's Trace and the quick bar's trace button): opens the
// trace dialog over the current page. The trace settings live as long as the program; their mode
// is kept in the preferences between runs.
#pragma once

class CZM_CommandTable;
class CZM_Preferences;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterTraceCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                                         CZM_Preferences& preferences);
