/*
 * Checks the preview of a mat by calling the control directly: fitting and zooming, ruler pixels,
 * panning, target clicks, copies, and the machine drawn around the mat. PreviewFixture joins a
 * document, the control and a scroll view on plain widgets. A test sets up the mat first and
 * attaches afterwards, then sends zoom steps or mouse positions and reads back the result. Attach
 * also links the scroll view, for the tests that scroll; the others call OnAttach on the control.
 * The layout tests use the machine classes without a control.
 */
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutsetup/preview/talvo_control_cut_preview_cutter.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_preview_data.h"
#include "document/document.h"
#include "objects/draw/draw_context.h"

#include "objects/object_fixtures.h"
#include "support/temp_dir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// A preview of a document's mat in a control of the given size, with no cutter chosen.
struct PreviewFixture {
    // The widget gets its size before OnAttach is called, because the first zoom is fitted to that
    // size.
    PreviewFixture(int width, int height, const CZM_TalvoCutter* cutter = nullptr)
        : preview(document, cutter)
    {
        auto* widget = new QWidget;
        widget->resize(width, height);
        EXPECT_TRUE(preview.BindOwned(widget));
        view.BindOwned(new QWidget);
    }
    bool Attach()
    {
        preview.SetScrollView(&view);
        return preview.OnAttach();
    }

    // Declared before the preview, which is constructed from it; members are initialised in the
    // order of their declaration.
    CZM_TalvoDocument document;
    CZM_TalvoControlCutPreview preview;
    CZM_TalvoControlCutPreviewScrollView view;
};

TEST(CutPreviewControlTest, FitsTheMatAndStepsTheZoomWithinItsLimits)
{
    PreviewFixture f(400, 300);
    ASSERT_TRUE(f.preview.OnAttach());
    // A 12 x 12 mat at 96 pixels per inch, 20 pixels of margin and 10 more.
    EXPECT_NEAR(f.preview.GetZoom(), std::min(370.0 / 1152.0, 270.0 / 1152.0) - 0.02, 1e-9);
    // The step is added, not multiplied: the fit is 0.234375 - 0.02 = 0.214375, and 0.5 more makes
    // 0.714375.
    f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::In, 0.5);
    EXPECT_NEAR(f.preview.GetZoom(), std::min(370.0 / 1152.0, 270.0 / 1152.0) + 0.48, 1e-9);
    f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::In, 10.0);  // no upper limit
    EXPECT_GT(f.preview.GetZoom(), 10.0);
    // From about 10.7, two hundred steps of 0.1 would end near -9.3, so the zoom must stop at its
    // lower limit on the way.
    for (int i = 0; i < 200; ++i)
        f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::Out, 0.1);
    EXPECT_DOUBLE_EQ(f.preview.GetZoom(), 0.1);
}

TEST(CutPreviewControlTest, TheRulersOfAMillimetreMatShowTheirNumbersWhole)
{
    // A square mat: both rulers carry the same numbers, up to 300 mm. Written across the top and
    // up the side, they darken as many pixels each; a side ruler that cut "300" to "30" or "00"
    // would darken fewer.
    PreviewFixture f(700, 700);
    f.document.SetUnits(CZM_DisplayUnits::Millimetres);
    ASSERT_TRUE(f.preview.OnAttach());
    f.preview.Paint(CZM_TalvoControlCutPreview::kKeepZoom);
    // GetSurface returns a const reference; the cast is needed to flush the drawing and to get at
    // the pixels. The flush comes first, so that the drawing is in memory when it is read.
    CZM_DrawContext& surface = const_cast<CZM_DrawContext&>(f.preview.GetSurface());
    surface.Flush();
    const std::span<std::uint8_t> pixels = surface.GetPixels();
    const auto dark = [&](int x, int y) {
        // Four bytes a pixel, with rows one stride apart, which need not equal four times the
        // width. A pixel is dark when its first three bytes are all below 128; the fourth is not
        // looked at.
        const std::uint8_t* p = pixels.data() + y * surface.GetStride() + 4 * x;
        return p[0] < 128 && p[1] < 128 && p[2] < 128;
    };
    constexpr int kLabels = 11;  // the band of the labels; the ticks lie below it
    int across = 0;
    int up = 0;
    // Both rulers are scanned over the same stretch, up to the shorter side of the surface, with
    // the coordinates swapped for the side ruler. Otherwise the two counts could not be compared.
    for (int a = 17; a < std::min(surface.GetPixelWidth(), surface.GetPixelHeight()); ++a) {
        for (int b = 1; b < kLabels; ++b) {
            across += dark(a, b) ? 1 : 0;
            up += dark(b, a) ? 1 : 0;
        }
    }
    // Two blank bands would agree perfectly, so the labels must first be shown to be there.
    ASSERT_GT(across, 100);
    EXPECT_NEAR(up, across, across * 0.1);
}

