/*
 * Walks the print and cut dialogs with a device that notes calls instead of driving a cutter, and
 * checks where the cut lands on a sheet lying turned and shifted. A test prepares the mat and
 * marks, queues a callback that plays the user, then calls Run, which lasts until the callback
 * closes the window. A mark's printed position is moved by Sheet, mapped to the cutter's axes by
 * CZM_PrintCutFrame, and offset by the pointer to give the head position. The output placement is
 * shared by the whole process, so the fixture resets it around its tests.
 */
#include "cutsetup/printcut/auto_print_cut_dialog.h"
#include "cutsetup/printcut/hpgl_print_cut_dialog.h"
#include "cutsetup/printcut/print_cut_frame.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/reg_mark_alignment.h"
#include "document/document.h"
#include "document/page.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "support/ways_out.h"

#include "cutsetup/presets/message_box_answer.h"
#include "objects/object_fixtures.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using marlo::test::MakeRect;

namespace {
constexpr std::uint32_t kNext = FourCharCode("bNxt");
constexpr std::uint32_t kPrevious = FourCharCode("bPrv");
constexpr std::uint32_t kCalibrate = FourCharCode("bCal");
constexpr std::uint32_t kPrint = FourCharCode("bPrn");
constexpr std::uint32_t kReadout1 = FourCharCode("sRg1");
constexpr std::uint32_t kReadout3 = FourCharCode("sRg3");
// The two offsets differ in size and sign. One that was dropped or swapped between the axes would
// shift a result by at least 25 steps, far more than the 2 steps the tests allow.
constexpr int kLaserX = 40;
constexpr int kLaserY = -25;

/// A reseller cutter's device that keeps the head where it was last sent and notes each call.
class MarkFindingDevice final : public CZM_TalvoDeviceHpgl {
public:
    // A failed attempt is noted too, so a test can tell a cutter that was not reached from one
    // that was not asked.
    bool ConnectForControl(CZM_TalvoCutter*, CZM_TalvoProgress*) override
    {
        calls.push_back(reachable ? "connect" : "connect failed");
        return reachable;
    }
    void InitializeCutter() override { calls.push_back("initialize"); }
    void FinishCutter(bool goHome) override { calls.push_back(goHome ? "finish home" : "finish here"); }
    // Noted first, then passed on, so that the base class still does its own closing.
    bool Close() override
    {
        calls.push_back("close");
        return CZM_TalvoDeviceHpgl::Close();
    }
    // The head arrives at once, so a position can be read straight after the call.
    void MoveToPoint(int x, int y) override { SetHeadPosition(x, y); }
    // The pad's up step reaches the device as a step to the right, since the cutter's axes are
    // turned against the screen. It is counted, and the head stays where it is.
    void JogRight(int /*stepKind*/) override { ++jogs; }
    // Aims the pointer, not the blade: the head goes to the target plus the laser offset. An aim
    // at 1000, 1000 puts the head at 1040, 975. The cutter must have been set, because the offsets
    // are read from its settings.
    void MoveToWithPointerOffset(int x, int y) override
    {
        aims.push_back({static_cast<double>(x), static_cast<double>(y)});
        const CZM_TalvoCutterSettings* settings = GetCutter()->GetSettings();
        SetHeadPosition(x + settings->laserOffsetX, y + settings->laserOffsetY);
    }

    bool reachable = true;
    int jogs = 0;  // the pad's steps up
    std::vector<std::string> calls;
    std::vector<CZM_PrintCutPoint> aims;  // where the pointer was sent, blade coordinates
};

/// The sheet as it lies in the cutter: turned and shifted from where the page put it, in the
/// document frame, cutter steps.
struct Sheet {
    double angle = 0.0;  // radians
    double shiftX = 0.0;
    double shiftY = 0.0;

