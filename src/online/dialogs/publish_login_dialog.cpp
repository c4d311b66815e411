#include "online/dialogs/publish_login_dialog.h"

#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "foundation/system/launching.h"
#include "online/account.h"
#include "online/account_protocol.h"
#include "string_ids/framework.h"
#include "string_ids/online_account.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr std::uint32_t kUserName = FourCharCode("eNam");
constexpr std::uint32_t kPassword = FourCharCode("ePas");
constexpr std::uint32_t kForgotName = FourCharCode("sFnm");
constexpr std::uint32_t kForgotPassword = FourCharCode("sFps");
constexpr std::uint32_t kWaitBar = FourCharCode("pWat");
constexpr std::uint32_t kWaitText = FourCharCode("sWat");
constexpr std::uint32_t kNewAccount = FourCharCode("bNew");
/// The request thread's word that the sign-in button and the wait indicator come back.
constexpr std::uint32_t kRestoreKind = FourCharCode("PlRs");

/// The store keeps user names of up to 511 bytes.
constexpr std::size_t kMaxUserNameBytes = 511;

}  // namespace

CZM_TalvoPublishLoginDialog::CZM_TalvoPublishLoginDialog(CZM_TalvoOnlineAccount& account,
                                                         CZM_TalvoWorkspaceUI* workspace)
    : CZM_TalvoOnlineAccountErrorHandler(kSignInKind, kErrorKind)
    , account_(account)
    , workspace_(workspace)
{ }

CZM_TalvoPublishLoginDialog::~CZM_TalvoPublishLoginDialog()
{
    // A reply still on its way must find nobody: remove the handler (waiting for one that runs
    // now) before the window and its controls go.
    account_.GetSession().SignInEvent().RemoveSubscribers();
    CZM_TalvoOnlineAccountErrorHandler::Uninstall();
}

std::int32_t CZM_TalvoPublishLoginDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoPublishLoginDialog::InitControls()
{
    bool bound = AttachControl(kUserName, userName_);
    bound = AttachControl(kPassword, password_) && bound;
    bound = AttachControl(kForgotName, forgotName_) && bound;
    bound = AttachControl(kForgotPassword, forgotPassword_) && bound;
    bound = AttachControl(kWaitBar, waitBar_) && bound;
    bound = AttachControl(kWaitText, waitText_) && bound;
    bound = AttachControl(CommonCommand::Ok, signIn_) && bound;
    bound = AttachControl(kNewAccount, newAccount_) && bound;
    return bound;
}

bool CZM_TalvoPublishLoginDialog::InitValues()
{
    forgotName_.LinkEvent().Subscribe([this](CZM_ControlStaticLink*) { OpenStorePage(kForgotNamePath); });
    forgotPassword_.LinkEvent().Subscribe(
        [this](CZM_ControlStaticLink*) { OpenStorePage(kForgotPasswordPath); });
    ShowWaiting(false);
    return true;
}

bool CZM_TalvoPublishLoginDialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    CZM_TalvoOnlineAccountErrorHandler::Install();
    const CZM_String& remembered = account_.GetPreferences().shareUserName;
    if (!remembered.IsEmpty()) {
        (void)userName_.SetTextString(remembered, false);
        SetFocusControl(kPassword);
    } else {
        SetFocusControl(kUserName);
    }
    return true;
}

bool CZM_TalvoPublishLoginDialog::OnCommand(std::uint32_t command)
{
    if (command == kNewAccount) {
        OpenSignUpPage();
        return true;
    }
    if (command == CommonCommand::Ok) {
        if (signIn_.IsEnabled()) {
            SignIn();
        }
        return true;
    }
    if (command == CommonCommand::Cancel) {
        Cancel();
        return true;
    }
    return false;
}

bool CZM_TalvoPublishLoginDialog::Close()
{
    // The close box is a Cancel: whoever waits for this window hears of it.
    if (IsRunning() && !IsClosing()) {
        Cancel();
        return false;  // EndDialog takes the window away
    }
    return CZM_Dialog::Close();
}

void CZM_TalvoPublishLoginDialog::Cancel()
{
    account_.GetSession().SignInEvent().RemoveSubscribers();
    (void)EndDialog(DialogResult::Cancel);
    AnnounceResult(kCancelled);
}

void CZM_TalvoPublishLoginDialog::SignIn()
{
    CZM_String userName;
    (void)userName_.GetText(userName);
    userName.Trim();
    if (userName.IsEmpty()) {
        (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::SignInNoUserName);
        return;
    }
    if (userName.str().size() > kMaxUserNameBytes) {
        userName = CZM_String(TruncateUtf8(userName.str(), kMaxUserNameBytes));
    }
    CZM_String password;
    (void)password_.GetText(password);
    if (password.IsEmpty()) {
        (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::SignInNoPassword);
        return;
    }
    CZM_TalvoOnlineAccountSession& session = account_.GetSession();
    session.SignInEvent().Subscribe(
        [this](const CZM_TalvoOnlineAccountReply& reply) { OnSignInReply(reply); });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::SignIn, 1);
    if (session.SignIn(userName, password, std::move(reply))) {
        ShowWaiting(true);
        return;
    }
    session.SignInEvent().RemoveSubscribers();
    ReportError(session.GetLastError(), false);
}

void CZM_TalvoPublishLoginDialog::OnSignInReply(const CZM_TalvoOnlineAccountReply& reply)
{
    // On the request thread: everything that touches the window is queued for the main thread.
    const int code = reply.result;
    if (code != 0) {
        PostEvent(kRestoreKind);
    }
    ReportError(code, true);
}

bool CZM_TalvoPublishLoginDialog::OnAccountEvent(std::uint32_t kind, std::uint32_t)
{
    if (kind != kRestoreKind) {
        return false;
    }
    ShowWaiting(false);
    return true;
}

void CZM_TalvoPublishLoginDialog::ShowWaiting(bool waiting)
{
    (void)signIn_.Enable(!waiting);
    (void)waitBar_.Show(waiting);
    (void)waitText_.Show(waiting);
}

void CZM_TalvoPublishLoginDialog::OnSignInSucceeded()
{
    OnSignedIn();
}

void CZM_TalvoPublishLoginDialog::OnSignedIn()
{
    (void)account_.RememberSignIn();
    if (workspace_ != nullptr) {
        workspace_->RefreshLibraryViews();
    }
    (void)EndDialog(DialogResult::Ok);
}

void CZM_TalvoPublishLoginDialog::OpenSignUpPage()
{
    OpenStorePage(kSignUpPath);
}

void CZM_TalvoPublishLoginDialog::OpenStorePage(std::string_view path)
{
    const std::string& address = account_.GetSession().GetStoreAddress();
    if (address.empty()) {
        (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorNoStore);
        return;
    }
    if (!LaunchURL(StorePageUrl(address, path))) {
        (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::SignUpPageNotOpened);
    }
}
