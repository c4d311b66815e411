// CZM_TalvoPublishLoginDialog: asks for the design-store user name and password, signs in through
// the account's session and closes once the store accepts. A refused sign-in shows why and leaves
// the window open for another try. How the window ended is announced through the result event
// (0 signed in, 1001 cancelled).
//
// The reply arrives on a request thread; the window removes its handler before it goes, so a
// Cancel while the request runs is safe.
#pragma once

#include "online/dialogs/account_error_handler.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

class CZM_TalvoOnlineAccount;
class CZM_TalvoWorkspaceUI;
struct CZM_TalvoOnlineAccountReply;

class CZM_TalvoPublishLoginDialog : public CZM_Dialog, public CZM_TalvoOnlineAccountErrorHandler {
public:
    static constexpr char kWindowName[] = "IDD_PUBLISH_LOGIN";
    static constexpr std::int32_t kDialogNumber = 2174;
    static constexpr std::uint32_t kSignInKind = 0x506c736c;  // "Plsl"
    static constexpr std::uint32_t kErrorKind = 0x506c4572;  // "PlEr"
    static constexpr std::string_view kForgotNamePath = "/account/forgotname.php";
    static constexpr std::string_view kForgotPasswordPath = "/account/forgotpass.php";
    static constexpr std::string_view kSignUpPath = "/account/signup/signup.php";

    /// After a sign-in the workspace's library views reload; none: there is no library to reload.
    explicit CZM_TalvoPublishLoginDialog(CZM_TalvoOnlineAccount& account,
                                         CZM_TalvoWorkspaceUI* workspace = nullptr);
    ~CZM_TalvoPublishLoginDialog() override;

    /// Runs the window modally over the parent; the end code ("ok  ", "not!", or -1).
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool Close() override;

protected:
    QWidget* GetAlertWindow() const override { return GetWindowRef(); }
    void OnSignInSucceeded() override;
    bool OnAccountEvent(std::uint32_t kind, std::uint32_t value) override;

private:
    void SignIn();
    void OnSignInReply(const CZM_TalvoOnlineAccountReply& reply);
    /// Remembers the sign-in, refreshes the library's views and ends the window with OK.
    void OnSignedIn();
    void ShowWaiting(bool waiting);
    void Cancel();
    /// The store's page for a new account, in the browser.
    void OpenSignUpPage();
    void OpenStorePage(std::string_view path);

    CZM_TalvoOnlineAccount& account_;
    CZM_TalvoWorkspaceUI* workspace_;  // not owned
    CZM_ControlEditBox userName_;
    CZM_ControlEditBox password_;
    CZM_ControlStaticLink forgotName_;
    CZM_ControlStaticLink forgotPassword_;
    CZM_ControlProgressBar waitBar_;
    CZM_ControlStaticText waitText_;
    CZM_ControlButton signIn_;
    CZM_ControlButton newAccount_;
};