    // Turns about the origin first and shifts afterwards; the other order would turn the shift as
    // well. With 0.02 radians and a shift of 310, -190, the point 1000, 1000 lands at about
    // 1289.8, 829.8.
    CZM_PrintCutPoint Place(CZM_PrintCutPoint p) const
    {
        return {p.x * std::cos(angle) - p.y * std::sin(angle) + shiftX,
                p.x * std::sin(angle) + p.y * std::cos(angle) + shiftY};
    }
};

// Named by the third corner that carries a mark besides the seen top-left and bottom-right.
// FourCorners has no gap.
enum class Marks { ThreeTopRight, ThreeBottomLeft, FourCorners };

class PrintCutWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
        cutter.GetSettings()->laserOffsetX = kLaserX;
        cutter.GetSettings()->laserOffsetY = kLaserY;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        // From 2, 2 to 5, 4 inches at 96 units per inch.
        page().GetRoot().AddChild(MakeRect(192, 192, 480, 384));
        device.SetCutter(&cutter);
        // Zero offsets and scales of 1 leave the output where it is. A placement left by an
        // earlier test would otherwise shift this one.
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }
    void TearDown() override { SetOutputPlacement(0, 0, 1, 1, 0, 0, 0); }

    CZM_TalvoPage& page() { return *document.GetCurrentPage(); }
    // The cast gives null for marks of another class, so this may be used only while the chosen
    // model has CZM_TalvoRegMarks.
    CZM_TalvoRegMarks& marks() { return *dynamic_cast<CZM_TalvoRegMarks*>(cutter.GetRegMarks()); }

    // Orientation, mark mode and layout are set before Build, which works out the mark positions
    // from them. A change made later needs another Build.
    void Prepare(bool vertical, Marks kind)
    {
        document.SetMatOrientation(vertical ? CZM_MatOrientation::Vertical : CZM_MatOrientation::Horizontal,
                                   false);
        page().SetRegMarkMode(kind == Marks::FourCorners ? CZM_RegMarkMode::Corners
                                                         : CZM_RegMarkMode::Margins);
        marks().SetLayout(kind == Marks::ThreeBottomLeft ? 2 : 1);
        ASSERT_TRUE(marks().Build(document, page()));
    }

    // Both sides of the mat are converted on both axes, because the steps per inch may differ
    // between x and y. At 1016 steps per inch, 12 inches are 1152 units and 12192 steps.
    CZM_PrintCutFrame Frame() const
    {
        const auto mat = document.GetMatSizeInches();
        const double w = mat.first * 96.0;
        const double h = mat.second * 96.0;
        return {document.GetMatOrientation() == CZM_MatOrientation::Vertical, cutter.DocumentToDeviceX(w),
                cutter.DocumentToDeviceY(w), cutter.DocumentToDeviceX(h), cutter.DocumentToDeviceY(h)};
    }

    CZM_PrintCutPoint Expected(int index) const
    {
        // Positions are stored by the page's corner, not by the corner the user sees, and the
        // index must be from 0 to 3. The cast is there because marks() is not const.
        const auto& e = const_cast<PrintCutWizardTest*>(this)
                            ->marks()
                            .GetExpectedPositions()[static_cast<std::size_t>(index)];
        return {e.x, e.y};
    }

    /// Puts the pointer exactly on the printed mark of a seen corner, as the user's jogs would.
    void JogOnto(CZM_SeenCorner corner, const Sheet& sheet)
    {
        const CZM_PrintCutFrame frame = Frame();
        // The seen corner picks the page's corner, whose printed place is moved with the sheet and
        // only then mapped to the cutter's axes.
        const CZM_PrintCutPoint head = frame.ToCutter(sheet.Place(Expected(frame.IndexOf(corner))));
        // The pointer lies off the blade, so the head has to stand at the mark plus the laser
        // offset. A mark at 1000.4, 2000.6 is rounded to 1000, 2001 and puts the head at 1040,
        // 1976.
        device.SetHeadPosition(static_cast<int>(std::lround(head.x)) + kLaserX,
                               static_cast<int>(std::lround(head.y)) + kLaserY);
    }

    /// Next from the introduction, then each corner found and confirmed in turn.
    std::int32_t FindMarks(CZM_TalvoOstralPrint2CutDialog& dialog, std::vector<CZM_SeenCorner> order,
                           const Sheet& sheet)
    {
        dialog.SetTravelDelay(0);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            // This first Next connects the cutter and goes to the first mark. In the loop the head
            // must be on the mark before Next is clicked, since Next takes the position it finds.
            // The last one cuts and closes the window, so the callback needs no further click.
            d.Click(kNext);
            for (const CZM_SeenCorner corner : order) {
                JogOnto(corner, sheet);
                d.Click(kNext);
            }
        });
        return dialog.Run(nullptr);
    }

    // Declared before the device, which keeps working with its address, and therefore destroyed
    // after it.
    CZM_TalvoCutter_Ostral cutter;
    CZM_TalvoDocument document;
    MarkFindingDevice device;
    // Outlives the single dialogs, so the marks found in one pass can be used by the next.
    CZM_TalvoRegMarkAlignment record;
};

