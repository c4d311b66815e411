// A drag that moves a selection of many objects shows a picture of them while it runs and moves
// the objects once, at release: the objects end exactly where moving them at every step put
// them, and each step shows them where the model would.
#include "tool_fixture.h"

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

/// Holds the thread while `held`, for five seconds at most: a step that waits for what it holds
/// then goes on, late.
void HoldWhile(const std::atomic<bool>& held)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (held && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
}

/// Every node of every object of the page, in page order.
std::vector<CZM_PointD> Nodes(const CZM_TalvoObject& object)
{
    std::vector<CZM_PointD> nodes;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths())
        for (const auto& node : path->Nodes())
            nodes.push_back(node->Point());
    for (const auto& child : object.Children()) {
        const std::vector<CZM_PointD> more = Nodes(*child);
        nodes.insert(nodes.end(), more.begin(), more.end());
    }
    return nodes;
}

class SelectionMoveTest : public CanvasToolTest {
protected:
    /// Rectangles in a layer folder, a group of two and loose layers: 60 objects in all.
    void FillPage()
    {
        for (int i = 0; i < 40; ++i)
            AddRect(1 + (i % 8) * 0.5, 1 + (i / 8) * 0.5, 1.3 + (i % 8) * 0.5, 1.3 + (i / 8) * 0.5);
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 2; ++i)
            group->AddChild(Rect(6 + i, 6, 6.5 + i, 6.5));
        folder->AddChild(std::move(group));
        for (int i = 0; i < 18; ++i)
            folder->AddChild(Rect(1 + i * 0.25, 7, 1.2 + i * 0.25, 7.4));
        ASSERT_TRUE(Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
    }

    /// 2,250 small squares in rows from (1, 1) inches: enough for a picture of them all selected
    /// to be drawn ahead.
    std::vector<CZM_TalvoObject*> AddSquareGrid()
    {
        std::vector<CZM_TalvoObject*> squares;
        for (int row = 0; row < 45; ++row)
            for (int column = 0; column < 50; ++column)
                squares.push_back(
                    AddRect(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18));
        return squares;
    }

    /// The same squares in a layer folder.
    std::vector<CZM_TalvoObject*> SquareGridInAFolder()
    {
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        std::vector<CZM_TalvoObject*> squares;
        for (int row = 0; row < 45; ++row)
            for (int column = 0; column < 50; ++column)
                squares.push_back(folder->AddChild(
                    Rect(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18)));
        EXPECT_TRUE(Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
        return squares;
    }

    /// The same squares in one group.
    static std::unique_ptr<CZM_TalvoObject> SquareGridInAGroup()
    {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int row = 0; row < 45; ++row)
            for (int column = 0; column < 50; ++column)
                group->AddChild(
                    Rect(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18));
        return group;
    }

    static std::unique_ptr<CZM_TalvoObject> Rect(double left, double top, double right, double bottom)
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle({left * k, top * k, right * k, bottom * k});
        return shape;
    }

    /// A pointer position, view pixels.
    struct Step {
        int vx, vy;
    };

    /// The view as it shows the first step of a drag pressed at `press`; the drag then goes back
    /// to where it began and ends, so the objects stay where they lie.
    std::vector<std::uint8_t> ShownAfterAStep(const Step& press)
    {
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        Canvas().OnMouseMoved(press.vx + 23, press.vy + 11, 0);
        const std::span<std::uint8_t> pixels = Canvas().GetComposedView().GetPixels();
        std::vector<std::uint8_t> shown(pixels.begin(), pixels.end());
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
        return shown;
    }
};

TEST_F(SelectionMoveTest, ObjectsEndWhereMovingThemAtEveryStepPutThem)
{
    FillPage();
    Page().SetAllSelected(true);
    CZM_TalvoSelection& selection = Selection();
    const std::size_t count = selection.GetCount();
    ASSERT_GE(count, 41u);
    const CZM_PointD origin = selection.GetOrigin();
    const Step press {V(1.15), V(1)};  // the first rectangle's top edge
    const std::vector<Step> steps {{press.vx + 7, press.vy + 3},
                                   {press.vx + 130, press.vy + 61},
                                   {press.vx - 45, press.vy + 200},
                                   {press.vx + 333, press.vy + 17}};
    double pressX = 0;
    double pressY = 0;
    Canvas().ViewToDocument(press.vx, press.vy, pressX, pressY);

    // What moving every object at every step leaves, worked on the page itself and taken back.
    const std::vector<CZM_PointD> before = Nodes(Page().GetRoot());
    selection.BeginTransform();
    for (const Step& step : steps) {
        double x = 0;
        double y = 0;
        Canvas().ViewToDocument(step.vx, step.vy, x, y);
        selection.RestoreTransform();
        selection.MoveTo(x + (origin.x - pressX), y + (origin.y - pressY));
    }
    const std::vector<CZM_PointD> expected = Nodes(Page().GetRoot());
    const CZM_Bounds expectedBox = Page().GetRoot().GetTightBox();
    selection.RestoreTransform();
    selection.EndTransform();
    ASSERT_EQ(Nodes(Page().GetRoot()), before);

    Canvas().OnMouseDown(press.vx, press.vy, 0);
    ASSERT_EQ(selection.GetCount(), count);
    for (const Step& step : steps) {
        Canvas().OnMouseMoved(step.vx, step.vy, 0);
        // While the drag runs the objects stay put; the screen alone follows the pointer.
        EXPECT_EQ(Nodes(Page().GetRoot()), before);
    }
    Canvas().OnMouseReleased(steps.back().vx, steps.back().vy, 0);
    EXPECT_EQ(Nodes(Page().GetRoot()), expected);
    EXPECT_EQ(Page().GetRoot().GetTightBox(), expectedBox);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Nodes(Page().GetRoot()), before);
}

