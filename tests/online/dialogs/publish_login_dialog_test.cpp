// The sign-in window worked as a user works it, against a store on the loopback interface.
#include "online/dialogs/publish_login_dialog.h"

#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "string_ids/online_account.h"
#include "ui/base/four_char_code.h"
#include "workspace/testing/fake_workspace.h"

#include "fake_store.h"
#include "foundation/preferences/preference_test_home.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using marlo::test::AlertMessage;
using marlo::test::FakeStore;
using marlo::test::WhenWindowOpens;

namespace {

// Scripts the sign-in window through nested callbacks: a test registers what to do when a named
// window opens, then calls Run, which returns once the window has closed. A callback registers the
// next one before the click that brings that window up, so the nesting follows the order in which
// windows appear. Callbacks write into locals of the test, and the expectations read them after
// Run. The account, the preferences and the fake store outlive the dialog, so a test can also
// check what is left after it has gone.
constexpr std::uint32_t kUserName = FourCharCode("eNam");
constexpr std::uint32_t kPassword = FourCharCode("ePas");
constexpr char kLogin[] = "IDD_PUBLISH_LOGIN";

// Looks the wanted message up by its id, so the expectations follow the string table and do not
// repeat its wording.
std::string Text(StringId id)
{
    return CZM_String(id).str();
}

class PublishLoginDialogTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the test home is in place
    // before the preferences exist and goes after them.
    marlo::test::PreferenceTestHome home_;
    FakeStore store_;
    CZM_Preferences preferences_;
};

TEST_F(PublishLoginDialogTest, EmptyFieldsAreRefusedBeforeAnythingIsSent)
{
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    CZM_TalvoPublishLoginDialog dialog(account);
    std::vector<std::string> alerts;
    WhenWindowOpens(kLogin, [&](CZM_DialogDriver& d) {
        WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
            alerts.push_back(AlertMessage(alert));
            alert.Click(CommonCommand::Ok);
            // The sign-in window comes back after the alert, so its name is registered again, this
            // time with a callback that fills in the name but still no password.
            WhenWindowOpens(kLogin, [&](CZM_DialogDriver& again) {
                WhenWindowOpens("alert", [&](CZM_DialogDriver& second) {
                    alerts.push_back(AlertMessage(second));
                    second.Click(CommonCommand::Ok);
                    WhenWindowOpens(kLogin,
                                    [](CZM_DialogDriver& last) { last.Click(CommonCommand::Cancel); });
                });
                again.Type(kUserName, "ana");
                again.Click(CommonCommand::Ok);
            });
        });
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel);
    // The order matters: with both fields empty the missing name is reported first, and the
    // missing password is reported once "ana" has been typed.
    EXPECT_EQ(alerts,
              (std::vector<std::string> {Text(strings::SignInNoUserName), Text(strings::SignInNoPassword)}));
    EXPECT_TRUE(store_.Requests().empty());
}

TEST_F(PublishLoginDialogTest, ARefusedSignInCanBeRetriedAndTheRightOneClosesTheWindow)
{
    // Set before the dialog is built, so the name field can be checked for showing it. The test
    // types no name itself.
    preferences_.shareUserName = CZM_String("ana");
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    std::vector<int> results;
    struct Workspace final : CZM_FakeWorkspace {
        void RefreshLibraryViews() override { ++refreshed; }
        int refreshed = 0;
    } workspace;
    CZM_TalvoPublishLoginDialog dialog(account, &workspace);
    // Subscribed before Run, so the codes of both attempts are gathered in order.
    dialog.ResultEvent().Subscribe([&](int code) { results.push_back(code); });
    std::string shownName;
    std::string refusal;
    bool buttonBack = false;
    bool waitHidden = false;
    WhenWindowOpens(kLogin, [&](CZM_DialogDriver& d) {
        shownName = d.Text(kUserName);
        WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
            refusal = AlertMessage(alert);
            alert.Click(CommonCommand::Ok);
            WhenWindowOpens(kLogin, [&](CZM_DialogDriver& again) {
                // Read when the window returns from the alert: a refusal must enable the OK button
                // again and hide the pWat control, or the second attempt could not be made.
                buttonBack = again.IsEnabled(CommonCommand::Ok);
                waitHidden = !again.Find(FourCharCode("pWat"))->isVisible();
                again.Type(kPassword, "right");
                again.Click(CommonCommand::Ok);
            });
        });
        d.Type(kPassword, "wrong");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(shownName, "ana");
    EXPECT_EQ(refusal, Text(strings::AccountErrorRefused));
    EXPECT_TRUE(buttonBack);
    EXPECT_TRUE(waitHidden);
    // One code for each attempt: "wrong" gives 5 and leaves the window open, "right" gives 0 and
    // ends Run with Ok.
    EXPECT_EQ(results, (std::vector<int> {5, 0}));
    EXPECT_EQ(workspace.refreshed, 1) << "the library refreshes after the sign-in that succeeded only";
    EXPECT_TRUE(account.IsSignedIn());
    EXPECT_FALSE(preferences_.shareToken.IsEmpty()) << "the sign-in is remembered";
}

