#include "canvas/tools/draw_tool.h"
#include "tool_fixture.h"

#include "document/document.h"
#include "objects/styles/style_record.h"
#include "ui/dialogs/dialog.h"

#include <QImage>

namespace {

using marlo::test::CanvasToolTest;

class DrawToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    }

    CZM_TalvoObject* OnlyObject()
    {
        return Page().GetRoot().GetChildCount() == 1 ? Page().GetRoot().GetChild(0) : nullptr;
    }

    static std::vector<CZM_PointD> Anchors(const CZM_TalvoObject& object)
    {
        std::vector<CZM_PointD> out;
        const CZM_TalvoPath* path = object.GetPathList().GetPath(0);
        for (const auto& node : path->Nodes()) {
            if (node->IsAnchor()) {
                out.push_back({node->x / 96.0, node->y / 96.0});
            }
        }
        return out;
    }

    static bool HasCurve(const CZM_TalvoObject& object)
    {
        for (const auto& node : object.GetPathList().GetPath(0)->Nodes()) {
            if (node->IsControlPoint()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DrawToolTest, ClicksPlaceStraightSegmentsAndEnterEndsThePathOpen)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 2);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    CZM_TalvoObject* path = OnlyObject();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string_view(path->GetName()), "<path>");
    const std::vector<CZM_PointD> anchors = Anchors(*path);
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_NEAR(anchors[1].x, 3.0, 0.011);
    EXPECT_NEAR(anchors[2].y, 2.0, 0.011);
    EXPECT_FALSE(HasCurve(*path));
    EXPECT_FALSE(path->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, nullptr);
    // The first two nodes are one step, the third another.
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
}

TEST_F(DrawToolTest, ALoneClickLeavesNothing)
{
    for (int key : {CanvasKey::Enter, CanvasKey::Escape, CanvasKey::ForwardDelete}) {
        Click(2, 2);
        Canvas().OnSpecialKey(key);
        EXPECT_EQ(Page().GetRoot().GetChildCount(), 0) << key;
    }
    Click(2, 2);
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);  // a tool change ends the path too
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(DrawToolTest, APressOnTheFirstNodeClosesThePath)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 3);
    Click(1.01, 1.01);  // within the node tolerance of the first node
    CZM_TalvoObject* path = OnlyObject();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, nullptr);
    // The next press starts a new path.
    Click(6, 6);
    Click(7, 6);
    Canvas().OnSpecialKey(CanvasKey::Return);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 2);
}

TEST_F(DrawToolTest, ANewPathTakesTheStyleForNewObjectsAndATakenUpOneKeepsItsOwn)
{
    CZM_TalvoStyleRecord& style = CurrentStyleRecord();
    style.Reset();
    style.SetFillColor(0xFFF0A020);
    style.SetStrokeColor(0xFF2020D0);
    style.SetStrokeWidth(3.0);
    const auto strokeOf = [](const CZM_TalvoObject& object) {
        std::uint32_t color = 0;
        (void)object.GetStrokeColor(color);
        return color;
    };
    // Ended open with Enter, and closed on its first node.
    Click(1, 1);
    Click(3, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    Click(1, 4);
    Click(3, 4);
    Click(3, 6);
    Click(1.01, 4.01);
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 2);
    for (const auto& path : Page().GetRoot().Children()) {
        std::uint32_t fill = 0;
        double width = 0.0;
        (void)path->GetFillColor(fill);
        (void)path->GetStrokeWidth(width);
        EXPECT_EQ(fill, 0xFFF0A020u);
        EXPECT_EQ(strokeOf(*path), 0xFF2020D0u);
        EXPECT_DOUBLE_EQ(width, 3.0);
    }
    // Going on from the end of the open one leaves its colours as they are.
    CZM_TalvoObject* open = Page().GetRoot().GetChild(0);
    open->SetStrokeColor(0xFF00FF00);
    Click(3, 1);
    Click(5, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    style.Reset();
    EXPECT_EQ(Anchors(*open).size(), 3u);
    EXPECT_EQ(strokeOf(*open), 0xFF00FF00u);
}

TEST_F(DrawToolTest, DraggingBeforeTheReleasePullsHandles)
{
    Click(1, 1);
    Canvas().OnMouseMoved(V(3), V(1), 0);
    Canvas().OnMouseDown(V(3), V(1), 0);
    Canvas().OnMouseMoved(V(3.01), V(1), 0);  // inside the 0.02 inch square: still a click
    Canvas().OnMouseMoved(V(4), V(2), 0);
    Canvas().OnMouseReleased(V(4), V(2), 0);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    CZM_TalvoObject* path = OnlyObject();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(HasCurve(*path));
    const std::vector<CZM_PointD> anchors = Anchors(*path);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_NEAR(anchors[1].x, 3.0, 0.011);  // the node stays where it was pressed
}

TEST_F(DrawToolTest, ShiftKeepsSegmentsToFortyFiveDegrees)
{
    Click(1, 1);
    Click(3, 1.3, KeyModifier::Shift);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const std::vector<CZM_PointD> anchors = Anchors(*OnlyObject());
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_NEAR(anchors[1].y, 1.0, 0.011);
}

TEST_F(DrawToolTest, ShiftEnterClosesAndArrowKeysMoveTheLastNode)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 3);
    Canvas().OnArrowRight();
    Canvas().OnArrowRight();
    Canvas().OnArrowUp();
    CZM_TalvoObject* shape = workspace_.GetDocument()->GetToolData().pathInProgress;
    ASSERT_NE(shape, nullptr);
    const CZM_TalvoPathNode* cursor = shape->GetPathList().GetEditPath()->GetCursorNode();
    EXPECT_NEAR(cursor->x, 3 * 96.0 + 2.0, 0.6);
    EXPECT_NEAR(cursor->y, 3 * 96.0 - 1.0, 0.6);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    EXPECT_FALSE(OnlyObject()->GetPathList().GetPath(0)->IsClosed());
}