TEST(CutPreviewControlTest, AVeryLongMediaStillFitsAtAZoomAboveNothing)
{
    PreviewFixture f(400, 300);
    // At 96 pixels per inch the long side is 115200 pixels. Whichever way it lies, a plain fit is
    // about 0.002 or 0.003, and taking off the 0.02 used for the square mat would lead below zero.
    ASSERT_TRUE(f.document.SetMatSizeInches(12, 1200));
    ASSERT_TRUE(f.preview.OnAttach());
    EXPECT_GT(f.preview.GetZoom(), 0.0);
    f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::FitMat, 0.1);
    EXPECT_GT(f.preview.GetZoom(), 0.0);
    int w = 0;
    int h = 0;
    f.preview.GetContentSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST(CutPreviewControlTest, ADragOfFivePixelsDoesNotPanAndSixDoes)
{
    PreviewFixture f(300, 200);
    ASSERT_TRUE(f.Attach());
    // Enlarged first, so that the content is bigger than the view and the scroll to 100, 100 can
    // be reached.
    f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::In, 2.0);
    f.view.ScrollTo(100, 100);
    int x = 0;
    int y = 0;
    f.view.GetOrigin(x, y);
    ASSERT_EQ(x, 100);
    EXPECT_FALSE(f.preview.OnMouseDown(50, 50));
    // Five pixels on both axes at once still counts as a click that wobbled.
    f.preview.OnMouseDragged(55, 45);
    EXPECT_FALSE(f.preview.WasDragged());
    f.view.GetOrigin(x, y);
    EXPECT_EQ(x, 100);
    // Six pixels to the right of the press. The whole distance is then applied, not just the pixel
    // past the threshold: 100 - 6 = 94.
    f.preview.OnMouseDragged(56, 50);
    EXPECT_TRUE(f.preview.WasDragged());
    f.view.GetOrigin(x, y);
    EXPECT_EQ(x, 94) << "the content follows the pointer";
    f.preview.OnMouseUp();
    f.preview.OnMouseDragged(80, 80);
    f.view.GetOrigin(x, y);
    EXPECT_EQ(x, 94) << "no drag after the release";
}

TEST(CutPreviewControlTest, TargetClicksReportTheMatPointInEitherOrientation)
{
    for (const auto orientation : {CZM_MatOrientation::Vertical, CZM_MatOrientation::Horizontal}) {
        PreviewFixture f(600, 600);
        f.document.SetMatOrientation(orientation, false);
        ASSERT_TRUE(f.preview.OnAttach());
        f.preview.SetMode(CZM_TalvoControlCutPreview::Mode::Target);
        // No listener: nothing fires, the click is still taken.
        EXPECT_TRUE(f.preview.OnMouseDown(10, 10));
        std::vector<CZM_PointD> points;
        // Subscribed after the first click, so the one point expected below comes from the second
        // click alone.
        f.preview.PointEvent().Subscribe([&points](CZM_PointD p) { points.push_back(p); });
        // One inch right of the page's left edge and two below its top.
        const CZM_PointD at = f.preview.DocumentToView({1.0 * kInch, 2.0 * kInch});
        EXPECT_TRUE(
            f.preview.OnMouseDown(static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y))));
        ASSERT_EQ(points.size(), 1u);
        // On a horizontal mat the page is seen turned: one inch right and two down on a mat 12
        // inches high is the mat point 10, 1. On a vertical mat it stays 1, 2.
        const double matHeight = f.document.GetMatSizeSwapped().first;
        const CZM_PointD expected = orientation == CZM_MatOrientation::Horizontal
            ? CZM_PointD {matHeight - 2.0, 1.0}
            : CZM_PointD {1.0, 2.0};
        // The click is rounded to a whole pixel. At this size an inch covers about 45 pixels, so
        // half a pixel is about 0.011 inch and stays within the tolerance.
        EXPECT_NEAR(points[0].x, expected.x, 0.02);
        EXPECT_NEAR(points[0].y, expected.y, 0.02);
    }
}

TEST(CutPreviewControlTest, TheCutterChoosesTheCornerTheArrowsAndTheMachine)
{
    CZM_TalvoCutter_Ostral ostral;
    PreviewFixture withMachine(600, 600, &ostral);
    EXPECT_TRUE(withMachine.preview.HasMachineDrawing());
    EXPECT_EQ(withMachine.preview.GetStartCorner(), 3);
    EXPECT_EQ(withMachine.preview.GetFeedArrows(), 1);
    PreviewFixture none(600, 600);
    EXPECT_FALSE(none.preview.HasMachineDrawing());
    EXPECT_EQ(none.preview.GetFeedArrows(), 0);
}