TEST_F(SelectionMoveTest, EachStepShowsTheSelectionWhereTheObjectsWouldBe)
{
    FillPage();
    // Far outside the view, beyond what the picture taken at the first step holds: the second
    // step brings it in.
    AddRect(24, 23, 24.5, 23.5);
    Page().SetAllSelected(true);
    CZM_TalvoSelection& selection = Selection();
    const CZM_PointD origin = selection.GetOrigin();
    const Step press {V(1.15), V(1)};
    double pressX = 0;
    double pressY = 0;
    Canvas().ViewToDocument(press.vx, press.vy, pressX, pressY);
    const std::vector<Step> steps {
        {press.vx + 40, press.vy + 25}, {press.vx - 1100, press.vy - 1000}, {press.vx + 500, press.vy + 300}};
    Canvas().OnMouseDown(press.vx, press.vy, 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.vx);
        Canvas().OnMouseMoved(step.vx, step.vy, 0);
        // The same step drawn from objects that moved: the page as it was when the drag began,
        // and the moved selection drawn over it.
        CZM_DrawContext reference;
        ASSERT_TRUE(reference.Create(1400, 1400, CZM_SurfaceKind::Rgb24Screen));
        Canvas().GetObjectsLayer().PaintOnto(0, 0, reference);
        double x = 0;
        double y = 0;
        Canvas().ViewToDocument(step.vx, step.vy, x, y);
        selection.RestoreTransform();
        selection.MoveTo(x + (origin.x - pressX), y + (origin.y - pressY));
        reference.Save();
        Canvas().ApplyViewTransform(reference);
        selection.DrawSelected(reference,
                               CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents | CZM_DrawFlags::Highlight
                                   | CZM_DrawFlags::NoRhinestone);
        reference.Restore();
        selection.RestoreTransform();

        // Below the rulers. The picture is kept at 8 bits a channel, so a pixel a stroke's edge
        // covers in part may round one level apart; a misplaced or missing stroke is far more.
        CZM_DrawContext& shown = Canvas().GetComposedView();
        const std::span<std::uint8_t> a = shown.GetPixels();
        const std::span<std::uint8_t> b = reference.GetPixels();
        const std::span<std::uint8_t> page = Canvas().GetObjectsLayer().GetPixels();
        int worst = 0;
        int drawn = 0;  // channels where the selection shows over the page
        for (int row = 40; row < 1400; ++row) {
            for (int column = 40; column < 1400; ++column) {
                for (int channel = 0; channel < 3; ++channel) {
                    const std::size_t at
                        = static_cast<std::size_t>(row) * shown.GetStride() + column * 4 + channel;
                    const int d = std::abs(a[at] - b[at]);
                    worst = std::max(worst, d);
                    drawn += b[at] != page[at];
                }
            }
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(drawn, 200);
    }
    Canvas().OnMouseReleased(steps.back().vx, steps.back().vy, 0);
}

