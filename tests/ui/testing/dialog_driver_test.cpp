// The driver answers a window as a user does, who presses OK again when the window is not yet
// ready for it, and a window that nobody answers ends its wait instead of holding the run.
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kFormNumber = 900;

/// A form that takes OK only from its `refusals + 1`-th press on, and whose OK may turn on only
/// some time after it shows.
class LateForm : public CZM_Dialog {
public:
    int refusals = 0;
    int okOnAfterMs = 0;
    int presses = 0;

    bool OnInitDialog() override
    {
        if (okOnAfterMs > 0) {
            QWidget* ok = CZM_DialogDriver(*this).Find(CommonCommand::Ok);
            EXPECT_NE(ok, nullptr);
            ok->setEnabled(false);
            QTimer::singleShot(okOnAfterMs, ok, [ok] { ok->setEnabled(true); });
        }
        // Without an answer in good time the test ends the window itself, as a failure.
        QTimer::singleShot(4000, GetWindowRef(), [this] { (void)EndDialog(DialogResult::No); });
        return true;
    }
    bool OnCommand(std::uint32_t command) override
    {
        if (command != CommonCommand::Ok) {
            return false;
        }
        ++presses;
        if (refusals > 0) {
            --refusals;
            return true;
        }
        (void)EndDialog(DialogResult::Ok);
        return true;
    }
};

class DialogDriverTest : public ::testing::Test {
protected:
    marlo::test::ScopedTestTexts texts;
};

TEST_F(DialogDriverTest, OkPressedBeforeTheWindowTakesItIsPressedAgainUntilItCloses)
{
    struct Case {
        const char* what;
        int refusals;
        int okOnAfterMs;
        int presses;
    };
    const Case cases[] = {
        {"taken at once", 0, 0, 1},
        {"refused twice", 2, 0, 3},
        {"turned on late", 0, 300, 1},
    };
    for (const Case& c : cases) {
        LateForm form;
        form.refusals = c.refusals;
        form.okOnAfterMs = c.okOnAfterMs;
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { (void)d.Click(CommonCommand::Ok); });
        EXPECT_EQ(form.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::Ok) << c.what;
        EXPECT_EQ(form.presses, c.presses) << c.what;
        EXPECT_TRUE(CZM_DialogDriver::TakeWindowsLeftOpen().empty()) << c.what;
    }
}

TEST_F(DialogDriverTest, AWindowNobodyAnswersIsNamedAndClosedWithItsCloseBox)
{
    CZM_DialogDriver::CloseWindowsLeftOpen(200);
    LateForm answered;
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { (void)d.Click(CommonCommand::Ok); });
    EXPECT_EQ(answered.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::Ok);
    EXPECT_TRUE(CZM_DialogDriver::TakeWindowsLeftOpen().empty());

    LateForm unanswered;
    EXPECT_EQ(unanswered.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::None);
    const std::vector<std::string> named = CZM_DialogDriver::TakeWindowsLeftOpen();
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("IDD_TEST_FORM"), std::string::npos) << named[0];
    CZM_DialogDriver::CloseWindowsLeftOpen(0);
}

// A script times out only while the event loop runs with no window up: one whose window never
// came would take the next window opened after a stretch without the loop, however late.
TEST_F(DialogDriverTest, ScriptsStillWaitingAreDroppedAndAnswerNoLaterWindow)
{
    int staleRuns = 0;
    CZM_DialogDriver::WhenModalOpens(
        [&staleRuns](CZM_DialogDriver& d) {
            ++staleRuns;
            (void)d.Click(CommonCommand::Ok);
        },
        10);
    CZM_DialogDriver::WhenMenuOpens([&staleRuns](QMenu& /*menu*/) { ++staleRuns; }, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(CZM_DialogDriver::DropWaitingScripts(), 2);

    LateForm form;
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { (void)d.Click(CommonCommand::Ok); });
    EXPECT_EQ(form.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::Ok);
    EXPECT_EQ(staleRuns, 0);
    EXPECT_EQ(CZM_DialogDriver::DropWaitingScripts(), 0) << "a script that ran no longer waits";
}

}  // namespace
