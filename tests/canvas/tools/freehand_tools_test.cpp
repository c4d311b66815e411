/*
 * Plays pointer strokes, given in inches, to the canvas's drawing, selecting, cutting and
 * distorting tools, then checks the page, the selection and the number of undo steps. A test sets
 * the preferences and the tool first, since the stroke that follows is made with them. V() turns
 * inches into the coordinates the mouse events take. Results come back in two units: object
 * positions and sizes in inches, path nodes and Area() in 1/96 inch, hence the factors of 96.
 * Distort differs from the other tools in keeping one edit open over several drags.
 */
#include "canvas/tools/canvas_tools.h"
#include "tool_fixture.h"

#include "document/operations/object_operation_hooks.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group_folder.h"
#include "ui/dialogs/dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

/// Area of the object's outlines, leaves included, by the even-odd rule (1/96 inch squared).
double Area(const CZM_TalvoObject& object)
{
    // Children are added to the object's own area, so passing the page's root measures the whole
    // page, however many pieces a cut has left. Objects that overlap are each counted in full.
    double total = 0.0;
    for (int c = 0; c < object.GetChildCount(); ++c) {
        total += Area(*object.GetChild(c));
    }
    double own = 0.0;
    const CZM_TalvoPathList& paths = object.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        const auto flat = paths.GetPath(i)->CopyFlattened(0.5, 1.0, false);
        // A path that yields no flattened copy adds nothing to the area.
        if (flat == nullptr) {
            continue;
        }
        const auto& nodes = flat->Nodes();
        double twice = 0.0;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const CZM_PointD a = nodes[k]->Point();
            // The modulo joins the last node to the first, so an open path is measured as if
            // closed. Where a path already repeats its first point at the end, the extra pair adds
            // zero.
            const CZM_PointD b = nodes[(k + 1) % nodes.size()]->Point();
            twice += a.x * b.y - b.x * a.y;
        }
        // The cross products add up to twice the signed area: a unit square gives 0 + 1 + 1 + 0 =
        // 2, so 1. The sign follows the winding and is kept until all paths are summed, so a hole
        // wound against its outline is taken off: 100 and -30 leave 70.
        own += twice / 2.0;
    }
    return total + std::fabs(own);
}

class FreehandToolsTest : public CanvasToolTest {
protected:
    void Use(CZM_ToolKind kind) { Canvas().SelectTool(kind, true); }
    std::size_t ObjectCount() { return static_cast<std::size_t>(Page().GetRoot().GetChildCount()); }
    // On an empty page the index would be -1, so a test makes sure that something was placed
    // before it calls this.
    CZM_TalvoObject* Last() { return Page().GetRoot().GetChild(Page().GetRoot().GetChildCount() - 1); }

    /// Press at the first point, move through the others and release at the last (inches).
    void Stroke(const std::vector<CZM_PointD>& points, std::uint32_t releaseModifiers = 0)
    {
        // At least one point is needed, for front() and back(). With a single point this is a
        // press and a release without a move. The modifiers go to the release alone; the press and
        // the moves are sent with none.
        Canvas().OnMouseDown(V(points.front().x), V(points.front().y), 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            Canvas().OnMouseMoved(V(points[i].x), V(points[i].y), 0);
        }
        Canvas().OnMouseReleased(V(points.back().x), V(points.back().y), releaseModifiers);
    }

    // Runs along the top, down the right side and back along the bottom in tenths of each side,
    // then stops halfway up the left side. The outline is left open on purpose, so a lasso has to
    // close it itself.
    static std::vector<CZM_PointD> Loop(double left, double top, double right, double bottom)
    {
        std::vector<CZM_PointD> loop;
        for (int i = 0; i <= 10; ++i) {
            loop.push_back({left + (right - left) * i / 10.0, top});
        }
        for (int i = 0; i <= 10; ++i) {
            loop.push_back({right, top + (bottom - top) * i / 10.0});
        }
        for (int i = 0; i <= 10; ++i) {
            loop.push_back({right - (right - left) * i / 10.0, bottom});
        }
        loop.push_back({left, (top + bottom) / 2.0});
        return loop;
    }
};