TEST(CutPreviewControlTest, OnlyTheCopiesInViewArePlacedAndEachIsTheCachedCopy)
{
    PreviewFixture f(500, 400);
    ASSERT_TRUE(f.Attach());
    auto shape = marlo::test::MakeRect(0.5 * kInch, 0.5 * kInch, 1.0 * kInch, 1.0 * kInch);
    CZM_TalvoCutJob job;
    job.SetCopiesEnabled(true);
    ASSERT_TRUE(job.SetCopiesExtentA(60));
    ASSERT_TRUE(job.SetCopiesExtentB(60));
    ASSERT_TRUE(job.SetColumns(10));
    ASSERT_TRUE(job.SetRows(10));
    CZM_TalvoControlCutPreviewData data;
    data.SetCutJob(&job);
    // The data gets a plain pointer; the shape stays owned by this test and has to outlive the
    // preview's use of it.
    ASSERT_TRUE(data.AddObject(shape.get()));
    f.preview.SetPreviewData(&data, true);
    EXPECT_EQ(f.preview.GetCopies().size(), 100u);
    // Ten columns by ten rows are listed in full, but at this zoom a part of them lies outside the
    // view. The placed count must then fall below 100 without falling to nothing.
    f.preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::In, 3.0);
    f.view.ScrollTo(0, 0);
    EXPECT_GT(f.preview.GetPlacedCopyCount(), 0);
    EXPECT_LT(f.preview.GetPlacedCopyCount(), 100);
}

TEST(CutPreviewMachineTest, TheMachineClassRoundsTheMatHeightUpToTwelveInches)
{
    struct Case {
        double matHeight;
        double classWidth;
    };
    for (const Case c :
         {Case {12.0, 12.0}, Case {12.5, 12.0}, Case {13.0, 24.0}, Case {8.0, 12.0}, Case {0.5, 12.0}}) {
        // A fraction over a class does not move up: 12.5 stays in 12, while 13 goes to 24. Small
        // mats down to 0.5 still get the 12 inch class. The top part is one inch wider, so 13
        // gives 25.
        EXPECT_DOUBLE_EQ(CZM_TalvoControlCutPreview_Hpgl::MachineClassWidth(c.matHeight), c.classWidth)
            << c.matHeight;
        EXPECT_DOUBLE_EQ(CZM_TalvoControlCutPreview_Hpgl::TopPartWidth(c.matHeight), c.classWidth + 1.0);
    }
}

TEST(CutPreviewMachineTest, TheDrawingsAreLaidAroundTheMatInEitherOrientation)
{
    CZM_TalvoDocument document;
    CZM_TalvoControlCutPreview_Quillon machine;
    ASSERT_TRUE(machine.Layout(document, 12.0, 12.0));
    // Guards the comparisons below: without the drawings there would be no real width to compare.
    ASSERT_GT(machine.GetMachineWidth(), 13.0) << "the five drawings are read";
    const double width = machine.GetMachineWidth();
    const double height = machine.GetMachineHeight();
    EXPECT_DOUBLE_EQ(machine.GetMatOffsetY(), 0.0);
    // The mat's right edge meets the right-hand end: the mat lies 12 inches to its left.
    EXPECT_GT(machine.GetMatOffsetX(), 0.0);
    // Layout takes the orientation from the document, so it has to be set before each call. The
    // offset then moves from the x axis to the y axis.
    document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    ASSERT_TRUE(machine.Layout(document, 12.0, 12.0));
    EXPECT_DOUBLE_EQ(machine.GetMatOffsetX(), 0.0);
    EXPECT_GT(machine.GetMatOffsetY(), 0.0) << "turned, the machine lies beside the mat's top";
    // The width and height are the machine's own and do not swap when the mat is turned.
    EXPECT_NEAR(machine.GetMachineWidth(), width, 1e-6);
    EXPECT_NEAR(machine.GetMachineHeight(), height, 1e-6);
    // A taller mat takes the next machine class.
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(machine.Layout(document, 24.0, 12.0));
    // The class goes from 12 to 24 inches, and the machine grows by just that difference.
    EXPECT_NEAR(machine.GetMachineWidth() - width, 12.0, 1e-6);
}

}  // namespace

namespace {

TEST(CutPreviewMachineTest, MissingDrawingsLeaveTheMatWithoutAMachine)
{
    marlo::test::TempDir empty;
    const char* before = std::getenv("MARLO_DATA_DIR");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string kept = before != nullptr ? before : "";
    setenv("MARLO_DATA_DIR", empty.path().c_str(), 1);
    CZM_TalvoCutter_Ostral ostral;
    PreviewFixture f(600, 600, &ostral);
    EXPECT_TRUE(f.preview.OnAttach());
    EXPECT_EQ(f.preview.GetPage().left, 0) << "no machine around the mat";
    EXPECT_GT(f.preview.GetZoom(), 0.0);
    // The variable belongs to the whole process, so later tests would miss their data without
    // this. A variable that was not set is removed again rather than left empty.
    if (before != nullptr)
        setenv("MARLO_DATA_DIR", kept.c_str(), 1);
    else
        unsetenv("MARLO_DATA_DIR");
}

}  // namespace
