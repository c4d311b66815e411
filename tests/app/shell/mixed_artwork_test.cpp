// Artwork mixed into what lies beneath it, brought into the real window and edited there: the
// mix follows the objects beneath as they move, as another renderer draws the edited file.
#include "app/shell/main_window_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_group.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A blue bar under a yellow circle that multiplies into it, the bar `shift` pixels right of
/// where the file first has it. 96 pixels an inch.
std::string MixedDrawing(int shift)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"288\" height=\"144\">"
           "<rect x=\""
        + std::to_string(16 + shift)
        + "\" y=\"16\" width=\"72\" height=\"112\" fill=\"#3060c0\"/>"
          "<circle cx=\"112\" cy=\"72\" r=\"56\" fill=\"#f4c430\" style=\"mix-blend-mode: multiply\"/>"
          "</svg>";
}

/// The colour at a pixel of a picture, on white where it is not opaque.
QColor ColourAt(const CZM_ImagePng& picture, int x, int y)
{
    const int bpp = picture.GetBytesPerPixel();
    const std::uint8_t* p
        = picture.GetPixels().data() + static_cast<std::size_t>(y) * picture.GetRowBytes() + x * bpp;
    const int alpha = bpp == 4 ? p[3] : 255;
    const auto onWhite = [alpha](int c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
    return {onWhite(p[0]), onWhite(p[1]), onWhite(p[2])};
}

TEST(MixedArtwork, MovingTheObjectBeneathAMixedOneRemixesItAsTheEditedFileDraws)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    (void)CZM_TalvoObjectOperations::Install();  // as start-up does
    marlo::test::WindowFixture f;
    f.Show();
    ThePreferences().showGrid = false;
    // Fills as a printer lays them, not faded as the workspace may show them.
    struct FadeGuard {
        double saved = CZM_TalvoObject::GetFadedAlpha();
        ~FadeGuard() { CZM_TalvoObject::SetFadedAlpha(saved); }
    } fade;
    CZM_TalvoObject::SetFadedAlpha(1.0);
    const fs::path drawing = f.temp / "mixed.svg";
    std::ofstream(drawing) << MixedDrawing(0);
    f.window.OnDropFile(drawing, 0, 0);
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    ASSERT_EQ(page.GetRoot().GetChildCount(), 1);
    ASSERT_TRUE(f.window.OnCommand(cmd::Ungroup));
    ASSERT_EQ(page.GetRoot().GetChildCount(), 2);
    CZM_TalvoObject* bar = page.GetRoot().GetChild(0);
    const auto* mixed = dynamic_cast<const CZM_TalvoObjectGroup*>(page.GetRoot().GetChild(1));
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->GetBlendMode(), CZM_BlendMode::Multiply);

    // The drawing's pixel (x, y) in the view, from where the bar was placed.
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    const double left = bar->GetTightBox().left / kInch - 16.0 / 96.0;
    const double top = bar->GetTightBox().top / kInch - 16.0 / 96.0;
    CZM_TalvoControlMatUI& canvas = *f.window.GetMatControl();
    // At full size a view pixel is the drawing's pixel: the drag ends where it is meant to within
    // a ninety-sixth of an inch, whatever zoom fits the mat to the window.
    f.window.SetZoomAt(1.0, left + 1.0, top + 1.0);
    const auto view = [&](double x, double y) {
        double vx = 0;
        double vy = 0;
        canvas.DocumentToView(left + x / 96.0, top + y / 96.0, vx, vy);
        return QPoint(static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy)));
    };

    // The arrow tool drags the bar an inch to the right, under the circle, pressed a few pixels
    // inside its left edge: the edge itself lies on a view pixel's corner only within a rounding
    // of where the page was placed, which follows the window's size, and a fill takes no press
    // outside it.
    canvas.SelectTool(CZM_ToolKind::Arrow, true);
    const QPoint from = view(20, 72);
    const QPoint to = view(20 + 96, 72);
    (void)canvas.OnMouseMoved(from.x(), from.y(), 0);
    ASSERT_TRUE(canvas.OnMouseDown(from.x(), from.y(), 0));
    for (int i = 1; i <= 4; ++i)
        (void)canvas.OnMouseMoved(from.x() + (to.x() - from.x()) * i / 4, from.y(), 0);
    (void)canvas.OnMouseReleased(to.x(), to.y(), 0);
    ASSERT_NEAR(bar->GetTightBox().left / kInch - left, 112.0 / 96.0, 0.02);
    page.GetSelection().Clear();
    canvas.Redraw(1);
    QCoreApplication::processEvents();

    const fs::path edited = f.temp / "edited.svg";
    std::ofstream(edited) << MixedDrawing(96);
    const fs::path reference = f.temp / "edited.png";
    ASSERT_EQ(marlo::test::RunProgram({"rsvg-convert", "-o", reference.string(), edited.string()}), 0);
    CZM_ImagePng expected;
    ASSERT_TRUE(expected.LoadFile(reference));

    // Where the bar left the circle, where it now lies under it, the bar and the circle alone.
    const QImage shown = canvas.CopyViewImage();
    for (const auto& [x, y] :
         {std::pair {76, 72}, std::pair {140, 72}, std::pair {124, 120}, std::pair {112, 24}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const QColor want = ColourAt(expected, x, y);
        const QPoint at = view(x, y);
        const QColor got(shown.pixel(at.x(), at.y()));
        EXPECT_NEAR(got.red(), want.red(), 4);
        EXPECT_NEAR(got.green(), want.green(), 4);
        EXPECT_NEAR(got.blue(), want.blue(), 4);
    }
}

}  // namespace