TEST_F(FreehandToolsTest, FreehandStrokeIsPlacedAsOneSelectedUnfilledShape)
{
    Use(CZM_ToolKind::Freehand);
    std::vector<CZM_PointD> arc;
    for (int i = 0; i <= 40; ++i) {
        // Half a circle of radius 2 about (3, 4), in 41 points: it starts at (1, 4), passes its
        // top at (3, 2) and ends at (5, 4). That gives the left edge of 1, the width of 4 and the
        // top of 2 checked below.
        const double a = 3.14159265 * i / 40.0;
        arc.push_back({3.0 - 2.0 * std::cos(a), 4.0 - 2.0 * std::sin(a)});
    }
    Stroke(arc);
    ASSERT_EQ(ObjectCount(), 1U);
    EXPECT_EQ(UndoSteps(), 1);
    const CZM_TalvoObject& shape = *Last();
    // Starts at a value other than the expected one, so the check fails if the call leaves it
    // untouched.
    CZM_FillType fill = CZM_FillType::Color;
    static_cast<void>(shape.GetFillType(fill));
    EXPECT_EQ(fill, CZM_FillType::None);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_NEAR(shape.GetLeft(), 1.0, 0.02);
    EXPECT_NEAR(shape.GetWidth(), 4.0, 0.03);
    EXPECT_NEAR(shape.GetTop(), 2.0, 0.03);
    const int nodes = shape.GetPathList().GetPath(0)->GetNodeCount();
    EXPECT_LT(nodes, 41) << "smoothed into fewer cubics than points";

    // A click (a double click presses twice), a press whose moves stay on its pixel and a press
    // cancelled with Escape place nothing; a stroke cancelled halfway keeps what was drawn.
    Click(6.0, 6.0);
    Click(6.0, 6.0);
    Stroke({{6.5, 6.5}, {6.5, 6.5}, {6.5, 6.5}});
    Canvas().OnMouseDown(V(7.5), V(7.5), 0);
    Canvas().OnEscapeKey();
    Canvas().OnMouseReleased(V(7.5), V(7.5), 0);
    EXPECT_EQ(ObjectCount(), 1U);
    EXPECT_EQ(UndoSteps(), 1);
    Canvas().OnMouseDown(V(7.0), V(7.0), 0);
    Canvas().OnMouseMoved(V(8.0), V(7.0), 0);
    Canvas().OnEscapeKey();
    ASSERT_EQ(ObjectCount(), 2U);
    // The one move before Escape went from x = 7 to x = 8, so the stroke that is kept is 1 inch
    // wide.
    EXPECT_NEAR(Last()->GetWidth(), 1.0, 0.02);
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(FreehandToolsTest, OtherButtonDragDrawsNothing)
{
    Use(CZM_ToolKind::Freehand);
    // The same gesture as a stroke, but sent through the events for other buttons, which must not
    // reach the drawing.
    Canvas().OnOtherMouseDown(V(1.0), V(1.0), 3, 0);
    Canvas().OnOtherMouseDragged(V(2.0), V(2.0), 3, 0);
    Canvas().OnOtherMouseUp(V(2.0), V(2.0), 3, 0);
    EXPECT_EQ(ObjectCount(), 0U);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(FreehandToolsTest, LassoSelectsWhollyInsideOrTouchingWithShift)
{
    CZM_TalvoObject* inside = AddRect(1.0, 1.0, 2.0, 2.0);
    // Spans 2.5 to 4 across the loop's right side at x = 3, so it counts as touched but not as
    // inside.
    CZM_TalvoObject* across = AddRect(2.5, 1.0, 4.0, 2.0);
    // Lies wholly inside the loop, so its lock is the one thing that keeps it out of both
    // selections.
    CZM_TalvoObject* locked = AddRect(1.2, 2.2, 1.8, 2.8);
    locked->SetLocked(true);
    Use(CZM_ToolKind::Lasso);

    // The loop ends at the left edge; it is closed back to its start.
    Stroke(Loop(0.5, 0.5, 3.0, 3.0));
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_TRUE(Selection().Contains(inside));
    // Shift is down at the release alone, so the choice between inside and touching is made there.
    Stroke(Loop(0.5, 0.5, 3.0, 3.0), KeyModifier::Shift);
    EXPECT_EQ(Selection().GetCount(), 2);
    EXPECT_TRUE(Selection().Contains(across));
    EXPECT_FALSE(Selection().Contains(locked));

    Click(8.0, 8.0);
    EXPECT_EQ(Selection().GetCount(), 0);
    EXPECT_EQ(UndoSteps(), 0) << "selecting is no edit";
}

TEST_F(FreehandToolsTest, BrushPaintsTheCoveredBandAndAClickPaintsTheTip)
{
    ThePreferences().brushShape = 1;
    ThePreferences().brushThickness = 0.25;
    Use(CZM_ToolKind::Brush);
    Canvas().OnMouseMoved(V(1.0), V(1.0), 0);  // the hover outline
    Stroke({{1.0, 1.0}, {1.5, 1.0}, {2.0, 1.0}});
    ASSERT_EQ(ObjectCount(), 1U);
    EXPECT_EQ(UndoSteps(), 1);
    // The tip reaches 0.125 inch past either end of the 1 inch stroke, so the band is 1.25 by 0.25
    // inch, or 2880 square units. The same overhang puts the left edge at 1 - 0.125 = 0.875.
    const double band = 1.25 * 0.25 * 96.0 * 96.0;
    EXPECT_NEAR(Area(*Last()), band, band * 0.05);
    EXPECT_NEAR(Last()->GetLeft(), 0.875, 0.03);

    Click(4.0, 4.0);
    ASSERT_EQ(ObjectCount(), 2U);
    EXPECT_EQ(Last()->GetPathList().GetPath(0)->GetNodeCount(), 5) << "the square tip, untraced";
    EXPECT_NEAR(Last()->GetLeft(), 4.0 - 0.125, 0.011);
}

TEST_F(FreehandToolsTest, EraserCutsWhatItCrossesAsOneStep)
{
    CZM_TalvoObjectOperations::Install();
    ThePreferences().eraseShape = 1;
    ThePreferences().eraseThickness = 0.5;
    AddRect(1.0, 1.0, 3.0, 3.0);
    // Selected beforehand, so that the swipe over the empty mat has something to clear.
    Selection().Add(Page().GetRoot().GetChild(0), false, false);
    Use(CZM_ToolKind::Erase);

    // Over the empty mat: no step, but the selection is cleared all the same.
    Stroke({{6.0, 6.0}, {7.0, 6.0}});
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(Selection().GetCount(), 0);
    EXPECT_NEAR(Area(Page().GetRoot()), 4.0 * 96 * 96, 1.0);

    // A vertical swipe through the middle takes a 0.5 inch band out of the square.
    Stroke({{2.0, 0.5}, {2.0, 1.5}, {2.0, 2.5}, {2.0, 3.5}});
    EXPECT_EQ(UndoSteps(), 1);
    // The swipe starts and ends half an inch outside the square, so the band crosses its full
    // height: 0.5 by 2 inches is 1 square inch out of 4. The tolerance is 3 percent of the whole
    // square, for the shape of the cut edges.
    EXPECT_NEAR(Area(Page().GetRoot()), (4.0 - 1.0) * 96 * 96, 0.03 * 4.0 * 96 * 96);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Area(Page().GetRoot()), 4.0 * 96 * 96, 1.0);
}

TEST_F(FreehandToolsTest, KnifeCutsEveryCrossedObjectAsOneStep)
{
    AddRect(1.0, 1.0, 2.0, 2.0);
    AddRect(3.0, 1.0, 4.0, 2.0);
    CZM_TalvoObject* aside = AddRect(6.0, 6.0, 7.0, 7.0);
    Selection().Add(aside, false, false);  // the selection does not limit the cut
    Use(CZM_ToolKind::Cut);

    // This miss also clears the selection, so the next cut runs with nothing selected.
    Drag(8.0, 1.0, 9.0, 2.0);  // across nothing
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(Selection().GetCount(), 0);

    Drag(0.5, 1.5, 4.5, 1.5);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 3U);
    // Each cut square is replaced in its own place by a folder with its two halves, so the order
    // on the page holds and the untouched square stays third.
    for (int i = 0; i < 2; ++i) {
        const CZM_TalvoObject& folder = *Page().GetRoot().GetChild(i);
        EXPECT_EQ(folder.GetKind(), CZM_ObjectKind::LayerFolder);
        EXPECT_EQ(folder.GetChildCount(), 2);
    }
    EXPECT_EQ(Page().GetRoot().GetChild(2), aside);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChild(0)->GetKind(), CZM_ObjectKind::Shape);

    // Shift turns a 40 degree line to 45 degrees, keeping its length.
    const CZM_PointD end = CZM_TalvoToolUI_Cut::SnapTo45({0, 0}, {std::cos(0.698), std::sin(0.698)});
    EXPECT_NEAR(end.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(end.y, std::sqrt(0.5), 1e-9);
}

