// What the preview paints against what the cutter receives: the saved bytes are read back into
// mat positions and each cut stroke must lie on the design as the preview drew it, with nothing
// drawn where nothing is cut.
#include "cutsetup/flow_dialogs/cut_color_job_dialog.h"
#include "cutsetup/preview/cut_preview_source.h"
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutting/flow/repeat_settings.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_preview_data.h"
#include "cutting/layout/cut_sub_job.h"
#include "document/tiling_data.h"

#include "cut_flow_fixture.h"
#include "objects/object_fixtures.h"
#include "ui/testing/dialog_driver.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using marlo::test::ReadFileBytes;

namespace {

/// The file a saved tile job went to: the chosen name numbered in cut order.
std::filesystem::path TileFile(std::filesystem::path file, int n)
{
    // Puts the number between stem and extension in the same folder: "cut.plt" with n = 2 gives
    // "cut-2.plt". The path is taken by value because replace_filename changes it in place.
    return file.replace_filename(file.stem().string() + "-" + std::to_string(n) + file.extension().string());
}

}  // namespace

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kRed = 0x0000FF;  // 0x00BBGGRR

/// Pen moves of a saved cut, device steps: each stroke starts at a pen-up.
using Stroke = std::vector<CZM_PointD>;
// Looks for each U or D and reads the coordinate pair right behind it.
// "PU0,0;PD10,0;PD10,5;PU0,0;" yields one stroke of three points, since the last pen-up stands
// alone and is dropped. Only the first pair after a command is read, so the format must give each
// point its own command.
std::vector<Stroke> ReadStrokes(const std::string& bytes)
{
    std::vector<Stroke> strokes;
    for (std::size_t at = bytes.find_first_of("UD"); at != std::string::npos;
         at = bytes.find_first_of("UD", at + 1)) {
        long x = 0;
        long y = 0;
        // A letter without a coordinate pair behind it is not a move and is skipped.
        if (std::sscanf(bytes.c_str() + at + 1, "%ld,%ld", &x, &y) != 2)
            continue;
        const CZM_PointD p {static_cast<double>(x), static_cast<double>(y)};
        // A pen-down with no stroke before it also opens one, so back() is not called on an empty
        // list.
        if (bytes[at] == 'U' || strokes.empty())
            strokes.push_back({p});
        else
            strokes.back().push_back(p);
    }
    // The final return to the origin is a lone pen-up.
    std::erase_if(strokes, [](const Stroke& s) { return s.size() < 2; });
    return strokes;
}

