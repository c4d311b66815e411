// The cut settings dialog and its panes, driven as a user would, in a real cut flow over a fake
// window: buttons by what the cutter offers, the general pane's values per model, ports and
// addresses, the connection test, colours into sub-jobs and repeated copies.
#include "cutsetup/cut_settings_dialog.h"

#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutsetup/panes/cut_settings_pane_cut_by_color.h"
#include "cutsetup/panes/cut_settings_pane_general.h"
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutsetup/tiling/talvo_cut_settings2_pane_tiles.h"
#include "cutting/layout/cut_job.h"
#include "cutting/network/local_network_server.h"
#include "cutting/transports/bluetooth_le_manager.h"
#include "document/document.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_fixtures.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/testing/dialog_driver.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "support/cut_dialog_fixture.h"
#include "support/loopback_http_server.h"
#include "support/private_print_system.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

using marlo::test::cut_dialog::AddSquare;
using marlo::test::cut_dialog::Boxes;
using marlo::test::cut_dialog::DialogHost;
using marlo::test::cut_dialog::RecordingDevice;
using marlo::test::cut_dialog::TwoModelCutter;
using marlo::test::cut_dialog::WhenWorkingWindowOpens;
using marlo::test::cut_dialog::WorkingWindowSeen;

namespace {

namespace cap = cut_capability;
// The tests lean on some of its bits: print and cut, save and the special window are offered,
// while set origin is not and is added with an OR where a test needs it.
constexpr std::uint32_t kOstralWord = 0x102fad7f;  // what the shipped HPGL family offers
// Offers neither save, print and cut, set origin nor the after-cut controls, but does ask for the
// special window.
constexpr std::uint32_t kPluginWord = 0xe017b;  // what a plug-in cutter offers

constexpr std::uint32_t kModels = FourCharCode("mMod");
constexpr std::uint32_t kConnections = FourCharCode("mCnT");
constexpr std::uint32_t kPortLabel = FourCharCode("sPrt");
constexpr std::uint32_t kPorts = FourCharCode("mPrt");
constexpr std::uint32_t kAddress = FourCharCode("ePrt");
constexpr std::uint32_t kCutMode = FourCharCode("mCmd");
constexpr std::uint32_t kAfterCut = FourCharCode("mAft");
constexpr std::uint32_t kAdvance = FourCharCode("eAft");
constexpr std::uint32_t kMirrorH = FourCharCode("cMrh");
constexpr std::uint32_t kSelection = FourCharCode("cSel");
constexpr std::uint32_t kColorMode = FourCharCode("mCtC");
constexpr std::uint32_t kRepeat = FourCharCode("cCop");
constexpr std::uint32_t kFit = FourCharCode("cFit");
constexpr std::uint32_t kMediaWidth = FourCharCode("eMtw");
constexpr std::uint32_t kMediaHeight = FourCharCode("eMth");
constexpr std::uint32_t kAcross = FourCharCode("eCol");
constexpr std::uint32_t kGapAcross = FourCharCode("eHsp");
constexpr std::uint32_t kGapDown = FourCharCode("eVsp");
constexpr std::uint32_t kTotal = FourCharCode("sTot");
constexpr std::uint32_t kGridSize = FourCharCode("sSz2");

// Red sits in the lowest byte and blue in the third, the reverse of the usual web order.
constexpr std::uint32_t kRed = 0x0000ff;
constexpr std::uint32_t kGreen = 0x00ff00;
constexpr std::uint32_t kBlue = 0xff0000;

// Asks whether the control would show if its window did, so the answer does not depend on the
// window being on screen. A control on a tab that is not in front counts as hidden, because Qt
// hides the pages behind; tests of such a tab must open the dialog on it. A missing control counts
// as hidden too.
bool Visible(CZM_DialogDriver& d, std::uint32_t signature)
{
    QWidget* widget = d.Find(signature);
    return widget != nullptr && widget->isVisibleTo(d.Window());
}

/// The index of the item with the text in a drop list, -1 when absent.
int ItemOf(CZM_DialogDriver& d, std::uint32_t signature, std::string_view text)
{
    // The cast of a null pointer gives null, so a missing control, a control of another type and
    // an absent text all return -1. The text must match a whole item, including its case.
    auto* combo = qobject_cast<QComboBox*>(d.Find(signature));
    return combo != nullptr ? combo->findText(QString::fromUtf8(text.data(), qsizetype(text.size()))) : -1;
}

/// Two devices that report one path, and one more.
void ListTestPorts(CZM_TalvoDevicePortList& out, ConnectionKind)
{
    // The connection kind asked for is ignored, so these USB entries also fill the list when the
    // dialog shows a serial connection.
    out.Add(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Usb, 1, "/dev/ttyUSB0", "Cutter"));
    out.Add(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Usb, 2, "/dev/ttyUSB0", "Cutter"));
    out.Add(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Usb, 3, "/dev/ttyUSB1", ""));
}

class CutSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { host.options.listPorts = &ListTestPorts; }

    /// Opens the cut settings dialog for the cutter through a real cut; the script sees it open.
    void Open(CZM_TalvoCutter& cutter,
              std::function<void(CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver&)> script)
    {
        // Stored before the cut starts, because Cut runs the dialog and the script inside the
        // call. The script is copied into the lambda, but what a test captured by reference must
        // outlive the Open call.
        host.script = [script](CZM_TalvoCutSettings2Dialog& dialog) {
            CZM_DialogDriver driver(dialog);
            script(dialog, driver);
        };
        // A failed ASSERT leaves Open alone; the calling test runs on. The same holds for an
        // ASSERT inside a script, which leaves just the lambda.
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        // The flow must be free again whatever way the dialog ended, or the next Open in the same
        // test could not start a cut.
        EXPECT_FALSE(flow.IsBusy());
    }

    /// The first model offers these connections, whose ports come from the system's own lists,
    /// and the page holds a square to cut.
    CZM_TalvoCutterSettings& WithSystemPorts(TwoModelCutter& cutter, std::int32_t connections,
                                             ConnectionKind last)
    {
        host.options.listPorts = {};
        AddSquare(window, 1, 1, 1, kRed);
        CZM_TalvoCutterSettings& s = cutter.Model(0);
        s.connectionMask = connections;
        s.lastConnection = last;
        return s;
    }

    /// A rectangle from (left, top) to (right, bottom) inches on the page, the mat upright.
    void PlaceDesign(double left, double top, double right, double bottom)
    {
        // Page objects are measured in internal units, so the inches are scaled before the
        // rectangle is made.
        constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
        auto design = marlo::test::MakeRect(left * inch, top * inch, right * inch, bottom * inch);
        ASSERT_TRUE(window.GetCurrentPage()->AddLayer(std::move(design), CZM_LayerFlags::None, nullptr));
        window.GetDocument()->SetMatOrientation(CZM_MatOrientation::Vertical, false);
    }

    // The order of these three matters: the host refers to the window and the flow to the host, so
    // each is built after what it uses and destroyed before it.
    CZM_FakeWorkspace window;
    DialogHost host {window};
    CZM_TalvoCutUI flow {host};
};

// Opens the dialog once per capability word and compares three optional buttons with the word's
// bits. Starting from one word and changing a single bit ties a button to its own bit: taking out
// print and cut must hide that button and leave save, and adding set origin must show that one
// beside the other two.
TEST_F(CutSettingsDialogTest, TheButtonsFollowWhatTheCutterOffers)
{
    AddSquare(window, 1, 1, 1, kRed);
    struct Case {
        std::uint32_t word;
        bool save, origin, printAndCut;
    };
    const Case cases[] = {
        {kOstralWord, true, false, true},
        {kOstralWord & ~cap::kPrintAndCut, true, false, false},
        {kPluginWord, false, false, false},
        {kOstralWord | cap::kSetOrigin, true, true, true},
    };
    for (const Case& c : cases) {
        TwoModelCutter cutter(c.word);
        host.runs = 0;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            EXPECT_EQ(Visible(d, CZM_TalvoCutSettings2Dialog::kSave), c.save) << std::hex << c.word;
            EXPECT_EQ(Visible(d, CZM_TalvoCutSettings2Dialog::kSetOrigin), c.origin) << std::hex << c.word;
            EXPECT_EQ(Visible(d, CZM_TalvoCutSettings2Dialog::kPrintAndCut), c.printAndCut)
                << std::hex << c.word;
            auto* tabs = qobject_cast<QTabWidget*>(d.Find(CZM_TalvoCutSettings2Dialog::kTabs));
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 4);
            EXPECT_EQ(tabs->tabText(0).toStdString(), UiText(strings::CutTabGeneral));
            EXPECT_EQ(tabs->tabText(1).toStdString(), UiText(strings::CutTabColors));
            EXPECT_EQ(tabs->tabText(2).toStdString(), UiText(strings::CutTabTiling));
            EXPECT_EQ(tabs->tabText(3).toStdString(), UiText(strings::CutTabCopies));
            d.Click(CommonCommand::Cancel);
        });
        // The list is emptied after each case, so a size of 1 means that this case ended the
        // dialog once.
        ASSERT_EQ(host.results.size(), 1u);
        EXPECT_EQ(host.results.back(), CZM_CutSettingsResult::Cancel);
        host.results.clear();
    }
}