TEST_F(SelectionMoveTest, ThePictureDrawnInPartsOnThreadsIsThePictureDrawnWhole)
{
    // A tall selection and a low strip, each drawn in bands of rows: bars and slivers with sharp
    // tips cross the bands' edges, where each band clips them. Squares smaller than a pixel, a
    // pixel apart, put outlines at every part of a pixel from each band's edge, and crowd the
    // bands that hold them. In a group, the rectangles are highlighted in the group's layer
    // colour, not the one some of them hold, and a group among them is drawn by every band.
    // Rectangles of wide mitred strokes are highlighted a hairline wide all the same, so bands
    // keep them as far as the hairline reaches, not their own strokes.
    struct Case {
        const char* name;
        double right, bottom;  // the selection's extent, inches from (1, 1)
        double width, height, stepX, stepY;  // the rectangles laid over it
        bool grouped = false;
        double strokeInches = 0.0;  // the rectangles' own stroke, where not as made
    };
    for (const Case& c :
         {Case {"tall", 3.0, 9.0, 0.2, 0.11, 0.37, 0.16}, Case {"wide", 10.5, 1.6, 0.2, 0.11, 0.37, 0.16},
          Case {"small squares", 4.0, 3.0, 0.02, 0.02, 0.0297, 0.0313},
          Case {"tall, in a group", 3.0, 9.0, 0.2, 0.11, 0.37, 0.16, true},
          Case {"small squares in a group", 4.0, 3.0, 0.02, 0.02, 0.0297, 0.0313, true},
          Case {"small squares of wide strokes", 4.0, 3.0, 0.02, 0.02, 0.0297, 0.0313, false, 0.1},
          Case {"small squares of wide strokes in a group", 4.0, 3.0, 0.02, 0.02, 0.0297, 0.0313, true,
                0.1}}) {
        SCOPED_TRACE(c.name);
        Page().RemoveAllLayers();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        std::vector<CZM_TalvoObject*> members;
        const auto stroked = [&c](CZM_TalvoObject& rect) {
            if (c.strokeInches > 0.0) {
                EXPECT_TRUE(rect.SetStrokeWidth(c.strokeInches * CZM_TalvoObject::kUnitsPerInch));
                rect.SetStrokeJoin(CZM_LineJoin::Miter);
                EXPECT_TRUE(rect.SetStrokeMiter(10.0));
            }
        };
        for (double y = 1.0; y + 0.02 <= c.bottom; y += c.stepY)
            for (double x = 1.0; x + c.width <= c.right; x += c.stepX) {
                if (!c.grouped) {
                    stroked(*AddRect(x, y, x + c.width, y + c.height));
                    continue;
                }
                std::unique_ptr<CZM_TalvoObject> rect = Rect(x, y, x + c.width, y + c.height);
                stroked(*rect);
                members.push_back(rect.get());
                (void)(members.size() % 9 == 4 ? inner : group)->AddChild(std::move(rect));
            }
        if (c.grouped) {
            (void)group->AddChild(std::move(inner));
            ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::NextColor, nullptr));
            for (std::size_t i = 0; i < members.size(); i += 5)
                members[i]->SetLayerColor(0xFF2060E0);
        }
        const auto addSliver = [&](CZM_PointD a, CZM_PointD tip, CZM_PointD b) {
            constexpr double k = CZM_TalvoObject::kUnitsPerInch;
            auto sliver = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = sliver->GetPathList();
            paths.MoveTo(a.x * k, a.y * k, CZM_PathEnd::AsIs);
            paths.LineTo(tip.x * k, tip.y * k);
            paths.LineTo(b.x * k, b.y * k);
            paths.EndPath(CZM_PathEnd::Close);
            ASSERT_TRUE(Page().AddLayer(std::move(sliver), CZM_LayerFlags::NextColor, nullptr));
        };
        for (double y = 1.3; y < c.bottom; y += 1.1)
            addSliver({1.5, y}, {2.5, y + 0.05}, {1.5, y + 0.1});
        for (double x = 1.2; x < c.right; x += 1.9)
            addSliver({x, 1.0}, {x + 0.05, c.bottom - 0.1}, {x + 0.1, 1.0});
        Canvas().SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        Page().SetAllSelected(true);
        const Step press {V(1.1), V(1.0)};
        const auto shownAfterAStep = [&](int threads) {
            Canvas().SetDrawThreads(threads);
            return ShownAfterAStep(press);
        };
        const std::vector<std::uint8_t> whole = shownAfterAStep(1);
        const std::vector<std::uint8_t> inParts = shownAfterAStep(CZM_TalvoControlMatUI::kMaxDrawThreads);
        ASSERT_EQ(whole.size(), inParts.size());
        EXPECT_TRUE(whole == inParts);
        const std::span<std::uint8_t> page = Canvas().GetObjectsLayer().GetPixels();
        EXPECT_FALSE(std::equal(page.begin(), page.end(), inParts.begin()));
    }
}

TEST_F(SelectionMoveTest, APictureDrawnAheadStandsForTheSelectionOnlyAsItIs)
{
    // Enough squares for the picture to be drawn ahead once the pointer comes over them selected.
    const std::vector<CZM_TalvoObject*> squares = AddSquareGrid();
    Page().SetAllSelected(true);
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const auto shownAfterAStep = [&] { return ShownAfterAStep(press); };
    struct Case {
        const char* name;
        bool whole;  // every slice drawn, or only the first before the press
        std::function<void()> then;  // what happens after the picture is drawn, before the press
        bool stands;  // the picture still shows the selection as it is
    };
    const Case cases[] {
        {"drawn whole", true, [] {}, true},
        {"one slice drawn", false, [] {}, false},
        {"a layer colour changed", true, [&] { squares[3]->SetLayerColor(0xFFE02020); }, false},
        {"a square let go", true, [&] { (void)Selection().Remove(squares[7]); }, false},
        {"a square moved", true, [&] { squares[9]->Translate(0.5, 0.0, CZM_TransformFlags::Store); }, false},
        {"the view scrolled", true,
         [&] { Canvas().OnScrollTo(Canvas().GetScrollX() + 5, Canvas().GetScrollY()); }, false},
    };
    // Away from the selection, nothing is drawn ahead.
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    EXPECT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer comes over the selection, on its way to the press.
        Canvas().OnMouseMoved(press.vx + 2, press.vy + 4, 0);
        ASSERT_TRUE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
        if (c.whole)
            while (Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()
                                                           + std::chrono::hours(1))) { }
        c.then();
        // The page under the moving picture shows what changed, in both drags below.
        Canvas().RedrawObjectsLayer();
        EXPECT_EQ(Canvas().HasSelectionPictureAhead(), c.stands);
        const std::vector<std::uint8_t> fromAhead = shownAfterAStep();
        // The same step with nothing drawn ahead: the picture drawn at the step.
        const std::vector<std::uint8_t> atTheStep = shownAfterAStep();
        EXPECT_TRUE(fromAhead == atTheStep);
        Page().SetAllSelected(true);
    }
}