/// The inverse of the cutter's map for an as-drawn cut: device steps to document units.
struct DeviceToDocument {
    // Coefficients of x' = a*x + c*y + e and y' = b*x + d*y + f.
    double a, b, c, d, e, f;
    static DeviceToDocument Of(const CZM_TalvoCutter& cutter)
    {
        // The map is affine, so three points determine it: the image of the origin gives the
        // shift, and the images of one inch along each axis give the scale, turn or mirror.
        const CZM_PointD o = cutter.ToDevicePoint({0, 0});
        const CZM_PointD x = cutter.ToDevicePoint({kInch, 0});
        const CZM_PointD y = cutter.ToDevicePoint({0, kInch});
        const double A = (x.x - o.x) / kInch, B = (x.y - o.y) / kInch;
        const double C = (y.x - o.x) / kInch, D = (y.y - o.y) / kInch;
        // Nonzero as long as the two axes do not map onto one line. It is negative when the map
        // mirrors, which the inverse handles like any other case.
        const double det = A * D - B * C;
        DeviceToDocument inverse {D / det, -B / det, -C / det, A / det, 0, 0};
        // Chosen so that the image of the origin goes back to (0, 0). If an inch were 1000 steps
        // on both axes and the origin landed on (200, 0), a would be 0.096 and e -19.2, and step
        // 1200 would return 115.2 - 19.2 = 96 units, one inch.
        inverse.e = -(inverse.a * o.x + inverse.c * o.y);
        inverse.f = -(inverse.b * o.x + inverse.d * o.y);
        return inverse;
    }
    CZM_PointD operator()(CZM_PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

/// The preview as painted while the settings dialog was open.
struct Painted {
    // Outlives the dialog, because its DocumentToView is needed later to place the cut strokes on
    // the painted image.
    std::unique_ptr<CZM_TalvoControlCutPreview> preview;
    // Kept beside the preview, which receives only a raw pointer to it.
    std::unique_ptr<CZM_TalvoControlCutPreviewData> data;
    // One flag per pixel, row by row: pixel (x, y) is at y * width + x.
    std::vector<bool> red;
    int width = 0;
    int height = 0;
    // Empty until PaintPreview has reached its last step.
    std::optional<DeviceToDocument> back;

    // A pixel outside the image counts as not red, so callers may probe across the edges.
    bool IsRed(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && red[static_cast<std::size_t>(y * width + x)];
    }
    // Searches a square of 2 * radius + 1 pixels a side around the point; radius 2 looks at 25
    // pixels.
    bool RedNear(CZM_PointD p, int radius) const
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (IsRed(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy))
                    return true;
        return false;
    }
    CZM_Bounds RedBox() const
    {
        // Starts inside out, so the first red pixel sets all four sides. Without any red the box
        // stays at 1e9 and -1e9 and cannot match a real cut.
        CZM_Bounds box {1e9, 1e9, -1e9, -1e9};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (IsRed(x, y))
                    box.Grow({double(x), double(y)});
        return box;
    }
};

// Paints the whole job when subJob is null, otherwise that sub-job alone, and reduces the image to
// red flags. It has to run from a host callback, while the flow has its job and device ready.
void PaintPreview(Painted& out, CZM_TalvoDocument& document, CZM_TalvoCutUI& flow,
                  const CZM_TalvoCutSubJob* subJob)
{
    out.data = std::make_unique<CZM_TalvoControlCutPreviewData>();
    if (subJob != nullptr)
        FillCutPreviewData(*out.data, flow.GetCutJob(), *subJob, flow.GetDevice());
    else
        FillCutPreviewData(*out.data, flow.GetCutJob(), flow.GetDevice());
    out.preview = std::make_unique<CZM_TalvoControlCutPreview>(document, flow.GetCutter());
    auto* widget = new QWidget;
    widget->resize(700, 700);
    ASSERT_TRUE(out.preview->BindOwned(widget));
    ASSERT_TRUE(out.preview->OnAttach());
    out.preview->SetPreviewData(out.data.get(), false);
    out.preview->Paint(CZM_TalvoControlCutPreview::kKeepZoom);
    CZM_DrawContext& surface = const_cast<CZM_DrawContext&>(out.preview->GetSurface());
    // Finishes pending drawing before the pixels are read.
    surface.Flush();
    out.width = surface.GetPixelWidth();
    out.height = surface.GetPixelHeight();
    out.red.assign(static_cast<std::size_t>(out.width * out.height), false);
    const std::span<std::uint8_t> pixels = surface.GetPixels();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Rows are GetStride() bytes apart, which need not equal four times the width.
            const std::uint8_t* p = pixels.data() + y * surface.GetStride() + 4 * x;  // B, G, R, unused
            // Red must be fairly bright and clearly stronger than both other channels. Pure red
            // (255 against 0) and a faded red such as 255, 200, 200 pass, with a lead of 55; white
            // and greys have no lead and fail. The subtraction is done in int, so it may go
            // negative without wrapping.
            out.red[static_cast<std::size_t>(y * out.width + x)]
                = p[2] > 110 && p[2] - std::max(p[1], p[0]) > 35;
        }
    }
    // Sampled while the dialog is open, so it describes the same cutter state as the image.
    out.back = DeviceToDocument::Of(*flow.GetCutter());
}

// One parameter set of the test below. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct Case {
    const char* name;
    CZM_MatOrientation orientation;
    CZM_TalvoCutterSettings::CUTMODE_TYPE mode;
    bool mirrorVertically;
    bool mirrorHorizontally;
    int columns;
    int rows;
};

using CutTruthFixture = marlo::test::CutFlowFixture;

// Adds the parameter to the shared fixture. The tests without parameters use the alias above,
// because GoogleTest does not let TEST_F and TEST_P share a suite.
class CutPreviewTruthTest : public marlo::test::CutFlowFixture,
                            public ::testing::WithParamInterface<Case> { };

/// Every cut stroke lies on red (the machine's faded parts over it leave it reddish), and the red
/// spans exactly what is cut.
void ExpectPreviewShowsTheBytes(const Painted& painted, const std::vector<Stroke>& strokes)
{
    // Without strokes the loops below would run zero times and find no point missed.
    ASSERT_FALSE(strokes.empty());
    CZM_Bounds cut {1e9, 1e9, -1e9, -1e9};
    int missed = 0;
    int samples = 0;
    for (const Stroke& stroke : strokes) {
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
            // Goes from device steps to document units and on to preview pixels, so bytes and
            // image are compared in one coordinate system.
            const CZM_PointD a = painted.preview->DocumentToView((*painted.back)(stroke[i]));
            const CZM_PointD b = painted.preview->DocumentToView((*painted.back)(stroke[i + 1]));
            // Takes about one sample per pixel: a segment of 30 by 40 pixels is 50 long and gets
            // 51 samples. The minimum of 1 prevents a division by zero for a segment shorter than
            // a pixel.
            const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)));
            for (int k = 0; k <= n; ++k) {
                const CZM_PointD p {a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
                cut.Grow(p);
                ++samples;
                // Two pixels of slack absorb rounding and the soft edges of drawn lines.
                if (!painted.RedNear(p, 2))
                    ++missed;
            }
        }
    }
    EXPECT_EQ(missed, 0) << "of " << samples << " points along the cut";
    // The samples show that each cut is painted; the boxes show that no red reaches beyond the
    // cut. Only the extents are compared, so the red fill inside an outline does no harm.
    const CZM_Bounds red = painted.RedBox();
    EXPECT_NEAR(red.left, cut.left, 3.0);
    EXPECT_NEAR(red.top, cut.top, 3.0);
    EXPECT_NEAR(red.right, cut.right, 3.0);
    EXPECT_NEAR(red.bottom, cut.bottom, 3.0);
}