// Needs a screen under 1000 pixels wide and fails outright on a wider one instead of passing
// without testing anything. The buttons must be whole and on the screen without scrolling, while
// the settings may run past the right edge as long as the scroll bar reaches them.
TEST_F(CutSettingsDialogTest, OnAScreenNarrowerThanTheWindowItFitsWithItsButtonsInSightAndTheRestScrolls)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    Open(cutter, [](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        QWidget* shown = d.Window();
        const QRect screen = shown->screen()->availableGeometry();
        ASSERT_LT(screen.width(), 1000) << "the test needs a screen narrower than the Cut window";
        EXPECT_TRUE(screen.contains(shown->frameGeometry()))
            << shown->frameGeometry().width() << " x " << shown->frameGeometry().height();
        for (const std::uint32_t signature :
             {CZM_TalvoCutSettings2Dialog::kCut, CommonCommand::Cancel, CZM_TalvoCutSettings2Dialog::kSave,
              CZM_TalvoCutSettings2Dialog::kPrintAndCut}) {
            QWidget* button = d.Find(signature);
            ASSERT_NE(button, nullptr) << FourCharText(signature);
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint()), button->size())))
                << FourCharText(signature);
            // The screen test above looks at geometry alone, and a button can lie on the screen
            // yet be clipped by a parent. Its visible region equals its whole rectangle only when
            // nothing cuts it off.
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << FourCharText(signature);
        }
        // The settings' right edge lies past the window's, and comes into sight when scrolled to.
        QWidget* tabs = d.Find(CZM_TalvoCutSettings2Dialog::kTabs);
        auto* scroller = shown->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_LT(tabs->visibleRegion().boundingRect().right(), tabs->rect().right());
        // Scrolling to the maximum must bring the last column of the settings into view; a scroll
        // range that is too short leaves the two right edges apart.
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
        EXPECT_EQ(tabs->visibleRegion().boundingRect().right(), tabs->rect().right());
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results.back(), CZM_CutSettingsResult::Cut);
}

// Both buttons end the dialog with a result that sends the flow to another step. The cutter needs
// the set origin bit added, as the plain word hides that button.
TEST_F(CutSettingsDialogTest, SetOriginAndPrintAndCutEndTheDialogWithTheirStep)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord | cap::kSetOrigin);
    Open(cutter, [](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        d.Click(CZM_TalvoCutSettings2Dialog::kSetOrigin);
    });
    host.runs = 0;
    Open(cutter, [](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        d.Click(CZM_TalvoCutSettings2Dialog::kPrintAndCut);
    });
    ASSERT_EQ(host.results.size(), 2u) << "the flow asks again after the side step; the host cancels";
    EXPECT_EQ(host.results[0], CZM_CutSettingsResult::SetOrigin);
    EXPECT_EQ(host.results[1], CZM_CutSettingsResult::PrintAndCut);
}

// Counts the closes from the device's side. Cancel may close more than once, so the check asks for
// at least one.
TEST_F(CutSettingsDialogTest, CancelClosesTheConnection)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    int closes = 0;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        // The cast holds because the host gives the dialog a RecordingDevice. The count is copied
        // out inside the script, while the dialog that hands out the device still exists.
        auto* device = static_cast<RecordingDevice*>(dialog.GetDevice());
        d.Click(CommonCommand::Cancel);
        closes = device->closes;
    });
    EXPECT_GE(closes, 1);
}

// Gives the two models different values in every setting that is checked, so a value carried over
// from one to the other shows. The window opens on the first model, changes to the second and is
// left with Cut, which stores what is shown. The second must then hold its own values unchanged,
// and the first must not have been overwritten by the change of model.
TEST_F(CutSettingsDialogTest, ChoosingAnotherModelShowsAndKeepsThatModelsOwnValues)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& alpha = cutter.Model(0);
    CZM_TalvoCutterSettings& beta = cutter.Model(1);
    using Mode = CZM_TalvoCutterSettings::CUTMODE_TYPE;
    alpha.cutMode = Mode::Origin;
    alpha.afterCut = AfterCutAction::Advance;
    alpha.mirrorHorizontally = true;
    alpha.connectionMask = connection_mask::kUsb | connection_mask::kTcp;
    alpha.lastConnection = ConnectionKind::Tcp;
    alpha.GetPortRecord(ConnectionKind::Tcp).path = "10.0.0.1";
    beta.cutMode = Mode::Center;
    beta.afterCut = AfterCutAction::Rewind;
    beta.mirrorHorizontally = false;
    beta.connectionMask = connection_mask::kSerial | connection_mask::kTcp;
    beta.lastConnection = ConnectionKind::Tcp;
    beta.GetPortRecord(ConnectionKind::Tcp).path = "10.0.0.2";
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kAddress), "10.0.0.1");
        EXPECT_TRUE(d.IsChecked(kMirrorH));
        EXPECT_TRUE(Visible(d, kAdvance));
        // Choosing the model reloads the pane from that model's settings, so the checks below read
        // the second model's address, mirror and lists.
        d.Choose(kModels, 1);
        EXPECT_EQ(d.Text(kAddress), "10.0.0.2");
        EXPECT_FALSE(d.IsChecked(kMirrorH));
        // The cut mode list runs as drawn, cutter's origin, centre, so Center is item 2.
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kCutMode))->currentIndex(), 2);
        // The items stand in the order of the enum: Rewind is 0, and the advance distance has no
        // use with it, so its field is hidden.
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kAfterCut))->currentIndex(), 0);
        EXPECT_FALSE(Visible(d, kAdvance));
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kConnections))->count(), 2) << "serial and TCP/IP";
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_EQ(cutter.GetModelIndex(), 1u);
    EXPECT_EQ(beta.cutMode, Mode::Center);
    EXPECT_EQ(beta.afterCut, AfterCutAction::Rewind);
    EXPECT_FALSE(beta.mirrorHorizontally);
    EXPECT_EQ(beta.GetPortRecord(ConnectionKind::Tcp).path, "10.0.0.2");
    EXPECT_EQ(alpha.cutMode, Mode::Origin) << "the first model keeps its own values";
    EXPECT_TRUE(alpha.mirrorHorizontally);
    EXPECT_EQ(alpha.GetPortRecord(ConnectionKind::Tcp).path, "10.0.0.1");
}

// Starts on serial and changes to TCP/IP, where the port list gives way to an address field and
// the label changes with it. Both kinds keep their own port record, so the address stored for
// TCP/IP appears as soon as that kind is chosen.
TEST_F(CutSettingsDialogTest, TcpShowsTheAddressFieldOtherKindsThePortList)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = cutter.Model(0);
    s.connectionMask = connection_mask::kSerial | connection_mask::kTcp;
    s.lastConnection = ConnectionKind::Serial;
    s.GetPortRecord(ConnectionKind::Tcp).path = "192.168.1.20";
    // Collects the texts of the message boxes raised while it exists, so it has to be made before
    // Open; an empty list at the end means that nothing was said.
    Boxes boxes;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        EXPECT_TRUE(Visible(d, kPorts));
        EXPECT_FALSE(Visible(d, kAddress));
        EXPECT_EQ(d.Text(kPortLabel), UiText(strings::CutPortLabel));
        d.Choose(kConnections, ItemOf(d, kConnections, "TCP/IP"));
        EXPECT_FALSE(Visible(d, kPorts));
        EXPECT_TRUE(Visible(d, kAddress));
        EXPECT_EQ(d.Text(kAddress), "192.168.1.20");
        EXPECT_EQ(d.Text(kPortLabel), UiText(strings::CutAddressLabel));
        d.Type(kAddress, "   ");
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);  // an empty address keeps the stored one
    });
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(s.lastConnection, ConnectionKind::Tcp);
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::Tcp).path, "192.168.1.20");
}

// Runs four entries through one settings object, so each step starts from what the step before it
// stored. /tmp/ttyV0 from the second step is therefore what the refused third step must leave in
// place, and the blank fourth step then clears it.
TEST_F(CutSettingsDialogTest, PortsAreListedOnceChosenOrTypedAndANameThatIsNoDeviceIsRefused)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = cutter.Model(0);
    s.connectionMask = connection_mask::kSerial;
    s.lastConnection = ConnectionKind::Serial;
    s.GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, "/dev/ttyUSB7", "");
    // An accepted entry is stored and closes the window; a refused one raises one message, leaves
    // the window open and leaves stored as it was.
    struct Step {
        std::string typed;
        bool accepted;
        std::string stored;
    };
    const Step steps[] = {
        {"/dev/ttyUSB0 (Cutter)", true, "/dev/ttyUSB0"},  // chosen from the list
        {"/tmp/ttyV0", true, "/tmp/ttyV0"},  // typed: a port the system does not list
        {"ttyUSB0", false, "/tmp/ttyV0"},  // names no device: refused, the stored port stays
        {" ", true, ""},  // no port
    };
    for (const Step& step : steps) {
        host.runs = 0;
        Boxes boxes;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            (void)dialog;
            auto* ports = qobject_cast<QComboBox*>(d.Find(kPorts));
            ASSERT_NE(ports, nullptr);
            d.Type(kPorts, step.typed);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
            EXPECT_EQ(d.Window()->isVisible(), !step.accepted) << step.typed;
        });
        EXPECT_EQ(boxes.texts.size(), step.accepted ? 0u : 1u) << step.typed;
        EXPECT_EQ(s.GetPortRecord(ConnectionKind::Serial).path, step.stored) << step.typed;
        // The listed ports are marked as USB, yet the record must carry the connection chosen in
        // the window, so a kind copied from the list entry would fail here.
        EXPECT_EQ(s.GetPortRecord(ConnectionKind::Serial).kind, static_cast<int>(ConnectionKind::Serial));
    }
}

