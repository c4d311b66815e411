// Print and cut from end to end: the cut flow over a pseudo-terminal cutter, the wizard's marks
// found on a sheet lying shifted and turned, and the bytes of the cut compared with the plain cut
// of the same design moved the same way.
#include "cutsetup/printcut/hpgl_print_cut_dialog.h"
#include "cutsetup/printcut/print_cut_frame.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/layout/reg_marks.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/preview/cut_flow_fixture.h"
#include "cutting/transports/pseudo_terminal.h"
#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {
using marlo::test::PseudoTerminal;
constexpr std::uint32_t kNext = FourCharCode("bNxt");

struct Move {
    int x;
    int y;
};

/// The pen-down points of HPGL text, in order.
std::vector<Move> PenDowns(const std::string& bytes)
{
    std::vector<Move> moves;
    // Only the form with exactly one coordinate pair counts: "PD120,-45;" gives {120, -45}, while
    // a bare "PD;" or a command carrying several pairs is skipped. Being static, the pattern is
    // compiled once for all calls.
    static const std::regex kPenDown("PD(-?[0-9]+),(-?[0-9]+);");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kPenDown); it != std::sregex_iterator();
         ++it) {
        moves.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    }
    return moves;
}

/// Plays the cutter: keeps reading what the program sends until stopped.
class Listener {
public:
    // The reading thread starts inside the constructor and keeps a reference to the terminal, so
    // the terminal has to outlive the Listener. The tests get this by declaring it first.
    explicit Listener(PseudoTerminal& pty)
        : thread_([this, &pty] {
            while (!stop_) {
                // The read happens before the lock is taken, so the mutex is held only for the
                // append and not while waiting for data.
                const std::string got = pty.Receive(1 << 16, 50);
                const std::lock_guard lock(mutex_);
                bytes_ += got;
            }
        })
    { }
    ~Listener() { Stop(); }
    // Joining comes before bytes_ is returned, so nothing else touches the string by then and no
    // lock is needed. A read already under way when the flag is set still has its bytes appended.
    // The joinable check lets the destructor call this again after a test has already done so.
    std::string Stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

private:
    std::mutex mutex_;
    std::string bytes_;
    std::atomic<bool> stop_ {false};
    // Declared last on purpose: members are constructed in declaration order, and the thread uses
    // the mutex, the string and the flag as soon as it starts.
    std::thread thread_;
};