TEST_P(CutPreviewTruthTest, WhatThePreviewPaintsIsWhatTheBytesCut)
{
    const Case& c = GetParam();
    document.SetMatOrientation(c.orientation, false);
    cutter.GetSettings()->cutMode = c.mode;
    // A right triangle, so that any mirror or turn shows, with room for the copies on either side.
    auto triangle = marlo::test::MakePolygon(
        {{6.0 * kInch, 5.0 * kInch}, {8.0 * kInch, 5.0 * kInch}, {6.0 * kInch, 6.0 * kInch}});
    // Fill and outline both have to be red, since the comparison recognises the design by that
    // colour alone.
    triangle->SetFillType(CZM_FillType::Color);
    triangle->SetFillColor(kRed);
    triangle->SetStrokeColor(kRed);
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));

    // Filled inside the callback but compared after the cut, so it has to live outside the lambda.
    Painted painted;
    host.SetDuringDialog([&](CZM_TalvoCutUI& running) {
        CZM_TalvoCutJob& job = running.GetCutJob();
        job.SetViewFlag1(c.mirrorVertically);
        job.SetViewFlag2(c.mirrorHorizontally);
        // A single copy leaves the copies setting untouched, so those cases test the plain cut.
        if (c.columns * c.rows > 1) {
            job.SetCopiesEnabled(true);
            EXPECT_TRUE(job.SetColumns(c.columns));
            EXPECT_TRUE(job.SetRows(c.rows));
            // The two gaps differ, so exchanging them would move the copies and show up.
            EXPECT_TRUE(job.SetCopyGapA(0.5));
            EXPECT_TRUE(job.SetCopyGapB(0.25));
        }
        PaintPreview(painted, document, running, nullptr);
    });
    // The callback paints first and the file is written afterwards, so the preview cannot have
    // been drawn from the finished output.
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    // Proves that the callback ran and reached the painting.
    ASSERT_TRUE(painted.preview);
    ExpectPreviewShowsTheBytes(painted, ReadStrokes(ReadFileBytes(host.GetFile())));
}

using Mode = CZM_TalvoCutterSettings::CUTMODE_TYPE;
constexpr auto kVertical = CZM_MatOrientation::Vertical;
constexpr auto kHorizontal = CZM_MatOrientation::Horizontal;