// Types queue names into the printer connection's port field and lets a real test print server
// decide on those that are not listed. Without that server the test is skipped, as the names could
// be neither confirmed nor refused. As in the serial test, the steps share one settings object, so
// the refused name must leave Cutter1 from the step before.
TEST_F(CutSettingsDialogTest, APrintQueueTypedByHandIsTakenWhenThePrintServerKnowsIt)
{
    marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the test print server is not running (scripts/test-services start BUILD)";
    // The list was filled before Cutter1 was set up: the print server knows both queues.
    host.options.listPorts = [](CZM_TalvoDevicePortList& out, ConnectionKind) {
        out.Add(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::PrinterQueue,
                                                      CZM_TalvoDevicePort::kPrinterQueuePort, "Office_Cutter",
                                                      "Office_Cutter"));
    };
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = cutter.Model(0);
    s.connectionMask = connection_mask::kPrinterQueue;
    s.lastConnection = ConnectionKind::PrinterQueue;
    // The port number tells the two ways to a printer apart: a queue is stored with
    // kPrinterQueuePort, a device path such as /dev/usb/lp0 with 1.
    struct Step {
        std::string typed;
        std::string stored;
        std::int32_t port;
        std::string message;  // empty: taken
    };
    const Step steps[] = {
        {"Office_Cutter", "Office_Cutter", CZM_TalvoDevicePort::kPrinterQueuePort, ""},  // listed
        {"Cutter1", "Cutter1", CZM_TalvoDevicePort::kPrinterQueuePort, ""},  // known, not listed
        {"my-vinyl-queue", "Cutter1", CZM_TalvoDevicePort::kPrinterQueuePort,
         FillFormat(UiText(strings::CutQueueNotKnown), {"my-vinyl-queue"})},  // refused, kept
        {"/dev/usb/lp0", "/dev/usb/lp0", 1, ""},  // a printer port's device path
    };
    for (const Step& step : steps) {
        host.runs = 0;
        Boxes boxes;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            d.Type(kPorts, step.typed);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
            EXPECT_EQ(d.Window()->isVisible(), !step.message.empty()) << step.typed;
        });
        // The size is asserted before boxes.texts[0] is read, since an accepted entry leaves the
        // list empty.
        ASSERT_EQ(boxes.texts.size(), step.message.empty() ? 0u : 1u) << step.typed;
        if (!step.message.empty()) {
            EXPECT_TRUE(boxes.texts[0].ends_with(step.message)) << boxes.texts[0];
        }
        const CZM_TalvoDevicePort& stored = s.GetPortRecord(ConnectionKind::PrinterQueue);
        EXPECT_EQ(stored.path, step.stored) << step.typed;
        EXPECT_EQ(stored.port, step.port) << step.typed;
        EXPECT_EQ(stored.kind, static_cast<int>(ConnectionKind::PrinterQueue));
    }
}

// Drives three waits on a print server that keeps sending without finishing: filling the queue
// list, looking up a typed name and cancelling, and looking it up again without a cancel. The two
// cancelled waits must end quickly and say nothing; the third must end by itself with one message.
// In none of them may a queue be stored.
TEST_F(CutSettingsDialogTest, APrintServerThatStallsIsWaitedForInTheWorkingWindowWhoseCancelEndsTheWait)
{
    using namespace std::chrono_literals;
    // A whole answer, a byte every twentieth of a second: the print server never quite stops.
    marlo::test::LoopbackServer trickling(marlo::test::HttpReply("200 OK", std::string(400, '\2'), 400));
    trickling.SendByteAtATime(50ms);
    const std::string_view scheme = "http://";
    // CUPS reads the server from this variable as host and port, so the scheme is cut off the
    // front. The variable is put back when the test ends.
    const marlo::test::ScopedVariable server("CUPS_SERVER", trickling.Base().substr(scheme.size()));
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = WithSystemPorts(
        cutter, connection_mask::kSerial | connection_mask::kPrinterQueue, ConnectionKind::Serial);
    Boxes boxes;
    // One record per wait, filled while that wait's window is up. The checks after Open read them,
    // so they live outside the script.
    WorkingWindowSeen listing;
    WorkingWindowSeen cancelled;
    WorkingWindowSeen silent;
    // Measured in the script right after the blocking call returns, from the moment Cancel was
    // pressed. Checking them after Open keeps the closing of the dialog out of the figure.
    std::chrono::steady_clock::duration listingAfterCancel {};
    std::chrono::steady_clock::duration lookupAfterCancel {};
    bool openAfterCancel = false;
    bool openAfterSilence = false;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        // Arranged before the choice, because choosing the connection fills the list at once and
        // does not return until the wait is over. The true presses Cancel in that window.
        WhenWorkingWindowOpens(listing, true);
        d.Choose(kConnections, ItemOf(d, kConnections, "Printer"));
        listingAfterCancel = std::chrono::steady_clock::now() - listing.cancelledAt;
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kPorts))->count(), 0) << "a cancelled list lists nothing";

        // The cancelled listing left nothing to choose from, so the name is typed and Cut has to
        // ask the server about it.
        d.Type(kPorts, "Cutter1");
        WhenWorkingWindowOpens(cancelled, true);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        lookupAfterCancel = std::chrono::steady_clock::now() - cancelled.cancelledAt;
        // Both halves matter: the window has to stay, and the typed name has to stay in it, so
        // that the user can press Cut again without typing.
        openAfterCancel = d.Window()->isVisible() && d.Text(kPorts) == "Cutter1";

        // With false nobody presses Cancel, so this wait runs until the lookup gives up on the
        // server.
        WhenWorkingWindowOpens(silent, false);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        openAfterSilence = d.Window()->isVisible() && d.Text(kPorts) == "Cutter1";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(listing.status, UiText(strings::CutAskingForQueues));
    EXPECT_FALSE(listing.pauseShown) << "a wait cannot be paused";
    EXPECT_LT(listingAfterCancel, 1s);
    EXPECT_EQ(cancelled.status, FillFormat(UiText(strings::CutAskingForQueue), {"Cutter1"}));
    EXPECT_LT(lookupAfterCancel, 1s);
    EXPECT_TRUE(openAfterCancel) << "Cancel leaves the window open, the name typed";
    EXPECT_EQ(silent.status, cancelled.status);
    EXPECT_TRUE(openAfterSilence);
    // Only the print server that did not answer is told, and it is named.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].ends_with(FillFormat(UiText(strings::CutQueueServerSilent), {"Cutter1"})))
        << boxes.texts[0];
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::PrinterQueue).path, "") << "no queue was taken";
}

// Three entries come from the test list, two of them with the same path, so two rows must remain.
// The second round stores a path that is not in the list: the field shows it, but it adds no row,
// so the count stays at 2.
TEST_F(CutSettingsDialogTest, ThePortListShowsEachPortOnceAndTheStoredOneAsChosen)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = cutter.Model(0);
    s.connectionMask = connection_mask::kSerial;
    s.lastConnection = ConnectionKind::Serial;
    s.GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 3, "/dev/ttyUSB1", "");
    for (const std::string stored : {"/dev/ttyUSB1", "/dev/gone"}) {
        // Overwrites just the path; the other parts of the record stay as set before the loop.
        s.GetPortRecord(ConnectionKind::Serial).path = stored;
        host.runs = 0;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            auto* ports = qobject_cast<QComboBox*>(d.Find(kPorts));
            ASSERT_EQ(ports->count(), 2) << "a path the system reports twice is listed once";
            EXPECT_EQ(ports->itemText(0).toStdString(), "/dev/ttyUSB0 (Cutter)");
            EXPECT_EQ(d.Text(kPorts), stored == "/dev/ttyUSB1" ? "/dev/ttyUSB1" : "/dev/gone")
                << "the stored port is shown, listed or not";
            d.Click(CommonCommand::Cancel);
        });
    }
}

// One button works as a switch. The loop clicks it twice: the first click must give Target with
// the button checked, the second Normal with it unchecked, so the button and the preview cannot
// drift apart.
TEST_F(CutSettingsDialogTest, TheHeadButtonShowsTheCuttersHeadInPlaceOfTheDesignAndBack)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    using Mode = CZM_TalvoControlCutPreview::Mode;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoControlCutPreview* preview = dialog.GetPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetMode(), Mode::Normal);
        for (const Mode expected : {Mode::Target, Mode::Normal}) {
            ASSERT_TRUE(d.Click(CZM_TalvoCutSettings2Dialog::kTarget));
            EXPECT_EQ(preview->GetMode(), expected);
            EXPECT_EQ(d.IsChecked(CZM_TalvoCutSettings2Dialog::kTarget), expected == Mode::Target);
        }
        d.Click(CommonCommand::Cancel);
    });
}

