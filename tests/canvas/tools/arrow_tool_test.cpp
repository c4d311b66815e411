#include "canvas/tools/arrow_tool.h"
#include "tool_fixture.h"

#include "foundation/system/in_parts.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/groups/object_group.h"
#include "ui/dialogs/dialog.h"

#include <QImage>

namespace {

using marlo::test::CanvasToolTest;

class ArrowToolTest : public CanvasToolTest { };

TEST_F(ArrowToolTest, ClickSelectsShiftClickAddsAndEmptySpaceClears)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    CZM_TalvoObject* b = AddRect(5, 5, 6, 6);
    Click(2, 1);  // on a's top edge
    ASSERT_EQ(Selection().GetCount(), 1);
    EXPECT_TRUE(Selection().Contains(a));
    Click(5.5, 5, KeyModifier::Shift);
    EXPECT_EQ(Selection().GetCount(), 2);
    EXPECT_TRUE(Selection().Contains(b));
    // Shift on a selected object keeps it selected.
    Click(5.5, 5, KeyModifier::Shift);
    EXPECT_EQ(Selection().GetCount(), 2);
    Click(9, 9);
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(UndoSteps(), 0);  // selecting changes nothing
}

TEST_F(ArrowToolTest, DraggingMovesTheSelectionAsOneUndoStep)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Drag(2, 1, 4, 3);
    EXPECT_NEAR(OriginOf(*a).x, 3.0, 0.011);
    EXPECT_NEAR(OriginOf(*a).y, 3.0, 0.011);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    CZM_TalvoObject* restored = Page().GetRoot().GetChild(0);
    EXPECT_NEAR(OriginOf(*restored).x, 1.0, 0.011);
    EXPECT_NEAR(OriginOf(*restored).y, 1.0, 0.011);
}

TEST_F(ArrowToolTest, EscapePutsTheSelectionBackAndOptionDoesNotCopy)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Canvas().OnMouseDown(V(2), V(1), 0);
    Canvas().OnMouseMoved(V(5), V(4), KeyModifier::Option);
    Canvas().OnSpecialKey(CanvasKey::Escape);
    Canvas().OnMouseReleased(V(5), V(4), KeyModifier::Option);
    EXPECT_NEAR(OriginOf(*a).x, 1.0, 1e-9);
    EXPECT_NEAR(OriginOf(*a).y, 1.0, 1e-9);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ArrowToolTest, OptionAtReleaseLeavesMovedCopiesInOneStep)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Canvas().OnMouseDown(V(2), V(1), 0);
    Canvas().OnMouseMoved(V(4), V(1), 0);
    Canvas().OnMouseReleased(V(4), V(1), KeyModifier::Option);
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 2);
    EXPECT_NEAR(OriginOf(*a).x, 1.0, 1e-9);  // the original stays
    const CZM_TalvoObject* copy = Selection().GetAt(0);
    ASSERT_NE(copy, a);
    EXPECT_NEAR(OriginOf(*copy).x, 3.0, 0.011);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);

    // Option let go before the button: a plain move.
    Selection().Clear();
    Canvas().OnMouseDown(V(1.5), V(1), 0);
    Canvas().OnMouseMoved(V(1.5), V(3), KeyModifier::Option);
    Canvas().OnMouseReleased(V(1.5), V(3), 0);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_NEAR(OriginOf(*Page().GetRoot().GetChild(0)).y, 3.0, 0.011);
}

TEST_F(ArrowToolTest, BandSelectsWhollyInsideOrTouchingWithShift)
{
    CZM_TalvoObject* inside = AddRect(1, 1, 2, 2);
    CZM_TalvoObject* across = AddRect(3, 1, 6, 2);
    Drag(0.5, 0.5, 4, 3);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_TRUE(Selection().Contains(inside));
    Drag(0.5, 0.5, 4, 3, KeyModifier::Shift);
    EXPECT_EQ(Selection().GetCount(), 2);
    EXPECT_TRUE(Selection().Contains(across));
}

TEST_F(ArrowToolTest, SpaceMovesTheBandInsteadOfGrowingIt)
{
    CZM_TalvoObject* target = AddRect(5, 5, 6, 6);
    Canvas().OnMouseDown(V(1), V(1), 0);
    Canvas().OnMouseMoved(V(2.5), V(2.5), 0);
    SetSpace(true);
    Canvas().OnMouseMoved(V(6.5), V(6.5), 0);  // the 1.5 inch band slides to 4.5..6.5
    EXPECT_FALSE(Canvas().OnSpaceKey());  // the band has moved: no hand tool now
    SetSpace(false);
    Canvas().OnMouseReleased(V(6.5), V(6.5), 0);
    EXPECT_TRUE(Selection().Contains(target));
    EXPECT_EQ(Selection().GetCount(), 1);
}

