// CZM_TalvoOnlineAccount: the program's holder of the design-store account. The workspace keeps
// one for the whole run; it owns the session and answers who is signed in. What the preferences
// keep of an account (the user name, and the token and account record sealed under the user's
// own key) is written here after a sign-in and forgotten by Logout; a password is never stored.
#pragma once

#include "online/account_session.h"

#include <memory>
#include <string>

class CZM_Preferences;

class CZM_TalvoOnlineAccount {
public:
    /// A session to the address; the remembered user name and token of the preferences let an
    /// upload sign in again without asking.
    CZM_TalvoOnlineAccount(CZM_Preferences& preferences, std::string storeAddress);
    /// The same with the configured store address.
    explicit CZM_TalvoOnlineAccount(CZM_Preferences& preferences);
    ~CZM_TalvoOnlineAccount();
    CZM_TalvoOnlineAccount(const CZM_TalvoOnlineAccount&) = delete;
    CZM_TalvoOnlineAccount& operator=(const CZM_TalvoOnlineAccount&) = delete;

    CZM_TalvoOnlineAccountSession& GetSession() { return *session_; }
    const CZM_TalvoOnlineAccountSession& GetSession() const { return *session_; }
    CZM_Preferences& GetPreferences() { return preferences_; }

    /// The signed-in (or last typed) user name; empty when nobody signed in.
    CZM_String GetUserName() const { return session_->GetUserName(); }
    CZM_String GetPassword() const { return session_->GetPassword(); }
    bool IsSignedIn() const { return session_->IsSignedIn(); }

    /// Main thread, after a sign-in succeeded: the preferences keep the user name, the token and
    /// the account record. False when the preference domain cannot be written.
    bool RememberSignIn();
    /// Forgets the account everywhere: the session's sign-in and credentials, and what the
    /// preferences keep.
    void Logout();

private:
    CZM_Preferences& preferences_;
    std::unique_ptr<CZM_TalvoOnlineAccountSession> session_;
};
