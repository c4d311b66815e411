// The main window's side of the design-store account: the window holds the account for the whole
// run, lets a sign-in refresh the library window (a signed-in user may see more of the store's
// designs), and forgets the account when the program starts with the default settings.
#include "app/workspace/commands/library_commands.h"
#include "app/workspace/workspace_dialog.h"
#include "library/views/library_dialog.h"
#include "online/account.h"

void CZM_TalvoWorkspaceDialog::CreateAccount()
{
    account_ = std::make_shared<CZM_TalvoOnlineAccount>(preferences_);
}

void CZM_TalvoWorkspaceDialog::RefreshLibraryViews()
{
    if (libraryWindow_ == nullptr) {
        return;
    }
    if (CZM_TalvoMyLibraryDialog* window = libraryWindow_->GetWindow()) {
        (void)window->ReloadAll(CZM_TalvoMyLibraryUI::kSuspendUpdates);
    }
}

void CZM_TalvoWorkspaceDialog::SignOutForDefaults()
{
    if (account_ != nullptr) {
        account_->Logout();
    }
}