TEST_F(ArrowToolTest, ArrowKeysNudgeByTheIncrementOneStepEach)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Canvas().OnArrowRight();  // nothing selected: no step
    EXPECT_EQ(UndoSteps(), 0);
    Click(2, 1);
    Canvas().OnArrowRight();
    Canvas().OnArrowDown();
    EXPECT_NEAR(OriginOf(*a).x, 1.1, 1e-9);
    EXPECT_NEAR(OriginOf(*a).y, 1.1, 1e-9);
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(ArrowToolTest, CornerGripScalesAndShiftKeepsProportions)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Click(2, 1);
    // The bottom-right grip's picture lies just outside the frame's corner.
    Drag(3.1, 2.1, 4.1, 2.1, KeyModifier::Shift);
    const CZM_Bounds& box = a->GetTightBox();
    EXPECT_NEAR((box.right - box.left) / 96.0, 3.0, 0.011);
    EXPECT_NEAR((box.bottom - box.top) / 96.0, 1.5, 0.011);
    EXPECT_NEAR(box.left / 96.0, 1.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ArrowToolTest, AGripOverANeighbourGivesThePressToTheNeighbour)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    CZM_TalvoObject* b = AddRect(3.15, 1, 4, 2);  // under a's right grip, which stands outside a
    Click(2, 1);
    ASSERT_TRUE(Selection().Contains(a));
    Drag(3.2, 1.5, 3.7, 1.5);
    EXPECT_TRUE(Selection().Contains(b));
    EXPECT_FALSE(Selection().Contains(a));
    EXPECT_NEAR(OriginOf(*b).x, 3.65, 0.011) << "the neighbour moved";
    const CZM_Bounds& box = a->GetTightBox();
    EXPECT_NEAR((box.right - box.left) / 96.0, 2.0, 1e-6) << "the selection was not stretched";
    // Where nothing else lies, the grip still scales.
    Click(2, 1);
    Drag(2, 2.1, 2, 2.6);
    EXPECT_NEAR((a->GetTightBox().bottom - a->GetTightBox().top) / 96.0, 1.5, 0.011);
}

TEST_F(ArrowToolTest, GripReleasedWhereItStartedRecordsNothing)
{
    AddRect(1, 1, 3, 2);
    Click(2, 1);
    Canvas().OnMouseDown(V(3.1), V(2.1), 0);
    Canvas().OnMouseMoved(V(3.1), V(2.1), 0);
    Canvas().OnMouseReleased(V(3.1), V(2.1), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ArrowToolTest, AClickOnTheSelectionChangesNothingAndRecordsNothing)
{
    // A hatched square beside a plain one, both selected: the hatching is laid again only when
    // its square changes.
    CZM_TalvoObject* hatched = AddRect(1, 1, 3, 2);
    const CZM_TalvoLineFillSettings lines {30.0, 0.2, 1, false, true};
    ASSERT_TRUE(hatched->SetLineFill(&lines, true));
    AddRect(5, 5, 6, 6);
    Click(2, 1);
    Click(5.5, 5, KeyModifier::Shift);
    ASSERT_EQ(Selection().GetCount(), 2);
    EXPECT_EQ(UndoSteps(), 0);
    for (const auto& [x, y] : {std::pair {2.0, 1.0}, std::pair {5.5, 5.0}}) {
        Click(x, y);
        EXPECT_EQ(Selection().GetCount(), 2);
        EXPECT_EQ(UndoSteps(), 0) << x << ", " << y;
    }
}

TEST_F(ArrowToolTest, APressOnAGroupOfPlainShapesUnderTheIdentityLeavesItsTreeAsItWas)
{
    // A group large enough to show its matrix through its members on threads, a page's worth of
    // them, and one whose first members lie in a group of their own.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    struct Case {
        const char* name;
        std::size_t members;
        std::size_t inner;
    };
    for (const Case& c : {Case {"large", kObjectsPerMovingPart, 0}, Case {"a page's", 400, 0},
                          Case {"a group among the members", 400, 40}}) {
        SCOPED_TRACE(c.name);
        Page().RemoveAllLayers();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        for (std::size_t i = 0; i < c.members; ++i) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            const double left = (1.0 + static_cast<double>(i % 64) * 0.05) * k;
            const double top = (1.0 + static_cast<double>(i / 64) * 0.05) * k;
            CZM_TalvoPathList& paths = shape->GetPathList();
            paths.MoveTo(left, top, CZM_PathEnd::AsIs);
            paths.LineTo(left + 0.04 * k, top);
            paths.LineTo(left + 0.04 * k, top + 0.04 * k);
            paths.LineTo(left, top + 0.04 * k);
            paths.EndPath(CZM_PathEnd::Close);
            shape->RefreshGeometry(CZM_TransformFlags::None);
            (void)(i < c.inner ? inner : group)->AddChild(std::move(shape));
        }
        if (c.inner != 0) {
            inner->UpdateBounds();
            (void)group->AddChild(std::move(inner));
        }
        CZM_TalvoObject* added = group.get();
        ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        Click(1.02, 1.02);
        ASSERT_TRUE(Selection().Contains(added));
        const std::uint64_t revision = Page().GetRoot().GetTreeRevision();
        Click(1.02, 1.02);
        EXPECT_EQ(Page().GetRoot().GetTreeRevision(), revision);
        EXPECT_EQ(UndoSteps(), 0);
        // Moved, the group still hands its matrix to its members at the next press, those of the
        // group among them too.
        const CZM_TalvoObject& first = *added->GetChild(0);
        const CZM_TalvoObject& last = *added->GetChild(added->GetChildCount() - 1);
        const double firstLeft = OriginOf(first).x;
        const double lastLeft = OriginOf(last).x;
        Drag(1.02, 1.02, 2.02, 1.02);
        Click(2.02, 1.02);
        EXPECT_NEAR(OriginOf(first).x, firstLeft + 1.0, 0.011);
        EXPECT_NEAR(OriginOf(last).x, lastLeft + 1.0, 0.011);
        EXPECT_TRUE(CZM_Matrix::IsIdentity(added->GetMatrix()));
        EXPECT_EQ(UndoSteps(), 1);
        ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    }
}

