// Routing of pointer, wheel and key events to the tools and the workspace.
#include "canvas_fixture.h"

#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"

#include <Qt>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using canvas_test::CanvasFixture;

// An event that carries only its text, with the other two fields zero, so what a test sees comes
// from the letter alone.
CZM_KeyEvent Typed(const char* text)
{
    return {0, text, 0};
}

TEST(CanvasEvents, CtrlWheelZoomsAboutThePointerAndPlainOrShiftWheelScrolls)
{
    CanvasFixture f;
    // False means the wheel was not used for zooming; the empty record below confirms that neither
    // plain nor Shift wheel asked for one.
    EXPECT_FALSE(f.canvas.OnWheel(120, 0, 400, 300));
    EXPECT_FALSE(f.canvas.OnWheel(120, KeyModifier::Shift, 400, 300));
    EXPECT_TRUE(f.workspace.zooms.empty());

    struct Case {
        int delta;
        std::uint32_t modifiers;
        int x;
        int y;
    };
    // In twice and out again, at points away from the view's centre; Alt does what Ctrl does.
    for (const Case c :
         {Case {120, KeyModifier::Command, 600, 450}, Case {120, KeyModifier::Option, 500, 200},
          Case {-120, KeyModifier::Command, 200, 150}}) {
        double beforeX = 0;
        double beforeY = 0;
        f.canvas.ViewToDocument(c.x, c.y, beforeX, beforeY);
        // Read afresh for each case, because the zoom applied at the end of one case is where the
        // next begins: two steps in, then one step back out.
        const double before = f.canvas.GetZoom();
        ASSERT_TRUE(f.canvas.OnWheel(c.delta, c.modifiers, c.x, c.y));
        const auto& zoom = f.workspace.zooms.back();
        // A delta of 120 is one notch, giving the exponent 1 and one multiplication by the step;
        // -120 gives -1 and divides by it.
        EXPECT_NEAR(zoom.zoom, before * std::pow(CZM_TalvoControlMatUI::kWheelZoomStep, c.delta / 120.0),
                    1e-9);
        // The workspace zooms the canvas there (and the document with it: the main window's zoom
        // test): the same point of the mat is under the pointer.
        f.canvas.ZoomAtPoint(zoom.zoom, zoom.x, zoom.y);
        double afterX = 0;
        double afterY = 0;
        f.canvas.ViewToDocument(c.x, c.y, afterX, afterY);
        // The size of one view pixel in inches at the new zoom, which shrinks as the zoom grows:
        // the point under the pointer may drift by no more than that.
        const double pixel = 1.0 / (CZM_TalvoControlMatUI::kPixelsPerInch * zoom.zoom);
        EXPECT_NEAR(afterX, beforeX, pixel) << c.delta;
        EXPECT_NEAR(afterY, beforeY, pixel) << c.delta;
    }
}

TEST(CanvasEvents, LowerCaseLettersPickToolsOutsideTheTextTools)
{
    CanvasFixture f;
    const struct {
        const char* text;
        CZM_ToolKind kind;
    } shortcuts[]
        = {{"a", CZM_ToolKind::ArrowNode}, {"h", CZM_ToolKind::Hand},  {"p", CZM_ToolKind::DrawBezier},
           {"t", CZM_ToolKind::Text},      {"v", CZM_ToolKind::Arrow}, {"z", CZM_ToolKind::Zoom}};
    for (const auto& shortcut : shortcuts) {
        f.workspace.selectedTools.clear();
        // The key is reported as not consumed even though it picked a tool, so the result alone
        // does not tell whether a shortcut matched.
        EXPECT_FALSE(f.canvas.OnRawKeyDown(Typed(shortcut.text)));
        EXPECT_EQ(f.workspace.selectedTools, std::vector<CZM_ToolKind> {shortcut.kind}) << shortcut.text;
    }
    // The last shortcut is still in the record and has to go before checking that a capital V and
    // a letter with no tool add nothing.
    f.workspace.selectedTools.clear();
    f.canvas.OnRawKeyDown(Typed("V"));
    f.canvas.OnRawKeyDown(Typed("q"));
    EXPECT_TRUE(f.workspace.selectedTools.empty());

    // The same v that picked the arrow above selects nothing once the document's current tool is
    // Text.
    f.workspace.GetDocument()->SetCurrentTool(CZM_ToolKind::Text);
    f.canvas.OnRawKeyDown(Typed("v"));
    EXPECT_TRUE(f.workspace.selectedTools.empty());
}