// Fills the process-wide service browsers by hand and checks that the port list offers what they
// hold: network cutters for one connection, print servers for the other. The second Open proves
// that the stored name finds its entry again. No network search takes part.
TEST_F(CutSettingsDialogTest, NetworkCuttersAndPrintServersAreTheServicesTheirBrowsersFound)
{
    // The browsers of the process, as the network search has filled them.
    CZM_LocalNetworkServerBonjour cutters;
    // Service names become the items of the port list in the order added, so Garage is item 1.
    ASSERT_TRUE(cutters.AddService("Studio", "_talvomobile._tcp", 4000));
    ASSERT_TRUE(cutters.AddService("Garage", "_talvomobile._tcp", 4001));
    CZM_LocalNetworkServerBonjour printers;
    ASSERT_TRUE(printers.AddService("Print room", "_riousbprint._tcp", 9100));
    // Shared by the whole process and filled here with plain pointers to the two local browsers,
    // which therefore have to be taken out again before the test returns.
    ZM_LocalNetworkServers& browsers = GetLocalNetworkServers();
    browsers.sendingServer = &cutters;
    browsers.printServerBrowser = &printers;
    const CZM_String savedPassword = ThePreferences().serverPassword;
    ThePreferences().serverPassword = CZM_String("open sesame");

    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s = WithSystemPorts(
        cutter, connection_mask::kLocalNetwork | connection_mask::kAirPrint, ConnectionKind::LocalNetwork);
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        auto* ports = qobject_cast<QComboBox*>(d.Find(kPorts));
        ASSERT_NE(ports, nullptr);
        ASSERT_EQ(ports->count(), 2);
        EXPECT_EQ(ports->itemText(1).toStdString(), "Garage");
        d.Choose(kPorts, 1);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    // A second Open with the same cutter reads back what the first one stored, then changes to the
    // other connection.
    host.runs = 0;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kPorts), "Garage") << "the stored service is shown";
        d.Choose(kConnections, ItemOf(d, kConnections, "Air Print"));
        auto* ports = qobject_cast<QComboBox*>(d.Find(kPorts));
        ASSERT_EQ(ports->count(), 1);
        EXPECT_EQ(ports->itemText(0).toStdString(), "Print room");
        d.Choose(kPorts, 0);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    // The pointers are cleared while the browsers still exist, and the password goes back for
    // later tests. An ASSERT that fails inside a script leaves only that script, so this cleanup
    // is still reached.
    browsers.sendingServer = nullptr;
    browsers.printServerBrowser = nullptr;
    ThePreferences().serverPassword = savedPassword;

    // The transports find their service by the stored path.
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::LocalNetwork).path, "Garage");
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::AirPrint).path, "Print room");
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::AirPrint).kind, static_cast<int>(ConnectionKind::AirPrint));
    EXPECT_EQ(s.lastConnection, ConnectionKind::AirPrint);
    // Cutting over the network copies the password from the preferences into the settings, where
    // the transport can read it.
    EXPECT_EQ(s.serial.accessText, "open sesame");
}

/// A radio with one cutter in reach; it counts the searches it is asked for.
class OneCutterInReach final : public CZM_BluetoothLERadio {
public:
    explicit OneCutterInReach(int& scans)
        : scans_(scans)
    { }
    std::vector<ZM_BluetoothLEPeripheral> Scan(std::chrono::milliseconds) override
    {
        // Counted on entry, so a search that the dialog asked for twice would show as 2.
        ++scans_;
        return {{"C0:FF:EE:00:00:01", 0, "Pocket Cutter", {}}};
    }
    bool Connect(ZM_BluetoothLEPeripheral&) override { return false; }
    bool Disconnect(ZM_BluetoothLEPeripheral&) override { return true; }
    bool Write(ZM_BluetoothLEPeripheral&, std::span<const std::uint8_t>, std::size_t&) override
    {
        return false;
    }
    bool Read(ZM_BluetoothLEPeripheral&, std::span<std::uint8_t>, std::size_t&) override { return false; }

private:
    // Must outlive the radio; the test removes the radio before its counter goes out of scope.
    int& scans_;
};

// Starts on USB so that choosing Bluetooth LE is a real change of connection, which is what sets
// off the search. The peripheral found must appear in the port list by name, while its address is
// what ends up as the path.
TEST_F(CutSettingsDialogTest, BluetoothLECuttersAreThePeripheralsTheInstalledRadioFinds)
{
    // The program installs the system's radio at start; a stand-in takes its place here.
    int scans = 0;
    CZM_BluetoothLEManager& radio = CZM_BluetoothLEManager::Get();
    radio.SetRadio(std::make_unique<OneCutterInReach>(scans));
    TwoModelCutter cutter(kOstralWord);
    CZM_TalvoCutterSettings& s
        = WithSystemPorts(cutter, connection_mask::kUsb | connection_mask::kBluetoothLE, ConnectionKind::Usb);
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        d.Choose(kConnections, ItemOf(d, kConnections, "Bluetooth LE"));
        // Checked right after the choice: the search has run by then, and it ran once.
        EXPECT_EQ(scans, 1) << "choosing the kind searches the radio";
        // The item is looked up by its text, so the test does not depend on where the list puts
        // it.
        const int found = ItemOf(d, kPorts, "Pocket Cutter");
        ASSERT_GE(found, 0);
        d.Choose(kPorts, found);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    radio.SetRadio(nullptr);
    radio.Peripherals().clear();

    // The transport finds the peripheral by the stored name and address.
    EXPECT_EQ(s.lastConnection, ConnectionKind::BluetoothLE);
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::BluetoothLE).path, "C0:FF:EE:00:00:01");
    EXPECT_EQ(s.GetPortRecord(ConnectionKind::BluetoothLE).name, "Pocket Cutter");
}

}  // namespace

namespace {

/// Moves to the row of the colour list and presses Space, as a user ticks or clears a colour.
void ToggleRowByKeyboard(QWidget& list, int row)
{
    auto* view = qobject_cast<QListWidget*>(&list);
    ASSERT_NE(view, nullptr);
    view->setFocus(Qt::OtherFocusReason);
    // Space acts on the current row, so the row has to be made current before the keys are sent.
    view->setCurrentRow(row);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
}

// Three colours are on the page, green is cleared, and the sub-jobs after Cut are compared with
// the rows left checked. In mode 1 each colour gets its own sub-job in list order; in mode 0 all
// of them go into one. Moving blue from row 2 to row 0 makes the rows blue, red, green, and with
// green cleared the sub-jobs must be blue and then red.
TEST_F(CutSettingsDialogTest, CheckedColoursBecomeSubJobsInTheOrderShown)
{
    CZM_TalvoObject* red = AddSquare(window, 1, 1, 1, kRed);
    CZM_TalvoObject* green = AddSquare(window, 3, 1, 1, kGreen);
    CZM_TalvoObject* blue = AddSquare(window, 5, 1, 1, kBlue);
    ASSERT_TRUE(red && green && blue);
    TwoModelCutter cutter(kOstralWord);
    struct Case {
        int mode;
        bool reorder;  // the blue row dragged to the top
        std::vector<std::vector<std::uint32_t>> colors;  // per sub-job
    };
    // Green is missing from all the expected lists because it is unticked in every case.
    const Case cases[] = {
        {1, false, {{kRed}, {kBlue}}},
        {1, true, {{kBlue}, {kRed}}},
        {0, false, {{kRed, kBlue}}},
    };
    for (const Case& c : cases) {
        // The page is reused from case to case, but the job is read from the dialog inside the
        // script, so the sub-jobs compared belong to the current case.
        host.runs = 0;
        std::vector<std::vector<std::uint32_t>> got;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            auto& job = dialog.GetCutJob();
            ASSERT_EQ(job.GetColorGroups().GetGroupCount(), 3);
            auto* list = d.Find(CZM_TalvoCutSettings2Pane_CutByColor::kColors);
            ASSERT_NE(list, nullptr);
            CZM_TalvoControlCutColors colors;
            // Attaches a helper to the list the dialog already shows, so that the test can read
            // its check marks and move its rows.
            ASSERT_TRUE(colors.SetControlRef(list));
            ToggleRowByKeyboard(*list, 1);  // green
            ASSERT_FALSE(colors.IsRowChecked(1));
            if (c.reorder) {
                ASSERT_TRUE(colors.MoveRow(2, 0));
            }
            d.Choose(kColorMode, c.mode);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
            // Read after the click on Cut, which is what turns the checked colours into sub-jobs.
            for (int i = 0; i < job.GetSubJobCount(); ++i) {
                std::vector<std::uint32_t> fills;
                for (CZM_TalvoObject* object : job.GetSubJob(i)->GetObjects()) {
                    std::uint32_t color = 0;
                    object->GetFillColor(color);
                    // Keeps the three colour bytes and drops the top one, so that the value
                    // compares with the constants above.
                    fills.push_back(color & 0xffffff);
                }
                got.push_back(fills);
            }
        });
        EXPECT_EQ(got, c.colors) << "mode " << c.mode << (c.reorder ? ", reordered" : "");
    }
}

// With the last tick gone there is nothing to send, so Cut must raise one message and keep the
// window for the user to tick a colour. stayed is set after the click and checked outside, where a
// script that broke off early would leave it false.
TEST_F(CutSettingsDialogTest, WithNoColourCheckedTheDialogSaysSoAndStaysOpen)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    Boxes boxes;
    bool stayed = false;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        d.Click(CZM_TalvoCutSettings2Pane_CutByColor::kCheckAll);  // all checked: this clears them
        EXPECT_EQ(dialog.GetCutJob().GetColorGroups().CountChecked(), 0);
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        stayed = d.Window()->isVisible();
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(UiText(strings::CutNothingToCut)), std::string::npos);
}