TEST_F(ArrowToolTest, TheOutlineOfAGroupUnderThePointerIsTheSameDrawnWholeOrInBands)
{
    // The outline shown under the pointer of a group of many members is drawn in bands of rows on
    // the drawing threads. Small squares of several strokes (some unstroked, some hidden) and
    // slivers whose mitred tips run across many bands must come out as the one drawing makes them,
    // a group among the members too, and over the selection's frame. The tips reach some ten
    // pixels past their boxes. A group of too few rows to share out is drawn as one band.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    struct Case {
        const char* name;
        bool nested;
        bool selected;
        double rowPitch = 0.0297;  // inches
        bool slivers = true;
        double strokeStep = 1.0;  // 1/96 inch
    };
    for (const Case& c :
         {Case {"plain", false, false}, Case {"a group among its members", true, false},
          Case {"selected", false, true}, Case {"in a few rows", false, false, 0.0001, false, 0.05}}) {
        SCOPED_TRACE(c.name);
        Page().RemoveAllLayers();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 2400; ++i) {
            // Rows 2.85 pixels apart put the squares' sides at every part of a pixel from the
            // bands' edges.
            const double left = 1.0 + (i % 30) * 0.05;
            const double top = 1.0 + (i / 30) * c.rowPitch;
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->GetPathList().AddRectangle({left * k, top * k, (left + 0.04) * k, (top + 0.02) * k});
            (void)shape->SetStrokeWidth(0.5 + (i % 7) * c.strokeStep);
            if (i % 11 == 3)
                shape->SetStrokeType(CZM_StrokeType::None);
            if (i % 13 == 5)
                shape->SetVisible(false);
            shape->RefreshGeometry(CZM_TransformFlags::None);
            (void)(c.nested && i % 9 == 4 ? inner : group)->AddChild(std::move(shape));
        }
        for (int i = 0; i < (c.slivers ? 6 : 0); ++i) {
            auto sliver = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = sliver->GetPathList();
            const double x = 1.1 + i * 0.25;
            paths.MoveTo(x * k, 1.0 * k, CZM_PathEnd::AsIs);
            paths.LineTo((x + 0.1) * k, 2.9 * k);
            paths.LineTo((x + 0.2) * k, 1.0 * k);
            paths.EndPath(CZM_PathEnd::Close);
            sliver->SetStrokeJoin(CZM_LineJoin::Miter);
            (void)sliver->SetStrokeMiter(40.0);
            sliver->RefreshGeometry(CZM_TransformFlags::None);
            (void)group->AddChild(std::move(sliver));
        }
        if (c.nested)
            (void)group->AddChild(std::move(inner));
        ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::NextColor, nullptr));
        Page().SetAllSelected(c.selected);
        Canvas().SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        const auto shownUnderThePointer = [&](int threads) {
            Canvas().SetDrawThreads(threads);
            Canvas().OnMouseMoved(V(11.0), V(11.0), 0);
            // On the left side of the first square.
            Canvas().OnMouseMoved(V(1.0), V(1.02), 0);
            const std::span<std::uint8_t> pixels = Canvas().GetComposedView().GetPixels();
            return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
        };
        const std::vector<std::uint8_t> whole = shownUnderThePointer(1);
        const std::vector<std::uint8_t> inBands
            = shownUnderThePointer(CZM_TalvoControlMatUI::kMaxDrawThreads);
        ASSERT_EQ(whole.size(), inBands.size());
        EXPECT_TRUE(whole == inBands);
        const std::span<std::uint8_t> page = Canvas().GetObjectsLayer().GetPixels();
        EXPECT_FALSE(std::equal(page.begin(), page.end(), inBands.begin()));
    }
}

