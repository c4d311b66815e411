/*
 * Turns the numeric codes of a finished publishing run into message boxes over the given window.
 * Each function maps its code to text ids and shows one box; the answers of the boxes are dropped,
 * so nothing flows back to the caller. Validation errors and store results fall back to a general
 * message for codes they do not know, while an unknown run kind stays silent.
 */
#include "online/dialogs/publish_run_messages.h"

#include "foundation/strings/string.h"
#include "online/publish/publish_codes.h"
#include "online/publish/publish_set.h"
#include "string_ids/framework.h"
#include "string_ids/publish_runs.h"
#include "ui/dialogs/message_box.h"

#include <string>

namespace {

// Replies in this range each have a text of their own; codes outside it, negative ones included,
// get the general failure text with the number in it.
constexpr int kFirstStoreReply = 1;
constexpr int kLastStoreReply = 38;

std::string Text(StringId id)
{
    return CZM_String(id).str();
}

}  // namespace

void ShowValidationError(QWidget* window, const CZM_TalvoPublishSet& set, int code)
{
    switch (static_cast<CZM_PublishError>(code)) {
    case CZM_PublishError::NoTitle:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishNoTitle);
        break;
    case CZM_PublishError::TitleTooLong:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishTitleTooLong);
        break;
    case CZM_PublishError::NoCategory:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishNoCategory);
        break;
    case CZM_PublishError::NoPrice:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishNoPrice);
        break;
    case CZM_PublishError::DuplicateTitle:
        (void)MessageBoxText(window, Text(strings::PublishInvalidInputTitle),
                             Text(strings::PublishSameTitle));
        break;
    // The one case that reads the set, so the set must still hold the failed path of the run being
    // reported.
    case CZM_PublishError::WriteFailed:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishWriteFailed,
                             {set.GetFailedPath().GetPathString()});
        break;
    // Also reached by None and by numbers outside the enumeration, since the code arrives as a
    // plain int.
    default:
        (void)MessageBoxById(window, strings::AlertTitleWarning, strings::PublishNotValid);
        break;
    }
}

void ShowRunError(QWidget* window, int kind)
{
    StringId text {};
    switch (kind) {
    case 1:
        text = strings::PublishRunPackFailed;
        break;
    case 7:
        text = strings::PublishRunCheckNotSent;
        break;
    case 8:
        text = strings::PublishRunUploadNotSent;
        break;
    // Leaving here keeps the box below from opening with the empty id that the text starts with.
    default:
        return;
    }
    (void)MessageBoxText(window, Text(strings::PublishRunErrorTitle), Text(text));
}

void ShowUploadResult(QWidget* window, int code)
{
    if (code == 0) {
        auto box = std::make_unique<CZM_MessageBox>(window, MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
        (void)CZM_MessageBox::ShowById(std::move(box), strings::PublishUploadDoneTitle,
                                       strings::PublishUploadDone);
        return;
    }
    const std::string number = std::to_string(code);
    if (code >= kFirstStoreReply && code <= kLastStoreReply) {
        CZM_String title;
        (void)title.Format(Text(strings::PublishUploadErrorTitle).c_str(), number.c_str());
        // The reason ids must follow StoreReply1 without gaps, in the order of the codes: code 1
        // gives StoreReply1 itself, code 20 the id 19 above it.
        const StringId reason {IdNumber(strings::StoreReply1) + code - kFirstStoreReply};
        (void)MessageBoxText(window, title.str(), Text(reason));
        return;
    }
    (void)MessageBoxById(window, strings::PublishUploadFailedTitle, strings::PublishUploadFailed, {number});
}