// Most cases change one setting from the plain cut or add a turned mat to it;
// "MirroredCopiesAtTheOrigin" combines mirror, copies, origin mode and a turned mat. The generator
// at the end replaces GoogleTest's running numbers with the case names.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CutPreviewTruthTest,
    ::testing::Values(Case {"AsDrawn", kVertical, Mode::Wysiwyg, false, false, 1, 1},
                      Case {"AsDrawnTurnedMat", kHorizontal, Mode::Wysiwyg, false, false, 1, 1},
                      Case {"MirroredAcross", kVertical, Mode::Wysiwyg, false, true, 1, 1},
                      Case {"MirroredDown", kVertical, Mode::Wysiwyg, true, false, 1, 1},
                      Case {"MirroredTurnedMat", kHorizontal, Mode::Wysiwyg, false, true, 1, 1},
                      Case {"ThreeCopies", kVertical, Mode::Wysiwyg, false, false, 3, 1},
                      Case {"ThreeCopiesTurnedMat", kHorizontal, Mode::Wysiwyg, false, false, 1, 3},
                      Case {"AtTheOrigin", kVertical, Mode::Origin, false, false, 1, 1},
                      Case {"MirroredCopiesAtTheOrigin", kHorizontal, Mode::Origin, true, false, 2, 2},
                      Case {"Centred", kVertical, Mode::Center, false, false, 1, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(CutTruthFixture, EachMirrorFlipsTheCutTheWayThePageShowsIt)
{
    // The right angle of this triangle sits at its top-left corner, (6, 5) inches.
    auto triangle = marlo::test::MakePolygon(
        {{6.0 * kInch, 5.0 * kInch}, {8.0 * kInch, 5.0 * kInch}, {6.0 * kInch, 6.0 * kInch}});
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));
    // Both mirrors keep the triangle's box, x from 6 to 8 and y from 5 to 6. Left to right maps x
    // to 14 - x, so (6, 5) goes to (8, 5) and nothing lands on (6, 6). Top to bottom maps y to 11
    // - y, so (6, 5) goes to (6, 6) and (8, 5) is left empty.
    struct Mirror {
        bool vertical;  // top to bottom on the page
        bool horizontal;  // left to right on the page
        CZM_PointD corner;  // where the right angle lands, inches
        CZM_PointD empty;  // the corner of the box that no longer holds a point
    };
    for (const Mirror m : {Mirror {false, true, {8, 5}, {6, 6}}, Mirror {true, false, {6, 6}, {8, 5}}}) {
        host.SetDuringDialog([m](CZM_TalvoCutUI& running) {
            // Both flags are set on every pass, so the mirror of the first pass cannot carry over
            // into the second.
            running.GetCutJob().SetViewFlag1(m.vertical);
            running.GetCutJob().SetViewFlag2(m.horizontal);
        });
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        const DeviceToDocument back = DeviceToDocument::Of(cutter);
        const std::vector<Stroke> strokes = ReadStrokes(ReadFileBytes(host.GetFile()));
        // The triangle is one closed outline, and only strokes[0] is examined below.
        ASSERT_EQ(strokes.size(), 1u);
        std::vector<CZM_PointD> corners;
        for (const CZM_PointD& p : strokes[0]) {
            const CZM_PointD q = back(p);
            corners.push_back({std::round(q.x / kInch * 100) / 100, std::round(q.y / kInch * 100) / 100});
        }
        const auto has = [&](CZM_PointD p) {
            return std::any_of(corners.begin(), corners.end(), [p](CZM_PointD c) {
                return std::abs(c.x - p.x) < 0.02 && std::abs(c.y - p.y) < 0.02;
            });
        };
        // Checking the empty corner as well tells a mirror from an unchanged cut: the unmirrored
        // triangle has a point on that corner.
        EXPECT_TRUE(has(m.corner)) << "mirror " << (m.horizontal ? "left to right" : "top to bottom");
        EXPECT_FALSE(has(m.empty)) << "mirror " << (m.horizontal ? "left to right" : "top to bottom");
    }
}

TEST_F(CutTruthFixture, CopiesOfADesignCutWhereItLiesFollowItOntoTheMat)
{
    // A one-inch square in the mat's top-left corner, repeated two by two: every copy must land
    // on the mat, to the right of it and below it, whichever way the mat is turned. Columns run
    // across the cutter (the page's width on an upright mat, its height on a turned one).
    struct Turn {
        CZM_MatOrientation orientation;
        std::vector<CZM_PointD> corners;  // each copy's top-left corner on the page, inches
    };
    // The square is one inch wide, so columns step by 1 + 0.5 = 1.5 inches and rows by 1 + 0.25 =
    // 1.25. On the upright mat the columns advance x (0.5, 2.0) and the rows y (0.5, 1.75); on the
    // turned mat the columns advance y and the rows x.
    const Turn turns[] = {
        {CZM_MatOrientation::Vertical, {{0.5, 0.5}, {2.0, 0.5}, {0.5, 1.75}, {2.0, 1.75}}},
        {CZM_MatOrientation::Horizontal, {{0.5, 0.5}, {0.5, 2.0}, {1.75, 0.5}, {1.75, 2.0}}},
    };
    auto square = marlo::test::MakePolygon({{0.5 * kInch, 0.5 * kInch},
                                            {1.5 * kInch, 0.5 * kInch},
                                            {1.5 * kInch, 1.5 * kInch},
                                            {0.5 * kInch, 1.5 * kInch}});
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    // Installed once; the host runs it again for each cut, so both orientations get the same
    // copies.
    host.SetDuringDialog([](CZM_TalvoCutUI& running) {
        CZM_TalvoCutJob& job = running.GetCutJob();
        job.SetCopiesEnabled(true);
        EXPECT_TRUE(job.SetColumns(2));
        EXPECT_TRUE(job.SetRows(2));
        EXPECT_TRUE(job.SetCopyGapA(0.5));
        EXPECT_TRUE(job.SetCopyGapB(0.25));
    });
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.orientation == CZM_MatOrientation::Vertical ? "upright mat" : "turned mat");
        document.SetMatOrientation(turn.orientation, false);
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        // Sampled again on each pass, so the map of one orientation is not used to read the cut of
        // the other.
        const DeviceToDocument back = DeviceToDocument::Of(cutter);
        const CZM_SizePair<double> mat = document.GetMatSizeOrientedInches();
        std::vector<CZM_PointD> corners;
        for (const Stroke& stroke : ReadStrokes(ReadFileBytes(host.GetFile()))) {
            CZM_Bounds box {1e9, 1e9, -1e9, -1e9};
            for (const CZM_PointD& p : stroke) {
                const CZM_PointD q = back(p);
                box.Grow({q.x / kInch, q.y / kInch});
            }
            // The upper limits come from the oriented mat size, so width and height match the way
            // the mat currently lies. A hundredth of an inch allows for whole device steps.
            EXPECT_TRUE(box.left > -0.01 && box.top > -0.01 && box.right < mat.first + 0.01
                        && box.bottom < mat.second + 0.01)
                << "a copy is cut at " << box.left << ", " << box.top << " in, off the mat";
            // Rounding to hundredths comes before the sort: left edges of 0.4999 and 0.5001 both
            // become 0.5, so noise cannot change the order of two copies in one column.
            corners.push_back({std::round(box.left * 100) / 100, std::round(box.top * 100) / 100});
        }
        // Sorts by x and then y, because the order in which the copies are cut is not under test.
        const auto order = [](CZM_PointD a, CZM_PointD b) {
            return std::pair {a.x, a.y} < std::pair {b.x, b.y};
        };
        std::vector<CZM_PointD> expected = turn.corners;
        std::sort(corners.begin(), corners.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(corners.size(), expected.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(corners[i].x, expected[i].x, 0.02) << i;
            EXPECT_NEAR(corners[i].y, expected[i].y, 0.02) << i;
        }
    }
}