using Seen = CZM_SeenCorner;

TEST(PrintCutFrame, MapsBothWaysInEitherOrientation)
{
    for (const bool vertical : {false, true}) {
        const CZM_PrintCutFrame frame(vertical, 12192.0, 12200.0, 24384.0, 24390.0);
        // One point has a negative and a fractional coordinate, so neither way may clamp or round.
        for (const CZM_PrintCutPoint p : {CZM_PrintCutPoint {508, 1270}, CZM_PrintCutPoint {-3, 9000.5}}) {
            const CZM_PrintCutPoint back = frame.ToDocument(frame.ToCutter(p));
            EXPECT_DOUBLE_EQ(back.x, p.x) << vertical;
            EXPECT_DOUBLE_EQ(back.y, p.y) << vertical;
        }
    }
    const CZM_PrintCutFrame horizontal(false, 100, 100, 200, 200);
    const CZM_PrintCutFrame vertical(true, 100, 100, 200, 200);
    // Indices for a vertical mat, then for a horizontal one. Page corners count top-left,
    // top-right, bottom-left, bottom-right, so on a horizontal mat the page's bottom-left, number
    // 2, is seen at the top left.
    const std::vector<std::pair<Seen, std::pair<int, int>>> table {{Seen::TopLeft, {0, 2}},
                                                                   {Seen::TopRight, {1, 0}},
                                                                   {Seen::BottomLeft, {2, 3}},
                                                                   {Seen::BottomRight, {3, 1}}};
    for (const auto& [seen, indices] : table) {
        EXPECT_EQ(vertical.IndexOf(seen), indices.first);
        EXPECT_EQ(horizontal.IndexOf(seen), indices.second);
    }
}

TEST(PrintCutFrame, TwoFoundMarksPredictTheOthersOfATurnedSheet)
{
    const Sheet sheet {0.02, 310.0, -190.0};
    const std::array<CZM_PrintCutPoint, 4> expected {
        {{1000, 1000}, {5000, 1000}, {1000, 3000}, {5000, 3000}}};
    std::array<CZM_PrintCutPoint, 4> measured {};
    for (std::size_t i = 0; i < 4; ++i) {
        // All four places are filled in, but Estimate may use just those flagged as found; the
        // calls below differ in the flags and in the corner asked for.
        measured[i] = sheet.Place(expected[i]);
    }
    // Nothing found: the printed place; one: shifted by it; two: shifted, turned and stretched.
    const CZM_PrintCutPoint none = CZM_PrintCutFrame::Estimate(expected, measured, {}, 3);
    EXPECT_DOUBLE_EQ(none.x, 5000);
    const CZM_PrintCutPoint one
        = CZM_PrintCutFrame::Estimate(expected, measured, {true, false, false, false}, 1);
    // The first mark moved by about 289.8, -170.2, and corner 1 is moved by the same: 5289.8,
    // 829.8. The turn is still unknown, which leaves this about 80 steps off the true y of 909.8.
    EXPECT_NEAR(one.x, 5000 + measured[0].x - 1000, 1e-9);
    EXPECT_NEAR(one.y, 1000 + measured[0].y - 1000, 1e-9);
    const CZM_PrintCutPoint two
        = CZM_PrintCutFrame::Estimate(expected, measured, {true, true, false, false}, 3);
    // Two marks fix the turn, the scale and the shift together, so the prediction is exact apart
    // from rounding.
    EXPECT_NEAR(two.x, measured[3].x, 1e-6);
    EXPECT_NEAR(two.y, measured[3].y, 1e-6);
    // The first argument is the corner opposite the one sought: the other two are added and it is
    // taken off. In printed positions, 1000, 1000 plus 5000, 3000 less 5000, 1000 gives 1000,
    // 3000.
    const CZM_PrintCutPoint side
        = CZM_PrintCutFrame::CompleteParallelogram(measured[1], measured[0], measured[3]);
    EXPECT_NEAR(side.x, measured[2].x, 1e-6);
    EXPECT_NEAR(side.y, measured[2].y, 1e-6);
}