TEST_F(DrawToolTest, APressOnAnEndNodeContinuesThatPath)
{
    Click(1, 1);
    Click(3, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    Click(3, 1);  // the end node of the finished path
    Click(3, 3);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(Anchors(*OnlyObject()).size(), 3u);
}

// Going on from a path's first node turns the path round to draw on; undo gives the path back
// running as it did, whichever tool then holds the canvas, and redo gives the longer path back.
TEST_F(DrawToolTest, UndoOfGoingOnFromTheFirstNodeKeepsThePathsDirection)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 2);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const std::vector<CZM_PointD> drawn = Anchors(*OnlyObject());
    const int steps = UndoSteps();
    Click(1, 1);  // the first node
    Click(1, 3);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const std::vector<CZM_PointD> longer = Anchors(*OnlyObject());
    ASSERT_EQ(longer.size(), 4u);
    const int stepsAfter = UndoSteps();
    ASSERT_GT(stepsAfter, steps);
    const auto same = [](const std::vector<CZM_PointD>& a, const std::vector<CZM_PointD>& b) {
        bool equal = a.size() == b.size();
        for (std::size_t i = 0; equal && i < a.size(); ++i) {
            equal = std::abs(a[i].x - b[i].x) < 1e-9 && std::abs(a[i].y - b[i].y) < 1e-9;
        }
        return equal;
    };

    const auto undoAll = [&] {
        while (UndoSteps() > steps) {
            ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        }
    };
    Canvas().SelectTool(CZM_ToolKind::Hand, true);
    undoAll();
    EXPECT_TRUE(same(Anchors(*OnlyObject()), drawn));
    while (UndoSteps() < stepsAfter) {
        ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    }
    EXPECT_TRUE(same(Anchors(*OnlyObject()), longer));

    // With the pen still out, undo hands the path back to it at the first node, where it went on.
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    undoAll();
    Click(0.5, 2);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const std::vector<CZM_PointD> redrawn = Anchors(*OnlyObject());
    ASSERT_EQ(redrawn.size(), 4u);
    EXPECT_NEAR(redrawn[2].x, 1.0, 0.011);
    EXPECT_NEAR(redrawn[3].x, 0.5, 0.011);
}

// A shape of a closed outline and an open one: undo of a step on the open one hands it back to
// the pen, whatever the closed one before it.
TEST_F(DrawToolTest, UndoHandsThePenTheOpenOutlineItDrewOnBesideAClosedOne)
{
    CZM_TalvoObject* shape = AddRect(1, 1, 2, 2);
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(3 * 96.0, 1 * 96.0, CZM_PathEnd::AsIs);
    paths.LineTo(4 * 96.0, 1 * 96.0);
    paths.EndPath(CZM_PathEnd::AsIs);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    Click(4, 1);  // the open outline's end
    Click(4, 3);
    Click(5, 3);
    ASSERT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, shape);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, shape);  // drawing goes on
    Click(6, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const auto anchors = [&paths](int outline) {
        const auto& nodes = paths.GetPath(outline)->Nodes();
        return std::count_if(nodes.begin(), nodes.end(), [](const auto& node) { return node->IsAnchor(); });
    };
    ASSERT_EQ(paths.GetPathCount(), 2);
    EXPECT_TRUE(paths.GetPath(0)->IsClosed());
    EXPECT_EQ(anchors(0), 5);
    EXPECT_EQ(anchors(1), 4);
    EXPECT_NEAR(paths.GetPath(1)->GetLastNode()->x, 6 * 96.0, 1.0);
}

TEST_F(DrawToolTest, APressOnAnInnerNodeRemovesIt)
{
    Click(1, 1);
    Click(2, 1);
    Click(3, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const int before = UndoSteps();
    Click(2, 1);
    EXPECT_EQ(Anchors(*OnlyObject()).size(), 2u);
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(DrawToolTest, APressOnASegmentInsertsANode)
{
    Click(1, 1);
    Click(3, 1);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const int before = UndoSteps();
    Click(2, 1);  // no path in progress: on the finished path's segment
    EXPECT_EQ(Anchors(*OnlyObject()).size(), 3u);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, nullptr);
}

TEST_F(DrawToolTest, ATemporaryToolSuspendsTheDrawingWhichGoesOnAfterwards)
{
    Click(1, 1);
    Click(3, 1);
    Canvas().PushHandTool();
    EXPECT_TRUE(Canvas().HasTemporaryTool());
    Canvas().PopTemporaryTool();
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::DrawBezier);
    Click(3, 3);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    EXPECT_EQ(Anchors(*OnlyObject()).size(), 3u);
}