// Walks the copies tab through a refused width, the fit calculation and a count that is too large.
// A copy takes its own size plus the gap: 2.1 inches across and 1.1 down. Two messages are
// expected in all, one for the width and one for the count, and the dialog ends with Cut once the
// count is brought back to 5.
TEST_F(CutSettingsDialogTest, CopiesFitTheMediaAndRefusedValuesAreSaid)
{
    PlaceDesign(1, 1, 3, 2);  // 2 x 1 inch
    TwoModelCutter cutter(kOstralWord);
    Boxes boxes;
    bool copiesOn = true;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoCutJob& job = dialog.GetCutJob();
        EXPECT_FALSE(job.GetCopiesEnabled()) << "every load starts with repeating off";
        EXPECT_FALSE(d.IsEnabled(kMediaWidth));
        d.Click(kRepeat);
        EXPECT_TRUE(d.IsEnabled(kMediaWidth));
        // Half an inch of media is refused and the box shows the width before.
        d.Type(kMediaWidth, "12");
        d.Type(kMediaHeight, "12");
        d.Type(kGapAcross, "0.1");
        d.Type(kGapDown, "0.1");
        d.Type(kMediaWidth, "0.5");
        d.Type(kGapAcross, "0.1");  // leaving the width commits it
        EXPECT_EQ(d.Text(kMediaWidth), "12.00");
        d.Click(kFit);
        EXPECT_EQ(d.Text(kTotal), "50") << "trunc(12 / 2.1) = 5 across, trunc(12 / 1.1) = 10 down";
        // The grid counts a gap for the last copy too: 5 x 2.1 = 10.50 across and 10 x 1.1 = 11.00
        // down.
        EXPECT_EQ(d.Text(kGridSize), "10.50 x 11.00 inch");
        // Fit is switched off again before a count is typed by hand.
        d.Click(kFit);
        d.Type(kAcross, "6");  // 6 x 2.1 inches on 12 inches of media
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        EXPECT_TRUE(d.Window()->isVisible());
        // Copied out while the refusal stands. It starts as true, so the check after Open fails
        // unless the job really had copying off at this point.
        copiesOn = job.GetCopiesEnabled();
        // 5 x 2.1 = 10.5 inches lies within the 12, so the same Cut button now goes through.
        d.Type(kAcross, "5");
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_FALSE(copiesOn);
    // The second text carries the number that would fit, 5, which the dialog works out itself; the
    // order is the order in which the refusals happened.
    const std::vector<std::string> expected
        = {UiText(strings::RepeatMediaWidthRefused), FillFormat(UiText(strings::RepeatTooWide), {"5"})};
    ASSERT_EQ(boxes.texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(boxes.texts[i].find(expected[i]), std::string::npos) << boxes.texts[i];
    }
    // The refused Cut leaves no result behind; the one entry comes from the Cut that succeeded.
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0], CZM_CutSettingsResult::Cut);
}

// Cut where it lies, the first copy is the design in its place: copies that the media holds by
// their size but not from there are refused, with how many fit; at the cutter's origin they fit.
TEST_F(CutSettingsDialogTest, CopiesPastTheMediasEdgeFromTheDesignsPlaceAreRefused)
{
    ASSERT_TRUE(window.GetDocument()->SetMatSizeInches(12.0, 12.0));
    // The design starts 8 inches in, which leaves 4 of the 12 inches for copies when it is cut
    // where it lies.
    PlaceDesign(8, 1, 10, 2);  // 2 x 1 inch
    TwoModelCutter cutter(kOstralWord);
    Boxes boxes;
    bool copiesOn = true;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        d.Choose(kCutMode, 0);  // as drawn
        d.Click(kRepeat);
        d.Type(kGapAcross, "0.1");
        // 4 x 2.1 = 8.4 inches is less than the media's 12, so a check of size alone would accept
        // it; it is the start at 8 inches that puts the last copy past the edge.
        d.Type(kAcross, "4");  // 8.4 inches of copies, from 8 inches in
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        EXPECT_TRUE(d.Window()->isVisible());
        copiesOn = dialog.GetCutJob().GetCopiesEnabled();
        d.Click(kFit);
        // Two copies would reach 8 + 4.2 = 12.2 inches, just past the edge, so a single one fits.
        EXPECT_EQ(d.Text(kAcross), "1") << "trunc((12 - 8) / 2.1)";
        d.Click(kFit);
        // From the origin the same four copies end at 8.4 inches, and the Cut that was refused
        // before goes through.
        d.Choose(kCutMode, 1);  // at the cutter's origin
        d.Type(kAcross, "4");
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_FALSE(copiesOn);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(FillFormat(UiText(strings::RepeatTooWide), {"1"})), std::string::npos)
        << boxes.texts[0];
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0], CZM_CutSettingsResult::Cut);
    // The flow's own job keeps the copies after the dialog is gone, which is what the cut works
    // from.
    EXPECT_TRUE(flow.GetCutJob().GetCopiesEnabled());
    EXPECT_EQ(flow.GetCutJob().GetColumns(), 4);
}

// Each field of the copies tab, left with Tab: an accepted value goes into the job, a refused one
// is said and the field shows the job's value again, and a grid that outgrows the media is said.
// The media box takes the mat's size.
TEST_F(CutSettingsDialogTest, EachCopiesFieldCommitsItsValueOrSaysWhyNot)
{
    constexpr std::uint32_t kDown = FourCharCode("eRow");
    constexpr std::uint32_t kMediaIsMat = FourCharCode("cMch");
    using Value = double (*)(const CZM_TalvoCutJob&);
    const Value width = [](const CZM_TalvoCutJob& job) { return job.GetCopiesExtentA(); };
    const Value height = [](const CZM_TalvoCutJob& job) { return job.GetCopiesExtentB(); };
    const Value columns = [](const CZM_TalvoCutJob& job) { return double(job.GetColumns()); };
    const Value rows = [](const CZM_TalvoCutJob& job) { return double(job.GetRows()); };
    const Value gapAcross = [](const CZM_TalvoCutJob& job) { return job.GetCopyGapA(); };
    const Value gapDown = [](const CZM_TalvoCutJob& job) { return job.GetCopyGapB(); };
    struct Case {
        std::uint32_t field;  // kMediaIsMat: the box is clicked
        const char* typed;
        Value value;
        double expected;
        const char* shown;
        // Set when a message is expected. The two messages about the edge come with an accepted
        // value: the count goes into the job and the field keeps it.
        std::optional<StringId> message;
        const char* fit = "";  // how many fit, for copies past the media's edge
    };
    // The design is 1 x 1 inch; each case starts from 2 x 2 copies with gaps of 0.1 on the media
    // the cut offers first, the mat turned: 24 x 12.
    const Case cases[] = {
        {kMediaWidth, "10", width, 10, "10", {}},
        {kMediaWidth, "0.5", width, 24, "24.00", strings::RepeatMediaWidthRefused},
        {kMediaHeight, "0.5", height, 12, "12.00", strings::RepeatMediaHeightRefused},
        {kAcross, "3", columns, 3, "3", {}},
        {kAcross, "0", columns, 2, "2", strings::RepeatColumnsRefused},
        {kAcross, "22", columns, 22, "22", strings::RepeatTooWide, "20"},  // 1 + 20 x 1.1 <= 24
        {kDown, "0", rows, 2, "2", strings::RepeatRowsRefused},
        {kDown, "11", rows, 11, "11", strings::RepeatTooHigh, "10"},  // 1 + 10 x 1.1 <= 12
        {kGapAcross, "0.25", gapAcross, 0.25, "0.25", {}},
        {kGapDown, "0.5", gapDown, 0.5, "0.5", {}},
        {kMediaIsMat, "10", width, 24, "24.00", {}},  // typed into the width first
    };
    AddSquare(window, 1, 1, 1, kRed);
    // Given as 12 by 24 and then set to vertical, which is why the tab shows 24.00 as the width
    // and 12.00 as the height.
    ASSERT_TRUE(window.GetDocument()->SetMatSizeInches(12.0, 24.0));
    window.GetDocument()->SetMatOrientation(CZM_MatOrientation::Vertical, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FourCharText(c.field)) + " " + c.typed);
        TwoModelCutter cutter(kOstralWord);
        host.runs = 0;
        CZM_TalvoCutJob& job = flow.GetCutJob();
        // The job belongs to the flow and lives through all the cases, so a count or gap committed
        // by one case would otherwise be the starting value of the next.
        ASSERT_TRUE(job.SetColumns(2) && job.SetRows(2) && job.SetCopyGapA(0.1) && job.SetCopyGapB(0.1));
        Boxes boxes;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            d.Click(kRepeat);
            // Turning copies on must raise no message with the starting values; if it did, the
            // count of messages below would blame the wrong field.
            ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front();
            // The mat box has no text of its own, so its effect is read from the width field.
            const std::uint32_t shownIn = c.field == kMediaIsMat ? kMediaWidth : c.field;
            EXPECT_EQ(d.Text(kMediaWidth), "24.00");
            EXPECT_EQ(d.Text(kMediaHeight), "12.00");
            if (c.field == kMediaIsMat) {
                EXPECT_TRUE(d.Type(kMediaWidth, c.typed));
                // Commits a width of 10 first, so that the 24 read afterwards can only come from
                // the box and not from the starting value.
                EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
                EXPECT_DOUBLE_EQ(width(job), 10.0);
                EXPECT_TRUE(d.Click(kMediaIsMat));
                // While the media follows the mat, its two fields are closed to typing.
                EXPECT_FALSE(d.IsEnabled(kMediaWidth));
                EXPECT_FALSE(d.IsEnabled(kMediaHeight));
                EXPECT_DOUBLE_EQ(height(job), 12.0) << "the mat's size, turned";
            } else {
                EXPECT_TRUE(d.Type(c.field, c.typed));
                EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
            }
            EXPECT_DOUBLE_EQ(c.value(job), c.expected);
            EXPECT_EQ(d.Text(shownIn), c.shown);
            d.Click(CommonCommand::Cancel);
        });
        // The messages are compared after the dialog has closed, so one raised late, on Cancel,
        // would be counted as well. Messages without a place for a number are filled with an empty
        // text.
        if (c.message) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(FillFormat(UiText(*c.message), {c.fit})), std::string::npos)
                << boxes.texts[0];
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        }
    }
}