TEST_F(CutTruthFixture, CopiesCutOneJobPerColourKeepEachCopysColoursInRegister)
{
    // A two-colour sticker: a red label and a darker red dot beside it (both red to the preview's
    // test), repeated two by two, one job per colour. Each colour's copies must step by the whole
    // sticker, as the cut preview shows them and each colour's own window shows its copies.
    constexpr std::uint32_t kDarkRed = 0x0000C0;
    // Adds one filled rectangle, given in inches, to the current page.
    const auto add = [&](double left, double top, double right, double bottom, std::uint32_t colour) {
        auto rect = marlo::test::MakePolygon({{left * kInch, top * kInch},
                                              {right * kInch, top * kInch},
                                              {right * kInch, bottom * kInch},
                                              {left * kInch, bottom * kInch}});
        rect->SetFillType(CZM_FillType::Color);
        rect->SetFillColor(colour);
        ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
    };
    // The whole sticker runs from 0.5 to 3.5 inches, 3 wide and 1 high, so its copies step by 3.5
    // across and 1.25 down. Stepping each colour by its own width would move the label by 2.5 and
    // the dot by 1, and the second label would lose its dot.
    add(0.5, 0.5, 2.5, 1.5, kRed);
    add(3.0, 0.5, 3.5, 1.0, kDarkRed);
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    Painted painted;
    Painted paintedLabel;  // the label's job as its window shows it
    Painted paintedDot;
    host.SetDuringDialog([&](CZM_TalvoCutUI& running) {
        CZM_TalvoCutJob& job = running.GetCutJob();
        // The sub-jobs are made before the copies are set, and both must be in place before
        // anything is painted.
        ASSERT_TRUE(job.MakeColorSubJobs(CZM_ColorJobMode::OnePerColor));
        ASSERT_EQ(job.GetSubJobCount(), 2);
        job.SetCopiesEnabled(true);
        EXPECT_TRUE(job.SetColumns(2));
        EXPECT_TRUE(job.SetRows(2));
        EXPECT_TRUE(job.SetCopyGapA(0.5));
        EXPECT_TRUE(job.SetCopyGapB(0.25));
        // An empty result means that all the copies fit on the media, so none should be missing
        // from the output.
        EXPECT_EQ(CopiesPastTheMedia(job), std::nullopt);
        PaintPreview(painted, document, running, nullptr);
        for (int i = 0; i < 2; ++i) {
            const CZM_TalvoCutSubJob& colour = *job.GetSubJob(i);
            CZM_Bounds own;
            ASSERT_TRUE(colour.GetObjectBounds(own));
            // The label is 2 inches wide and the dot half an inch, so the width tells them apart
            // whatever order the sub-jobs come in.
            PaintPreview(own.Width() > kInch ? paintedLabel : paintedDot, document, running, &colour);
        }
    });
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    ASSERT_TRUE(painted.preview);
    const std::vector<Stroke> strokes = ReadStrokes(ReadFileBytes(host.GetFile()));
    // Both colours pass the red test, so the job's preview is compared with the strokes of both
    // together.
    ExpectPreviewShowsTheBytes(painted, strokes);

    // Each copy of the label has its dot 2.5 inches to its right, and the copies stay on the mat.
    const DeviceToDocument back = DeviceToDocument::Of(cutter);
    std::vector<CZM_PointD> labels;
    std::vector<CZM_PointD> dots;
    std::vector<Stroke> labelStrokes;
    std::vector<Stroke> dotStrokes;
    for (const Stroke& stroke : strokes) {
        CZM_Bounds box {1e9, 1e9, -1e9, -1e9};
        for (const CZM_PointD& p : stroke) {
            const CZM_PointD q = back(p);
            box.Grow({q.x / kInch, q.y / kInch});
        }
        // The same width rule as in the callback sorts the strokes below: wider than an inch is a
        // label, anything else a dot.
        EXPECT_LT(box.right, 12.01);
        EXPECT_LT(box.bottom, 12.01);
        (box.Width() > 1.0 ? labels : dots).push_back({box.left, box.top});
        (box.Width() > 1.0 ? labelStrokes : dotStrokes).push_back(stroke);
    }
    ASSERT_TRUE(paintedLabel.preview && paintedDot.preview);
    // Each colour's own window is held against its own strokes only, so a copy of the other colour
    // painted there would fail the comparison.
    ExpectPreviewShowsTheBytes(paintedLabel, labelStrokes);
    ExpectPreviewShowsTheBytes(paintedDot, dotStrokes);
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(dots.size(), 4u);
    for (const CZM_PointD& label : labels) {
        const bool inRegister = std::any_of(dots.begin(), dots.end(), [&](CZM_PointD dot) {
            // The dot starts at 3.0 and the label at 0.5, which gives the distance of 2.5 inches;
            // their top edges are level.
            return std::abs(dot.x - label.x - 2.5) < 0.02 && std::abs(dot.y - label.y) < 0.02;
        });
        EXPECT_TRUE(inRegister) << "the label cut at " << label.x << ", " << label.y
                                << " in has no dot beside it";
    }
}