TEST_F(PublishLoginDialogTest, CancelWhileTheStoreIsAnsweringIsSafe)
{
    // Holds the answer back for 400 ms, which leaves time to check the disabled button and cancel
    // while the request is still under way.
    store_.delayMs = 400;
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    std::vector<int> results;
    {
        CZM_TalvoPublishLoginDialog dialog(account);
        dialog.ResultEvent().Subscribe([&](int code) { results.push_back(code); });
        WhenWindowOpens(kLogin, [&](CZM_DialogDriver& d) {
            d.Type(kUserName, "ana");
            d.Type(kPassword, "right");
            d.Click(CommonCommand::Ok);
            EXPECT_FALSE(d.IsEnabled(CommonCommand::Ok)) << "one request at a time";
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel);
    }
    // The answer arrives after the window has gone, and finds nobody.
    QElapsedTimer clock;
    clock.start();
    // Spins for 800 ms, twice the store's delay, so the answer arrives while events are still
    // being handled.
    while (clock.elapsed() < 800) {
        QApplication::processEvents();
    }
    // Cancelling reports one code, and the late answer must not add a second. The handler count of
    // zero shows that the dialog took its subscription with it.
    EXPECT_EQ(results, (std::vector<int> {CZM_TalvoOnlineAccountErrorHandler::kCancelled}));
    EXPECT_EQ(account.GetSession().SignInEvent().HandlerCount(), 0U);
}

TEST_F(PublishLoginDialogTest, WithoutAStoreAddressTheWindowSaysSo)
{
    CZM_TalvoOnlineAccount account(preferences_, "");
    CZM_TalvoPublishLoginDialog dialog(account);
    std::string message;
    WhenWindowOpens(kLogin, [&](CZM_DialogDriver& d) {
        WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
            message = AlertMessage(alert);
            alert.Click(CommonCommand::Ok);
            WhenWindowOpens(kLogin, [](CZM_DialogDriver& last) { last.Click(CommonCommand::Cancel); });
        });
        // Both fields are filled, so the alert cannot be one of those for an empty field.
        d.Type(kUserName, "ana");
        d.Type(kPassword, "right");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel);
    EXPECT_EQ(message, Text(strings::AccountErrorNoStore));
}

}  // namespace

namespace {

/// Stands in for the desktop's browser: takes the pages the window opens.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> pages;
public slots:
    // Qt calls this slot by name through the meta-object, so it must stay a slot and keep the name
    // passed to setUrlHandler.
    void Open(const QUrl& url) { pages.push_back(url.toString().toStdString()); }
};

// The sign-up button and the two "forgot" links each open their page of the store in the browser
// and leave the window open for the sign-in.
TEST_F(PublishLoginDialogTest, TheSignUpButtonAndTheForgotLinksOpenTheStoresPages)
{
    struct Case {
        const char* control;
        std::string_view path;
    };
    const Case cases[] = {
        {"bNew", CZM_TalvoPublishLoginDialog::kSignUpPath},
        {"sFnm", CZM_TalvoPublishLoginDialog::kForgotNamePath},
        {"sFps", CZM_TalvoPublishLoginDialog::kForgotPasswordPath},
    };
    PageCatcher browser;
    // The handler is set for the whole process and Qt does not own the object. It has to be unset
    // before browser goes out of scope at the end of the test.
    QDesktopServices::setUrlHandler("http", &browser, "Open");
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison below demands exactly one page, the one
        // belonging to this control.
        browser.pages.clear();
        CZM_TalvoOnlineAccount account(preferences_, store_.Address());
        CZM_TalvoPublishLoginDialog dialog(account);
        bool stayedOpen = false;
        WhenWindowOpens(kLogin, [&](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Click(FourCharCodeFromText(c.control))) << c.control;
            // Read between the click and Cancel; after Cancel it would say nothing about what the
            // click did.
            stayedOpen = d.Window()->isVisible();
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel) << c.control;
        EXPECT_TRUE(stayedOpen) << c.control;
        EXPECT_EQ(browser.pages, std::vector<std::string> {store_.Address() + std::string(c.path)})
            << c.control;
        // The store is shared by all three cases, so this covers the earlier ones too: opening a
        // page goes through the browser handler and sends no request from the window.
        EXPECT_TRUE(store_.Requests().empty()) << c.control;
    }
    QDesktopServices::unsetUrlHandler("http");
}

}  // namespace

#include "publish_login_dialog_test.moc"