// The document is set to millimetres while the settings hold inches: 1.0 is shown as 25.40, and a
// typed 50.8 is stored as 50.8 / 25.4 = 2.0. A field that skipped the conversion one way or the
// other would show 1 or store 50.8.
TEST_F(CutSettingsDialogTest, TheAdvanceDistanceShowsInTheDocumentsUnitAndIsStoredInInches)
{
    AddSquare(window, 1, 1, 1, kRed);
    window.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    TwoModelCutter cutter(kOstralWord);
    // Starts with another action so that choosing Advance has to bring the field into view with
    // its value already converted.
    cutter.Model(0).afterCut = AfterCutAction::Rewind;
    cutter.Model(0).advanceDistance = 1.0;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        EXPECT_FALSE(Visible(d, kAdvance));
        d.Choose(kAfterCut, static_cast<int>(AfterCutAction::Advance));
        EXPECT_TRUE(Visible(d, kAdvance));
        EXPECT_NE(d.Text(kAdvance).find("25.40"), std::string::npos) << d.Text(kAdvance);
        d.Type(kAdvance, "50.8");
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_EQ(cutter.Model(0).afterCut, AfterCutAction::Advance);
    // The value has gone through a division, so it is compared with a small tolerance instead of
    // exactly.
    EXPECT_NEAR(cutter.Model(0).advanceDistance, 2.0, 1e-9);
}

// The stored action is Advance, but this cutter offers no control for it and the user could not
// see or change it. Cut therefore stores Nothing in its place.
TEST_F(CutSettingsDialogTest, WithoutAfterCutControlsTheCutterStaysWhereItStopped)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kPluginWord);
    cutter.Model(0).afterCut = AfterCutAction::Advance;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
        EXPECT_FALSE(Visible(d, kAfterCut));
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_EQ(cutter.Model(0).afterCut, AfterCutAction::Nothing);
}

// Two check boxes have to reach two places: the dialog's job, as soon as they are clicked, and the
// model's settings, once Cut is pressed. GetViewFlag2 is the job's horizontal mirror.
TEST_F(CutSettingsDialogTest, MirrorAndSelectionOnlyReachTheJob)
{
    // The square is selected so that cutting the selection alone still leaves something to cut.
    AddSquare(window, 1, 1, 1, kRed)->SetSelected(true, false);
    TwoModelCutter cutter(kOstralWord);
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        d.Click(kMirrorH);
        EXPECT_TRUE(dialog.GetCutJob().GetViewFlag2()) << "horizontal mirror at once";
        d.Click(kSelection);
        EXPECT_TRUE(dialog.GetCutJob().GetSelectedOnly());
        d.Click(CZM_TalvoCutSettings2Dialog::kCut);
    });
    EXPECT_TRUE(cutter.Model(0).mirrorHorizontally);
    EXPECT_TRUE(cutter.Model(0).cutSelectionOnly);
}

// Clicks the test button four times in one dialog: a test the user declines, one that is sent, one
// whose port cannot be opened and one aimed at a folder. That gives four questions, three patterns
// and three messages. While a test runs the button is disabled, and it has to come back after
// success and after failure alike, or the user could not try again.
TEST_F(CutSettingsDialogTest, TheConnectionTestRunsOnItsOwnThreadAndEndsBeforeTheDialog)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    cutter.Model(0).connectionMask = connection_mask::kSerial;
    cutter.Model(0).lastConnection = ConnectionKind::Serial;
    const marlo::test::TempDir folder;
    int asked = 0;
    int patterns = 0;
    bool disabled = false;
    bool enabledAgain = false;
    bool enabledAfterFailure = false;
    Boxes boxes;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        auto* device = static_cast<RecordingDevice*>(dialog.GetDevice());
        CZM_TalvoCutSettings2Pane_General4& pane = *dialog.GetGeneralPane();
        // Answers false on the first call, when the counter becomes 1, and true on the later ones.
        pane.SetTestConfirmation([&](QWidget*) { return ++asked != 1; });  // Cancel first, then Test
        // Keeps the event loop turning while it waits, because the window takes in the end of a
        // test through its events; a plain sleep would leave the button disabled. It returns the
        // button's state, so running into the 30 second bound shows as false.
        const auto waitForButton = [&d] {
            QElapsedTimer clock;
            clock.start();
            while (!d.IsEnabled(CZM_TalvoCutSettings2Pane_General4::kTestConnection)
                   && clock.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            return d.IsEnabled(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        };
        d.Type(kPorts, "/tmp/ttyV0");
        d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        EXPECT_FALSE(pane.WaitForTest()) << "cancelled: no test";
        d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        // Read straight after the click, before any events are processed, so the button cannot
        // have been enabled again even if the test is already done.
        disabled = !d.IsEnabled(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        enabledAgain = waitForButton();
        // Changed only after the button has come back, when no test thread is using the device. It
        // stays in force for the folder test as well.
        device->testError = DeviceError::OpenFailed;
        d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        enabledAfterFailure = waitForButton();
        // A folder is no port: the message names it, where a missing device may be a cutter
        // switched off.
        d.Type(kPorts, folder.path().string());
        d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
        (void)waitForButton();
        // Copied while the dialog and its device still exist.
        patterns = device->testPatterns;
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(patterns, 3);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(enabledAfterFailure);
    // Each test ends with its outcome: sent, then why the others were not.
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_NE(boxes.texts[0].find(UiText(strings::TestConnectionSent)), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[1].find(UiText(strings::CutterNotFound)), std::string::npos) << boxes.texts[1];
    EXPECT_NE(boxes.texts[2].find(FillFormat(UiText(strings::PortNotADevice), {folder.path().string()})),
              std::string::npos)
        << boxes.texts[2];
    // The dialog was left with Cancel, yet the record holds the folder: starting a test stores the
    // port on show, since that is where the device reads it.
    EXPECT_EQ(cutter.Model(0).GetPortRecord(ConnectionKind::Serial).path, folder.path().string())
        << "the test uses the port shown";
}

// Leaves the window in three ways while a test is stuck on the cutter. Each must cancel the test,
// wait until its thread has let go of the device, close the connection and show no message about
// the broken-off test. Cut must still end as Cut and not turn into a cancel.
TEST_F(CutSettingsDialogTest, AConnectionTestWaitingOnTheCutterEndsAtOnceWhenTheWindowIsLeftAndIsNotTold)
{
    using namespace std::chrono_literals;
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    cutter.Model(0).connectionMask = connection_mask::kSerial;
    cutter.Model(0).lastConnection = ConnectionKind::Serial;
    struct Press {
        const char* name;
        std::function<void(CZM_DialogDriver&)> press;
        CZM_CutSettingsResult result;
    };
    const Press presses[] = {
        {"Cancel", [](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); },
         CZM_CutSettingsResult::Cancel},
        {"close box", [](CZM_DialogDriver& d) { d.CloseBox(); }, CZM_CutSettingsResult::Cancel},
        {"Cut", [](CZM_DialogDriver& d) { d.Click(CZM_TalvoCutSettings2Dialog::kCut); },
         CZM_CutSettingsResult::Cut},
    };
    for (const Press& press : presses) {
        host.runs = 0;
        host.results.clear();
        Boxes boxes;
        std::chrono::steady_clock::time_point pressed;
        // Atomic because the test's thread and the window's thread may both be at work on the
        // device when it is counted. Anything above 0 means that the connection was closed under a
        // running test.
        std::atomic<int> closedWhileTesting {0};
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            auto* device = static_cast<RecordingDevice*>(dialog.GetDevice());
            device->testWaitsForCancel = true;  // as a cutter that never answers
            device->closedWhileTesting = &closedWhileTesting;
            dialog.GetGeneralPane()->SetTestConfirmation([](QWidget*) { return true; });
            d.Type(kPorts, "/tmp/ttyV0");
            d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection);
            QElapsedTimer clock;
            clock.start();
            // Waits until the device reports that the test has begun. Pressing earlier might leave
            // the window before there was anything to interrupt, and the case would prove nothing.
            while (device->testPatterns == 0 && clock.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            // Taken just before the press; the time is compared after Open has returned, so it
            // covers the stopping of the test and the closing of the dialog together.
            pressed = std::chrono::steady_clock::now();
            press.press(d);
        });
        // The window closes, or cuts, without waiting out the test, and the connection is closed
        // only once the test has let go of it.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s) << press.name;
        EXPECT_EQ(closedWhileTesting, 0) << press.name;
        ASSERT_EQ(host.results.size(), 1u);
        EXPECT_EQ(host.results[0], press.result) << press.name;
        EXPECT_TRUE(boxes.texts.empty()) << "a test the user went on from is not told";
    }
}