TEST_F(CutTruthFixture, ACutOfTheSelectionWeldsNoShapeLeftOutOfIt)
{
    // Two welded squares that overlap, from (1, 1) and (2, 2) inches, two inches a side.
    CZM_TalvoObject* squares[2] = {};
    // The squares cover 1 to 3 and 2 to 4 inches on both axes and overlap between 2 and 3. Welded
    // together their box runs from 1 to 4, so a weld with the unselected square shows in the box
    // of the cut.
    for (int i = 0; i < 2; ++i) {
        const double at = (1.0 + i) * kInch;
        const double end = at + 2.0 * kInch;
        auto square = marlo::test::MakePolygon({{at, at}, {end, at}, {end, end}, {at, end}});
        square->SetWeld(true);
        // The raw pointer is taken before the page receives the object, so that the selection can
        // be changed for each case.
        squares[i] = square.get();
        ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    }
    struct Case {
        int selected;  // the square selected; -1: none, and everything is cut
        bool chosenBefore;  // the cut window opened on the selection only, or it was ticked there
        CZM_Bounds cut;  // inches: the one outline cut
    };
    const Case cases[] = {
        {-1, false, {1, 1, 4, 4}},  // both squares, welded into one outline
        {0, true, {1, 1, 3, 3}},   {1, true, {2, 2, 4, 4}},
        {0, false, {1, 1, 3, 3}},  {1, false, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "square " << c.selected << (c.chosenBefore ? ", chosen before" : ""));
        // With -1 neither index matches, so both squares end up unselected.
        for (int i = 0; i < 2; ++i)
            squares[i]->SetSelected(i == c.selected, false);
        const bool selectedOnly = c.selected >= 0;
        // Set before the cut, this covers a window that opens on the selection already; otherwise
        // only the callback below turns it on, as a user would while the window is open.
        cutter.GetSettings()->cutSelectionOnly = selectedOnly && c.chosenBefore;
        host.SetDuringDialog([selectedOnly](CZM_TalvoCutUI& running) {
            (void)running.GetCutJob().SetSelectedOnly(selectedOnly);
        });
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        const DeviceToDocument back = DeviceToDocument::Of(cutter);
        const std::vector<Stroke> strokes = ReadStrokes(ReadFileBytes(host.GetFile()));
        // One stroke is expected in each case: the selected square alone or the single welded
        // outline. Two unwelded squares would give two.
        ASSERT_EQ(strokes.size(), 1u);
        CZM_Bounds box {1e9, 1e9, -1e9, -1e9};
        for (const CZM_PointD& p : strokes[0]) {
            const CZM_PointD q = back(p);
            box.Grow({q.x / kInch, q.y / kInch});
        }
        EXPECT_NEAR(box.left, c.cut.left, 0.02);
        EXPECT_NEAR(box.top, c.cut.top, 0.02);
        EXPECT_NEAR(box.right, c.cut.right, 0.02);
        EXPECT_NEAR(box.bottom, c.cut.bottom, 0.02);
    }
    // The fixture's TearDown resets the cut mode and the output placement but not this flag, so
    // the test puts it back itself.
    cutter.GetSettings()->cutSelectionOnly = false;
}

