/*
 * Checks the jog pad alone, then the windows built around it: set origin, tool change and their
 * common base. Scripts armed with WhenModalOpens act while Run holds the modal loop. A key or
 * click reaches the pad, which steps the head through its device, and the way the set-origin
 * window closes decides whether the head stays or goes home. A recording device shows this as a
 * list of calls and a head position; two tests use the real device class, one against a port that
 * never answers and one over a pseudo terminal, where the bytes sent are compared.
 */
#include "cutsetup/controller/control_blade_mover_hpgl.h"
#include "cutsetup/controller/hpgl_replace_tool_dialog.h"
#include "cutsetup/controller/hpgl_set_origin_dialog.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device_ostral.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/tcp_socket.h"

#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/controller/recording_device.h"
#include "cutting/transports/loopback_listener.h"
#include "cutting/transports/pseudo_terminal.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using marlo::test::RecordingDevice;
using Part = CZM_TalvoControlBladeMoverHpgl::Part;
using Mode = CZM_TalvoControlBladeMoverHpgl::Mode;

namespace {

constexpr std::uint32_t kPad = FourCharCode("uDir");
constexpr std::uint32_t kPosition = FourCharCode("sPos");
constexpr std::uint32_t kCommand = KeyModifier::Command;
constexpr std::uint32_t kShift = KeyModifier::Shift;

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

/// Presses Tab, as the user does, until the focus reaches the widget; false when it never does.
bool TabTo(const QWidget& widget)
{
    // Twenty presses bound the search, so a focus order that never includes the widget ends with
    // false instead of a loop without end.
    for (int i = 0; i < 20 && !widget.hasFocus(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
    }
    return widget.hasFocus();
}

}  // namespace

// The arrows run along the cutter's axes, not the screen's: Up and Down are plus and minus X, Left
// and Right plus and minus Y. The modifiers set the length: 2 with Command and Shift, 10 with
// Command, 50 with none, 300 with Shift.
TEST(JogPad, KeysAndModifiersMoveTheHeadAlongTheCuttersAxes)
{
    RecordingDevice device;
    CZM_TalvoControlBladeMoverHpgl pad(&device);
    struct Case {
        int key;
        std::uint32_t modifiers;
        int dx;
        int dy;
    };
    for (const Case& c : {Case {Qt::Key_Left, kCommand | kShift, 0, 2}, Case {Qt::Key_Up, kShift, 300, 0},
                          Case {Qt::Key_Right, 0, 0, -50}, Case {Qt::Key_Down, kCommand, -10, 0}}) {
        // Starting again from 1000, 1000 keeps the steps of the cases from adding up: Command with
        // Down ends at 990, 1000.
        device.SetHeadPosition(1000, 1000);
        EXPECT_TRUE(pad.OnPadKeyDown(c.key, c.modifiers));
        EXPECT_EQ(device.GetHeadStepsX(), 1000 + c.dx) << c.key;
        EXPECT_EQ(device.GetHeadStepsY(), 1000 + c.dy) << c.key;
        pad.OnPadKeyUp(c.key);
        EXPECT_EQ(pad.GetPressedPart(), Part::None);
    }
    EXPECT_FALSE(pad.OnPadKeyDown(Qt::Key_A, 0));
    // A disabled pad still takes the arrow key, but Y stays at the 1000 the last case left; an
    // enabled pad would have made it 1050.
    pad.SetPadEnabled(false);
    EXPECT_TRUE(pad.OnPadKeyDown(Qt::Key_Left, 0)) << "consumed";
    EXPECT_EQ(device.GetHeadStepsY(), 1000) << "but the head stays";
    for (const int key : {Qt::Key_Escape, Qt::Key_Return})
        EXPECT_FALSE(pad.OnPadKeyDown(key, 0)) << "left to the window: " << key;
}

TEST(JogPad, PressesHitOnlyTheOpaquePixelsAndTheCentreConfirmsOutsidePlainMode)
{
    RecordingDevice device;
    CZM_TalvoControlBladeMoverHpgl pad(&device);
    int confirms = 0;
    pad.SetConfirmCallback([&](int, int) { ++confirms; });
    const int middle = CZM_TalvoControlBladeMoverHpgl::kSize / 2;

    // The press itself steps the head, one plain step of 50 on X, without waiting for the release.
    pad.OnPadMouseDown(middle, 30, 0);  // on the up arrow
    EXPECT_EQ(pad.GetPressedPart(), Part::Up);
    EXPECT_EQ(device.GetHeadStepsX(), 50);
    pad.OnPadMouseUp(0, 0);
    pad.OnPadMouseDown(2, 2, 0);  // the transparent corner
    EXPECT_EQ(pad.GetPressedPart(), Part::None);
    EXPECT_EQ(device.GetHeadStepsX(), 50);

    pad.OnPadMouseDown(middle, middle, 0);
    EXPECT_EQ(confirms, 0) << "plain mode: the centre does nothing";
    EXPECT_EQ(pad.GetPressedPart(), Part::None);
    pad.SetMode(Mode::Ok);
    pad.OnPadMouseDown(middle, middle, 0);
    EXPECT_EQ(pad.GetPressedPart(), Part::Centre);
    pad.OnPadMouseUp(0, 0);
    EXPECT_EQ(confirms, 1) << "the release confirms nothing more";
    EXPECT_EQ(pad.GetPressedPart(), Part::None);
}

// Kinds count up with the step length: 0 is the 2 steps of the key test above, 1 the 10, 2 the 50
// and 3 the 300. Option beside Shift changes nothing.
TEST(JogPad, StepKindsFollowCtrlAndShift)
{
    EXPECT_EQ(CZM_TalvoControlBladeMoverHpgl::StepKind(kCommand | kShift), 0);
    EXPECT_EQ(CZM_TalvoControlBladeMoverHpgl::StepKind(kCommand), 1);
    EXPECT_EQ(CZM_TalvoControlBladeMoverHpgl::StepKind(0), 2);
    EXPECT_EQ(CZM_TalvoControlBladeMoverHpgl::StepKind(kShift | KeyModifier::Option), 3);
}

// Shift with Up puts the head at X 300 and Left puts it at Y 50. Ok leaves it at (300, 50), Cancel
// returns it to (0, 0).
TEST(SetOriginDialog, OkLeavesTheHeadWhereItIsAndCancelSendsItHome)
{
    for (bool ok : {true, false}) {
        RecordingDevice device;
        CZM_TalvoHpglSetOriginDialog dialog(device);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_EQ(d.Text(kPosition), "None");
            // The arrow keys reach the pad wherever the focus is, and the pad jogs the device.
            EXPECT_TRUE(d.PressKey(Qt::Key_Up, Qt::ShiftModifier));
            EXPECT_TRUE(d.PressKey(Qt::Key_Left));
            EXPECT_FALSE(dialog.OnKeyDown({Qt::Key_Tab, {}, 0})) << "Tab moves the focus on";
            d.Click(ok ? CommonCommand::Ok : CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), ok ? CommonCommand::Ok : CommonCommand::Cancel);
        // The whole list is compared: jogs leave no entry in it, and the finishing call must come
        // before the close.
        EXPECT_EQ(device.calls,
                  (std::vector<std::string> {"connect", "initialize", ok ? "finish here" : "finish home",
                                             "close"}));
        EXPECT_EQ(device.GetHeadStepsX(), ok ? 300 : 0);
        EXPECT_EQ(device.GetHeadStepsY(), ok ? 50 : 0);
    }
}