// A shifted, turned sheet: whatever the mat and the marks, the cut is placed onto the sheet
// within a step at every corner, and the head is aimed from the marks already found.
TEST_F(PrintCutWizardTest, TheFoundMarksPlaceTheCutOnTheTurnedSheet)
{
    struct Case {
        Marks kind;
        // The order in which the wizard asks for the marks; FindMarks confirms them blindly in
        // this order, so it must match the wizard's own.
        std::vector<Seen> order;
    };
    const std::vector<Case> cases {
        {Marks::ThreeTopRight, {Seen::TopLeft, Seen::TopRight, Seen::BottomRight}},
        {Marks::ThreeBottomLeft, {Seen::TopLeft, Seen::BottomLeft, Seen::BottomRight}},
        {Marks::FourCorners, {Seen::TopLeft, Seen::TopRight, Seen::BottomRight, Seen::BottomLeft}},
    };
    const Sheet sheet {0.015, 305.0, -212.0};
    for (const bool vertical : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "vertical " << vertical << ", kind " << static_cast<int>(c.kind));
            // The pass before this one placed its cut and filled the record. Both are cleared, or
            // this pass would start from another sheet's result.
            SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
            Prepare(vertical, c.kind);
            record = {};
            device.aims.clear();
            CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
            ASSERT_EQ(FindMarks(dialog, c.order, sheet), CommonCommand::Ok);

            // All four corners are compared, including the one that carries no mark in the
            // three-mark layouts, so the whole sheet has to fit and not just the measured points.
            for (int i = 0; i < 4; ++i) {
                const CZM_PrintCutPoint onSheet = sheet.Place(Expected(i));
                double x = 0.0;
                double y = 0.0;
                // TransformPoint takes document units, so the printed position is converted back
                // first. The result is in steps with the placement applied, ready to compare with
                // the place on the sheet.
                cutter.TransformPoint(cutter.DeviceToDocumentX(Expected(i).x),
                                      cutter.DeviceToDocumentY(Expected(i).y), x, y);
                EXPECT_NEAR(x, onSheet.x, 2.0) << "corner " << i;
                EXPECT_NEAR(y, onSheet.y, 2.0) << "corner " << i;
            }
            // The last mark is looked for where the two before it say it is.
            ASSERT_EQ(device.aims.size(), c.order.size());
            const CZM_PrintCutPoint last
                = Frame().ToCutter(sheet.Place(Expected(Frame().IndexOf(c.order.back()))));
            // Confirmed marks are whole steps, and their rounding is carried into the prediction;
            // hence a tolerance rather than equality.
            EXPECT_NEAR(device.aims.back().x, last.x, 2.0);
            EXPECT_NEAR(device.aims.back().y, last.y, 2.0);
            EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "close"), 0)
                << "the cut follows on the open connection";
        }
    }
}

TEST_F(PrintCutWizardTest, AFoundMarkReadsInInchesOnItsOwnLine)
{
    Prepare(false, Marks::FourCorners);
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    dialog.SetTravelDelay(0);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kNext);
        // At 1016 steps per inch, 508 and 1270 are the 0.50 and 1.25 inches expected in the
        // readout.
        const CZM_PrintCutPoint head = Frame().ToCutter({508, 1270});
        device.SetHeadPosition(static_cast<int>(head.x) + kLaserX, static_cast<int>(head.y) + kLaserY);
        d.Click(kNext);
        EXPECT_EQ(d.Text(kReadout1), "0.50, 1.25");
        // The record holds x and y in turn for the four page corners, so corner 2 starts at index
        // 4.
        EXPECT_DOUBLE_EQ(record.measured[4], 508.0) << "the seen top-left of a horizontal mat is corner 2";
        // Steps are 0 for the introduction, then 1 top-left, 2 top-right, 3 bottom-left and 4
        // bottom-right as seen. With four marks they are walked 1, 2, 4, 3, so the step number
        // does not tell how far the user has come.
        EXPECT_EQ(dialog.GetStep(), 2);
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 4);
        const std::string before = d.Text(kReadout3);
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 3) << "four corners: the bottom-left comes last";
        EXPECT_EQ(d.Text(kReadout3), before);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
}