TEST_F(SelectionMoveTest, APressThatBeginsAMoveDrawsItsPictureBeforeTheFirstStep)
{
    // Select All and a press at once: nothing was drawn ahead, and the hand's moment between the
    // press and the motion draws the picture, in one slice. The first step shows what a picture
    // drawn at the step shows, whether the slice came before it or not.
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    Page().SetAllSelected(true);
    ASSERT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced);
        Canvas().RedrawObjectsLayer();
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        if (sliced) {
            EXPECT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
        }
        EXPECT_EQ(Canvas().HasSelectionPictureAhead(), sliced);
        Canvas().OnMouseMoved(press.vx + 23, press.vy + 11, 0);
        const std::span<std::uint8_t> pixels = Canvas().GetComposedView().GetPixels();
        const std::vector<std::uint8_t> fromThePress(pixels.begin(), pixels.end());
        // Nothing is drawn between the steps of a drag.
        EXPECT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
        // The same drag with no slice run after its press: the picture drawn at the step.
        EXPECT_TRUE(fromThePress == ShownAfterAStep(press));
    }
}

TEST_F(SelectionMoveTest, ADragAfterItsPictureIsDrawnAheadSnapsToTheLinesAsTheyStand)
{
    // The picture drawn ahead reads the page's snap lines once it is whole; a target moved after
    // that is where the drag snaps to.
    const std::vector<CZM_TalvoObject*> squares = AddSquareGrid();
    CZM_TalvoObject* target = AddRect(2, 9.5, 3, 10);
    Page().SetAllSelected(true);
    (void)Selection().Remove(target);
    ThePreferences().snapObjects = true;
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    Canvas().OnMouseMoved(press.vx + 2, press.vy + 4, 0);
    ASSERT_TRUE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
    while (
        Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now() + std::chrono::hours(1))) { }
    target->Translate(0.0, 0.2, CZM_TransformFlags::Store);
    // The selection's bottom, 9.04 inches, dragged to within a snap of the target's top.
    Canvas().OnMouseDown(press.vx, press.vy, 0);
    Canvas().OnMouseMoved(press.vx, V(1.63), 0);
    Canvas().OnMouseReleased(press.vx, V(1.63), 0);
    EXPECT_NEAR(squares.back()->GetTightBox().bottom / CZM_TalvoObject::kUnitsPerInch, 9.7, 1e-6);
}

TEST_F(SelectionMoveTest, ASelectionThatChangesUnderAPointerAtRestHasItsPictureDrawnAhead)
{
    // A press where the pointer already lies (after Select All with no motion, or again where the
    // last drag let go) finds the picture drawn after the paint that showed the selection. A
    // group a drag moved holds the move in its matrix, which the next press passes down to the
    // members: the picture stands for them as they come out of the pass.
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const auto paint = [&] { Canvas().GetViewRef()->repaint(); };
    const auto drawAhead = [&] {
        if (!Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()))
            return false;
        while (Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()
                                                       + std::chrono::hours(1))) { }
        return Canvas().HasSelectionPictureAhead();
    };
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "in one group" : "each square on its own");
        Page().RemoveAllLayers();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int row = 0; row < 45; ++row)
            for (int column = 0; column < 50; ++column) {
                const double x = 1 + column * 0.18;
                const double y = 1 + row * 0.18;
                if (grouped) {
                    group->AddChild(Rect(x, y, x + 0.12, y + 0.12));
                } else {
                    AddRect(x, y, x + 0.12, y + 0.12);
                }
            }
        if (grouped) {
            ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        }
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        EXPECT_FALSE(drawAhead());  // nothing selected
        Page().SetAllSelected(true);
        Canvas().RedrawObjectsLayer();
        paint();
        ASSERT_TRUE(drawAhead());
        const std::vector<std::uint8_t> fromAhead = ShownAfterAStep(press);
        const std::vector<std::uint8_t> atTheStep = ShownAfterAStep(press);
        EXPECT_TRUE(fromAhead == atTheStep);
        // A drag let go where it went: the moved selection lies under the pointer, and the next
        // press there takes the picture, the group's matrix passed to its members or not.
        const Step dropped {press.vx + 30, press.vy + 6};
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        Canvas().OnMouseMoved(dropped.vx, dropped.vy, 0);
        Canvas().OnMouseReleased(dropped.vx, dropped.vy, 0);
        paint();
        ASSERT_TRUE(drawAhead());
        Canvas().OnMouseDown(dropped.vx, dropped.vy, 0);
        EXPECT_TRUE(Canvas().HasSelectionPictureAhead());
        Canvas().OnMouseReleased(dropped.vx, dropped.vy, 0);
        EXPECT_TRUE(Canvas().HasSelectionPictureAhead());
        const std::vector<std::uint8_t> fromAheadAgain = ShownAfterAStep(dropped);
        EXPECT_TRUE(fromAheadAgain == ShownAfterAStep(dropped));
        // The pointer gone from the view: a selection that changes draws nothing ahead.
        Canvas().OnMouseExited();
        Page().SetAllSelected(false);
        Page().SetAllSelected(true);
        paint();
        EXPECT_FALSE(drawAhead());
        if (grouped) {
            // A group whose matrix its members do not show yet: the press's pass moves them, and
            // the picture of them where they were goes.
            Page().GetRoot().GetChild(0)->StoreMatrix(CZM_Matrix::Translation(20.0, 0.0));
            Canvas().OnMouseMoved(press.vx + 1, press.vy, 0);
            ASSERT_TRUE(drawAhead());
            Canvas().OnMouseDown(press.vx, press.vy, 0);
            EXPECT_FALSE(Canvas().HasSelectionPictureAhead());
            Canvas().OnMouseReleased(press.vx, press.vy, 0);
        }
    }
}