/// Runs the real wizard; the "user" puts the pointer on each printed mark of the moved sheet.
class WizardHost : public CZM_FileCutHost {
public:
    // The sheet's turn in radians. The shifts below are in document units, 96 to the inch, so 254
    // is about 2.65 inches. Left at zero, all three describe a sheet lying exactly where the
    // design expects it.
    double angle = 0.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    int wizardRuns = 0;
    /// What the user set in the cut window before choosing Print and Cut.
    std::function<void(CZM_TalvoCutJob&)> cutWindowChoices;

    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI& flow, bool) override
    {
        ++wizardRuns;
        // The choices go into the job before the dialog is built on that same job. A test that
        // sets none leaves the function empty, and calling an empty std::function would throw.
        if (cutWindowChoices) {
            cutWindowChoices(flow.GetCutJob());
        }
        flow.GetDevice()->SetSleeper([](int) {});
        auto& device = dynamic_cast<CZM_TalvoDeviceHpgl&>(*flow.GetDevice());
        CZM_TalvoOstralPrint2CutDialog dialog(device, *flow.GetDocument(), &flow.GetCutJob(),
                                              flow.GetMarks());
        dialog.SetTravelDelay(0);
        auto* marks = dynamic_cast<CZM_TalvoRegMarks*>(flow.GetCutter()->GetRegMarks());
        const CZM_TalvoCutter& cutter = *flow.GetCutter();
        const CZM_TalvoDocument& document = *flow.GetDocument();
        const auto mat = document.GetMatSizeInches();
        const double w = mat.first * 96.0;
        const double h = mat.second * 96.0;
        // The frame is given both mat sides, each converted along both device axes, because which
        // side runs along which axis depends on the orientation.
        const CZM_PrintCutFrame frame(document.GetMatOrientation() == CZM_MatOrientation::Vertical,
                                      cutter.DocumentToDeviceX(w), cutter.DocumentToDeviceY(w),
                                      cutter.DocumentToDeviceX(h), cutter.DocumentToDeviceY(h));
        const CZM_TalvoCutterSettings& settings = *cutter.GetSettings();
        // The script is registered before Run, since Run does not return until the dialog closes.
        // It captures locals by reference, which stay alive for the whole of that call. Next is
        // clicked four times: once before any mark, then once after each of the three marks.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            d.Click(kNext);
            for (const CZM_SeenCorner corner :
                 {CZM_SeenCorner::TopLeft, CZM_SeenCorner::TopRight, CZM_SeenCorner::BottomRight}) {
                const auto& e
                    = marks->GetExpectedPositions()[static_cast<std::size_t>(frame.IndexOf(corner))];
                // The expected mark is moved in document space first and only then converted to
                // cutter units, because the turn and the shifts are defined in document space.
                const CZM_PrintCutPoint head = frame.ToCutter(Place({e.x, e.y}));
                // The jogs, as pen-up moves of the pointer onto the mark.
                device.MoveToPoint(static_cast<int>(std::lround(head.x)) + settings.laserOffsetX,
                                   static_cast<int>(std::lround(head.y)) + settings.laserOffsetY);
                d.Click(kNext);
            }
        });
        const std::int32_t result = dialog.Run(nullptr);
        return result == CommonCommand::Ok ? CZM_PrintCutResult::Next : CZM_PrintCutResult::Cancel;
    }

    // Turns the point about the document origin, then shifts it; the reverse order would turn the
    // shift too. With angle 0.012 and shifts 254 and -127, the point (1000, 0) lands near (1253.9,
    // -115.0).
    CZM_PrintCutPoint Place(CZM_PrintCutPoint p) const
    {
        return {p.x * std::cos(angle) - p.y * std::sin(angle) + shiftX,
                p.x * std::sin(angle) + p.y * std::cos(angle) + shiftY};
    }
};

class PrintCutFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
        // With blade offset and overcut at zero, neither correction alters the path, so the two
        // cuts can be compared point by point.
        cutter.GetSettings()->GetToolData(0).bladeOffset = 0.0;
        cutter.GetSettings()->GetToolData(0).overcut = 0.0;
        // The two laser offsets differ in size and sign, so a swapped axis or a lost sign would
        // shift the cut well beyond the tolerance of 2 units.
        cutter.GetSettings()->laserOffsetX = 40;
        cutter.GetSettings()->laserOffsetY = -25;
        cutter.GetSettings()->printAndCutMarks = 1;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        auto rect = marlo::test::MakeRect(192, 192, 480, 384);
        rect->SetFillType(CZM_FillType::Color);
        rect->SetFillColor(0x0000FF);
        ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        host.SetDocument(&document);
        host.SetFile(dir.path() / "plain.plt");
    }
    void TearDown() override
    {
        // Rotation and placement are set through free functions, so destroying the fixture does
        // not undo them. Resetting to no turn, no shift and unit scale keeps one test's sheet out
        // of the next, and TearDown runs even after a failed assertion.
        SetOutputRotation(0, 0.0, 0.0);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }

    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoCutter_Ostral cutter;
    WizardHost host;
    // Built from the host, so it must stay declared after it.
    CZM_TalvoCutUI flow {host};
};

