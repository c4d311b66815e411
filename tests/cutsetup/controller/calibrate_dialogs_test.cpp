/*
 * Drives the calibration wizard, the window for typing offsets and the close boxes of the cutter
 * windows against a recording device in place of a real cutter. A test arms a script with
 * WhenModalOpens before it calls Run, since Run returns only once the window has closed; the
 * script clicks and types inside the modal loop. The outcome is then read from the result of Run,
 * the device's list of calls and the offsets in the test cutter's settings.
 */
#include "cutsetup/controller/hpgl_calibrate_dialog.h"
#include "cutsetup/controller/hpgl_calibrate_edit_dialog.h"
#include "cutsetup/controller/hpgl_replace_tool_dialog.h"
#include "cutsetup/controller/hpgl_set_origin_dialog.h"

#include "cutting/devices/device.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/controller/recording_device.h"
#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using marlo::test::RecordingDevice;
using marlo::test::TestCutter;

namespace {
constexpr std::uint32_t kNext = FourCharCode("bNxt");
constexpr std::uint32_t kPrevious = FourCharCode("bPrv");
constexpr std::uint32_t kEdit = FourCharCode("bEdt");
constexpr std::uint32_t kUnits = FourCharCode("mUni");
constexpr std::uint32_t kOffsetX = FourCharCode("eOfx");
constexpr std::uint32_t kOffsetY = FourCharCode("eOfy");

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
}  // namespace

// The stored offset is the head's position at Finish less its position at the cross: the cross is
// at (300, 0), the head ends at (250, -10), so (-50, -10) is kept.
TEST(CalibrateDialog, TheHeadsWayFromTheCrossToThePointerBecomesTheOffset)
{
    TestCutter cutter(0);
    RecordingDevice device;
    device.SetCutter(&cutter);
    CZM_TalvoOstralCalibrateDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(kPrevious));
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 1);
        EXPECT_TRUE(dialog.IsPolling()) << "polls once connected";
        // The arrow keys jog the head wherever the keyboard focus is in the window, the hint
        // view included.
        ASSERT_NE(d.Window()->focusWidget(), nullptr);
        // The focus must lie outside the pad here, or the key presses below would prove nothing
        // about keys reaching it from elsewhere.
        EXPECT_NE(d.Window()->focusWidget(), dialog.Pad().GetWidget());
        d.PressKey(Qt::Key_Up, Qt::ShiftModifier);  // the blade to (300, 0)
        // This Next cuts the cross where the head stands, so the jog has to come first.
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 2);
        d.PressKey(Qt::Key_Down);  // the pointer 50 back on X
        d.PressKey(Qt::Key_Right, Qt::ControlModifier);  // and 10 to -Y
        dialog.Pad().FireConfirm();  // the centre acts as Finish
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_EQ(cutter.Settings().laserOffsetX, -50);
    EXPECT_EQ(cutter.Settings().laserOffsetY, -10);
    // The offset goes to two places, the cutter's settings and the device class, and both must
    // agree.
    EXPECT_EQ(CZM_TalvoDevice::GetCalibrationOffsetX(), -50);
    EXPECT_EQ(CZM_TalvoDevice::GetCalibrationOffsetY(), -10);
    EXPECT_TRUE(Contains(device.calls, "cross at 300,0"));
    EXPECT_TRUE(Contains(device.calls, "move to 300,0"));
    EXPECT_EQ(device.calls.back(), "close");
    EXPECT_TRUE(Contains(device.calls, "finish home"));
}

TEST(CalibrateDialog, CancelAndAMissingCutterEndCleanlyWithoutStoringAnything)
{
    TestCutter cutter(0);
    cutter.Settings().laserOffsetX = 7;
    {
        // A device made with false fails to connect. Next then reports the missing cutter once and
        // stays at step 0, and the close is still recorded though no connection was made.
        RecordingDevice device(false);
        device.SetCutter(&cutter);
        CZM_TalvoOstralCalibrateDialog dialog(device);
        int told = 0;
        dialog.SetNotFoundReport([&](QWidget*) { ++told; });
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            d.Click(kNext);
            EXPECT_EQ(dialog.GetStep(), 0) << "no cutter: the introduction stays";
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(device.calls, (std::vector<std::string> {"connect failed", "close"}));
    }
    {
        RecordingDevice device;
        device.SetCutter(&cutter);
        // The connection works this time but cutting the cross fails, which brings up a message
        // box.
        device.crossCuts = false;
        CZM_TalvoOstralCalibrateDialog dialog(device);
        std::string warning;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            d.Click(kNext);
            // The answer is set up before the click, because the box opens inside the click and
            // would otherwise wait for a user.
            marlo::test::AnswerNextMessageBox(true, &warning);
            d.Click(kNext);
            EXPECT_EQ(dialog.GetStep(), 2) << "the wizard goes on without the cross";
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
        EXPECT_FALSE(warning.empty());
        EXPECT_FALSE(dialog.IsPolling()) << "the timer stops with the dialog";
        EXPECT_EQ(device.calls.back(), "close");
    }
    // One cutter served both runs, so this single check covers the failed connection and the
    // cancelled wizard.
    EXPECT_EQ(cutter.Settings().laserOffsetX, 7);
}