TEST_F(PrintCutWizardTest, BackFromTheLastMarkReturnsToTheMarkBeforeIt)
{
    for (const auto& [kind, before] :
         {std::pair {Marks::ThreeTopRight, 2}, std::pair {Marks::ThreeBottomLeft, 3}}) {
        Prepare(true, kind);
        CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
        dialog.SetTravelDelay(0);
        // Copied under its own name, because a lambda could not capture a structured binding
        // before C++20.
        CZM_DialogDriver::WhenModalOpens([&, before = before](CZM_DialogDriver& d) {
            // Three clicks: out of the introduction, past the first mark and past the second. The
            // path is 1, 2, 4 or 1, 3, 4, so going back has to follow the layout and cannot just
            // subtract one.
            d.Click(kNext);
            d.Click(kNext);
            d.Click(kNext);
            ASSERT_EQ(dialog.GetStep(), 4);
            EXPECT_EQ(d.Text(kNext), "Cut");
            d.Click(kPrevious);
            EXPECT_EQ(dialog.GetStep(), before);
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    }
}

TEST_F(PrintCutWizardTest, CancelAndAMissingCutterEndCleanly)
{
    Prepare(true, Marks::ThreeTopRight);
    {
        // Held in its own block, so that this dialog is gone before the second one is made on the
        // same device.
        CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
        dialog.SetTravelDelay(0);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_EQ(marks().GetShow(), 1);
            EXPECT_FALSE(d.IsEnabled(kPrevious));
            d.Click(kNext);
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
        // The whole list is compared, so the order counts: the cutter is sent home before the link
        // is closed, and opening the window by itself contacts nothing.
        EXPECT_EQ(device.calls, (std::vector<std::string> {"connect", "initialize", "finish home", "close"}));
        // Read while the dialog still exists, so the marks must be hidden by the end of Run and
        // not merely by the destructor.
        EXPECT_EQ(marks().GetShow(), 0);
    }
    device.calls.clear();
    device.reachable = false;
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    int told = 0;
    // Takes the place of the dialog's own report, so the test can count it and no box waits for an
    // answer.
    dialog.SetNotFoundReport([&](QWidget*) { ++told; });
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 0) << "no cutter: the introduction stays";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_EQ(told, 1);
    // A cutter that was not reached is neither initialised nor sent home, but the device is still
    // closed.
    EXPECT_EQ(device.calls, (std::vector<std::string> {"connect failed", "close"}));
}

// Every way out of the wizard without a cut, once the cutter is connected, ends as Cancel does:
// the head home, the link closed, the marks no longer shown.
TEST_F(PrintCutWizardTest, EveryWayOutWithoutACutFinishesTheCutter)
{
    Prepare(true, Marks::ThreeTopRight);
    for (const marlo::test::WayOut& way : marlo::test::WaysOutWithoutOk()) {
        SCOPED_TRACE(way.name);
        // Emptied for each way out, so the list below holds the calls of this pass alone.
        device.calls.clear();
        CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
        dialog.SetTravelDelay(0);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Click(kNext));  // connected, at the first mark
            way.take(d);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
        EXPECT_EQ(device.calls, (std::vector<std::string> {"connect", "initialize", "finish home", "close"}));
        EXPECT_EQ(marks().GetShow(), 0);
    }
}