TEST(SetOriginDialog, ThePadShowsTheFocusMarkOnceTabReachesIt)
{
    RecordingDevice device;
    CZM_TalvoHpglSetOriginDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // A missing pad is reported without leaving the script, so that Cancel below still closes
        // the window and Run returns.
        if (QWidget* pad = d.Find(kPad); pad != nullptr) {
            // The pad may hold the focus when the window opens, so it is cleared first; otherwise
            // the plain picture could already carry the mark.
            pad->clearFocus();
            const QImage plain = pad->grab().toImage();
            EXPECT_TRUE(TabTo(*pad));
            EXPECT_NE(pad->grab().toImage(), plain);
            pad->clearFocus();
            EXPECT_EQ(pad->grab().toImage(), plain) << "the mark goes with the focus";
        } else {
            ADD_FAILURE() << "no pad";
        }
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
}

TEST(SetOriginDialog, ThePadsCentreActsAsOk)
{
    RecordingDevice device;
    CZM_TalvoHpglSetOriginDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Mode Ok is what makes the centre live: in plain mode the click below would do nothing
        // and the window would stay open.
        EXPECT_EQ(dialog.Pad().GetMode(), Mode::Ok);
        EXPECT_TRUE(d.Click(kPad));  // the pad's centre, pressed with the mouse
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_TRUE(Contains(device.calls, "finish here"));
}