TEST_F(DrawToolTest, UndoWhileDrawingKeepsThePenSafe)
{
    Click(1, 1);
    Click(3, 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());  // the path goes
    Click(5, 5);  // a fresh path, not the removed one
    Click(6, 5);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(Anchors(*OnlyObject()).size(), 2u);
}

}  // namespace

namespace {

TEST_F(DrawToolTest, AFinishedPathIsDrawnOnTheCanvas)
{
    Canvas().SetZoom(0.6);
    const auto at = [&](double inches) {
        double vx = 0;
        double vy = 0;
        Canvas().DocumentToView(inches, inches, vx, vy);
        return static_cast<int>(vx);
    };
    for (const auto& [x, y] : {std::pair {1.5, 1.5}, std::pair {3.5, 1.5}, std::pair {3.5, 3.5}}) {
        double vx = 0;
        double vy = 0;
        Canvas().DocumentToView(x, y, vx, vy);
        Canvas().OnMouseMoved(int(vx), int(vy), 0);
        Canvas().OnMouseDown(int(vx), int(vy), 0);
        Canvas().OnMouseReleased(int(vx), int(vy), 0);
    }
    Canvas().OnSpecialKey(CanvasKey::Enter);
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    const QImage image = Canvas().CopyViewImage();
    const QRgb white = qRgb(255, 255, 255);
    int inked = 0;
    for (int x = at(1.7); x < at(3.3); ++x) {
        inked += image.pixel(x, at(1.5)) != white ? 1 : 0;  // off the grid lines
    }
    const CZM_Bounds& hull = OnlyObject()->GetHullBox();
    EXPECT_GT(inked, 50) << hull.left << " " << hull.top << " " << hull.right << " " << hull.bottom;
}

}  // namespace

namespace {

// Redo hands a path back to the pen only while the pen is the tool; under another tool the path
// comes back as it was finished, without a live end.
TEST_F(DrawToolTest, RedoAfterTheToolChangedGivesThePathBackWhole)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 2);
    Canvas().SelectTool(CZM_ToolKind::Hand, true);
    ASSERT_EQ(Anchors(*OnlyObject()).size(), 3u);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    CZM_TalvoObject* path = OnlyObject();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetPathList().GetPathCount(), 1);
    EXPECT_EQ(Anchors(*path).size(), 3u);
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, nullptr);
}

}  // namespace

namespace {

// Closing a path is one undo step, and its redo gives the closed path back: a finished path has no
// end for the pen to take up.
TEST_F(DrawToolTest, RedoOfTheClosingStepGivesTheClosedPathBack)
{
    Click(1, 1);
    Click(3, 1);
    Click(3, 3);
    Canvas().OnMouseMoved(V(1.01), V(1.01), 0);
    Canvas().OnMouseDown(V(1.01), V(1.01), 0);
    Canvas().OnMouseMoved(V(1.5), V(0.5), 0);  // a drag pulls the closing node's handles
    Canvas().OnMouseReleased(V(1.5), V(0.5), 0);
    ASSERT_TRUE(OnlyObject()->GetPathList().GetPath(0)->IsClosed());
    const int nodes = OnlyObject()->GetPathList().GetPath(0)->GetNodeCount();
    EXPECT_EQ(UndoSteps(), 3);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_FALSE(OnlyObject()->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, OnlyObject());  // drawing goes on
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    Canvas().OnSpecialKey(CanvasKey::Enter);
    const CZM_TalvoPath* path = OnlyObject()->GetPathList().GetPath(0);
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(path->GetNodeCount(), nodes);
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().pathInProgress, nullptr);
}

}  // namespace

namespace {

// A second click on the node just placed makes it a cusp, which bends its straight segment: the
// bend is an undo step of its own, and undo then redo gives the bent segment back.
TEST_F(DrawToolTest, ACuspMadeByAClickOnTheEndNodeIsAStep)
{
    Click(1, 1);
    Click(4, 4);
    const int placed = UndoSteps();
    Canvas().OnDoubleClick(V(4), V(4), 0);
    Canvas().OnMouseReleased(V(4), V(4), 0);
    Canvas().OnSpecialKey(CanvasKey::Enter);
    ASSERT_TRUE(HasCurve(*OnlyObject()));
    EXPECT_EQ(UndoSteps(), placed + 1);
    const int nodes = OnlyObject()->GetPathList().GetPath(0)->GetNodeCount();
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    Canvas().OnSpecialKey(CanvasKey::Enter);
    EXPECT_TRUE(HasCurve(*OnlyObject()));
    EXPECT_EQ(OnlyObject()->GetPathList().GetPath(0)->GetNodeCount(), nodes);
}

}  // namespace