TEST_F(SelectionMoveTest, ASelectionThatOnlyTookInObjectsUnderAPointerAtRestIsDrawnAheadAFrameAfter)
{
    // Select All under a resting pointer is commonly followed by a press that drags what it
    // selected: its picture is begun a frame after the paint, as after a motion over it. Where
    // the objects changed (a drag let go, squares added), a key held down or a run of commands
    // may come first, and the picture waits longer.
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const auto paint = [&] {
        Canvas().RedrawObjectsLayer();
        Canvas().GetViewRef()->repaint();
    };
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(press.vx, press.vy, 0);
    paint();
    EXPECT_FALSE(Canvas().SelectionPictureAheadWaitMs());  // nothing selected
    Page().SetAllSelected(true);
    paint();
    const std::optional<int> afterSelectAll = Canvas().SelectionPictureAheadWaitMs();
    ASSERT_TRUE(afterSelectAll);
    // A drag let go under the pointer: the objects moved.
    const Step dropped {press.vx + 30, press.vy + 6};
    Canvas().OnMouseDown(press.vx, press.vy, 0);
    Canvas().OnMouseMoved(dropped.vx, dropped.vy, 0);
    Canvas().OnMouseReleased(dropped.vx, dropped.vy, 0);
    paint();
    const std::optional<int> afterRelease = Canvas().SelectionPictureAheadWaitMs();
    ASSERT_TRUE(afterRelease);
    EXPECT_GT(*afterRelease, *afterSelectAll);
    // A motion over the selection cuts the wait to what Select All waited.
    Canvas().OnMouseMoved(dropped.vx + 1, dropped.vy, 0);
    EXPECT_EQ(Canvas().SelectionPictureAheadWaitMs(), afterSelectAll);
    // Nothing selected, then everything again: only the members changed since the last paint.
    Page().SetAllSelected(false);
    paint();
    Page().SetAllSelected(true);
    paint();
    EXPECT_EQ(Canvas().SelectionPictureAheadWaitMs(), afterSelectAll);
    // A square added and everything selected with it: the objects changed too.
    Page().SetAllSelected(false);
    paint();
    AddRect(0.5, 0.5, 0.6, 0.6);
    Page().SetAllSelected(true);
    paint();
    EXPECT_EQ(Canvas().SelectionPictureAheadWaitMs(), afterRelease);
    // The hand going on off the frame, to the panels or the menus, gives the picture up: no
    // slice is drawn for it. Back over the frame, it is asked for again, a frame after; once
    // begun, it is drawn on wherever the pointer goes.
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    EXPECT_FALSE(Canvas().SelectionPictureAheadWaitMs());
    EXPECT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
    Canvas().OnMouseMoved(dropped.vx + 1, dropped.vy, 0);
    EXPECT_EQ(Canvas().SelectionPictureAheadWaitMs(), afterSelectAll);
    ASSERT_TRUE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    while (
        Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now() + std::chrono::hours(1))) { }
    EXPECT_TRUE(Canvas().HasSelectionPictureAhead());
}

TEST_F(SelectionMoveTest, AClickOnTheSelectionLeavesItsPictureToAFrameAfterAndADragAfterItUndoesWhole)
{
    // A press let go of before its picture was begun, a click that keeps the selection, needs
    // neither that picture at once nor the press's save: the picture is asked for a frame later,
    // in slices, as a motion over the selection asks for it. A drag after the click, and one
    // after a second click that finds the picture drawn, shows at its first step what a picture
    // drawn at the step shows, and its undo gives back where the clicks left the squares.
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const Step dropped {press.vx + 23, press.vy + 11};
    const auto click = [&] {
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
    };
    const auto dragAndUndo = [&](const std::vector<CZM_PointD>& before) {
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        Canvas().OnMouseMoved(dropped.vx, dropped.vy, 0);
        const std::span<std::uint8_t> pixels = Canvas().GetComposedView().GetPixels();
        const std::vector<std::uint8_t> shown(pixels.begin(), pixels.end());
        Canvas().OnMouseReleased(dropped.vx, dropped.vy, 0);
        ASSERT_NE(Nodes(Page().GetRoot()), before);
        ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        EXPECT_EQ(Nodes(Page().GetRoot()), before);
        Canvas().RedrawObjectsLayer();
        EXPECT_TRUE(shown == ShownAfterAStep(press));
    };
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "in one group" : "each square on its own");
        Page().RemoveAllLayers();
        if (grouped) {
            ASSERT_TRUE(Page().AddLayer(SquareGridInAGroup(), CZM_LayerFlags::None, nullptr));
        } else {
            (void)AddSquareGrid();
        }
        Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
        Page().SetAllSelected(true);
        Canvas().RedrawObjectsLayer();
        const std::vector<CZM_PointD> before = Nodes(Page().GetRoot());
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        EXPECT_EQ(Canvas().SelectionPictureAheadWaitMs(), 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
        const std::optional<int> wait = Canvas().SelectionPictureAheadWaitMs();
        ASSERT_TRUE(wait);
        EXPECT_GT(*wait, 0);
        EXPECT_FALSE(Canvas().HasSelectionPictureAhead());
        EXPECT_EQ(Nodes(Page().GetRoot()), before);
        dragAndUndo(before);
        Canvas().OnMouseMoved(press.vx + 1, press.vy, 0);
        ASSERT_TRUE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
        while (Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()
                                                       + std::chrono::hours(1))) { }
        ASSERT_TRUE(Canvas().HasSelectionPictureAhead());
        click();
        EXPECT_TRUE(Canvas().HasSelectionPictureAhead());
        dragAndUndo(before);
    }
}

