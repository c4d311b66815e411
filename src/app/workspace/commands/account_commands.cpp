/*
 * One handler works as a toggle: it logs out when the account is signed in, and otherwise opens
 * the login dialog, provided the session has a store address.
 */
#include "app/workspace/commands/account_commands.h"

#include "command_codes.h"
#include "online/account.h"
#include "online/dialogs/publish_login_dialog.h"
#include "string_ids/framework.h"
#include "string_ids/online_account.h"
#include "ui/dialogs/message_box.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterAccountCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                             std::shared_ptr<CZM_TalvoOnlineAccount> account, CZM_AccountWindowHooks hooks)
{
    // The handler keeps this plain pointer, so the workspace must outlive the handler; its shared
    // pointer keeps the account alive.
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(cmd::SignIn, [host, account = std::move(account), hooks = std::move(hooks)] {
        if (account->IsSignedIn()) {
            account->Logout();
            return;
        }
        if (!account->GetSession().HasStoreAddress()) {
            (void)MessageBoxById(host->GetWindowRef(), strings::AlertTitleError,
                                 strings::AccountErrorNoStore);
            return;
        }
        CZM_TalvoPublishLoginDialog dialog(*account, hooks);
        (void)dialog.Run(host->GetWindowRef());
    });
}