TEST(SetOriginDialog, EachOfTwoQuickClicksOnAnArrowIsAStep)
{
    // Two clicks in quick succession come from the window system as a press, a release, a double
    // click and a release.
    RecordingDevice device;
    CZM_TalvoHpglSetOriginDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        QWidget* pad = d.Find(kPad);
        ASSERT_NE(pad, nullptr);
        const QPointF up(CZM_TalvoControlBladeMoverHpgl::kSize / 2.0, 30);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // A double click counts as a press. In Qt the buttons of a mouse event give the state
            // after it, so the left one is down for a press and gone for a release.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, up, pad->mapToGlobal(up), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pad, &event);
        }
        EXPECT_EQ(device.GetHeadStepsX(), 100) << "two normal steps up";
        EXPECT_EQ(dialog.Pad().GetPressedPart(), Part::None);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
}

TEST(SetOriginDialog, AnUnreachableCutterIsToldAndTheDialogNeverShows)
{
    RecordingDevice device(false);
    CZM_TalvoHpglSetOriginDialog dialog(device);
    int told = 0;
    dialog.SetNotFoundReport([&](QWidget*) { ++told; });
    // No script is armed, because Run returns Cancel before a window opens; the failed connection
    // is reported once and the device is closed all the same.
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(device.calls, (std::vector<std::string> {"connect failed", "close"}))
        << "closed on every way out";
}

TEST(SetOriginDialog, TheWaitForACutterThatNeverAnswersShowsAndCancels)
{
    // A cutter on the network switched off behind a router: the connect would wait its whole
    // time limit. The window keeps painting, says what it waits for, and Cancel ends the wait.
    marlo::test::UnansweredPort host;
    CZM_TalvoCutter_Ostral cutter;
    ASSERT_TRUE(cutter.SelectModelByName("Pradi P6-28"));
    cutter.GetSettings()->lastConnection = ConnectionKind::Tcp;
    cutter.GetSettings()->GetPortRecord(ConnectionKind::Tcp)
        = CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "127.0.0.1", "");
    // The port record holds the address and the serial settings the port number, so both have to
    // be set for the connection to reach the silent host.
    cutter.GetSettings()->serial.tcpPort = host.port();
    CZM_TalvoDeviceOstral device;
    device.SetCutter(&cutter);
    CZM_TalvoHpglSetOriginDialog dialog(device);
    int told = 0;
    dialog.SetNotFoundReport([&](QWidget*) { ++told; });
    std::string status;
    bool cancelOffered = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The connect's own thread fills the window in.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ten seconds bound the wait, so a window that never fills in fails the checks after Run
        // instead of hanging. Handling events in between lets the text and the button's state
        // arrive.
        while ((status.empty() || !cancelOffered) && std::chrono::steady_clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            status = d.Text(FourCharCode("sSta"));
            cancelOffered = d.IsEnabled(CommonCommand::Cancel);
        }
        EXPECT_TRUE(d.Click(CommonCommand::Cancel));
    });
    const auto opened = std::chrono::steady_clock::now();
    // Half the connection's time limit separates the two endings: a wait that ran its whole course
    // would take at least twice as long as is allowed here.
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_LT(std::chrono::steady_clock::now() - opened, CZM_TCPSocket::kConnectLimit / 2)
        << "the cancel, not the connection's own limit, ended the wait";
    EXPECT_EQ(status, "Connecting to the cutter…");
    EXPECT_TRUE(cancelOffered);
    EXPECT_EQ(told, 0) << "a cancelled wait is no missing cutter";
    EXPECT_FALSE(device.IsPortOpen());
}

// The same button serves both pages: on page 0 it reads Next and turns the page, on page 1 it
// reads OK and ends the window.
TEST(ReplaceToolDialog, TheFirstOkMovesToTheSecondPageAndTheSecondEnds)
{
    RecordingDevice device;
    CZM_TalvoHpglReplaceToolDialog dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_EQ(dialog.GetPage(), 0);
        EXPECT_EQ(d.Text(CommonCommand::Ok), "Next");
        d.Click(CommonCommand::Ok);
        EXPECT_EQ(dialog.GetPage(), 1);
        EXPECT_EQ(d.Text(CommonCommand::Ok), "OK");
        dialog.StepBy(5);
        EXPECT_EQ(dialog.GetPage(), 1) << "clamped";
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    // The match is exact, the second end of the tool change included, so a call added, dropped or
    // moved fails here. Unlike set origin, Ok still sends the head home.
    EXPECT_EQ(
        device.calls,
        (std::vector<std::string> {"connect", "initialize", "begin tool change 0", "tool change move 2000,0",
                                   "end tool change", "end tool change", "finish home", "close"}));
}