// Once the cutter is reached, Tab and Shift+Tab walk every control of the window, the pad among
// them, round to where they started, and the up arrow jogs the head from any control that is no
// text field, list or slider.
TEST_F(PrintCutWizardTest, TabWalksEveryControlAndTheArrowsStillJog)
{
    Prepare(true, Marks::ThreeTopRight);
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    dialog.SetTravelDelay(0);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        QWidget* const pad = d.Find(FourCharCode("uDir"));
        // Connects first, because the walk is to cover the controls as they are once the cutter is
        // reached.
        d.Click(kNext);
        std::set<QWidget*> stops;
        for (QWidget* w : d.Window()->findChildren<QWidget*>()) {
            // A stop must be shown, enabled and willing to take focus by Tab. A widget with a
            // focus proxy is left out, because the proxy receives the focus in its place and would
            // be counted instead.
            if (w->isVisibleTo(d.Window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0
                && w->focusProxy() == nullptr)
                stops.insert(w);
        }
        EXPECT_TRUE(stops.contains(pad));
        EXPECT_TRUE(stops.contains(d.Find(kNext)));
        pad->setFocus();
        for (const Qt::KeyboardModifiers way : {Qt::NoModifier, Qt::ShiftModifier}) {
            SCOPED_TRACE(way == Qt::NoModifier ? "Tab" : "Shift+Tab");
            std::set<QWidget*> visited;
            // As many presses as there are stops. If the visited set is then complete and the
            // focus is back on the pad, no stop was skipped and none was visited twice.
            for (std::size_t i = 0; i < stops.size(); ++i) {
                EXPECT_TRUE(d.PressKey(way == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, way));
                visited.insert(d.Window()->focusWidget());
            }
            EXPECT_EQ(visited, stops);
            EXPECT_EQ(d.Window()->focusWidget(), pad);
        }
        for (QWidget* control : {pad, d.Find(kNext), d.Find(kCalibrate)}) {
            control->setFocus();
            const int before = device.jogs;
            // Qt buttons use the arrow keys to move the focus to a neighbour. The window must take
            // the key before that, so the jog count rises by one and the focus stays put.
            EXPECT_TRUE(d.PressKey(Qt::Key_Up));
            EXPECT_EQ(device.jogs, before + 1) << "the up arrow in " << control->objectName().toStdString();
            EXPECT_EQ(d.Window()->focusWidget(), control);
        }
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
}

TEST_F(PrintCutWizardTest, ASecondPassOpensOnTheLastMarkWithTheMarksFound)
{
    Prepare(true, Marks::ThreeTopRight);
    record.reuseMarks = true;
    // Pairs of x and y in page corner order. At 1016 steps per inch the first pair is 1.00, 2.00
    // and the last 5.00, 4.00. With this layout the third mark is the bottom-right one, so the
    // third readout shows the last pair.
    record.measured = {1016, 2032, 5080, 2032, 1016, 4064, 5080, 4064};
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_EQ(dialog.GetStep(), 4);
        EXPECT_EQ(d.Text(kReadout1), "1.00, 2.00");
        EXPECT_EQ(d.Text(kReadout3), "5.00, 4.00");
        EXPECT_EQ(d.Text(kNext), "Cut");
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    // Checked before back(), which is undefined on an empty vector.
    ASSERT_FALSE(device.aims.empty());
    const CZM_PrintCutPoint head = Frame().ToCutter({5080, 4064});
    EXPECT_NEAR(device.aims.back().x, head.x, 1.0) << "the head goes back to the found bottom-right mark";
    EXPECT_NEAR(device.aims.back().y, head.y, 1.0);
}

TEST_F(PrintCutWizardTest, CalibrateAndPrintFromTheWizard)
{
    Prepare(true, Marks::ThreeTopRight);
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    int prints = 0;
    dialog.SetPrintHandler([&] { ++prints; });
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kPrint);
        // Calibrate closes the window with its own code as the result, so no Cancel is needed
        // after it.
        d.Click(kCalibrate);
    });
    EXPECT_EQ(dialog.Run(nullptr), static_cast<std::int32_t>(kCalibrate));
    EXPECT_EQ(prints, 1) << "the wizard stays open while printing";
}