// The knife asks the canvas's index of the page's boxes which objects lie near its line. It must
// find what asking every object finds, in the same order: through layer folders, past hidden and
// locked ones, with strokes, a curve bulging past its ends, and an object moved since the index
// last read the page.
TEST_F(FreehandToolsTest, KnifeFindsThroughTheBoxIndexWhatAskingEveryObjectFinds)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObject& root = Page().GetRoot();
    // Ten columns and eight rows of 0.4 inch squares, 0.6 inch apart from edge to edge, so 0.2
    // inch gaps lie between them.
    for (int i = 0; i < 80; ++i)
        (void)AddRect(0.5 + (i % 10) * 0.6, 0.5 + (i / 10) * 0.6, 0.9 + (i % 10) * 0.6, 0.9 + (i / 10) * 0.6);
    const auto folderOf = [&](std::initializer_list<int> indices) {
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        // The objects are gathered before the first one is moved, because each removal shifts the
        // indices after it. For the same reason the numbers in later calls are places on the page
        // at that moment, not the order in which the squares were added.
        std::vector<CZM_TalvoObject*> taken;
        for (int index : indices)
            taken.push_back(root.GetChild(index));
        for (CZM_TalvoObject* object : taken)
            folder->AddChild(root.RemoveChild(object));
        CZM_TalvoObject* added = folder.get();
        EXPECT_TRUE(Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
        return added;
    };
    (void)folderOf({11, 12, 13});
    folderOf({30, 31})->SetVisible(false);
    folderOf({40, 41})->SetLocked(true);
    root.GetChild(20)->SetVisible(false);
    root.GetChild(21)->SetLocked(true);
    ASSERT_TRUE(root.GetChild(50)->SetStrokeWidth(20.0));
    auto curve = std::make_unique<CZM_TalvoObjectShape>();
    curve->GetPathList().MoveTo(7.0 * k, 1.0 * k, CZM_PathEnd::AsIs);
    // Both ends lie at y = 1, but the middle of the curve reaches (1 + 9 + 9 + 1) / 8 = 2.5. A box
    // made from the end points would miss the line tested near y = 2.2.
    curve->GetPathList().CurveTo(7.0 * k, 3.0 * k, 8.0 * k, 3.0 * k, 8.0 * k, 1.0 * k);
    curve->GetPathList().EndPath(CZM_PathEnd::AsIs);
    ASSERT_TRUE(Page().AddLayer(std::move(curve), CZM_LayerFlags::None, nullptr));
    root.RefreshGeometry(CZM_TransformFlags::None);
    Canvas().Redraw(0);

    // Collects the objects in the order they are reported, so comparing two results also catches a
    // wrong order or an object reported twice. A null list means that every object is asked.
    const auto found
        = [&root](double x0, double y0, double x1, double y1, const std::vector<CZM_TalvoObject*>* near) {
              std::vector<const CZM_TalvoObject*> objects;
              const auto note = [&objects](CZM_TalvoObject& object, bool) { objects.push_back(&object); };
              if (near != nullptr)
                  (void)root.SelectAlongLine(x0, y0, x1, y1, *near, note);
              else
                  (void)root.SelectAlongLine(x0, y0, x1, y1, note);
              return objects;
          };
    struct Line {
        const char* name;
        double x0, y0, x1, y1;
    };
    // The coordinates are in inches. The line at y = 3.47 runs in the gap between a row ending at
    // 3.3 and one starting at 3.5, so it depends on a stroke reaching out of its square.
    const Line lines[] = {
        {"along a row", 0.2, 0.7, 6.5, 0.7},
        {"down a column", 0.7, 0.2, 0.7, 5.5},
        {"across the folders", 0.2, 1.1, 6.5, 3.1},
        {"down the hidden and the locked ones", 0.7, 2.0, 1.2, 2.9},
        {"beside the thick stroke", 0.2, 3.47, 6.5, 3.47},
        {"under the curve's ends, over its bulge", 7.5, 2.2, 7.6, 2.3},
        {"inside one square", 0.6, 0.6, 0.8, 0.8},
        {"through a corner", 0.3, 0.3, 0.5, 0.5},
        {"past everything", 9.0, 9.0, 10.0, 10.0},
    };
    const auto compare = [&](const Line& line) -> std::size_t {
        // A line may run in any direction, so its ends are sorted to give a proper box. The index
        // takes page units, the line search inches.
        const CZM_Bounds box {std::min(line.x0, line.x1) * k, std::min(line.y0, line.y1) * k,
                              std::max(line.x0, line.x1) * k, std::max(line.y0, line.y1) * k};
        const std::vector<CZM_TalvoObject*>* near = Canvas().RootChildrenNear(root, box);
        // A null list must stop here: passed on to found(), it would ask every object, and the
        // comparison would hold without testing the index.
        if (near == nullptr) {
            ADD_FAILURE() << line.name << ": no index";
            return 0;
        }
        const auto every = found(line.x0, line.y0, line.x1, line.y1, nullptr);
        EXPECT_EQ(found(line.x0, line.y0, line.x1, line.y1, near), every) << line.name;
        return every.size();
    };
    std::size_t crossed = 0;
    for (const Line& line : lines)
        crossed += compare(line);
    // Guards against both searches agreeing because neither finds anything.
    EXPECT_GT(crossed, 30U);
    // A square moved far away: the index follows the page by itself.
    root.GetChild(5)->Translate(5.0, 6.0, CZM_TransformFlags::Store);
    // The square from (3.5, 0.5) now starts at (8.5, 6.5), clear of the grid, so exactly one
    // object is crossed. No refresh or redraw is asked for in between.
    EXPECT_EQ(compare({"at the moved square", 8.3, 6.7, 9.2, 6.7}), 1U);
}