TEST_F(ArrowToolTest, MovesSnapToOtherObjectsAndStayOnTheMat)
{
    AddRect(5, 1, 6, 2);
    CZM_TalvoObject* a = AddRect(1, 1, 2, 2);
    ThePreferences().snapObjects = true;
    // Released with its right edge 0.05 inch short of the other's left edge: it snaps.
    Drag(1.5, 1, 4.45, 1);
    EXPECT_NEAR(a->GetTightBox().right / 96.0, 5.0, 1e-6);

    ThePreferences().snapObjects = false;
    ThePreferences().keepDragObjectsOnMat = true;
    Drag(4.2, 1, -40, 1);
    EXPECT_NEAR(OriginOf(*a).x, -1.0, 1e-6);  // the right edge still touches the mat
}

/// Whether a pixel of the view's column x, one pixel either side, has the guides' blue.
bool BlueNear(const QImage& image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx) {
        const QRgb p = image.pixel(x + dx, y);
        if (qBlue(p) > 150 && qRed(p) < 120 && qGreen(p) < 120) {
            return true;
        }
    }
    return false;
}

TEST_F(ArrowToolTest, SnapGuidesRunFromTheTargetToTheMovingSelectionAndGoAtRelease)
{
    AddRect(5, 1, 6, 2);
    AddRect(1, 4, 2, 5);
    ThePreferences().snapObjects = true;
    Canvas().OnMouseDown(V(1.5), V(4), 0);
    Canvas().OnMouseMoved(V(3), V(4), 0);
    Canvas().OnMouseMoved(V(4.47), V(4), 0);  // the right edge 0.03 inch short of x = 5
    QImage image = Canvas().CopyViewImage();
    EXPECT_TRUE(BlueNear(image, V(5), V(3))) << "between the target and the selection";
    EXPECT_TRUE(BlueNear(image, V(5), V(4.5))) << "along the selection";
    EXPECT_FALSE(BlueNear(image, V(5), V(0.5))) << "above both, no guide";
    EXPECT_FALSE(BlueNear(image, V(5), V(6))) << "below both, no guide";
    Canvas().OnMouseReleased(V(4.47), V(4), 0);
    Canvas().Redraw(0);
    image = Canvas().CopyViewImage();
    EXPECT_FALSE(BlueNear(image, V(5), V(3)));
}

TEST_F(ArrowToolTest, ShiftConstrainsAMoveToFortyFiveDegrees)
{
    CZM_TalvoObject* a = AddRect(1, 1, 2, 2);
    Drag(1.5, 1, 1.5 + 10 / 96.0 * 10, 1 + 4 / 96.0 * 10, KeyModifier::Shift);
    EXPECT_NEAR(OriginOf(*a).y, 1.0, 1e-6);  // 21.8 degrees stays horizontal
    EXPECT_GT(OriginOf(*a).x, 1.5);
}