TEST_F(PrintCutWizardTest, APageWithNothingToCutIsSaidBeforeItIsPrinted)
{
    Prepare(false, Marks::ThreeTopRight);
    // Printed only: the sheet could never be cut. Then the same page with a cut line.
    CZM_TalvoObject& rect = *page().GetRoot().GetChild(0);
    for (const bool cut : {false, true}) {
        rect.SetCutDrawType(cut ? CZM_CutDrawType::PrintCutCut : CZM_CutDrawType::PrintCutPrint);
        CZM_TalvoCutJob job;
        // Set up again after the rectangle's type has changed, because the job is made from the
        // page as it is at that moment.
        ASSERT_TRUE(job.Setup(document, page(), {}));
        CZM_TalvoOstralPrint2CutDialog dialog(device, document, &job, record);
        int prints = 0;
        dialog.SetPrintHandler([&] { ++prints; });
        std::string said;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            // The answer is prepared before the click that opens the box, and only in the pass
            // that expects one. In the other pass the text stays empty, which is what the last
            // check relies on.
            if (!cut)
                marlo::test::AnswerNextMessageBox(true, &said);
            d.Click(kPrint);
            d.Click(CommonCommand::Cancel);
        });
        (void)dialog.Run(nullptr);
        EXPECT_EQ(prints, cut ? 1 : 0) << cut;
        EXPECT_EQ(said.empty(), cut) << said;
    }
}

TEST_F(PrintCutWizardTest, ADesignBeyondTheMatIsNeitherPrintedNorCut)
{
    Prepare(false, Marks::ThreeTopRight);
    // A second shape from 11.5 to 13.5 inches on the 12 inch mat, of its own colour. Unticked for
    // the cut, nothing of what is cut is lost.
    auto beyond = MakeRect(1104, 192, 1296, 384);
    beyond->SetFillType(CZM_FillType::Color);
    beyond->SetFillColor(0x00FF00);
    page().GetRoot().AddChild(std::move(beyond));
    for (const bool untick : {false, true}) {
        CZM_TalvoCutJob job;
        ASSERT_TRUE(job.Setup(document, page(), {}));
        for (int i = 0; i < job.GetColorGroups().GetGroupCount(); ++i) {
            CZM_TalvoCutByColor::ColorGroup& group = *job.GetColorGroups().GetGroup(i);
            // Groups go by colour, so the green one stands for the shape beyond the mat. The first
            // pass leaves it ticked and must be refused; the second drops it and must go through.
            group.checked = !(untick && group.color == 0x00FF00);
        }
        CZM_TalvoOstralPrint2CutDialog wizard(device, document, &job, record);
        int prints = 0;
        wizard.SetPrintHandler([&] { ++prints; });
        std::string said;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            if (!untick)
                marlo::test::AnswerNextMessageBox(true, &said);
            d.Click(kPrint);
            d.Click(CommonCommand::Cancel);
        });
        (void)wizard.Run(nullptr);
        EXPECT_EQ(prints, untick ? 1 : 0) << untick;
        EXPECT_EQ(said.find("beyond the cut area") != std::string::npos, !untick) << said;

        // The cut of the sheet is refused the same way.
        CZM_TalvoOstralAutoPrint2CutDialog scanning(device, document, &job, record);
        // Emptied, or the wizard's message would satisfy the check on the second dialog.
        said.clear();
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            if (!untick)
                marlo::test::AnswerNextMessageBox(true, &said);
            d.Click(kNext);
            // When refused, the window stays open and has to be cancelled. When accepted, Next has
            // already closed it with its own code.
            if (!untick)
                d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(scanning.Run(nullptr), untick ? static_cast<std::int32_t>(kNext) : CommonCommand::Cancel);
        EXPECT_EQ(said.find("beyond the cut area") != std::string::npos, !untick) << said;
    }
}

