// The Cut command end to end without a display: the window's cut host, the real dialogs driven as
// a user would, and a pseudo-terminal playing the cutter.
#include "app/workspace/commands/cut_commands.h"

#include "app/workspace/workspace_cut_host.h"
#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/cutter_manager_dialog.h"
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_save_target.h"
#include "cutting/flow/cut_ui.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include "../../cutting/transports/pseudo_terminal.h"
#include "objects/object_fixtures.h"
#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using marlo::test::PseudoTerminal;
using marlo::test::TempDir;

namespace {

constexpr std::uint32_t kCut = FourCharCode("mCut");
constexpr std::uint32_t kManage = FourCharCode("mMgC");
// The codes from here to kFileName name controls inside the dialogs, while kCut is a command sent
// through the command table. Both are four-character codes, so a control code passed to Dispatch
// would compile.
constexpr std::uint32_t kCompanies = FourCharCode("mCmp");
constexpr std::uint32_t kModels = FourCharCode("mMod");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");
constexpr std::uint32_t kPort = FourCharCode("mPrt");
constexpr std::uint32_t kConnections = FourCharCode("mCnT");
constexpr std::uint32_t kFolderButton = FourCharCode("bLoc");
constexpr std::uint32_t kFileName = FourCharCode("eNam");
constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// Accepts every message box that opens while it lives, keeping each box's text.
class BoxAnswerer {
public:
    // Polls instead of waiting for a signal: a modal window runs its own event loop, so the timer
    // keeps firing while the code under test is blocked inside that window. The timer is a member,
    // so the captured pointer can't outlive the object.
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The cutter-not-found window is a dialog of its own and not a QMessageBox, so it
            // needs this branch. Its text goes into the same list, and tests can count messages
            // without caring which kind appeared.
            if (modal != nullptr && modal->isVisible() && modal->objectName() == "IDD_CUTTER_NOT_FOUND") {
                CZM_DialogDriver window(modal);
                texts.push_back(window.Text(FourCharCode("sMsg")));
                window.Click(CommonCommand::Ok);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Other modal windows are left to the test's own scripts. The visibility check keeps a
            // box that was just accepted, and is on its way out, from being recorded twice.
            if (box == nullptr || !box->isVisible())
                return;
            texts.push_back((box->text() + " " + box->informativeText()).toStdString());
            // The default button is what Enter would press. A box without one gets its first
            // button instead, so that the blocked caller can go on.
            QAbstractButton* accept = box->defaultButton();
            if (accept == nullptr && !box->buttons().isEmpty())
                accept = box->buttons().first();
            if (accept != nullptr)
                accept->click();
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

/// The extents of the cut lines of HP-GL output along its two axes, in plotter steps, smaller
/// first: every pen-down move with the pen-up move that starts it.
std::pair<int, int> CutExtents(const std::string& bytes)
{
    // The limits start inverted so that the first point replaces both. If nothing was cut, each
    // difference is -(1 << 30) - (1 << 30), the smallest 32-bit int; it doesn't overflow and can't
    // match a real size.
    int low[2] = {1 << 30, 1 << 30};
    int high[2] = {-(1 << 30), -(1 << 30)};
    const auto add = [&](int a, int b) {
        low[0] = std::min(low[0], a);
        high[0] = std::max(high[0], a);
        low[1] = std::min(low[1], b);
        high[1] = std::max(high[1], b);
    };
    std::pair<int, int> start {0, 0};
    bool penUp = false;  // a pen-up move waits for the pen-down move it starts
    // Commands end with ';'; a move is "PU" or "PD" with one "x,y" pair.
    std::string_view rest(bytes);
    // Each pass takes the text up to the next ';' and drops it from the rest. A last command
    // without its ';' is not counted.
    for (std::size_t end = rest.find(';'); end != std::string_view::npos; end = rest.find(';')) {
        const std::string_view command = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // The shortest move is five characters, as in "PU0,0". Commands such as "IN" or a bare
        // "PU" carry no point and are passed over.
        const std::size_t comma = command.find(',');
        if (command.size() < 5 || command[0] != 'P' || (command[1] != 'U' && command[1] != 'D')
            || comma == std::string_view::npos) {
            continue;
        }
        std::pair<int, int> point;
        const char* const xEnd = command.data() + comma;
        const char* const yEnd = command.data() + command.size();
        const auto x = std::from_chars(command.data() + 2, xEnd, point.first);
        const auto y = std::from_chars(xEnd + 1, yEnd, point.second);
        // Both numbers must fill their fields exactly. In "PD1,2,3,4" the second number stops at
        // the next comma, short of the end, so the whole command is skipped and not half read.
        if (x.ec != std::errc() || x.ptr != xEnd || y.ec != std::errc() || y.ptr != yEnd) {
            continue;
        }
        // Travel with the blade up is not part of the cut, so the point is only remembered. In
        // "PU0,0;PU100,100;PD300,100;" the origin is overwritten before any pen-down move, and the
        // extents are 0 and 200.
        if (command[1] == 'U') {
            start = point;
            penUp = true;
            continue;
        }
        // The start point counts once, at the first pen-down move after it. Later pen-down moves
        // begin where the last one ended, and that point is already in the limits.
        if (penUp) {
            add(start.first, start.second);
            penUp = false;
        }
        add(point.first, point.second);
    }
    const int a = high[0] - low[0];
    const int b = high[1] - low[1];
    // Sorting the two lengths makes the result the same whether or not the output was turned by 90
    // degrees. Expected values must therefore be given smaller first as well.
    return {std::min(a, b), std::max(a, b)};
}

/// Runs the script on the next modal window other than the cutter manager, which may still be
/// closing when the script is set up.
void WhenModalAfterManager(std::function<void(CZM_DialogDriver&)> script, int timeoutMs = 5000)
{
    // The timer has to outlive this call, which returns before the first tick. It belongs to the
    // application until the callback disposes of it, after the script has been started or the time
    // is up.
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeoutMs, script = std::move(script)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && modal->objectName() != "IDD_CUTTER_MANAGER") {
            // Stopped before the script runs, so that no later tick can run it again on another
            // window. Deletion is deferred because this code is running in the timer's own
            // callback.
            timer->stop();
            timer->deleteLater();
            CZM_DialogDriver driver(modal);
            script(driver);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// Each test starts with one cutter in the catalogue, an empty cutter list, and a page holding one
// rectangle. Tests that don't want the manager to open must add the cutter to the list and make it
// current themselves.
class CutCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
        ASSERT_NE(catalogue, nullptr);
        catalogue->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
        cutter = catalogue->GetCutterAt(0);
        ASSERT_TRUE(cutter->SelectModelByName("Ostral-Generic HPGL"));
        // Kept so that a script can pick this same model by its row in the manager's model list.
        model = static_cast<int>(cutter->GetModelIndex());
        CZM_TalvoCutterSettingsToolData& tool = cutter->GetSettings()->GetToolData(0);
        // Blade offset and overcut change the path that is sent. With both at zero the cut lines
        // end at the drawn corners, and the extents can be compared exactly with the size on the
        // page.
        tool.bladeOffset = 0.0;
        tool.overcut = 0.0;
        // The arguments are left, top, right and bottom, so this rectangle is two inches wide and
        // one inch high. Size checks on it expect Inches(1, 2).
        auto rect = marlo::test::MakeRect(1 * kInch, 1 * kInch, 3 * kInch, 2 * kInch);
        ASSERT_TRUE(window.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        host.SetFlow(&flow);  // as the main window gives its host the flow
        RegisterCutCommands(table,
                            {&flow,
                             [this] {
                                 // Counted before the dialog runs, so a test sees that the manager
                                 // was opened however it was then closed.
                                 ++managerRuns;
                                 CZM_TalvoCutterManagerDialog dialog(preferences, {});
                                 (void)dialog.Run(nullptr);
                             },
                             &window});
    }
    void TearDown() override
    {
        // The cutter groups, the last save folder and the output rotation and placement live
        // outside the fixture. Without these resets one test's values would carry over into the
        // next. The fixture's cutter pointers must not be used after this call.
        DeleteCutterGroups();
        CZM_TalvoCutSaveTarget::ForgetLastFolder();
        SetOutputRotation(0, 0.0, 0.0);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }

    /// Two lengths in the cutter's steps.
    std::pair<int, int> Inches(double a, double b) const
    {
        // The horizontal resolution serves for both lengths, and fractions of a step are cut off.
        // At 1000 steps to the inch, Inches(1, 2) would give 1000 and 2000.
        const double steps = cutter->GetSettings()->resolutionX;
        return {static_cast<int>(a * steps), static_cast<int>(b * steps)};
    }

    /// Chooses the serial connection in the cut settings dialog.
    static void ChooseSerial(CZM_DialogDriver& d)
    {
        // The row is looked up by its text, so the order of the connections may change. A failed
        // assertion here leaves only this helper; the calling script carries on.
        auto* kinds = qobject_cast<QComboBox*>(d.Find(kConnections));
        ASSERT_NE(kinds, nullptr);
        d.Choose(kConnections, kinds->findText("Serial (COM)"));
    }

    /// Presses Cut in the cut settings dialog after typing the serial port, with output unpaced.
    void CutTo(const std::string& port)
    {
        // The script must be set up before Dispatch, which doesn't return until the modal windows
        // are closed. It fetches the device only once the dialog is open, and gives it a sleeper
        // that returns at once so that paced output takes no time.
        CZM_DialogDriver::WhenModalOpens([this, port](CZM_DialogDriver& d) {
            flow.GetDevice()->SetSleeper([](int) {});
            // The connection is chosen first, so that the port typed next is the serial one.
            ChooseSerial(d);
            d.Type(kPort, port);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        });
        EXPECT_TRUE(table.Dispatch(kCut));
        EXPECT_FALSE(flow.IsBusy());
    }

    CZM_FakeWorkspace window;
    CZM_Preferences preferences;
    std::optional<std::filesystem::path> saveTo;  // the folder the save dialog's chooser gives
    TempDir settingsFolder;
    // The folder chooser reads saveTo when it is called, so a test can set the folder after the
    // fixture is built. Members are built in declaration order: window and settingsFolder must
    // stand above host, and host above flow, which is constructed from it.
    CZM_WorkspaceCutHost host {window, [this](QWidget*) { return saveTo; },
                               settingsFolder.path() / "Presets"};
    CZM_TalvoCutUI flow {host};
    CZM_CommandTable table;
    CZM_TalvoCutterGroup* list = nullptr;
    CZM_TalvoCutterGroup* catalogue = nullptr;
    // Points to the cutter that the catalogue was given in SetUp; the fixture doesn't own it.
    CZM_TalvoCutter* cutter = nullptr;
    int model = 0;
    int managerRuns = 0;
};

TEST_F(CutCommandTest, WithNoCutterCutOpensTheManagerAndEndsThereAndTheNextCutCutsOnTheCutterAdded)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    bool otherWindow = false;
    CZM_DialogDriver::WhenModalOpens([this, &otherWindow](CZM_DialogDriver& manager) {
        manager.Choose(kCompanies, 1);
        manager.Choose(kModels, model);
        manager.Click(kAdd);
        // Set up before OK is clicked, since a window opened after the manager would block
        // Dispatch and leave nobody to close it. The watch closes such a window and records it.
        WhenModalAfterManager(
            [&otherWindow](CZM_DialogDriver& d) {
                otherWindow = true;
                d.CloseBox();
            },
            300);
        manager.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(table.Dispatch(kCut));
    QElapsedTimer clock;
    clock.start();
    // Events are pumped for longer than the 300 ms watch, which started earlier. The watch has
    // therefore ended before its result is read, and before the local flag it refers to can go out
    // of scope.
    while (clock.elapsed() < 350)
        QApplication::processEvents();
    EXPECT_EQ(managerRuns, 1);
    ASSERT_EQ(CurrentCutter(), cutter);
    EXPECT_FALSE(otherWindow) << "the user is back on the page; nothing is cut they did not ask for";
    EXPECT_EQ(pty.Receive(1 << 20, 300), "");

    // Created only for the second cut, so the count below covers that cut's messages alone.
    BoxAnswerer boxes;
    CutTo(pty.path());
    EXPECT_EQ(managerRuns, 1) << "a chosen cutter is cut on, not asked for again";
    const std::string bytes = pty.Receive(1 << 20, 500);
    EXPECT_NE(bytes.find("IN;"), std::string::npos) << bytes;
    EXPECT_EQ(CutExtents(bytes), Inches(1, 2)) << "the one-by-two-inch rectangle, at its true size";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(UiText(strings::CutDataSent)), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(cutter->GetSettings()->GetPortRecord(ConnectionKind::Serial).path, pty.path());

    // A fresh cutter object stands in for a restart. It shares nothing with the first but the
    // model name and the Presets folder handed to the host, so the port can only have come from
    // the saved file.
    CZM_TalvoCutter_Ostral restarted;
    ASSERT_TRUE(restarted.SelectModelByName("Ostral-Generic HPGL"));
    EXPECT_TRUE(restarted.LoadPrefs(settingsFolder.path() / "Presets"));
    EXPECT_EQ(restarted.GetSettings()->GetPortRecord(ConnectionKind::Serial).path, pty.path())
        << "the port is there after a restart";
}

TEST_F(CutCommandTest, ClosingTheManagerWithoutAddingACutterEndsTheCut)
{
    // OK with nothing added and the close box must end the same way. Both passes share one
    // fixture, which is why the manager count at the end is two.
    for (const bool closeBox : {false, true}) {
        bool otherWindow = false;
        CZM_DialogDriver::WhenModalOpens([closeBox, &otherWindow](CZM_DialogDriver& manager) {
            WhenModalAfterManager(
                [&otherWindow](CZM_DialogDriver& d) {
                    otherWindow = true;
                    d.CloseBox();
                },
                300);
            if (closeBox) {
                manager.CloseBox();
            } else {
                manager.Click(CommonCommand::Ok);
            }
        });
        ASSERT_TRUE(table.Dispatch(kCut));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 350) {
            QApplication::processEvents();
        }
        EXPECT_FALSE(otherWindow) << "nothing opens after the manager";
        EXPECT_EQ(CurrentCutter(), nullptr);
        EXPECT_FALSE(flow.IsBusy());
    }
    EXPECT_EQ(managerRuns, 2);
}

TEST_F(CutCommandTest, TestCutOpensTheTestCutWindowWhoseButtonCutsTheTestShapeWithTheBladeDown)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    CZM_TalvoCutterSettings& settings = *cutter->GetSettings();
    // The script types no port into the test cut window, so the connection and its port record
    // have to be in the settings before the window opens.
    settings.lastConnection = ConnectionKind::Serial;
    settings.GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    BoxAnswerer boxes;
    std::string shown;
    CZM_DialogDriver::WhenModalOpens([&shown](CZM_DialogDriver& d) {
        shown = d.Window()->objectName().toStdString();
        d.Click(CZM_TalvoCutterTestCutDialog::kTestCut);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(table.Dispatch(FourCharCode("mMTt")));
    EXPECT_EQ(shown, CZM_TalvoCutterTestCutDialog::kWindowName);
    EXPECT_EQ(managerRuns, 0);
    EXPECT_FALSE(flow.IsBusy()) << "the test cut runs beside the cut flow, not in it";
    // A test shape is cut with the blade down: the square of an inch with its triangle inside,
    // each closed by its own pen-down moves.
    const std::string bytes = pty.Receive(1 << 16, 500);
    EXPECT_NE(bytes.find("IN;"), std::string::npos) << bytes;
    // Counting the letter U counts pen-up moves: one to the square, one to the triangle and one
    // home. The letter D counts pen-down moves, at least four sides and three sides, hence seven.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'U'), 3) << "two shapes and the way home: " << bytes;
    EXPECT_GE(std::count(bytes.begin(), bytes.end(), 'D'), 7) << bytes;
    // The triangle lies inside the square, so the extents are those of the square alone.
    EXPECT_EQ(CutExtents(bytes), Inches(1, 1)) << bytes;
    EXPECT_EQ(bytes.find("PD-"), std::string::npos) << "on the mat: " << bytes;
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(UiText(strings::TestCutSent)), std::string::npos) << boxes.texts[0];
}

TEST_F(CutCommandTest, TheTestCutWindowShowsThePortItUsesAndAPlainFileThereIsNoDevice)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    TempDir dir;
    const std::filesystem::path notes = dir.path() / "notes.txt";
    // The file must exist, so that the refusal comes from its not being a device and not from a
    // missing path.
    ASSERT_TRUE(marlo::test::WriteFileBytes(notes, "not a cutter"));
    CZM_TalvoCutterSettings& settings = *cutter->GetSettings();
    settings.lastConnection = ConnectionKind::Serial;
    settings.GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, notes, "");
    BoxAnswerer boxes;
    std::string port;
    CZM_DialogDriver::WhenModalOpens([&port](CZM_DialogDriver& d) {
        // Read before the test cut is tried, so it shows what the window displays on opening.
        port = d.Text(FourCharCode("sPrt"));
        d.Click(CZM_TalvoCutterTestCutDialog::kTestCut);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(table.Dispatch(FourCharCode("mMTt")));
    EXPECT_NE(port.find(notes.string()), std::string::npos) << port;
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(notes.string() + " is not a port"), std::string::npos) << boxes.texts[0];
}

TEST_F(CutCommandTest, CutUsesTheCheckedCutterNotTheFirst)
{
    auto second = std::make_unique<CZM_TalvoCutter_Ostral>();
    // The plain pointer is taken before ownership moves into the list, since the unique_ptr is
    // null afterwards.
    CZM_TalvoCutter* checked = second.get();
    list->InsertSorted(std::move(second));
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(checked));
    CZM_DialogDriver::WhenModalOpens([this, checked](CZM_DialogDriver& d) {
        // Checked while the dialog is open, when the flow has already picked its cutter. Cancel
        // then ends the command without cutting.
        EXPECT_EQ(flow.GetCutter(), checked);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(table.Dispatch(kCut));
    EXPECT_EQ(managerRuns, 0);
}

TEST_F(CutCommandTest, TheCutsLayoutTakesTheSimplifyPreference)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    CZM_PreferenceSettings& settings = ThePreferences();
    // These preferences are shared by the whole process, so a copy is kept and put back after the
    // last case.
    const CZM_PreferenceSettings saved = settings;
    struct Case {
        bool simplify;
        int threshold;  // hundredths of a storage unit
        double tolerance;  // storage units
    };
    // The threshold is divided by 100 to give the tolerance: 10 becomes 0.1 and 250 becomes 2.5.
    // The first case shows that the tolerance is passed on even with simplifying off.
    for (const Case c : {Case {false, 10, 0.1}, Case {true, 10, 0.1}, Case {true, 250, 2.5}}) {
        SCOPED_TRACE(c.threshold);
        settings.autoSimplify = c.simplify;
        settings.autoSimplifyThreshold = c.threshold;
        CZM_TalvoCutLayoutOptions seen;
        // Starts as the opposite of the expected value, so the check fails if the script never
        // runs and nothing is copied into it.
        seen.weldSmooth = !c.simplify;
        CZM_DialogDriver::WhenModalOpens([this, &seen](CZM_DialogDriver& d) {
            seen = flow.GetCutJob().GetLayout().GetOptions();
            d.Click(CommonCommand::Cancel);
        });
        ASSERT_TRUE(table.Dispatch(kCut));
        EXPECT_EQ(seen.weldSmooth, c.simplify);
        EXPECT_DOUBLE_EQ(seen.tolerance, c.tolerance);
        EXPECT_TRUE(seen.weld && seen.crop && seen.dash) << "the rest keeps its defaults";
    }
    settings = saved;
}

TEST_F(CutCommandTest, AMissingCutterGetsAPlainMessageAndTheNextCutWorks)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    {
        // The inner scope ends this answerer before the next one is made. Two alive at once would
        // both poll the same windows, and the count of one message would no longer be reliable.
        BoxAnswerer boxes;
        CutTo("/dev/marlo-test-no-such-port");
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(UiText(strings::CutterNotFound)), std::string::npos) << boxes.texts[0];
    }
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    BoxAnswerer boxes;
    // The same flow, cutter and settings are used again, so this also shows that the failed cut
    // left nothing behind that blocks the next.
    CutTo(pty.path());
    EXPECT_NE(pty.Receive(1 << 20, 500).find("PD"), std::string::npos);
}