TEST_F(ArrowToolTest, AnUnfilledFrameTakesClicksOnItsLinesOnly)
{
    // Weed lines as the Weed command places them over the design: an unfilled box with an open
    // line across it, on top and selected.
    CZM_TalvoObject* square = AddRect(2, 2, 3, 3);
    CZM_TalvoObject* frame = AddRect(1, 1, 4, 4);
    CZM_TalvoPathList& lines = frame->GetPathList();
    lines.MoveTo(1 * kPerInch, 2.5 * kPerInch, CZM_PathEnd::AsIs);
    lines.LineTo(2 * kPerInch, 2.5 * kPerInch);
    lines.EndPath(CZM_PathEnd::AsIs);
    lines.RecomputeBounds();
    frame->SetFillType(CZM_FillType::None);
    Selection().Add(frame, false, false);

    Click(2.5, 2.5);  // inside the square, inside the frame
    ASSERT_EQ(Selection().GetCount(), 1);
    EXPECT_TRUE(Selection().Contains(square));
    Click(1.5, 1.5);  // inside the frame, on none of its lines
    EXPECT_TRUE(Selection().IsEmpty());
    Click(1.5, 2.5);  // on the open line
    EXPECT_TRUE(Selection().Contains(frame));
    Selection().Clear();
    Click(4, 3.5);  // on the box's edge
    EXPECT_TRUE(Selection().Contains(frame));
}

TEST_F(ArrowToolTest, DeleteRemovesTheSelection)
{
    AddRect(1, 1, 3, 2);
    Click(2, 1);
    Canvas().OnSpecialKey(CanvasKey::Backspace);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ArrowToolTest, AdvancedGripsRotateFromTheOuterBand)
{
    ThePreferences().gripMode = GripMode::Advanced;
    Canvas().SetGripSet(1);
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Click(2, 1);
    // 6 pixels outside the top-right corner square: the rotate band.
    const int x = V(3) + 6;
    const int y = V(1) - 6;
    Canvas().OnMouseDown(x, y, 0);
    EXPECT_EQ(Canvas().GetGripSet(), 2);
    Canvas().OnMouseMoved(V(3), V(3), 0);
    Canvas().OnMouseReleased(V(3), V(3), 0);
    EXPECT_EQ(Canvas().GetGripSet(), 1);
    const CZM_Bounds& box = a->GetTightBox();
    EXPECT_GT((box.bottom - box.top) / 96.0, 1.5);  // turned: no longer 1 inch tall
    EXPECT_EQ(UndoSteps(), 1);
}

// A scale or a turn by a handle leaves the objects layer as a drawing of the whole page leaves it,
// beside an object it did not touch: also when the layer was drawn during the drag, with the
// object grown past where it ends.
TEST_F(ArrowToolTest, AScaleOrTurnByAHandleLeavesThePageAsAWholeDrawingDoes)
{
    struct Case {
        const char* name;
        bool advanced;
        bool drawnBetween;
    };
    double dy = 0;  // each case below the one before
    for (const Case& c : {Case {"scale", false, false}, Case {"scale, drawn between", false, true},
                          Case {"turn", true, false}}) {
        SCOPED_TRACE(c.name);
        ThePreferences().gripMode = c.advanced ? GripMode::Advanced : GripMode::Basic;
        Canvas().SetGripSet(1);
        AddRect(0.2, dy + 0.2, 0.6, dy + 0.6);
        CZM_TalvoObject* a = AddRect(1, dy + 1, 3, dy + 2);
        Canvas().Redraw(0);
        Click(2, dy + 1);
        const CZM_Bounds start = a->GetTightBox();
        // The bottom-right grip just outside the frame's corner; for a turn, the band 6 pixels
        // outside the top-right corner square.
        const int x = c.advanced ? V(3) + 6 : V(3.1);
        const int y = c.advanced ? V(dy + 1) - 6 : V(dy + 2.1);
        Canvas().OnMouseDown(x, y, 0);
        Canvas().OnMouseMoved(V(5), V(dy + 4), 0);
        if (c.drawnBetween) {
            Canvas().Redraw(0);
        }
        Canvas().OnMouseMoved(V(3.5), V(dy + 2.5), 0);
        Canvas().OnMouseReleased(V(3.5), V(dy + 2.5), 0);
        ASSERT_NE(a->GetTightBox(), start);
        const std::span<const std::uint8_t> shown = Canvas().GetObjectsLayer().GetPixels();
        const std::vector<std::uint8_t> released(shown.begin(), shown.end());
        Canvas().Redraw(0);
        const std::span<const std::uint8_t> whole = Canvas().GetObjectsLayer().GetPixels();
        EXPECT_TRUE(std::equal(released.begin(), released.end(), whole.begin(), whole.end()));
        dy += 3.5;
    }
    ThePreferences().gripMode = GripMode::Basic;
}

TEST_F(ArrowToolTest, DoubleClickOnAPushedArrowGivesWayToTheToolBelow)
{
    AddRect(1, 1, 3, 2);
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    Canvas().SelectArrowTool();
    ASSERT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Arrow);
    Canvas().OnDoubleClick(V(2), V(1), 0);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::DrawBezier);
}

}  // namespace
