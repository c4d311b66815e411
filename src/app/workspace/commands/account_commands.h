// The design-store account command ('mLgI'): signs in through the sign-in window, or signs out
// when an account is signed in. The account holder lives as long as the command table.
#pragma once

class CZM_CommandTable;
class CZM_Preferences;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterAccountCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                                           CZM_Preferences& preferences);