TEST_F(SelectionMoveTest, WhatFollowsADragOfALargeGroupLeavesItsUndoAndRedoWhole)
{
    // A large group dragged holds its move in its own matrix, and its undo shifts the members
    // back; a press on it, or the frame measured as the pointer comes over it, passes that
    // matrix down to the members before anything records it.
    struct Case {
        const char* name;
        int dx;  // the second press's drag, view pixels: none for a click
        bool press;  // false: the pointer only comes over the frame
    };
    for (const Case& c : {Case {"a click", 0, true}, Case {"a second drag", 30, true},
                          Case {"the pointer over the frame", 0, false}}) {
        SCOPED_TRACE(c.name);
        Page().RemoveAllLayers();
        workspace_.GetUndoManager()->Clear();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int row = 0; row < 20; ++row)
            for (int column = 0; column < 20; ++column)
                group->AddChild(
                    Rect(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18));
        ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        Page().SetAllSelected(true);
        const CZM_PointD unmoved = Selection().GetOrigin();
        const Step first {V(1.06), V(1.0)};  // the first square's top edge
        const Step dropped {first.vx + 23, first.vy + 11};
        Canvas().OnMouseDown(first.vx, first.vy, 0);
        Canvas().OnMouseMoved(dropped.vx, dropped.vy, 0);
        Canvas().OnMouseReleased(dropped.vx, dropped.vy, 0);
        const CZM_PointD moved = Selection().GetOrigin();
        ASSERT_NE(moved.x, unmoved.x);
        const int steps = UndoSteps();
        if (c.press) {
            Canvas().OnMouseDown(dropped.vx, dropped.vy, 0);
            if (c.dx != 0)
                Canvas().OnMouseMoved(dropped.vx + c.dx, dropped.vy, 0);
            Canvas().OnMouseReleased(dropped.vx + c.dx, dropped.vy, 0);
        } else {
            Canvas().OnMouseMoved(dropped.vx + 2, dropped.vy + 3, 0);
        }
        EXPECT_EQ(UndoSteps(), steps + (c.dx != 0 ? 1 : 0));
        if (c.dx != 0) {
            ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        }
        EXPECT_NEAR(Selection().GetOrigin().x, moved.x, 1e-9);
        ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        EXPECT_NEAR(Selection().GetOrigin().x, unmoved.x, 1e-9);
        EXPECT_NEAR(Selection().GetOrigin().y, unmoved.y, 1e-9);
        // The pointer over the frame again, between the undo and its redo.
        Canvas().OnMouseMoved(first.vx + 2, first.vy + 3, 0);
        ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
        EXPECT_NEAR(Selection().GetOrigin().x, moved.x, 1e-9);
        EXPECT_NEAR(Selection().GetOrigin().y, moved.y, 1e-9);
    }
}

TEST_F(SelectionMoveTest, StepsBeforeThePictureDrawnBesideIsDoneShowThePagesPictureMoved)
{
    // A press on every square of the page begins their picture on the drawing threads and goes
    // on: the steps that come before it is done show what the objects layer shows of the squares
    // over the mat, moved, and the view shows the picture itself once it is done. The second
    // drag's picture is made and drawn on the thread the first one left.
    Canvas().RedrawObjectsLayer();
    const std::span<std::uint8_t> layer = Canvas().GetObjectsLayer().GetPixels();
    const std::vector<std::uint8_t> mat(layer.begin(), layer.end());
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    Page().SetAllSelected(true);
    Canvas().RedrawObjectsLayer();
    const std::vector<std::uint8_t> page(layer.begin(), layer.end());
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const Step step {press.vx + 23, press.vy + 11};
    std::vector<std::vector<std::uint8_t>> fromBeside;
    for (int drag = 0; drag < 2; ++drag) {
        SCOPED_TRACE(testing::Message() << "drag " << drag);
        std::atomic<bool> held = true;
        Canvas().beforePictureBeside = [&held] { HoldWhile(held); };
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        EXPECT_FALSE(Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now()));
        ASSERT_TRUE(Canvas().DrawsPictureBeside());
        Canvas().OnMouseMoved(step.vx, step.vy, 0);
        EXPECT_EQ(Canvas().StandInStepsShown(), drag + 1U);
        // Every pixel of a square shows 23 and 11 pixels on.
        const std::span<std::uint8_t> shown = Canvas().GetComposedView().GetPixels();
        const auto stride = static_cast<std::size_t>(Canvas().GetObjectsLayer().GetStride());
        const auto at = [stride](int x, int y) { return static_cast<std::size_t>(y) * stride + x * 4U; };
        int squarePixels = 0;
        int movedWrong = 0;
        for (int y = V(1.0); y < V(9.2); ++y) {
            for (int x = V(1.0); x < V(10.1); ++x) {
                if (std::memcmp(&page[at(x, y)], &mat[at(x, y)], 3) != 0) {
                    ++squarePixels;
                    movedWrong += std::memcmp(&shown[at(x + 23, y + 11)], &page[at(x, y)], 3) != 0;
                }
            }
        }
        EXPECT_GT(squarePixels, 2250 * 4);
        EXPECT_EQ(movedWrong, 0);
        // Once it is done, the drag held still there shows the picture.
        held = false;
        Canvas().JoinPictureBeside();
        Canvas().beforePictureBeside = nullptr;
        QApplication::processEvents();
        fromBeside.emplace_back(shown.begin(), shown.end());
        Canvas().OnMouseMoved(step.vx, step.vy, 0);
        EXPECT_EQ(Canvas().StandInStepsShown(), drag + 1U);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), fromBeside.back().begin()));
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
    }
    // The same step with the picture drawn at the step.
    const std::vector<std::uint8_t> fromTheStep = ShownAfterAStep(press);
    EXPECT_TRUE(fromBeside.front() == fromTheStep);
    EXPECT_TRUE(fromBeside.back() == fromTheStep);
}