TEST_F(PrintCutWizardTest, ThePageOfScanningCuttersAppliesTheSettingsOrSaysWhyNot)
{
    ASSERT_TRUE(cutter.SelectModelByName("Pradi P6-48"));
    // Built again because SetUp chose another model, and the marks are asked from the cutter as
    // now selected.
    ASSERT_TRUE(cutter.GetRegMarks()->Build(document, page()));
    CZM_TalvoCutJob job;
    ASSERT_TRUE(job.Setup(document, page(), {}));
    // The page must have something to cut at the start, or the second half would prove nothing
    // about unticking.
    ASSERT_GT(job.GetColorGroups().CountChecked(), 0);
    {
        CZM_TalvoOstralAutoPrint2CutDialog dialog(device, document, &job, record);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_FALSE(d.Find(kPrevious)->isVisibleTo(d.Window())) << "one page: no way back";
            d.Click(kNext);
        });
        EXPECT_EQ(dialog.Run(nullptr), static_cast<std::int32_t>(kNext));
        EXPECT_EQ(job.GetSubJobCount(), 1) << "the checked colours as one sub-job";
    }
    // Unticks everything, so the same job that was accepted above now has nothing left for the
    // cut.
    for (int i = 0; i < job.GetColorGroups().GetGroupCount(); ++i) {
        job.GetColorGroups().GetGroup(i)->checked = false;
    }
    CZM_TalvoOstralAutoPrint2CutDialog dialog(device, document, &job, record);
    std::string told;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        marlo::test::AnswerNextMessageBox(true, &told);
        d.Click(kNext);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_NE(told.find("nothing to cut"), std::string::npos) << told;
    EXPECT_EQ(cutter.GetRegMarks()->GetShow(), 0);
    EXPECT_TRUE(device.calls.empty()) << "the page leaves the device to the cut flow";
}
}  // namespace

TEST_F(PrintCutWizardTest, ASheetThatNoLongerMatchesItsPrintIsNotLookedFor)
{
    Prepare(true, Marks::ThreeTopRight);
    // Keeps the page as it is now as the printed one; the move below has to come after it to count
    // as a change.
    marks().RememberPrintedSheet(page());
    CZM_TalvoObject& rect = *page().GetRoot().GetChild(0);
    ASSERT_TRUE(rect.SetPosition(2.5, 2.0));  // moved after printing
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    dialog.SetTravelDelay(0);
    std::string said;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        marlo::test::AnswerNextMessageBox(true, &said);
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 0) << "still on the introduction";
        EXPECT_TRUE(device.aims.empty()) << "the head was sent nowhere";
        // Put back where it was printed, the sheet matches again.
        ASSERT_TRUE(rect.SetPosition(2.0, 2.0));
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 1);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_NE(said.find("changed since the sheet was printed"), std::string::npos) << said;
}

TEST_F(PrintCutWizardTest, MarksConfirmedOffTheirCornersAreConfirmedAgainBeforeAnyCut)
{
    Prepare(true, Marks::ThreeTopRight);
    const Sheet sheet {0.01, 120.0, 80.0};
    // Three millimetres in steps; at 1016 steps per inch that is 120, far beyond the rounding of a
    // careful jog.
    const int threeMillimetres
        = static_cast<int>(std::lround(cutter.GetSettings()->resolutionX * 3.0 / 25.4));
    CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
    dialog.SetTravelDelay(0);
    std::string said;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kNext);
        JogOnto(Seen::TopLeft, sheet);
        d.Click(kNext);
        JogOnto(Seen::TopRight, sheet);
        d.Click(kNext);
        // The pointer stopped 3 mm short of the last mark's corner.
        JogOnto(Seen::BottomRight, sheet);
        // Moved after JogOnto, which would otherwise put the head back exactly on the mark. The
        // first two marks are right, so the mismatch shows only once the third is compared with
        // them.
        device.SetHeadPosition(device.GetHeadStepsX() + threeMillimetres, device.GetHeadStepsY());
        marlo::test::AnswerNextMessageBox(true, &said);
        d.Click(kNext);
        EXPECT_EQ(dialog.GetStep(), 1) << "back at the first mark";
        // The placement still has the zero offset from SetUp, so the refused marks have not
        // touched the output.
        EXPECT_EQ(GetOutputPlacement().offsetX, 0.0) << "nothing placed";
        // The three marks are confirmed again from the first, this time exactly, and the last Next
        // closes the window with Ok.
        for (const Seen corner : {Seen::TopLeft, Seen::TopRight, Seen::BottomRight}) {
            JogOnto(corner, sheet);
            d.Click(kNext);
        }
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_NE(said.find("do not lie as they were printed"), std::string::npos) << said;
    // The sheet is shifted by 120, 80 steps, so a cut placed on it cannot keep the zero offset.
    EXPECT_NE(GetOutputPlacement().offsetX, 0.0) << "placed on the sheet once the marks agree";
}