// The window that asks before the head moves: Test sends the pattern; Cancel, Escape and the close
// box send nothing.
TEST_F(CutSettingsDialogTest, TheConnectionTestIsSentOnlyWhenItsWindowIsConfirmed)
{
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> answer;
        // Also the number of messages expected, as a test that is sent ends with one note and a
        // declined one with none.
        int patterns;
    };
    const Case cases[] = {
        {"Test", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); }, 1},
        {"Return", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Return)); }, 1},
        {"Cancel", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); }, 0},
        {"Escape", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); }, 0},
        {"close box", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }, 0},
    };
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    cutter.Model(0).connectionMask = connection_mask::kSerial;
    cutter.Model(0).lastConnection = ConnectionKind::Serial;
    Boxes boxes;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        auto* device = static_cast<RecordingDevice*>(dialog.GetDevice());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The device and the message list keep counting across the cases, so the counts from
            // before the click are kept and the differences compared.
            const int patterns = device->testPatterns;
            const std::size_t notes = boxes.texts.size();
            std::string asked;
            // Set up before the click, which opens the question and does not return until it has
            // been answered.
            CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& confirm) {
                asked = confirm.Window()->objectName().toStdString();
                c.answer(confirm);
            });
            EXPECT_TRUE(d.Click(CZM_TalvoCutSettings2Pane_General4::kTestConnection));
            // True when a test was started. Its note arrives through the event loop, so events are
            // processed until it shows up; declined cases skip the wait and go straight to the
            // counts.
            if (dialog.GetGeneralPane()->WaitForTest()) {
                // The note of a sent test comes once the button is back.
                QElapsedTimer clock;
                clock.start();
                while (boxes.texts.size() == notes && clock.elapsed() < 30000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                }
            }
            // The name is noted by the script for the question window, so this also proves that
            // the question was asked at all.
            EXPECT_EQ(asked, "IDD_TEST_CONNECTION");
            EXPECT_EQ(device->testPatterns - patterns, c.patterns);
            EXPECT_EQ(boxes.texts.size() - notes, std::size_t(c.patterns))
                << "a sent test ends with its note";
        }
        d.Click(CommonCommand::Cancel);
    });
}

}  // namespace

namespace {

// The capability bit alone decides whether the button shows, as both cutters are given the same
// kind of test cut. The button is clicked in both rounds: where it is hidden the click leads
// nowhere and the dialog ends as cancelled.
TEST_F(CutSettingsDialogTest, ACutterThatOffersATestCutShowsItsButtonWhichLeadsToTheTestCut)
{
    AddSquare(window, 1, 1, 1, kRed);
    for (const bool offered : {false, true}) {
        TwoModelCutter cutter(kOstralWord | (offered ? cap::kTestCut : 0),
                              CZM_TalvoCutterTestCutDialog::kTestCutKind);
        host.runs = 0;
        host.results.clear();
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            EXPECT_EQ(Visible(d, CZM_TalvoCutSettings2Pane_General4::kTestCut), offered);
            d.Click(CZM_TalvoCutSettings2Pane_General4::kTestCut);
        });
        // Asserted before results[0] is read. Further entries are allowed, since the flow may ask
        // again after a side step.
        ASSERT_FALSE(host.results.empty());
        EXPECT_EQ(host.results[0], offered ? CZM_CutSettingsResult::TestCut : CZM_CutSettingsResult::Cancel);
    }
}

// Here the host's option decides and not the cutter, so one cutter serves both rounds. As with the
// test cut, clicking the hidden button must end in Cancel.
TEST_F(CutSettingsDialogTest, TheCutterSettingsButtonShowsOnceTheWindowOffersItAndLeadsThere)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    for (const bool offered : {false, true}) {
        host.runs = 0;
        host.results.clear();
        host.options.cutterSettings = offered;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            EXPECT_EQ(Visible(d, CZM_TalvoCutSettings2Pane_General4::kCutterSettings), offered);
            d.Click(CZM_TalvoCutSettings2Pane_General4::kCutterSettings);
        });
        ASSERT_FALSE(host.results.empty());
        EXPECT_EQ(host.results[0],
                  offered ? CZM_CutSettingsResult::CutterSettings : CZM_CutSettingsResult::Cancel);
    }
}

// Opens the dialog three times on the same page. The first time tiling is off, is ticked and the
// tiles are edited; the second time the tick must still be there and is taken off; the third time
// it must be off again. Leaving with Cancel each time shows that the tick and the tiles belong to
// the page and do not wait for Cut.
TEST_F(CutSettingsDialogTest, TheTilingTabEditsThePagesTilesAndKeepsItsTickWithThePage)
{
    AddSquare(window, 1, 1, 1, kRed);
    AddSquare(window, 5, 1, 1, kGreen);
    int edits = 0;
    // Stands in for the window that edits tiles: it counts its calls and sets two columns directly
    // on the page.
    host.options.editTiles = [&edits](CZM_TalvoPage& page) {
        ++edits;
        return page.GetTilingData().SetColumnCount(2);
    };
    // Opens on the tiling tab; on another tab its controls would be reported as hidden.
    host.options.startTab = 2;
    TwoModelCutter cutter(kOstralWord);
    // A page never tiled starts untiled; the tick the user left is there at the next cut, until
    // it is taken off.
    for (const bool ticked : {false, true, false}) {
        host.runs = 0;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            CZM_TalvoCutSettings2Pane_Tiles* tiles = dialog.GetTilesPane();
            ASSERT_NE(tiles, nullptr);
            EXPECT_EQ(tiles->IsTilingOn(), ticked);
            EXPECT_EQ(Visible(d, FourCharCode("bEdt")), ticked);
            if (!ticked) {
                d.Click(FourCharCode("cTil"));
                ASSERT_TRUE(tiles->IsTilingOn());
                ASSERT_TRUE(Visible(d, FourCharCode("bEdt")));
                // Reached in the first and third rounds, which gives the two edits counted at the
                // end.
                d.Click(FourCharCode("bEdt"));
            } else {
                d.Click(FourCharCode("cTil"));
                EXPECT_FALSE(tiles->IsTilingOn());
            }
            d.Click(CommonCommand::Cancel);
        });
        // A failed ASSERT leaves only the script, so the loop has to look for it itself; the later
        // rounds build on this one and would fail for no reason of their own.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_EQ(edits, 2);
    // Two columns in one row make two tiles, and they remain although tiling was switched off in
    // the second round.
    EXPECT_EQ(window.GetCurrentPage()->GetTilingData().GetTileCount(), 2) << "the page keeps what was edited";
}

// One square reaches from 10 to 16 inches on a 12 inch mat, so the right edge of the collected
// objects tells whether the design was cut off at the mat. It is measured before tiling, with
// tiling on and after tiling is off again; the last shows that the job is built anew and the
// longer design does not linger.
TEST_F(CutSettingsDialogTest, TilingOnShowsAndCutsTheDesignBeyondTheMatAndTilingOffCutsItAtTheMat)
{
    AddSquare(window, 1, 1, 1, kRed);
    AddSquare(window, 10, 3, 6, kGreen);  // runs 4 inches past the 12 inch mat
    host.options.editTiles = [](CZM_TalvoPage& page) { return page.GetTilingData().SetColumnCount(2); };
    host.options.startTab = 2;
    TwoModelCutter cutter(kOstralWord);
    // The right-most edge of what the dialog's job and preview hold, inches.
    const auto reach = [](const CZM_ObjectList& objects) {
        CZM_Bounds box;
        return CZM_TalvoObject::GetUnionBounds(objects, box) ? box.right : 0.0;
    };
    double atMat = 0.0;
    double tiled = 0.0;
    double shown = 0.0;
    double untiled = 0.0;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        CZM_ObjectList objects;
        dialog.GetCutJob().GetColorGroups().CollectAllObjects(objects);
        atMat = reach(objects);
        d.Click(FourCharCode("cTil"));
        d.Click(FourCharCode("bEdt"));
        // Emptied before each collection, so that edges left from the state before cannot raise
        // the result.
        objects.clear();
        dialog.GetCutJob().GetColorGroups().CollectAllObjects(objects);
        tiled = reach(objects);
        // Taken in the same state as the tiled job, so the preview is compared with what would
        // really be cut.
        shown = reach(dialog.GetPreviewData().GetObjects());
        d.Click(FourCharCode("cTil"));
        objects.clear();
        dialog.GetCutJob().GetColorGroups().CollectAllObjects(objects);
        untiled = reach(objects);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_LT(atMat, 12.01) << "untiled, the cut stops at the mat";
    EXPECT_NEAR(tiled, 16.0, 0.01) << "tiled, the whole design is cut";
    EXPECT_NEAR(shown, 16.0, 0.01) << "and the preview shows what is cut";
    EXPECT_LT(untiled, 12.01);
}

}  // namespace