TEST_F(PrintCutFlowTest, TheCutLandsOnTheShiftedTurnedSheetInBothOrientations)
{
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical mat" : "horizontal mat");
        document.SetMatOrientation(vertical ? CZM_MatOrientation::Vertical : CZM_MatOrientation::Horizontal,
                                   false);
        // The design as a plain cut would send it.
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        const std::vector<Move> plain = PenDowns(marlo::test::ReadFileBytes(host.GetFile()));
        // An empty baseline would let the point loop pass without checking anything.
        ASSERT_FALSE(plain.empty());

        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        cutter.GetSettings()->lastConnection = ConnectionKind::Serial;
        cutter.GetSettings()->GetPortRecord(ConnectionKind::Serial)
            = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
        host.angle = 0.012;
        host.shiftX = 254.0;
        host.shiftY = -127.0;
        // Listening has to begin before the cut: a pseudo-terminal buffers only a limited amount,
        // and a writer can block when nobody reads.
        Listener cutterSide(pty);
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::PrintAndCut));
        const std::vector<Move> cut = PenDowns(cutterSide.Stop());
        EXPECT_FALSE(flow.IsBusy());

        const auto mat = document.GetMatSizeInches();
        const double w = mat.first * 96.0;
        const double h = mat.second * 96.0;
        const CZM_PrintCutFrame frame(vertical, cutter.DocumentToDeviceX(w), cutter.DocumentToDeviceY(w),
                                      cutter.DocumentToDeviceX(h), cutter.DocumentToDeviceY(h));
        // Equal counts are required before indexing, as the loop pairs the points by position.
        ASSERT_EQ(cut.size(), plain.size());
        EXPECT_GT(std::hypot(cut[0].x - plain[0].x, cut[0].y - plain[0].y), 200.0)
            << "the sheet's move is followed";
        for (std::size_t i = 0; i < cut.size(); ++i) {
            // The wanted point is the plain one taken back from cutter to document units, moved
            // like the sheet, and converted to cutter units again.
            const CZM_PrintCutPoint want = frame.ToCutter(host.Place(
                frame.ToDocument({static_cast<double>(plain[i].x), static_cast<double>(plain[i].y)})));
            // The tolerance leaves room for rounding: the jogs and the coordinates sent are whole
            // numbers.
            EXPECT_NEAR(cut[i].x, want.x, 2.0) << "point " << i;
            EXPECT_NEAR(cut[i].y, want.y, 2.0) << "point " << i;
        }
    }
}
}  // namespace

// The host's angle and shifts stay zero here, so the expected result is the plain cut itself, with
// no conversion through the frame.
TEST_F(PrintCutFlowTest, ThePrintedSheetIsCutOnceUnmirroredAndOnlyWhatItShows)
{
    // A triangle beside the rectangle, selected alone and printed alone.
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    CZM_TalvoPage& page = *document.GetCurrentPage();
    CZM_TalvoObject* triangle
        = page.GetRoot().AddChild(marlo::test::MakePolygon({{576, 192}, {864, 240}, {624, 480}}));
    ASSERT_NE(triangle, nullptr);
    page.GetSelection().Add(triangle, false, false);
    cutter.GetSettings()->cutSelectionOnly = true;
    // Limits the baseline to the selected triangle, so the rectangle from SetUp adds no points to
    // it.
    host.SetDuringDialog([](CZM_TalvoCutUI& plain) { plain.GetCutJob().SetSelectedOnly(true); });
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    const std::vector<Move> plain = PenDowns(marlo::test::ReadFileBytes(host.GetFile()));
    ASSERT_FALSE(plain.empty());

    // The cut window was left mirroring, repeating the design down the media, and cutting
    // everything: the print (the selection alone, as printed) decides.
    host.cutWindowChoices = [](CZM_TalvoCutJob& job) {
        job.SetSelectedOnly(false);
        job.SetViewFlag2(true);
        job.SetCopiesEnabled(true);
        ASSERT_TRUE(job.SetRows(2));
    };
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    cutter.GetSettings()->lastConnection = ConnectionKind::Serial;
    cutter.GetSettings()->GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    Listener cutterSide(pty);
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::PrintAndCut));
    const std::vector<Move> cut = PenDowns(cutterSide.Stop());
    // Cutting the rectangle as well or repeating the design in a second row would change this
    // count; mirroring would keep the count but move the points compared below.
    ASSERT_EQ(cut.size(), plain.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
        EXPECT_NEAR(cut[i].x, plain[i].x, 2.0) << "point " << i;
        EXPECT_NEAR(cut[i].y, plain[i].y, 2.0) << "point " << i;
    }
    cutter.GetSettings()->cutSelectionOnly = false;
}