TEST_F(FreehandToolsTest, StencilBridgeCutsAGapAsOneStepAndEscapeAbandonsIt)
{
    ThePreferences().stencilWidth = 0.25;
    ThePreferences().stencilNegative = true;
    AddRect(1.0, 1.0, 5.0, 3.0);
    Use(CZM_ToolKind::Stencil);
    Canvas().OnMouseDown(V(3.0), V(0.5), 0);
    Canvas().OnMouseMoved(V(3.0), V(2.0), 0);
    Canvas().OnEscapeKey();
    // The release still arrives after Escape and must not cut the bridge that was given up.
    Canvas().OnMouseReleased(V(3.0), V(3.5), 0);
    EXPECT_EQ(UndoSteps(), 0);

    Drag(3.0, 0.5, 3.0, 3.5);
    EXPECT_EQ(UndoSteps(), 1);
    // The bridge is 0.25 inch wide and crosses the full 2 inches of height, which takes 0.5 square
    // inch from the 4 by 2 rectangle.
    EXPECT_NEAR(Area(Page().GetRoot()), (8.0 - 0.5) * 96 * 96, 0.01 * 8.0 * 96 * 96);
}

TEST_F(FreehandToolsTest, SpiralIsPlacedSmoothedAndFollowsItsOptions)
{
    ThePreferences().spiralTurns = 3.0;
    ThePreferences().spiralGrowth = 1.0;
    ThePreferences().spiralInnerRadius = 0.0;
    ThePreferences().spiralClockwise = true;
    Use(CZM_ToolKind::ShapeSpiral);
    Click(3.0, 3.0);
    EXPECT_EQ(ObjectCount(), 0U) << "a click places nothing";

    Drag(3.0, 3.0, 4.0, 3.0);
    ASSERT_EQ(ObjectCount(), 1U);
    EXPECT_EQ(UndoSteps(), 1);
    const CZM_TalvoObject& spiral = *Last();
    ASSERT_EQ(spiral.GetPathList().GetPathCount(), 1);
    const CZM_TalvoPath& path = *spiral.GetPathList().GetPath(0);
    EXPECT_FALSE(path.IsClosed());
    EXPECT_LT(path.GetNodeCount(), 400) << "1080 points smoothed into curves";
    EXPECT_NEAR(spiral.GetWidth(), 1.0 + 2.5 / 3.0, 0.02)
        << "out to the radius on the right, 2.5 turns out on the left";
    CZM_FillType fill = CZM_FillType::Color;
    static_cast<void>(spiral.GetFillType(fill));
    EXPECT_EQ(fill, CZM_FillType::None);

    // A changed option rebuilds the spiral placed last, as its own step.
    ThePreferences().spiralInnerRadius = 0.5;
    Canvas().GetCurrentTool()->OnOptionsChanged();
    EXPECT_EQ(UndoSteps(), 2);
    // The spiral is fetched again instead of going through the earlier reference, which the
    // rebuild need not keep valid. Its first node must lie at the new inner radius, 48 units from
    // the centre.
    const CZM_PointD first = Last()->GetPathList().GetPath(0)->Nodes().front()->Point();
    EXPECT_NEAR(std::hypot(first.x - 3.0 * 96.0, first.y - 3.0 * 96.0), 0.5 * 96.0, 0.2);

    // A spiral wholly inside its inner radius places nothing.
    ThePreferences().spiralInnerRadius = 5.0;
    Drag(6.0, 6.0, 7.0, 6.0);
    EXPECT_EQ(ObjectCount(), 1U);
}

}  // namespace