TEST_F(SelectionMoveTest, OnlyThePagesPictureOfEveryObjectInTheViewStandsInForThePicture)
{
    struct Case {
        const char* name;
        bool oneLeftOut;  // a square left out of the selection
        bool oneFar;  // a square far outside the view, selected with the rest
        bool inFolder;  // the squares in a layer folder, all of them selected
        bool emptyFolder;  // an empty layer folder beside the squares, selected with them
        bool beside;
    };
    const Step press {V(1.06), V(1.0)};
    for (const Case& c : {Case {"every square", false, false, false, false, true},
                          Case {"all but one square", true, false, false, false, false},
                          Case {"a square outside the view", false, true, false, false, false},
                          Case {"every square of a folder", false, false, true, false, true},
                          Case {"every square beside an empty folder", false, false, false, true, false},
                          Case {"all but one square and an empty folder", true, false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        Page().RemoveAllLayers();
        const std::vector<CZM_TalvoObject*> squares = c.inFolder ? SquareGridInAFolder() : AddSquareGrid();
        if (c.oneFar) {
            (void)AddRect(24, 23, 24.5, 23.5);
        }
        if (c.emptyFolder) {
            EXPECT_TRUE(Page().AddLayer(std::make_unique<CZM_TalvoObjectGroupFolder>(), CZM_LayerFlags::None,
                                        nullptr));
        }
        Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
        if (c.inFolder) {
            Selection().SelectAllChildren(*squares.front()->GetParent());
        } else {
            Page().SetAllSelected(true);
        }
        if (c.oneLeftOut) {
            (void)Selection().Remove(squares[5]);
        }
        ASSERT_EQ(Selection().Objects().size(),
                  squares.size() + (c.oneFar ? 1 : 0) + (c.emptyFolder ? 1 : 0) - (c.oneLeftOut ? 1 : 0));
        Canvas().RedrawObjectsLayer();
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
        EXPECT_EQ(Canvas().DrawsPictureBeside(), c.beside);
        Canvas().JoinPictureBeside();
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
    }
}

TEST_F(SelectionMoveTest, TheReleaseLeavesTheBandsOfThePictureDrawnBesideUndrawn)
{
    // The drag's end needs no picture: a release while it is drawn waits for no band not yet
    // begun, and keeps no picture of part of the selection for the next drag.
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    Page().SetAllSelected(true);
    Canvas().RedrawObjectsLayer();
    const Step press {V(1.06), V(1.0)};
    std::atomic<bool> held = true;
    Canvas().beforePictureBeside = [&held] { HoldWhile(held); };
    Canvas().OnMouseDown(press.vx, press.vy, 0);
    (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
    ASSERT_TRUE(Canvas().DrawsPictureBeside());
    const std::jthread letGo([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        held = false;
    });
    Canvas().OnMouseReleased(press.vx, press.vy, 0);
    EXPECT_FALSE(Canvas().DrawsPictureBeside());
    EXPECT_FALSE(Canvas().HasSelectionPictureAhead());
    // The next drag's first step shows the selection as one drawn at the step.
    Canvas().beforePictureBeside = nullptr;
    Canvas().OnMouseDown(press.vx, press.vy, 0);
    (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
    Canvas().OnMouseMoved(press.vx + 23, press.vy + 11, 0);
    const std::span<std::uint8_t> pixels = Canvas().GetComposedView().GetPixels();
    const std::vector<std::uint8_t> shown(pixels.begin(), pixels.end());
    Canvas().OnMouseMoved(press.vx, press.vy, 0);
    Canvas().OnMouseReleased(press.vx, press.vy, 0);
    EXPECT_TRUE(shown == ShownAfterAStep(press));
}

TEST_F(SelectionMoveTest, EscapeAndTheUndoOfADragDrawnBesideGoBackToWhereItsPressFoundTheObjects)
{
    // The press leaves the save of the transforms to the thread of the picture drawn beside:
    // Escape, and the release whose step the undo takes back, come while that thread is held,
    // and still go back to where the press found the squares, not to where a drag before saved
    // them.
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    Page().SetAllSelected(true);
    const std::vector<CZM_PointD> before = Nodes(Page().GetRoot());
    const Step first {V(1.06), V(1.0)};
    const Step press {first.vx + 23, first.vy + 11};
    Canvas().OnMouseDown(first.vx, first.vy, 0);
    Canvas().OnMouseMoved(press.vx, press.vy, 0);
    Canvas().OnMouseReleased(press.vx, press.vy, 0);
    const std::vector<CZM_PointD> pressed = Nodes(Page().GetRoot());
    ASSERT_NE(pressed, before);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the undo");
        std::atomic<bool> held = true;
        Canvas().beforePictureBeside = [&held] { HoldWhile(held); };
        Canvas().RedrawObjectsLayer();
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
        ASSERT_TRUE(Canvas().DrawsPictureBeside());
        Canvas().OnMouseMoved(press.vx + 40, press.vy + 20, 0);
        const std::jthread letGo([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            held = false;
        });
        if (escape) {
            (void)Canvas().OnEscapeKey();
            Canvas().OnMouseReleased(press.vx + 40, press.vy + 20, 0);
        } else {
            Canvas().OnMouseReleased(press.vx + 40, press.vy + 20, 0);
            ASSERT_NE(Nodes(Page().GetRoot()), pressed);
            ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        }
        EXPECT_EQ(Nodes(Page().GetRoot()), pressed);
    }
    Canvas().beforePictureBeside = nullptr;
}

TEST_F(SelectionMoveTest, EventsOtherThanTheDragsOwnWaitForThePictureDrawnBeside)
{
    // A timer, a queued call and a key each find the picture done, drawn or not when they came:
    // none of them may change what the threads read while they draw.
    (void)AddSquareGrid();
    Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
    Page().SetAllSelected(true);
    QWidget& view = *Canvas().GetViewRef();
    const Step press {V(1.06), V(1.0)};
    std::optional<bool> drawing;
    const auto note = [&] { drawing = Canvas().DrawsPictureBeside(); };
    class KeyWatch final : public QObject {
    public:
        explicit KeyWatch(std::function<void()> seen)
            : seen_(std::move(seen))
        { }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                seen_();
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> seen_;
    } keys(note);
    view.installEventFilter(&keys);
    struct Case {
        const char* name;
        std::function<void()> deliver;
    };
    const Case cases[] {
        {"a timer", [&] { QTimer::singleShot(0, note); }},
        {"a queued call", [&] { QMetaObject::invokeMethod(&view, note, Qt::QueuedConnection); }},
        {"a key",
         [&] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
             QApplication::sendEvent(&view, &key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> held = true;
        Canvas().beforePictureBeside = [&held] { HoldWhile(held); };
        Canvas().RedrawObjectsLayer();
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
        Canvas().OnMouseMoved(press.vx + 23, press.vy + 11, 0);
        ASSERT_TRUE(Canvas().DrawsPictureBeside());
        const std::jthread letGo([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            held = false;
        });
        drawing.reset();
        c.deliver();
        QApplication::processEvents();
        EXPECT_EQ(drawing, std::optional<bool>(false));
        Canvas().OnMouseMoved(press.vx, press.vy, 0);
        Canvas().OnMouseReleased(press.vx, press.vy, 0);
    }
    view.removeEventFilter(&keys);
}

}  // namespace

TEST_F(SelectionMoveTest, TheReleaseOfAGroupDrawnBesideRedrawsWhereItsMembersReachAsTheyStandThen)
{
    // The squares in one group, dragged with their picture drawn beside the events, which also
    // reads where the group reaches: the release draws again where the group lay and lies, as
    // drawing the whole layer shows it, also after a member's stroke grew while the button was
    // down (its corner then reaches past what the picture's thread read).
    const Step press {V(1.06), V(1.0)};  // the first square's top edge
    const Step step {press.vx + 23, press.vy + 11};
    for (const bool widened : {false, true}) {
        SCOPED_TRACE(widened ? "a member's stroke widened before the release" : "nothing changed");
        Page().RemoveAllLayers();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int row = 0; row < 45; ++row)
            for (int column = 0; column < 50; ++column)
                (void)group->AddChild(
                    Rect(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18));
        CZM_TalvoObject* first = group->GetChild(0);
        ASSERT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        Canvas().OnMouseMoved(V(11.5), V(11.5), 0);
        Page().SetAllSelected(true);
        Canvas().RedrawObjectsLayer();
        Canvas().OnMouseDown(press.vx, press.vy, 0);
        (void)Canvas().DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now());
        ASSERT_TRUE(Canvas().DrawsPictureBeside());
        Canvas().JoinPictureBeside();
        Canvas().OnMouseMoved(step.vx, step.vy, 0);
        if (widened) {
            ASSERT_TRUE(first->SetStrokeWidth(0.5 * CZM_TalvoObject::kUnitsPerInch));
        }
        Canvas().OnMouseReleased(step.vx, step.vy, 0);
        for (int turn = 0; turn < 50 && Canvas().IsSharpening(); ++turn)
            QApplication::processEvents();
        const std::span<std::uint8_t> layer = Canvas().GetObjectsLayer().GetPixels();
        const std::vector<std::uint8_t> released(layer.begin(), layer.end());
        Canvas().RedrawObjectsLayer();
        EXPECT_TRUE(std::equal(layer.begin(), layer.end(), released.begin()))
            << "as the whole layer is drawn";
    }
}
