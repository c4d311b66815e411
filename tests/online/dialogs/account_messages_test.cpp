// What the user reads for each account error and each answer of the store.
#include "online/dialogs/account_error_handler.h"
#include "online/dialogs/publish_run_messages.h"

#include "online/publish/publish_set.h"
#include "string_ids/online_account.h"
#include "string_ids/publish_runs.h"

#include "ui/base/four_char_code.h"

#include "fake_store.h"

#include <QMessageBox>
#include <gtest/gtest.h>

using marlo::test::AlertMessage;
using marlo::test::WhenWindowOpens;

namespace {

std::string Text(StringId id)
{
    return CZM_String(id).str();
}

/// Title and message of the alert that the action shows.
std::pair<std::string, std::string> AlertOf(const std::function<void()>& action)
{
    // The callback is set up before the action runs, because the alert opens inside the action and
    // may hold it until Ok is clicked. If no alert opens, both strings stay empty and the
    // comparison fails.
    std::pair<std::string, std::string> shown;
    WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
        shown = {static_cast<QMessageBox*>(alert.Window())->text().toStdString(), AlertMessage(alert)};
        alert.Click(CommonCommand::Ok);
    });
    action();
    return shown;
}

// Counts successful sign-ins and gives the alerts no parent window, so the handler can run without
// a dialog.
class Handler : public CZM_TalvoOnlineAccountErrorHandler {
public:
    Handler()
        : CZM_TalvoOnlineAccountErrorHandler(1, 2)
    { }
    int signedIn = 0;

protected:
    QWidget* GetAlertWindow() const override { return nullptr; }
    void OnSignInSucceeded() override { ++signedIn; }
};

TEST(AccountErrorHandler, EachAccountErrorHasItsOwnWordsAndTheResultIsAnnounced)
{
    // Code 42 has no words of its own and falls back to a general sentence that carries the
    // number.
    const struct {
        int code;
        std::string message;
    } cases[] = {
        {1, Text(strings::AccountErrorNoConnection)}, {5, Text(strings::AccountErrorRefused)},
        {6, Text(strings::AccountErrorNotAllowed)},   {7, Text(strings::AccountErrorBadReply)},
        {9, Text(strings::AccountErrorNoStore)},      {42, "Signing in failed (error 42)."},
    };
    Handler handler;
    std::vector<int> announced;
    handler.ResultEvent().Subscribe([&](int code) { announced.push_back(code); });
    for (const auto& c : cases) {
        EXPECT_EQ(AlertOf([&] { handler.ShowError(c.code); }).second, c.message) << c.code;
    }
    // Zero means success: it is called without AlertOf because no alert is expected, and it
    // reaches OnSignInSucceeded instead.
    handler.ShowError(0);
    EXPECT_EQ(handler.signedIn, 1);
    // Success is announced like the errors, so a subscriber hears of each outcome, in order.
    EXPECT_EQ(announced, (std::vector<int> {1, 5, 6, 7, 9, 42, 0}));
}

TEST(PublishRunMessages, TheStoresAnswersAndTheRunsFailuresReadAsTheyShould)
{
    const auto upload = [](int code) { return AlertOf([code] { ShowUploadResult(nullptr, code); }); };
    EXPECT_EQ(upload(0), std::pair(Text(strings::PublishUploadDoneTitle), Text(strings::PublishUploadDone)));
    // Codes with known words put the number in the title. An unknown one such as 104 gets the
    // general title, and the number moves into the message.
    EXPECT_EQ(upload(12), std::pair(std::string("Upload Error: 12"), std::string("File already exists")));
    EXPECT_EQ(upload(1), std::pair(std::string("Upload Error: 1"), std::string("No file set")));
    EXPECT_EQ(upload(104),
              std::pair(Text(strings::PublishUploadFailedTitle),
                        std::string("The design store did not take the "
                                    "upload (error 104).")));
    // Only the message is compared here; the title is dropped.
    const auto run = [](int kind) { return AlertOf([kind] { ShowRunError(nullptr, kind); }).second; };
    EXPECT_EQ(run(1), "Failed to create file for uploading");
    EXPECT_EQ(run(7), "Failed to send title check request to server");
    EXPECT_EQ(run(8), "Failed to send upload request to server");

    // The set can stay empty, since in these cases the code alone picks the words.
    CZM_TalvoPublishSet set;
    const auto invalid
        = [&set](int code) { return AlertOf([&set, code] { ShowValidationError(nullptr, set, code); }); };
    EXPECT_EQ(invalid(1).second, Text(strings::PublishNoTitle));
    EXPECT_EQ(invalid(2).second, Text(strings::PublishTitleTooLong));
    EXPECT_EQ(invalid(5),
              std::pair(std::string("Invalid Input"), std::string("One or more items have the same Title")));
    // A code without words of its own ends in the general message, here without its number.
    EXPECT_EQ(invalid(99).second, Text(strings::PublishNotValid));
}

}  // namespace