namespace {

using marlo::test::CanvasToolTest;

class DistortToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        square_ = AddRect(2.0, 2.0, 4.0, 4.0);
        // The square is selected before the tool is chosen, so the tool has something to lay its
        // quadrilateral around from the start.
        Selection().Add(square_, false, false);
        Canvas().SelectTool(CZM_ToolKind::Distort, true);
    }
    CZM_TalvoToolUI_Distort& Tool() { return CZM_CanvasTools::Of(Canvas()).distort; }
    // Reads the page at each call instead of returning square_, so a check still holds if an edit
    // or an undo puts another object in its place.
    CZM_TalvoObject* Only() { return Page().GetRoot().GetChild(0); }

    CZM_TalvoObject* square_ = nullptr;
};

TEST_F(DistortToolTest, CornerDragsWarpInPerspectiveAsOneStepWhenTheToolIsLeft)
{
    EXPECT_EQ(Tool().GetCorners()[2], (CZM_PointD {4.0, 4.0}));
    // Raise the top-right corner by one inch: the bottom edge stays, the right edge grows.
    Drag(4.0, 2.0, 4.0, 1.0);
    EXPECT_TRUE(Tool().IsEditOpen());
    EXPECT_NEAR(Only()->GetTop(), 1.0, 0.011);
    EXPECT_NEAR(Only()->GetTop() + Only()->GetHeight(), 4.0, 0.011);
    // A corner pushed across the diagonal stops on it: the step would be degenerate, so it is not
    // applied and nothing becomes infinite.
    Drag(2.0, 2.0, 5.0, 5.0);
    EXPECT_TRUE(std::isfinite(Only()->GetLeft()) && std::isfinite(Only()->GetWidth()));
    EXPECT_TRUE(Tool().IsConvexQuad());
    EXPECT_EQ(UndoSteps(), 0) << "the edit is still open";

    // Leaving the tool closes the edit, and both drags become a single step: one undo brings back
    // the top and the height from before the first.
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Only()->GetTop(), 2.0, 1e-9);
    EXPECT_NEAR(Only()->GetHeight(), 2.0, 1e-9);
}

