#include "app/workspace/commands/account_commands.h"

#include "online/account.h"
#include "online/dialogs/publish_login_dialog.h"
#include "string_ids/framework.h"
#include "string_ids/online_account.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>

bool RegisterAccountCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                             CZM_Preferences& preferences)
{
    auto account = std::make_shared<CZM_TalvoOnlineAccount>(preferences);
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(FourCharCode("mLgI"), [host, account] {
        if (account->IsSignedIn()) {
            account->Logout();
            return;
        }
        if (!account->GetSession().HasStoreAddress()) {
            (void)MessageBoxById(host->GetWindowRef(), strings::AlertTitleError,
                                 strings::AccountErrorNoStore);
            return;
        }
        CZM_TalvoPublishLoginDialog dialog(*account);
        (void)dialog.Run(host->GetWindowRef());
    });
}