TEST(ControllerDialog, AConfirmShowsTheHeadPositionInInches)
{
    RecordingDevice device;
    // Plain only takes over the base's constructors, so what is tested is the base's own
    // behaviour.
    struct Plain : CZM_TalvoHpglControllerDialogBase {
        using CZM_TalvoHpglControllerDialogBase::CZM_TalvoHpglControllerDialogBase;
    } dialog(device);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The arguments are steps, 1016 to the inch: 1016 gives 1.00 and 2032 gives 2.00.
        dialog.OnPadConfirm(1016, 2032);
        EXPECT_EQ(d.Text(kPosition), "(1.00, 2.00)");
        EXPECT_TRUE(dialog.StartPollTimer());
        // Starting a timer that already runs also succeeds and leaves it running.
        EXPECT_TRUE(dialog.StartPollTimer());
        EXPECT_TRUE(dialog.IsPolling());
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.DoModal("IDD_SET_ORIGIN", nullptr, CZM_TalvoHpglSetOriginDialog::kDialogNumber),
              DialogResult::Cancel);
}

namespace {

using marlo::test::PseudoTerminal;

// The set-origin window over a real cutter link: the keys jog the head, OK and the pad's centre
// leave it where it was put, Cancel, Escape and the close box take it home; each is checked on
// the bytes the cutter receives.
TEST(SetOriginDialog, TheKeysAndButtonsReachTheCutterAsItsCommands)
{
    // Each language's words: an HP-GL cutter goes home with PU, never with DMPL's U.
    struct Language {
        const char* model;
        std::string_view jogs;  // the start and the two jogs
        std::string_view stay;  // what follows them when the head stays
        std::string_view home;  // and when it goes home
    };
    // Jogs are sent as absolute positions: Right goes to (0, -50), then Shift with Down to (-300,
    // -50). The home words are a move to 0,0 followed by the staying words, so the two endings
    // differ only in that move. The spaces count, since whole strings are compared.
    const Language languages[] = {
        {"Ostral-Generic DMPL", ";:H A L0 ECN U  U0,-50; U-300,-50;", " U F @ ", " U0,0 U F @ "},
        {"Ostral-Generic HPGL", "IN;PA;SP1;PU0,-50;PU-300,-50;", "!PG;", "PU0,0;!PG;"},
    };
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> close;
        bool home;
    };
    const Case cases[] = {
        {"OK", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); }, false},
        {"pad centre", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(kPad)); }, false},
        {"Cancel", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); }, true},
        {"Escape", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); }, true},
        {"close box", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }, true},
    };
    // Two languages by five ways to close make ten links, each with its own terminal, so no bytes
    // carry over.
    for (const Language& language : languages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language.model) + ", " + c.name);
            PseudoTerminal pty;
            ASSERT_TRUE(pty.ok());
            CZM_TalvoCutter_Ostral cutter;
            ASSERT_TRUE(cutter.SelectModelByName(language.model));
            cutter.GetSettings()->lastConnection = ConnectionKind::Serial;
            // The pseudo terminal's path takes the place of a serial port's name, so the device
            // opens it as it would a real port.
            cutter.GetSettings()->GetPortRecord(ConnectionKind::Serial)
                = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
            CZM_TalvoDeviceOstral device;
            device.SetCutter(&cutter);
            CZM_TalvoHpglSetOriginDialog dialog(device);
            CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
                EXPECT_TRUE(d.PressKey(Qt::Key_Right));
                EXPECT_TRUE(d.PressKey(Qt::Key_Down, Qt::ShiftModifier));
                c.close(d);
            });
            (void)dialog.Run(nullptr);
            // Right is a normal step and Shift+Down a fast one, each along the cutter's own axes.
            EXPECT_EQ(pty.Receive(1000, 200),
                      std::string(language.jogs) + std::string(c.home ? language.home : language.stay));
            EXPECT_FALSE(device.IsPortOpen()) << "closed on every way out";
        }
    }
}

}  // namespace
