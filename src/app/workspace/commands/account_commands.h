// The design-store account command ('mLgI'): signs in through the sign-in window, or signs out
// when an account is signed in. The command shares the account with the window that holds it.
#pragma once

#include "online/dialogs/account_window_hooks.h"

#include <memory>

class CZM_CommandTable;
class CZM_TalvoOnlineAccount;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken. The sign-in window gets the hooks.
[[nodiscard]] bool RegisterAccountCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                                           std::shared_ptr<CZM_TalvoOnlineAccount> account,
                                           CZM_AccountWindowHooks hooks = {});