TEST(CalibrateDialog, TypeOffsetsEndsWithItsOwnResult)
{
    TestCutter cutter(0);
    RecordingDevice device;
    device.SetCutter(&cutter);
    CZM_TalvoOstralCalibrateDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kNext);
        d.Click(kEdit);
    });
    EXPECT_EQ(dialog.Run(nullptr), static_cast<std::int32_t>(CZM_TalvoHpglCalibrateDialog::kEdit));
    EXPECT_TRUE(Contains(device.calls, "finish home"));
}

TEST(CalibrateEditDialog, UnitsConvertAndOffsetsBeyondFourThousandStepsAreRefused)
{
    TestCutter cutter(0);
    std::string refused;
    CZM_TalvoHpglCalibrateEditDialog dialog(cutter);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Choice 2 shows whole steps and 40 of them make one unit of choice 1, so 1.000 turns into
        // 40 and -0.5 into -20.
        d.Choose(kUnits, 1);
        d.Type(kOffsetX, "1.000");
        d.Choose(kUnits, 2);
        EXPECT_EQ(d.Text(kOffsetX), "40");
        d.Choose(kUnits, 1);
        d.Type(kOffsetX, "-0.5");
        d.Choose(kUnits, 2);
        EXPECT_EQ(d.Text(kOffsetX), "-20");
        // 4001 is one step past the limit: Ok shows a message naming offset Y and the window stays
        // open, which is why the script can type 4000, the largest value taken, and press Ok
        // again.
        d.Type(kOffsetY, "4001");
        marlo::test::AnswerNextMessageBox(true, &refused);
        d.Click(CommonCommand::Ok);
        d.Type(kOffsetY, "4000");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_NE(refused.find("offset Y"), std::string::npos) << refused;
    EXPECT_EQ(cutter.Settings().laserOffsetX, -20);
    EXPECT_EQ(cutter.Settings().laserOffsetY, 4000);
    EXPECT_EQ(CZM_TalvoDevice::GetCalibrationOffsetY(), 4000);
}

namespace {

using Script = std::function<void(CZM_DialogDriver&)>;

// Every window that drives the cutter by hand treats its close box as Cancel: the head goes home,
// the cutter is finished and the link closed, and nothing is stored.
TEST(ControllerWindows, TheCloseBoxFinishesTheCutterAsCancelDoes)
{
    using Run = std::int32_t (*)(RecordingDevice&);
    // Shared by the two windows that connect on opening, so their script can close them at once.
    const Script closeBox = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); };
    struct Case {
        const char* name;
        Run run;
        Script script;
    };
    const Case cases[] = {
        {"set origin",
         [](RecordingDevice& device) { return CZM_TalvoHpglSetOriginDialog(device).Run(nullptr); }, closeBox},
        {"replace tool",
         [](RecordingDevice& device) { return CZM_TalvoHpglReplaceToolDialog(device).Run(nullptr); },
         closeBox},
        {"calibrate",
         [](RecordingDevice& device) { return CZM_TalvoOstralCalibrateDialog(device).Run(nullptr); },
         [](CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(kNext));  // connected, the head at the cross
             EXPECT_TRUE(d.CloseBox());
         }},
    };
    // Each case gets a new cutter and device, so calls and offsets from one window can't satisfy
    // the checks of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCutter cutter(0);
        cutter.Settings().laserOffsetX = 7;
        RecordingDevice device;
        device.SetCutter(&cutter);
        CZM_DialogDriver::WhenModalOpens(c.script);
        EXPECT_EQ(c.run(device), CommonCommand::Cancel);
        // Fewer than two calls must stop the test here, since the next line indexes the one before
        // the last.
        ASSERT_GE(device.calls.size(), 2u);
        EXPECT_EQ(device.calls[device.calls.size() - 2], "finish home");
        EXPECT_EQ(device.calls.back(), "close");
        EXPECT_FALSE(device.IsPortOpen());
        EXPECT_EQ(cutter.Settings().laserOffsetX, 7);
    }
}

}  // namespace
