/*
 * Ties the session's sign-in to what the preferences remember: construction hands a stored token
 * to the session, a sign-in is written back on request, and logging out empties both.
 */
#include "online/account.h"

#include "foundation/preferences/preferences.h"
#include "online/account_protocol.h"

CZM_TalvoOnlineAccount::CZM_TalvoOnlineAccount(CZM_Preferences& preferences, std::string storeAddress)
    : preferences_(preferences)
    , session_(std::make_unique<CZM_TalvoOnlineAccountSession>(std::move(storeAddress)))
{
    // A name without its token, or the reverse, restores nothing.
    if (!preferences.shareUserName.IsEmpty() && !preferences.shareToken.IsEmpty()) {
        session_->SetRememberedToken(preferences.shareUserName, preferences.shareToken);
    }
}

CZM_TalvoOnlineAccount::CZM_TalvoOnlineAccount(CZM_Preferences& preferences)
    : CZM_TalvoOnlineAccount(preferences, TalvoStoreAddress())
{ }

CZM_TalvoOnlineAccount::~CZM_TalvoOnlineAccount() = default;

bool CZM_TalvoOnlineAccount::RememberSignIn()
{
    // Without a token nothing is written, and what the preferences held stays.
    const CZM_String token = session_->GetToken();
    if (token.IsEmpty()) {
        return false;
    }
    const std::vector<std::uint8_t> record = session_->GetAccountRecord();
    return preferences_.SetShareAccount(session_->GetUserName().str(), token.str(), record);
}

// The session is cleared even when the preferences cannot be written.
void CZM_TalvoOnlineAccount::Logout()
{
    (void)preferences_.SetShareAccount({}, {}, {});
    session_->ClearSignIn();
}
