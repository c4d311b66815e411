/*
 * Checks how panes, which are dialogs living inside another window, are created, placed, resized,
 * removed and given commands. The fixture opens a form and finds the widget in it that hosts the
 * panes. The window and the panes write to one shared log, so a test can compare the order in
 * which they heard of a command or a size.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kFormNumber = 900;
constexpr std::int32_t kPaneNumber = 901;
constexpr std::uint32_t kPane = FourCharCode("pane");
constexpr std::uint32_t kGo = FourCharCode("bGo ");
constexpr std::uint32_t kMenuCommand = FourCharCode("mNew");

/// Records commands and sizes; handles only the commands it is told to.
class RecordingDialog : public CZM_Dialog {
public:
    explicit RecordingDialog(std::string name, std::vector<std::string>& log)
        : name_(std::move(name))
        , log_(log)
    { }
    // Commands that OnCommand reports as handled. Left empty, each command is logged and passed on
    // as unhandled.
    std::vector<std::uint32_t> handles;

    bool OnCommand(std::uint32_t command) override
    {
        // The code keeps its trailing spaces, so the button "bGo " is logged as "pane bGo " with
        // the space at the end.
        log_.push_back(name_ + " " + FourCharText(command));
        return std::find(handles.begin(), handles.end(), command) != handles.end();
    }
    bool OnSize(int width, int height) override
    {
        log_.push_back(name_ + " size " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }

private:
    std::string name_;
    // Held by reference, so the log must outlive the dialog.
    std::vector<std::string>& log_;
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
        window.Show();
        host = window.GetWindowRef()->findChild<QWidget*>("host");
        ASSERT_NE(host, nullptr);
    }

    marlo::test::ScopedTestTexts texts;
    std::vector<std::string> log;
    // Must stay below log, which it takes a reference to.
    RecordingDialog window {"window", log};
    // Points into the window's widget tree and is owned by it.
    QWidget* host = nullptr;
};

TEST_F(PaneTest, APaneTakesItsDesignedSizeAtTheTopLeftAndOnlyPlacedPanesHearResizes)
{
    RecordingDialog pane("pane", log);
    ASSERT_TRUE(pane.CreatePane("IDD_TEST_PANE", kPane, nullptr, window, host, kPaneNumber));
    EXPECT_TRUE(pane.IsPane());
    EXPECT_EQ(pane.GetWindowRef(), window.GetWindowRef());
    EXPECT_EQ(pane.GetPaneView()->parentWidget(), host);
    // Without a placement the pane takes its designed size, 200 by 120, at the host's origin.
    EXPECT_EQ(pane.GetPaneView()->geometry(), QRect(0, 0, 200, 120));
    ZM_RECT client;
    pane.GetClientRect(client);
    EXPECT_EQ(client, (ZM_RECT {0, 0, 200, 120}));

    const ZM_RECT placement {10, 20, 110, 70};
    RecordingDialog contained("contained", log);
    ASSERT_TRUE(contained.CreatePaneInContainer("IDD_TEST_PANE", kPane, &placement, pane, kPaneNumber, true));
    // The placement holds edges, not a size: 110 - 10 gives the width 100 and 70 - 20 the height
    // 50.
    EXPECT_EQ(contained.GetPaneView()->geometry(), QRect(10, 20, 100, 50));

    log.clear();
    pane.SetClientSize(150, 90);
    contained.SetClientSize(60, 30);
    // The contained pane's change to 60 by 30 leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string> {"pane size 150x90"}));

    RecordingDialog other("other", log);
    // Both the pane's code and its number have to match: the first call has an unknown code, the
    // second the right code with the wrong number.
    EXPECT_FALSE(other.CreatePane("IDD_TEST_PANE", FourCharCode("none"), nullptr, window, host, kPaneNumber));
    EXPECT_FALSE(other.CreatePane("IDD_TEST_PANE", kPane, nullptr, window, host, 5));
}

TEST_F(PaneTest, HitsBubbleOnlyWhenUnhandledButCommandsAlwaysReachTheWindow)
{
    RecordingDialog pane("pane", log);
    pane.handles = {kGo, kMenuCommand};
    ASSERT_TRUE(pane.CreatePane("IDD_TEST_PANE", kPane, nullptr, window, host, kPaneNumber));
    log.clear();
    CZM_DialogDriver driver(pane);
    driver.Click(kGo);
    driver.Click(CommonCommand::Help);
    EXPECT_TRUE(pane.SendCommand(kMenuCommand));
    // The pane handles bGo, so that click stops there. It does not handle uHlp, which goes on to
    // the window. mNew goes through SendCommand and reaches the window although the pane handled
    // it.
    EXPECT_EQ(
        log,
        (std::vector<std::string> {"pane bGo ", "pane uHlp", "window uHlp", "pane mNew", "window mNew"}));
}

TEST_F(PaneTest, ChildPaneWithoutPlacementFillsItsContainerAndCanBeRemovedAndAddedAgain)
{
    RecordingDialog container("container", log);
    ASSERT_TRUE(container.CreatePane("IDD_TEST_PANE", kPane, nullptr, window, host, kPaneNumber));
    RecordingDialog child("child", log);
    // A detached pane has its view but no window until a container adds it.
    ASSERT_TRUE(child.CreatePaneDetached("IDD_TEST_PANE", kPane, kPaneNumber));
    EXPECT_EQ(child.GetWindowRef(), nullptr);
    ASSERT_TRUE(container.AddChildPane(child, nullptr));
    EXPECT_EQ(child.GetPaneView()->geometry(), QRect(0, 0, 200, 120));
    EXPECT_EQ(child.GetWindowRef(), window.GetWindowRef());

    // Removing the pane takes its view out of the container without destroying it, so the same
    // object can be added again.
    EXPECT_TRUE(child.RemovePane());
    EXPECT_EQ(child.GetPaneView()->parentWidget(), nullptr);
    ASSERT_TRUE(container.AddChildPane(child, nullptr));
    EXPECT_EQ(child.GetPaneView()->parentWidget(), container.GetPaneView());
}

TEST_F(PaneTest, UserPaneOfAWindowBecomesAPaneWhoseHitsComeFirst)
{
    RecordingDialog user("user", log);
    // No user pane answers to 99. The failed attempt leaves the dialog usable, and 7 then attaches
    // it.
    EXPECT_FALSE(user.AttachToUserPane(99, window.GetWindowRef(), kFormNumber));
    ASSERT_TRUE(user.AttachToUserPane(7, window.GetWindowRef(), kFormNumber));
    CZM_Control inner;
    EXPECT_TRUE(user.AttachControl(FourCharCode("bIn "), inner));
    log.clear();
    CZM_DialogDriver(window.GetWindowRef()).Click(FourCharCode("bIn "));
    // The click is made on the window, but the user pane hears it first; its handles list is
    // empty, so the window hears it next.
    EXPECT_EQ(log, (std::vector<std::string> {"user bIn ", "window bIn "}));
}

}  // namespace