TEST_F(CutCommandTest, SaveToFileWritesTheCutThereAndNothingToThePort)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    // The port is a working one, so silence on it at the end means that saving sent nothing there,
    // not that nothing could have arrived.
    cutter->GetSettings()->lastConnection = ConnectionKind::Serial;
    cutter->GetSettings()->GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    TempDir dir;
    saveTo = dir.path();
    BoxAnswerer boxes;
    CZM_DialogDriver::WhenModalOpens([this](CZM_DialogDriver& d) {
        flow.GetDevice()->SetSleeper([](int) {});
        // The save dialog opens as a result of the click on Save below, so its script has to be
        // waiting before that click. The folder button calls the fixture's chooser, which returns
        // saveTo.
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& save) {
            save.Click(kFolderButton);
            save.Type(kFileName, "sign.plt");
            save.Click(CommonCommand::Ok);
        });
        d.Click(CZM_TalvoCutSettings2Dialog::kSave);
    });
    ASSERT_TRUE(table.Dispatch(kCut));
    const std::string bytes = marlo::test::ReadFileBytes(dir.path() / "sign.plt");
    EXPECT_EQ(CutExtents(bytes), Inches(1, 2)) << bytes;
    EXPECT_EQ(pty.Receive(1, 300), "");
}

TEST_F(CutCommandTest, ATiledSaveWritesEveryTileWithoutAskingForMaterialBetweenFiles)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    CZM_TalvoTilingData& tiling = window.GetCurrentPage()->GetTilingData();
    // The tiling is fitted to the page first and then split into two columns. That gives two
    // tiles, and so the two numbered files checked at the end.
    ASSERT_TRUE(tiling.FitToPage(window.GetCurrentPage(), *window.GetDocument()));
    ASSERT_TRUE(tiling.SetColumnCount(2));
    tiling.SetCutInTiles(true);
    TempDir dir;
    saveTo = dir.path();
    BoxAnswerer boxes;
    int asked = 0;  // colour-job windows: each would ask for fresh material
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && modal->objectName() == "IDD_CUT_COLOR_JOB") {
            ++asked;
            // The window is answered as well as counted, so an unexpected one fails the check
            // below and doesn't hang the test.
            CZM_DialogDriver(modal).Click(FourCharCode("bCut"));
        }
    });
    watch.start(5);
    CZM_DialogDriver::WhenModalOpens([this](CZM_DialogDriver& d) {
        flow.GetDevice()->SetSleeper([](int) {});
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& save) {
            save.Click(kFolderButton);
            save.Type(kFileName, "sign.plt");
            save.Click(CommonCommand::Ok);
        });
        d.Click(CZM_TalvoCutSettings2Dialog::kSave);
    });
    ASSERT_TRUE(table.Dispatch(kCut));
    EXPECT_EQ(asked, 0);
    for (const char* name : {"sign-1.plt", "sign-2.plt"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
    // Only the last message is compared, so the test doesn't depend on how many came before it.
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts.back().find(UiText(strings::CutTilesSavedToFiles)), std::string::npos)
        << boxes.texts.back();
}