TEST_F(DistortToolTest, HoverHighlightsTheCornerUnderThePointerAndEscapePutsADraggedOneBack)
{
    // Held as a reference, so each check below reads the current value. It is the corner's index
    // plus one, with 0 for none.
    const int& highlighted = CZM_CanvasTools::Of(Canvas()).envelope.highlighted;
    Canvas().OnMouseMoved(V(4.0), V(4.0), 0);
    EXPECT_EQ(highlighted, 3);  // P2, the bottom-right corner
    Canvas().OnMouseMoved(V(3.0), V(3.0), 0);
    EXPECT_EQ(highlighted, 0);

    Canvas().OnMouseDown(V(4.0), V(4.0), 0);
    Canvas().OnMouseMoved(V(5.0), V(5.0), 0);
    // The warp shows on the object during the drag, before any release.
    EXPECT_NEAR(Only()->GetLeft() + Only()->GetWidth(), 5.0, 0.011);
    Canvas().OnSpecialKey(CanvasKey::Escape);
    EXPECT_EQ(Tool().GetCorners()[2], (CZM_PointD {4.0, 4.0}));
    EXPECT_NEAR(Only()->GetLeft() + Only()->GetWidth(), 4.0, 0.011);
}

TEST_F(DistortToolTest, MovingTheQuadrilateralIsPartOfTheStepAndAClickElsewhereEndsIt)
{
    // The press is in the middle, away from the corners, so the whole shape moves by (1, 0.5):
    // left from 2 to 3, top from 2 to 2.5.
    Drag(3.0, 3.0, 4.0, 3.5);
    EXPECT_NEAR(Only()->GetLeft(), 3.0, 0.011);
    EXPECT_NEAR(Only()->GetTop(), 2.5, 0.011);
    Click(9.0, 9.0);  // the empty mat ends the edit and clears the selection
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Selection().GetCount(), 0);
    EXPECT_FALSE(Tool().IsEditOpen());
}

}  // namespace