TEST_F(CutTruthFixture, EachTileOfATwoByTwoGridShowsTheCutOfThatTile)
{
    // A triangle across the four tiles' meeting point, so that each tile cuts a different piece.
    auto triangle = marlo::test::MakePolygon(
        {{2.0 * kInch, 2.0 * kInch}, {6.0 * kInch, 2.0 * kInch}, {2.0 * kInch, 5.0 * kInch}});
    // The slanted side passes x = 4 at y = 3.5, just beyond the point (4, 3) where the tiles meet.
    // The fourth tile therefore still gets a small piece, with corners at (4, 3), (4.67, 3) and
    // (4, 3.5).
    triangle->SetFillType(CZM_FillType::Color);
    triangle->SetFillColor(kRed);
    triangle->SetStrokeColor(kRed);
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));
    const int k = static_cast<int>(kInch);
    flow.SetTiles({{{0, 0, 4 * k, 3 * k}, true},
                   {{4 * k, 0, 8 * k, 3 * k}, true},
                   {{0, 3 * k, 4 * k, 6 * k}, true},
                   {{4 * k, 3 * k, 8 * k, 6 * k}, true}});
    std::vector<std::unique_ptr<Painted>> tiles;
    // Runs once per tile before that tile is sent, so each image is taken from the sub-job about
    // to be cut. The images are kept until the files can be read.
    host.SetBeforeSubJob([&](const CZM_TalvoCutSubJob& subJob) {
        tiles.push_back(std::make_unique<Painted>());
        PaintPreview(*tiles.back(), document, flow, &subJob);
    });
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    // One file of output per tile, in the same order.
    std::vector<std::string> pages;
    for (int n = 1; n <= 4; ++n) {
        const std::string bytes = ReadFileBytes(TileFile(host.GetFile(), n));
        // Only the part before the page end is read as strokes. Output without that mark adds no
        // page, and the count below then fails.
        if (const std::size_t end = bytes.find("!PG;"); end != std::string::npos)
            pages.push_back(bytes.substr(0, end));
    }
    ASSERT_EQ(tiles.size(), 4u);
    ASSERT_EQ(pages.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Images and files are paired by index, which works because both follow the cutting order.
        ExpectPreviewShowsTheBytes(*tiles[i], ReadStrokes(pages[i]));
    }
}

TEST_F(CutTruthFixture, TheTilesCutsJoinUpToTheDesignAndNoneLeavesItsTile)
{
    ASSERT_TRUE(marlo::test::HasProgram("python3"));
    auto triangle = marlo::test::MakePolygon(
        {{2.0 * kInch, 2.0 * kInch}, {6.0 * kInch, 2.0 * kInch}, {2.0 * kInch, 5.0 * kInch}});
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));
    // A two by two grid whose columns overlap by a quarter inch, one tile switched off.
    const int k = static_cast<int>(kInch);
    // The overlap lets neighbouring tiles cut a strip twice, and the inactive tile leaves a gap,
    // so the expected result is the design inside the active tiles, not the whole design.
    CZM_TalvoTilingData tiling;
    for (const CZM_TileRectI& rect :
         {CZM_TileRectI {0, 0, 4 * k, 3 * k}, CZM_TileRectI {4 * k, 0, 8 * k, 3 * k},
          CZM_TileRectI {0, 3 * k, 4 * k, 6 * k}, CZM_TileRectI {4 * k, 3 * k, 8 * k, 6 * k}})
        tiling.AddTile(rect);
    tiling.SetColumnOverlapOn(true);
    tiling.SetColumnOverlap(0.25);
    // Index 3 is the lower right tile.
    tiling.GetTile(3)->active = false;
    flow.SetTiles(CutTilesOf(tiling));
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));

    const DeviceToDocument back = DeviceToDocument::Of(cutter);
    // Each tile is cut from the corner of the cut area: its strokes go back by its own corner.
    const double originX = document.GetCutAreaLeft() * kInch;
    const double originY = document.GetCutAreaTop() * kInch;
    std::string pages;
    std::string tiles;
    for (int tile : {0, 1, 2}) {
        const std::string bytes = ReadFileBytes(TileFile(host.GetFile(), tile + 1));
        const std::size_t end = bytes.find("!PG;");
        ASSERT_NE(end, std::string::npos) << "one file per active tile";
        // The overlap rectangle is used instead of the plain tile, because a tile may cut into the
        // strip it shares with its neighbour.
        const CZM_TileRectI r = tiling.GetTile(tile)->GetOverlapRect();
        std::ostringstream page;
        for (const Stroke& stroke : ReadStrokes(bytes.substr(0, end))) {
            for (const CZM_PointD& step : stroke) {
                const CZM_PointD p = back(step);
                // A tile's corner is cut at the corner of the cut area, so subtracting that corner
                // and adding the tile's own puts the point back on the page: a point cut at x =
                // originX returns to r.left.
                page << p.x + r.left - originX << ',' << p.y + r.top - originY << ' ';
            }
            page << ';';
        }
        // Points are separated by spaces, strokes by ';' and tiles by '|'. Pieces and rectangles
        // are written in the same tile order, which lets the script pair them.
        pages += page.str() + '|';
        tiles += std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) + ','
            + std::to_string(r.bottom) + '|';
    }
    // The files are numbered over the three active tiles, so a fourth would mean that the inactive
    // one was cut.
    EXPECT_FALSE(std::filesystem::exists(TileFile(host.GetFile(), 4))) << "the inactive tile is not cut";

    // The script measures the area each piece has outside its tile, grown by one unit, and then
    // the area by which the union of the pieces differs from the design clipped to the active
    // tiles. The union counts a doubly cut strip once. The design repeats the triangle in document
    // units, 96 to the inch: 2, 5 and 6 inches are 192, 480 and 576.
    const std::vector<std::string> argv {
        "/usr/bin/python3", "-c",
        "import sys\nfrom shapely.geometry import Polygon, box\nfrom shapely.ops import unary_union\n"
        "design = Polygon([(192, 192), (576, 192), (192, 480)])\n"
        "outside, parts, areas = 0.0, [], []\n"
        "for page, tile in zip(sys.argv[1].split('|'), sys.argv[2].split('|')):\n"
        "    if not tile: continue\n"
        "    areas.append(box(*map(float, tile.split(','))))\n"
        "    area = areas[-1].buffer(1.0)\n"
        "    for s in page.split(';'):\n"
        "        points = [tuple(map(float, p.split(','))) for p in s.split()]\n"
        "        if len(points) < 3: continue\n"
        "        piece = Polygon(points).buffer(0)\n"
        "        outside += piece.difference(area).area\n"
        "        parts.append(piece)\n"
        "expected = design.intersection(unary_union(areas))\n"
        "print(repr(outside), repr(unary_union(parts).symmetric_difference(expected).area), "
        "repr(expected.area))\n",
        pages, tiles};
    std::string output;
    ASSERT_EQ(marlo::test::RunProgram(argv, &output), 0) << output;
    std::istringstream in(output);
    double outside = -1;
    double mismatch = -1;
    // Starts at 0 so that output that cannot be read fails the area check below, even though the
    // other two starting values would pass theirs.
    double area = 0;
    in >> outside >> mismatch >> area;
    EXPECT_LT(outside, 1.0) << "a tile cut outside its overlap rectangle";
    EXPECT_GT(area, 10000.0);
    // The whole triangle covers 384 * 288 / 2 = 55296 square units, so a thousandth allows a
    // mismatch of at most about 55.
    EXPECT_LT(mismatch, area * 1e-3) << "the tiles' cuts do not join up to the design";
}