TEST_F(CutCommandTest, ADesignBeyondTheMatIsNotCutButOffersTilingOnlyWhereTilesWouldSplitIt)
{
    // The page's first rectangle spans 1 to 3 inches; each case adds one that reaches past the
    // 12 inch mat. A design that even tiles would leave whole is one tile, cut as placed and so
    // refused again: Use Tiling is not offered for it.
    struct Case {
        const char* what;
        double left, top, right, bottom;  // inches
        StringId said;
        int buttons;
        bool tiledWhenBack;
    };
    // With the first rectangle, the first design runs from 1 to 19 inches: 18 inches, wider than
    // the mat. The second runs from 1 to 12.5: its 11.5 inches would fit, but it lies past the
    // edge. Two buttons mean that Use Tiling is offered.
    const Case cases[] = {
        {"18 inches wide", 1, 4, 19, 5, strings::CutErrorTooBig, 2, true},
        {"half an inch over the edge", 10.5, 4, 12.5, 5, strings::CutErrorOffMat, 1, false},
    };
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto design = marlo::test::MakeRect(c.left * kInch, c.top * kInch, c.right * kInch, c.bottom * kInch);
        // Ownership passes to the page in AddLayer; this pointer is kept to delete the same layer
        // at the end of the case.
        CZM_TalvoObject* added = design.get();
        CZM_TalvoPage* page = window.GetCurrentPage();
        ASSERT_TRUE(page->AddLayer(std::move(design), CZM_LayerFlags::None, nullptr));
        // The page is shared by the cases, and accepting Use Tiling in the first leaves it tiled.
        // Without this reset the second case would open with the box checked.
        page->GetTilingData().ClearTiles();  // a page never tiled
        page->GetTilingData().SetCutInTiles(false);
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        std::vector<std::string> said;
        std::vector<int> buttons;
        std::vector<bool> tiledAtOpening;
        QTimer watch;
        // One watcher plays the whole exchange: cut window, message, cut window again. BoxAnswerer
        // would not do here, because the number of buttons must be noted before the box closes.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                said.push_back((box->text() + " " + box->informativeText()).toStdString());
                buttons.push_back(static_cast<int>(box->buttons().size()));
                box->defaultButton()->click();  // Use Tiling where it is offered
                return;
            }
            if (!modal->objectName().startsWith("IDD_CUT_GENERIC"))
                return;
            CZM_DialogDriver d(modal);
            tiledAtOpening.push_back(d.IsChecked(FourCharCode("cTil")));
            // The state was pushed just above, so a size of one means the first opening, where Cut
            // is tried. On the next opening the window is cancelled, which ends the command.
            if (tiledAtOpening.size() == 1) {
                flow.GetDevice()->SetSleeper([](int) {});
                ChooseSerial(d);
                d.Type(kPort, pty.path());
                d.Click(CZM_TalvoCutSettings2Dialog::kCut);
            } else {
                d.Click(CommonCommand::Cancel);
            }
        });
        watch.start(5);
        ASSERT_TRUE(table.Dispatch(kCut));
        EXPECT_EQ(pty.Receive(1, 300), "") << "nothing of the design is cut";
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(UiText(c.said)), std::string::npos) << said[0];
        EXPECT_EQ(buttons, std::vector<int> {c.buttons});
        // The first entry is the untiled page set up above; the second tells whether the accepted
        // message switched tiling on.
        EXPECT_EQ(tiledAtOpening, (std::vector<bool> {false, c.tiledWhenBack}))
            << "the cut window comes back, tiled only after Use Tiling";
        // Removed so that the next case again starts from the first rectangle alone; otherwise the
        // wide design would decide its message too.
        ASSERT_TRUE(page->DeleteLayer(added, nullptr));
    }
}

TEST_F(CutCommandTest, ThePortMustBeADevicePathAndTheDialogStaysOpenUntilItIs)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    BoxAnswerer boxes;
    bool stayed = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        ChooseSerial(d);
        d.Type(kPort, "ttyUSB0");
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        // Read straight after the click on Cut and before Cancel, which would hide the window in
        // either case. Cancel is still needed for Dispatch to return.
        stayed = d.Window()->isVisible();
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(table.Dispatch(kCut));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_FALSE(flow.IsBusy());
}

}  // namespace

TEST_F(CutCommandTest, CutterSettingsOpensTheCurrentCuttersSettingsWindow)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    bool opened = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The window is recognised by a control it contains and not by its name. The flag stays
        // false if no window opens, so both failures show in the same check.
        opened = d.Find(FourCharCode("gRes")) != nullptr;
        d.CloseBox();
    });
    EXPECT_TRUE(table.Dispatch(FourCharCode("mCtS")));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(flow.IsBusy());
}