namespace {

// First a cutter without the feature bit, where the field and its label must be hidden, then one
// with it, where a typed number is stored in the chosen model alone.
TEST_F(CutSettingsDialogTest, TheWholeNumberShowsOnlyWithItsFeatureBitAndIsKeptPerModel)
{
    AddSquare(window, 1, 1, 1, kRed);
    constexpr std::uint32_t kNumber = FourCharCode("ePag");
    constexpr std::uint32_t kNumberLabel = FourCharCode("sPag");
    {
        TwoModelCutter cutter(kOstralWord);
        Open(cutter, [](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            EXPECT_FALSE(Visible(d, kNumber));
            EXPECT_FALSE(Visible(d, kNumberLabel));
            d.Click(CommonCommand::Cancel);
        });
    }
    TwoModelCutter cutter(kOstralWord);
    // The one bit that brings up the field; nothing else differs from the cutter above.
    cutter.SetFeatureByte(0x10);
    cutter.Model(0).wholeNumber = 7;
    // Typed, stepped past the top and committed by Tab, then stored by Cut.
    const std::pair<std::string, int> cases[] = {{"42", 42}, {"250", 100}, {"", 7}};
    for (const auto& [typed, stored] : cases) {
        // Set again for each case, because the case before has stored its own number and the field
        // is expected to open with 7.
        cutter.Model(0).wholeNumber = 7;
        host.runs = 0;
        // typed is a structured binding, which a lambda could not capture directly before C++20;
        // the init-capture gives it an ordinary copy.
        Open(cutter, [&, typed = typed](CZM_TalvoCutSettings2Dialog&, CZM_DialogDriver& d) {
            ASSERT_TRUE(Visible(d, kNumber));
            EXPECT_TRUE(Visible(d, kNumberLabel));
            EXPECT_EQ(d.Text(kNumber), "7");
            d.Type(kNumber, typed);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
        });
        EXPECT_EQ(cutter.Model(0).wholeNumber, stored) << typed;
        EXPECT_EQ(cutter.Model(1).wholeNumber, 0) << "the other model keeps its own";
    }
}

// The special window bit picks the window layout, and only that layout has a help view. The view
// stays hidden until AttachHelp is called, and ShowHelpPage fails before that, for a page that
// does not exist, and when no help folder is set. AttachHelp itself succeeds even without a
// folder.
TEST_F(CutSettingsDialogTest, TheCapabilityBitChoosesTheWindowAndItsHelpShowsPagesOfTheHelpFolder)
{
    // With no cutter at all the plain window is named, the same as for a cutter without the bit.
    EXPECT_EQ(CZM_TalvoCutSettings2Dialog::WindowNameFor(nullptr), "IDD_CUT_GENERIC_VINYL2");
    const TwoModelCutter plain(kPluginWord & ~cap::kSpecialWindow);
    EXPECT_EQ(CZM_TalvoCutSettings2Dialog::WindowNameFor(&plain), "IDD_CUT_GENERIC_VINYL2");

    AddSquare(window, 1, 1, 1, kRed);
    marlo::test::TempDir folder;
    {
        std::ofstream page(folder.path() / "cut.html");
        page << "<html><body><p>Load the mat, then press Cut.</p></body></html>";
    }
    struct Case {
        std::uint32_t word;
        const char* window;
        bool help;
    };
    const Case cases[] = {
        {kOstralWord, "IDD_CUT_GENERIC_VINYL2_SP", true},
        {kPluginWord, "IDD_CUT_GENERIC_VINYL2_SP", true},
        {kOstralWord & ~cap::kSpecialWindow, "IDD_CUT_GENERIC_VINYL2", false},
    };
    for (const Case& c : cases) {
        TwoModelCutter cutter(c.word);
        host.runs = 0;
        host.options.helpFolder = folder.path();
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            EXPECT_EQ(d.Window()->objectName().toStdString(), c.window);
            auto* help = qobject_cast<QTextBrowser*>(d.Find(CZM_TalvoCutSettings2Dialog::kHelp));
            EXPECT_EQ(help != nullptr, c.help);
            if (help != nullptr) {
                EXPECT_FALSE(help->isVisibleTo(d.Window())) << "no help until a caller attaches it";
            }
            EXPECT_FALSE(dialog.ShowHelpPage("cut.html")) << "not attached";
            // Asserted because the checks below use the help view, which is null in the plain
            // window.
            ASSERT_EQ(dialog.AttachHelp(), c.help);
            if (c.help) {
                EXPECT_TRUE(help->isVisibleTo(d.Window()));
                EXPECT_FALSE(dialog.ShowHelpPage("missing.html"));
                EXPECT_TRUE(help->toPlainText().isEmpty()) << "a missing page leaves the view as it was";
                EXPECT_TRUE(dialog.ShowHelpPage("cut.html"));
                EXPECT_TRUE(help->toPlainText().contains("Load the mat"));
            }
            d.Click(CommonCommand::Cancel);
        });
    }
    // The dialog opens with an empty help folder: attached help shows nothing.
    TwoModelCutter cutter(kOstralWord);
    host.runs = 0;
    host.options.helpFolder.clear();
    Open(cutter, [](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        ASSERT_TRUE(dialog.AttachHelp());
        EXPECT_FALSE(dialog.ShowHelpPage("cut.html"));
        d.Click(CommonCommand::Cancel);
    });
}

}  // namespace

namespace {

/// Clicks the up arrow beside a field: the arrows sit just right of it, in the same parent.
void StepUp(CZM_DialogDriver& d, std::uint32_t signature)
{
    QWidget* field = d.Find(signature);
    ASSERT_NE(field, nullptr);
    QToolButton* best = nullptr;
    // Larger than any distance on a screen, so the first button found is accepted as the best so
    // far.
    int distance = 1 << 30;
    for (auto* up : field->parentWidget()->findChildren<QToolButton*>("up")) {
        const QWidget* arrows = up->parentWidget();
        const int gap
            = std::abs(arrows->x() - field->geometry().right()) + std::abs(arrows->y() - field->y());
        if (gap < distance) {
            distance = gap;
            best = up;
        }
    }
    ASSERT_NE(best, nullptr);
    best->click();
}

// Where the user's language writes the decimal comma, the space fields read it, show their values
// with it, and refuse clearly what they cannot read, never taking it for 0 or for the digits
// before a stray mark.
TEST_F(CutSettingsDialogTest, TheCopiesSpacesReadTheDecimalCommaAndRefuseWhatTheyCannotRead)
{
    struct Case {
        const char* typed;
        double gap;  // the job's space across after Tab, inches
        const char* shown;
        bool refused;
    };
    // A lone comma must not be read as 0, nor 5, as 5; both leave the gap at the 0.1 set before
    // the case.
    const Case cases[] = {
        {"0,5", 0.5, "0,5", false}, {",25", 0.25, ",25", false}, {"0.75", 0.75, "0.75", false},
        {",", 0.1, "0,10", true},   {"5,", 0.1, "0,10", true},
    };
    // A default-made QLocale takes on the default in force, so this keeps the old setting for the
    // last line. The new default is set before the dialog opens, so its fields are filled with
    // commas from the start.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AddSquare(window, 1, 1, 1, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoModelCutter cutter(kOstralWord);
        host.runs = 0;
        // The flow's job carries over between cases, so the gap is put back to the value that a
        // refusal must restore.
        ASSERT_TRUE(flow.GetCutJob().SetCopyGapA(0.1));
        Boxes boxes;
        Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
            d.Click(kRepeat);
            EXPECT_EQ(d.Text(kMediaWidth), "12,00");
            d.Type(kGapAcross, c.typed);
            d.PressKey(Qt::Key_Tab);
            EXPECT_DOUBLE_EQ(dialog.GetCutJob().GetCopyGapA(), c.gap);
            EXPECT_EQ(d.Text(kGapAcross), c.shown);
            // Typed anew because the Tab above has already replaced a refused text with the old
            // value, which Cut would accept.
            d.Type(kGapAcross, c.typed);
            d.Click(CZM_TalvoCutSettings2Dialog::kCut);
            EXPECT_EQ(d.Window()->isVisible(), c.refused) << "a space it cannot read is not cut";
            // Closes the window that a refusal left open; for an accepted text the Cut has ended
            // the dialog already.
            d.Click(CommonCommand::Cancel);
        });
        const std::size_t said = c.refused ? 2 : 0;  // on Tab, and again on Cut
        ASSERT_EQ(boxes.texts.size(), said);
        for (const std::string& text : boxes.texts) {
            EXPECT_NE(text.find(UiText(strings::RepeatGapAcrossRefused)), std::string::npos) << text;
        }
    }
    QLocale::setDefault(before);
}

// A typed number waits until its field is left, but a click on the arrows must reach the job at
// once. Three columns are committed first by moving on to the next field, then one step up must
// show 4 in the field and in the job without any change of field.
TEST_F(CutSettingsDialogTest, AStepOfACopiesFieldsArrowsCommitsItAtOnce)
{
    AddSquare(window, 1, 1, 1, kRed);
    TwoModelCutter cutter(kOstralWord);
    Boxes boxes;
    Open(cutter, [&](CZM_TalvoCutSettings2Dialog& dialog, CZM_DialogDriver& d) {
        auto* tabs = qobject_cast<QTabWidget*>(d.Find(CZM_TalvoCutSettings2Dialog::kTabs));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(3);  // the arrows find their places once the tab is laid out
        QCoreApplication::processEvents();
        d.Click(kRepeat);
        // Twelve inches of media leave room for the four copies: with 1 inch squares and gaps of
        // 0.1 they take 4.4 inches, so the step raises no message about the edge.
        d.Type(kMediaWidth, "12");
        d.Type(kMediaHeight, "12");
        d.Type(kAcross, "3");
        d.Type(kGapAcross, "0.1");  // leaving the field commits it
        EXPECT_EQ(dialog.GetCutJob().GetColumns(), 3);
        StepUp(d, kAcross);
        EXPECT_EQ(d.Text(kAcross), "4");
        EXPECT_EQ(dialog.GetCutJob().GetColumns(), 4) << "no need to leave the field";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