TEST(CanvasEvents, QtKeysMapToTheSpecialKeyCodes)
{
    // Return and Enter keep separate codes, 13 and 3, and a key with no special code, such as A,
    // maps to 0.
    const struct {
        int qtKey;
        int code;
    } keys[] = {{Qt::Key_Enter, 3},  {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13}, {Qt::Key_Escape, 27},
                {Qt::Key_Left, 28},  {Qt::Key_Right, 29},    {Qt::Key_Up, 30},     {Qt::Key_Down, 31},
                {Qt::Key_Space, 32}, {Qt::Key_Delete, 127},  {Qt::Key_A, 0}};
    for (const auto& key : keys) {
        EXPECT_EQ(CZM_TalvoControlMatUI::SpecialKeyCode(key.qtKey), key.code) << key.qtKey;
    }
    CanvasFixture f;
    EXPECT_TRUE(f.canvas.OnSpecialKey(CanvasKey::Escape));
    EXPECT_TRUE(f.canvas.OnSpecialKey(CanvasKey::Left));
    EXPECT_FALSE(f.canvas.OnSpecialKey('x'));
}

TEST(CanvasEvents, PointerPositionGoesToTheStatusBarInDisplayUnits)
{
    CanvasFixture f;
    f.workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    // One and two inches fall on whole pixels at 96 to the inch, so the position comes back
    // without rounding error: 1 inch is 25.4 mm and 2 inches are 50.8 mm.
    const QPoint at = f.ViewPoint(1.0, 2.0);
    EXPECT_FALSE(f.canvas.OnMouseMoved(at.x(), at.y(), 0));
    ASSERT_EQ(f.workspace.pointerPositions.size(), 1u);
    EXPECT_NEAR(f.workspace.pointerPositions[0].first, 25.4, 1e-9);
    EXPECT_NEAR(f.workspace.pointerPositions[0].second, 50.8, 1e-9);
}

TEST(CanvasEvents, ClicksSelectThroughTheToolUnlessThePreviewIsShown)
{
    CanvasFixture f;
    f.AddRect(1, 1, 3, 3);
    const QPoint at = f.ViewPoint(2, 2);

    f.canvas.ShowPreview(0);
    f.canvas.OnMouseDown(at.x(), at.y(), 0);
    f.canvas.OnMouseReleased(at.x(), at.y(), 0);
    f.canvas.OnMouseMoved(at.x(), at.y(), 0);
    EXPECT_TRUE(f.Page().GetSelection().IsEmpty());
    // Only the move reports a position; the press and release before it add none, which is why the
    // count is one.
    EXPECT_EQ(f.workspace.pointerPositions.size(), 1u);  // the position still shows

    f.canvas.EndCutPreview();
    // The same click at the same point, now with the preview ended, shows that the preview alone
    // kept the rectangle from being selected.
    f.canvas.OnMouseDown(at.x(), at.y(), 0);
    f.canvas.OnMouseReleased(at.x(), at.y(), 0);
    EXPECT_EQ(f.Page().GetSelection().GetCount(), 1);
}

TEST(CanvasEvents, NothingReachesAToolWithoutAPage)
{
    CanvasFixture f;
    CZM_TalvoDocument& document = *f.workspace.GetDocument();
    // With no current page, presses, hovers and the other buttons all come back unhandled, and a
    // tool shortcut that works elsewhere changes neither the tool nor the status text.
    document.SetCurrentPage(nullptr);
    EXPECT_FALSE(f.canvas.OnMouseDown(100, 100, 0));
    EXPECT_FALSE(f.canvas.OnMouseHover(100, 100, 0));
    EXPECT_FALSE(f.canvas.OnOtherMouseDown(100, 100, 2, 0));
    f.canvas.OnRawKeyDown(Typed("v"));
    EXPECT_TRUE(f.workspace.selectedTools.empty());
    EXPECT_TRUE(f.workspace.statusTexts.empty());
}

TEST(CanvasEvents, MiddleButtonPansWithTheHandAndGivesTheToolBack)
{
    CanvasFixture f;
    CZM_TalvoToolUI* before = f.canvas.GetCurrentTool();
    ASSERT_NE(before, nullptr);
    f.canvas.OnOtherMouseDown(200, 200, 2, 0);
    // GetTool may give null for the hand, so the switch is checked only when there is one; the
    // return to the earlier tool is checked either way.
    if (CZM_TalvoToolUI* hand = f.canvas.GetTool(CZM_ToolKind::Hand)) {
        EXPECT_EQ(f.canvas.GetCurrentTool(), hand);
    }
    EXPECT_TRUE(f.canvas.OnOtherMouseUp(200, 200, 2, 0));
    // Compares pointers: the very same tool object must be current again, not just one of the same
    // kind.
    EXPECT_EQ(f.canvas.GetCurrentTool(), before);
}

TEST(CanvasEvents, HoverOutsideTheContentIsNotOffered)
{
    CanvasFixture f;
    const ZM_RECT& content = f.canvas.GetScrollBounds();
    // One pixel beyond the left edge, then one beyond the bottom, each with the other coordinate
    // at 10, so a single side is tested at a time.
    EXPECT_FALSE(f.canvas.OnMouseHover(-1, 10, 0));
    EXPECT_FALSE(f.canvas.OnMouseHover(10, content.bottom + 1, 0));
}

}  // namespace
