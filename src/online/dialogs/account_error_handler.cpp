#include "online/dialogs/account_error_handler.h"

#include "online/account_reply.h"
#include "string_ids/framework.h"
#include "string_ids/online_account.h"
#include "ui/dialogs/message_box.h"

#include <QMetaObject>
#include <QObject>

#include <string>

CZM_TalvoOnlineAccountErrorHandler::CZM_TalvoOnlineAccountErrorHandler(std::uint32_t signInKind,
                                                                       std::uint32_t errorKind)
    : signInKind_(signInKind)
    , errorKind_(errorKind)
{ }

CZM_TalvoOnlineAccountErrorHandler::~CZM_TalvoOnlineAccountErrorHandler() = default;

void CZM_TalvoOnlineAccountErrorHandler::Install()
{
    if (!receiver_) {
        receiver_ = std::make_unique<QObject>();
    }
}

void CZM_TalvoOnlineAccountErrorHandler::Uninstall()
{
    receiver_.reset();
}

void CZM_TalvoOnlineAccountErrorHandler::PostEvent(std::uint32_t kind, std::uint32_t value)
{
    Install();
    QMetaObject::invokeMethod(
        receiver_.get(), [this, kind, value] { Deliver(kind, value); }, Qt::QueuedConnection);
}

void CZM_TalvoOnlineAccountErrorHandler::Deliver(std::uint32_t kind, std::uint32_t value)
{
    if (kind == errorKind_) {
        ShowError(static_cast<int>(value));
    } else if (kind == signInKind_) {
        OnSignInRequired();
    } else {
        (void)OnAccountEvent(kind, value);
    }
}

void CZM_TalvoOnlineAccountErrorHandler::ReportError(int code, bool fromWorker)
{
    if (fromWorker) {
        PostEvent(errorKind_, static_cast<std::uint32_t>(code));
    } else {
        ShowError(code);
    }
}

void CZM_TalvoOnlineAccountErrorHandler::RequestSignIn(bool fromWorker)
{
    if (fromWorker) {
        PostEvent(signInKind_);
    } else {
        OnSignInRequired();
    }
}

void CZM_TalvoOnlineAccountErrorHandler::ShowError(int code)
{
    if (code == 0) {
        OnSignInSucceeded();
    } else {
        switch (static_cast<CZM_AccountError>(code)) {
        case CZM_AccountError::NoConnection:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError,
                                 strings::AccountErrorNoConnection);
            break;
        case CZM_AccountError::Refused:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorRefused);
            break;
        case CZM_AccountError::NotAllowed:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorNotAllowed);
            break;
        case CZM_AccountError::BadReply:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorBadReply);
            break;
        case CZM_AccountError::NoStoreAddress:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorNoStore);
            break;
        default:
            (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::AccountErrorOther,
                                 {std::to_string(code)});
            break;
        }
    }
    AnnounceResult(code);
}

void CZM_TalvoOnlineAccountErrorHandler::AnnounceResult(int code)
{
    if (result_.IsEnabled() && !result_.IsFiring() && result_.HandlerCount() > 0) {
        result_.Fire(code);
    }
}