TEST_F(CutTruthFixture, TheColourJobWindowPreviewsItsSubJobAlone)
{
    // Six inches wide across two tiles that meet at 4 inches: the left tile gets 1 to 4 and the
    // right one 4 to 7, three inches each.
    auto wide = marlo::test::MakeRect(1.0 * kInch, 1.0 * kInch, 7.0 * kInch, 2.0 * kInch);
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(wide), CZM_LayerFlags::None, nullptr));
    const int k = static_cast<int>(kInch);
    flow.SetTiles({{{0, 0, 4 * k, 3 * k}, true}, {{4 * k, 0, 8 * k, 3 * k}, true}});
    std::vector<CZM_Bounds> shown;
    host.SetBeforeSubJob([&](const CZM_TalvoCutSubJob& subJob) {
        // `shown` grows by one with each window, so its size plus one is the number of the current
        // job, out of two.
        CZM_TalvoCutColorJobDialog dialog(subJob, static_cast<int>(shown.size()) + 1, 2, &flow);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            ASSERT_NE(dialog.GetPreview(), nullptr);
            EXPECT_FALSE(dialog.GetPreview()->IsUnbound());
            const CZM_ObjectList& objects = dialog.GetPreviewData()->GetObjects();
            // A single object shows that the window holds only this tile's piece and not the other
            // tile's.
            ASSERT_EQ(objects.size(), 1u) << "the sub-job's own piece";
            double left = 0, right = 0, top = 0, bottom = 0;
            objects[0]->GetBoundsRaw(left, right, top, bottom);
            // The bounds are copied while the dialog exists, because its preview data goes away
            // with it.
            shown.push_back({left, top, right, bottom});
            // Closes the window with the Cut result, which the check after Run expects.
            d.Click(CZM_TalvoCutColorJobDialog::kCut);
        });
        EXPECT_EQ(dialog.Run(nullptr), CZM_ColorJobResult::Cut);
    });
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    // One window per tile; the checks below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0].left, 1.0 * kInch, 1.0);
    EXPECT_NEAR(shown[0].right, 4.0 * kInch, 1.0) << "the left tile's piece ends at its edge";
    // The right tile's piece is cut from the corner of the cut area, as the tile's corner.
    const double originX = document.GetCutAreaLeft() * kInch;
    EXPECT_NEAR(shown[1].left, originX, 1.0);
    EXPECT_NEAR(shown[1].right, originX + 3.0 * kInch, 1.0);
}

}  // namespace
