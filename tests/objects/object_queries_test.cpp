/*
 * Checks the questions asked of objects: whether a point, rectangle, lasso or line hits them,
 * whether they can be cut, printed or filled, how many paths they hold, and which ones a walk over
 * a page collects or picks. Shapes are built in internal units, while points, rectangles and lines
 * are mostly asked in inches, 96 units to the inch. Hit tests on single objects and groups come
 * first, then predicates, counts and collections, and last the walkers that start at a root and
 * report through a callback.
 */
#include "object_fixtures.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// A lasso path through the points (internal units), closed.
std::unique_ptr<CZM_TalvoObjectShape> Lasso(std::initializer_list<CZM_PointD> points)
{
    // Callers pass on a reference to the path inside this object, so they keep the object in a
    // variable while that path is used.
    return MakePolygon(points);
}

/// A container that clips the siblings drawn after it.
struct ClipChild : CZM_TalvoObjectGroup {
    // The kind set here marks the group as a clipping child; once one is added, the parent's
    // GetClipChild answers non-null.
    ClipChild() { SetKind(CZM_ObjectKind::ClipChild); }
};

}  // namespace

TEST(ObjectHitTest, ThinBoxesStillHit)
{
    auto line = std::make_unique<CZM_TalvoObjectShape>();
    line->GetPathList().MoveTo(96, 0, CZM_PathEnd::AsIs);
    line->GetPathList().LineTo(96, 96);
    line->GetPathList().EndPath(CZM_PathEnd::AsIs);
    // The box has no width at x = 96. Half a unit off still hits, two units off misses, and a
    // tolerance of 2 brings that point back in.
    EXPECT_TRUE(line->HitTestBounds(96.5 / kInch, 0.5, 0, 0));
    EXPECT_FALSE(line->HitTestBounds(98.0 / kInch, 0.5, 0, 0));
    EXPECT_TRUE(line->HitTestBounds(98.0 / kInch, 0.5, 2, 0));
}

TEST(ObjectHitTest, GroupAnswersItsFirstChildHit)
{
    auto group = MakeGroup();
    auto* first = group->AddChild(MakeRect(0, 0, 96, 96));
    group->AddChild(MakeRect(48, 0, 144, 96));
    // At 0.75 inch, 72 units, both squares overlap and the child added first wins. The root's pick
    // further down prefers the later one instead.
    EXPECT_EQ(group->HitTest(0.75, 0.5, 0, 0), first);
    EXPECT_EQ(group->HitTest(1.25, 0.5, 0, 0), group->GetChild(1));
    EXPECT_EQ(group->HitTest(3, 3, 0, 0), nullptr);
}

TEST(ObjectHitTest, OutlineOfABlackoutIgnoresHoles)
{
    auto ring = MakeRect(0, 0, 96, 96);
    CZM_TalvoPathList& paths = ring->GetPathList();
    paths.MoveTo(24, 24, CZM_PathEnd::AsIs);
    paths.LineTo(72, 24);
    paths.LineTo(72, 72);
    paths.LineTo(24, 72);
    paths.EndPath(CZM_PathEnd::Close);
    // Runs once both paths are complete, because the inner one can only be told to be a hole when
    // the outer is there too. The centre at 48 units then lies in the hole from 24 to 72, while
    // 0.1 inch, 9.6 units, lies in the ring.
    paths.ClassifyContainment();
    EXPECT_FALSE(ring->HitTestOutline(0.5, 0.5, CZM_HitTest::Plain));
    EXPECT_TRUE(ring->HitTestOutline(0.1, 0.5, CZM_HitTest::Plain));
    ring->SetStyle(CZM_ObjectStyle::Blackout);
    EXPECT_TRUE(ring->HitTestOutline(0.5, 0.5, CZM_HitTest::Plain));
}

namespace {

/// Whether any member's outline at any depth takes the point, every one asked.
bool AnyMemberHit(CZM_TalvoObject& object, double x, double y, CZM_HitTest flags)
{
    // An object without children answers for itself. Asking leaf by leaf gives a plain reference
    // that the group's own answer is compared with below.
    if (!object.HasChildren())
        return object.HitTestOutline(x, y, flags);
    for (const auto& child : object.Children())
        if (AnyMemberHit(*child, x, y, flags))
            return true;
    return false;
}

}  // namespace

TEST(ObjectHitTest, AGroupIsHitWhereAMemberIsAtAnyDepth)
{
    // Many small squares, a square two groups down, a line stroked far wider than its box, a
    // shadowed square, and a shape with a path whose nodes lie on the origin; all in a group inside
    // another.
    auto group = MakeGroup();
    // A grid of 100 columns and 30 rows, 2 units apart with squares 1 unit wide, so gaps of 1 unit
    // remain. The last one, i = 2999, stands in column 99 and row 29.
    for (int i = 0; i < 3000; ++i) {
        const double left = 10.0 + 2.0 * (i % 100);
        const double top = 10.0 + 2.0 * (i / 100);
        group->AddChild(MakeRect(left, top, left + 1, top + 1));
    }
    auto* middle = group->AddChild(MakeGroup());
    middle->AddChild(MakeGroup())->AddChild(MakeRect(300, 300, 310, 310));
    auto line = std::make_unique<CZM_TalvoObjectShape>();
    line->GetPathList().MoveTo(400, 100, CZM_PathEnd::AsIs);
    line->GetPathList().LineTo(500, 100);
    line->GetPathList().EndPath(CZM_PathEnd::AsIs);
    // The wide stroke must not widen the hit area: a point 25 units below the line is within half
    // the stroke, yet neither test takes it.
    ASSERT_TRUE(line->SetStrokeWidth(60));
    middle->AddChild(std::move(line));
    auto* shadowed = group->AddChild(MakeRect(600, 10, 610, 20));
    // The point asked later, 625, 25, is 15 units right of the square and 5 below it, so only the
    // shadow can take it.
    ASSERT_TRUE(shadowed->SetShadowSize(0.2));
    shadowed->SetStyle(CZM_ObjectStyle::Shadow);
    auto* dotted = group->AddChild(MakeRect(700, 700, 710, 710));
    // This path has no length and lies far from its own square, yet a point at 1, 1 must still
    // find it through both groups.
    dotted->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    dotted->GetPathList().LineTo(0, 0);
    dotted->GetPathList().EndPath(CZM_PathEnd::AsIs);
    auto outer = MakeGroup();
    outer->AddChild(MakeRect(900, 900, 910, 910));
    // The group is handed over here, so its members are added before this line and the variable is
    // not used after it.
    outer->AddChild(std::move(group));
    outer->RefreshGeometry(CZM_TransformFlags::None);

    // The wide test reaches a unit further from a line than the plain one (the drawing settings'
    // extra).
    const struct {
        const char* name;
        double x;  // internal units
        double y;
        bool plain;  // hit by the plain test
        bool wide;  // by the wide one
    } cases[] = {
        {"the last small square", 10.0 + 2.0 * 99 + 0.5, 10.0 + 2.0 * 29 + 0.5, true, true},
        {"a gap between small squares", 10.0 + 2.0 * 50 + 1.5, 10.0 + 2.0 * 10 + 1.5, false, false},
        {"the square two groups down", 305, 305, true, true},
        {"beside it", 330, 305, false, false},
        {"on the line", 450, 102, true, true},
        {"past the line's plain reach", 450, 104.5, false, true},
        {"inside its stroke, past the line's reach", 450, 125, false, false},
        {"the shadow beside its square", 625, 25, true, true},
        {"near the path on the origin", 1, 1, true, true},
        {"far from every member", 800, 500, false, false},
    };
    for (const auto& c : cases) {
        for (const CZM_HitTest flags : {CZM_HitTest::Plain, CZM_HitTest::Wide}) {
            const bool hit = flags == CZM_HitTest::Wide ? c.wide : c.plain;
            const double x = c.x / kInch;
            const double y = c.y / kInch;
            // The group's own answer and the member-by-member one are held to the same expected
            // value, so a quicker search inside the group may not change a result.
            EXPECT_EQ(outer->HitTestOutline(x, y, flags), hit) << c.name;
            EXPECT_EQ(AnyMemberHit(*outer, x, y, flags), hit) << c.name;
        }
    }
}

TEST(ObjectHitTest, RectanglesInEitherDirection)
{
    auto shape = MakeRect(96, 96, 192, 192);
    struct Case {
        double x, y, w, h;
        bool wholly, expected;
    };
    // The shape spans 1 to 2 inches both ways. A negative size runs back from the start, so 3, 3
    // with -3, -3 covers the same area as 0, 0 with 3, 3. Touching at the corner 1, 1 counts as a
    // hit, but a rectangle ending exactly on the shape's far edges does not hold it wholly.
    const Case cases[] = {
        {0, 0, 3, 3, true, true},  {3, 3, -3, -3, true, true}, {0, 0, 2, 2, true, false},
        {0, 0, 2, 2, false, true}, {0, 0, 1, 1, false, true},  {2.5, 0, 1, 1, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape->IntersectsRect(c.x, c.y, c.w, c.h, c.wholly), c.expected)
            << c.x << "," << c.y << " " << c.w << "x" << c.h << (c.wholly ? " wholly" : "");
}

TEST(ObjectHitTest, LassoNeedsToTouchThePathsNotTheBox)
{
    // An L shape whose box overlaps the lasso while its arms stay clear of it.
    auto shape = MakePolygon({{0, 0}, {20, 0}, {20, 80}, {100, 80}, {100, 100}, {0, 100}});
    // Spans 40 to 90 across and 10 to 60 down, between the upright arm that ends at 20 and the
    // lower arm that starts at 80.
    auto clear = Lasso({{40, 10}, {90, 10}, {90, 60}, {40, 60}});
    EXPECT_FALSE(shape->IsInsidePath(*clear->GetPathList().GetPath(0), false));
    auto crossing = Lasso({{10, 10}, {90, 10}, {90, 60}, {10, 60}});
    // Starting at 10 instead of 40, the lasso cuts the upright arm. That is enough for a touch,
    // but not when the last argument asks for the whole shape.
    EXPECT_TRUE(shape->IsInsidePath(*crossing->GetPathList().GetPath(0), false));
    EXPECT_FALSE(shape->IsInsidePath(*crossing->GetPathList().GetPath(0), true));
    auto around = Lasso({{-10, -10}, {110, -10}, {110, 110}, {-10, 110}});
    EXPECT_TRUE(shape->IsInsidePath(*around->GetPathList().GetPath(0), true));
    // The test leaves the object's own containment marks alone.
    EXPECT_FALSE(shape->GetPathList().GetPath(0)->IsInner());
}

TEST(ObjectHitTest, PointInPolygonIsHalfOpen)
{
    const CZM_PointD square[] = {{0, 0}, {96, 0}, {96, 96}, {0, 96}};
    EXPECT_TRUE(CZM_TalvoObject::IsPointInPolygon(0.5, 0.5, square));
    // The edge at y = 0 belongs to the polygon and the one at 96 units, 1 inch, does not. Corners
    // are given in units and the point in inches; an empty polygon holds no point.
    EXPECT_TRUE(CZM_TalvoObject::IsPointInPolygon(0.5, 0.0, square));
    EXPECT_FALSE(CZM_TalvoObject::IsPointInPolygon(0.5, 1.0, square));
    EXPECT_FALSE(CZM_TalvoObject::IsPointInPolygon(0.5, 0.5, {}));
}

TEST(ObjectHitTest, BoxOverlapAndContainment)
{
    auto a = MakeRect(0, 0, 10, 10);
    auto b = MakeRect(10, 0, 20, 10);
    // The boxes share only the edge x = 10, which counts as overlap but not as containment. A box
    // contains itself.
    EXPECT_TRUE(a->OverlapsBox(b.get()));
    EXPECT_FALSE(a->ContainsBox(b.get()));
    EXPECT_TRUE(a->ContainsBox(a.get()));
    EXPECT_FALSE(a->OverlapsBox(nullptr));
}

TEST(ObjectQueries, CutPrintStrokeAndFillPredicates)
{
    auto shape = MakeRect(0, 0, 10, 10);
    EXPECT_TRUE(shape->CanBeCut());
    shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    EXPECT_FALSE(shape->CanBeCut());
    EXPECT_TRUE(shape->IsPrintable());
    shape->SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    EXPECT_FALSE(shape->IsPrintable());

    // A lone start node draws no segment, so there is nothing to cut.
    auto dot = std::make_unique<CZM_TalvoObjectShape>();
    dot->GetPathList().MoveTo(1, 1, CZM_PathEnd::AsIs);
    dot->GetPathList().EndPath(CZM_PathEnd::AsIs);
    EXPECT_FALSE(dot->CanBeCut());

    auto baseline = MakeRect(0, 0, 10, 10);
    // Having a linked path object is enough to rule out both cutting and filling, though the
    // rectangle itself would allow the cut.
    baseline->SetLinkedPathObject(MakeRect(0, 0, 10, 10));
    EXPECT_FALSE(baseline->CanBeCut());
    EXPECT_FALSE(baseline->HasFill());

    shape->SetFillType(CZM_FillType::None);
    EXPECT_FALSE(shape->HasFill());
    shape->SetVisible(false);
    EXPECT_FALSE(shape->HasStroke());
}

TEST(ObjectQueries, CountsFollowTheDecorationInUse)
{
    auto shape = MakeRect(0, 0, 10, 10);
    EXPECT_EQ(shape->GetPathCount(false), 1);
    auto lattice = MakeRect(0, 0, 10, 10);
    lattice->GetPathList().MoveTo(2, 2, CZM_PathEnd::AsIs);
    lattice->GetPathList().LineTo(4, 4);
    lattice->GetPathList().EndPath(CZM_PathEnd::AsIs);
    shape->SetLatticeObject(std::move(lattice));
    // The lattice's two paths stand in for the shape's own one rather than adding to it, which
    // would give 3. The raw count still sees the shape's own path.
    EXPECT_EQ(shape->GetPathCount(false), 2);
    EXPECT_EQ(shape->GetPathCountRaw(), 1);

    auto group = MakeGroup();
    group->AddChild(std::move(shape));
    group->AddChild(MakeRect(0, 0, 1, 1));
    // Two paths from the lattice and one from the plain rectangle. The point count asked with
    // false gives 0 for the group although its members have nodes.
    EXPECT_EQ(group->GetPathCount(true), 3);
    EXPECT_EQ(group->GetPointCount(false), 0);
    // Counted only as far as a limit: the decoration's paths too, and an empty group holds none.
    group->AddChild(MakeGroup());
    for (const auto& [limit, counted] : {std::pair {1, 1}, {2, 2}, {3, 3}, {4, 3}}) {
        EXPECT_EQ(group->CountPathsUpTo(limit), counted) << limit;
    }
    EXPECT_EQ(MakeGroup()->CountPathsUpTo(2), 0);
}

TEST(ObjectQueries, CollectionsWalkContainersAndHonourClipChildren)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* a = folder->AddChild(MakeRect(0, 0, 1, 1));
    auto* group = folder->AddChild(MakeGroup());
    auto* b = group->AddChild(MakeRect(0, 0, 1, 1));
    auto* hidden = group->AddChild(MakeRect(0, 0, 1, 1));
    // Hidden objects must stay out of both the cuttable list and the leaves collected with
    // SkipHidden.
    hidden->SetVisible(false);

    CZM_ObjectList cuttable;
    root.CollectIfCuttable(cuttable);
    EXPECT_EQ(cuttable, (CZM_ObjectList {a, b}));

    CZM_ObjectList leaves;
    root.CollectLeaves(leaves, CZM_LeafFilter::SkipHidden);
    EXPECT_EQ(leaves, (CZM_ObjectList {a, b}));

    // A clipped group prints as one unit and is not cut piecewise.
    group->AddChild(std::make_unique<ClipChild>());
    ASSERT_NE(group->GetClipChild(), nullptr);
    CZM_ObjectList printable;
    root.CollectIfPrintable(printable);
    EXPECT_EQ(printable, (CZM_ObjectList {a, group}));
    // Collecting appends, so the list is emptied before it is used again.
    cuttable.clear();
    root.CollectIfCuttable(cuttable);
    EXPECT_EQ(cuttable, (CZM_ObjectList {a}));
}

TEST(ObjectQueries, ALargePageCollectsWhatIsCutInItsOrder)
{
    // Enough objects that the page is asked in several ranges: hidden ones, clipped groups and
    // groups of two mixed in, so that each range leaves some out and gives some more than one.
    CZM_TalvoObjectRoot root;
    CZM_ObjectList expected;
    for (int i = 0; i < 40000; ++i) {
        // The order of the tests decides mixed cases: 55 divides by 11 and 5 and becomes a clipped
        // group that adds nothing to the expected list, while 35 divides by 5 and 7 and becomes a
        // visible pair.
        if (i % 11 == 0) {
            auto* group = root.AddChild(MakeGroup());
            group->AddChild(MakeRect(0, 0, 1, 1));
            group->AddChild(std::make_unique<ClipChild>());
        } else if (i % 5 == 0) {
            auto* group = root.AddChild(MakeGroup());
            expected.push_back(group->AddChild(MakeRect(0, 0, 1, 1)));
            expected.push_back(group->AddChild(MakeRect(1, 1, 2, 2)));
        } else {
            auto* shape = root.AddChild(MakeRect(i, 0, i + 1, 1));
            if (i % 7 == 0)
                shape->SetVisible(false);
            else
                expected.push_back(shape);
        }
    }
    // Asked again into a list that already holds one: the page's objects follow it.
    CZM_TalvoObject* before = expected.front();
    // The first expected object is put in beforehand and so appears twice in the result:
    // collecting neither clears the list nor drops duplicates.
    CZM_ObjectList cuttable {before};
    root.CollectIfCuttable(cuttable);
    expected.insert(expected.begin(), before);
    // Stops on a wrong size before two lists of many thousand entries are compared.
    ASSERT_EQ(cuttable.size(), expected.size());
    EXPECT_EQ(cuttable, expected);
}

TEST(ObjectWalkers, PickFrontToBackThroughFolders)
{
    CZM_TalvoObjectRoot root;
    auto* back = root.AddChild(MakeRect(0, 0, 96, 96));
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* front = folder->AddChild(MakeRect(48, 0, 144, 96));
    CZM_ObjectList selected;
    std::vector<bool> toggles;
    // Records which objects were reported and with what toggle value, so the checks can tell a
    // find from a report.
    const CZM_SelectObject select = [&](CZM_TalvoObject& object, bool toggle) {
        selected.push_back(&object);
        toggles.push_back(toggle);
    };

    // Both squares cover this point. The one added later wins even from inside a folder, and the
    // Toggle flag reaches the callback as true.
    EXPECT_EQ(root.FindObjectAt(0.75, 0.5, select, 0, 0, CZM_PickFlags::Toggle), front);
    EXPECT_EQ(root.FindObjectAt(0.25, 0.5, nullptr, 0, 0, CZM_PickFlags::None), back);
    // The second search had no callback, so it found its object without adding an entry here.
    EXPECT_EQ(selected, (CZM_ObjectList {front}));
    EXPECT_EQ(toggles, (std::vector<bool> {true}));

    front->SetLocked(true);
    // A locked object is passed over and the one behind it is picked.
    EXPECT_EQ(root.PickObjectAt(0.75, 0.5, nullptr, 0, 0, CZM_PickFlags::None), back);
    // Unlocking the root has to reach the locked square in the folder, since the counts of 2 below
    // include it.
    root.SetLocked(false);

    selected.clear();
    // The rectangle runs from -0.1 to 1.1 inches. It holds the back square, but the front one
    // reaches 1.5 inches and is left out; with Touching, a small rectangle over both is enough.
    EXPECT_EQ(root.SelectInRect(-0.1, -0.1, 1.2, 1.2, select, CZM_PickFlags::None), 1);
    EXPECT_EQ(selected, (CZM_ObjectList {back}));
    EXPECT_EQ(root.SelectInRect(0.9, 0.1, 0.2, 0.2, nullptr, CZM_PickFlags::Touching), 2);
    EXPECT_EQ(root.SelectAlongLine(-1, 0.5, 3, 0.5, nullptr), 2);
    // This short line lies wholly inside the front square and crosses none of its edges, yet it
    // still selects it.
    EXPECT_EQ(root.SelectAlongLine(1.2, 0.2, 1.3, 0.3, nullptr), 1);

    auto lasso = Lasso({{-10, -10}, {100, -10}, {100, 100}, {-10, 100}});
    // The lasso reaches 100 units: enough for the back square ending at 96, not for the front one
    // ending at 144.
    EXPECT_EQ(root.SelectInsidePath(*lasso->GetPathList().GetPath(0), nullptr, CZM_PickFlags::None), 1);
}

TEST(ObjectWalkers, OutlinePickSkipsTheHollowOfARing)
{
    CZM_TalvoObjectRoot root;
    auto* line = root.AddChild(std::make_unique<CZM_TalvoObjectShape>());
    line->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    line->GetPathList().LineTo(96, 96);
    line->GetPathList().EndPath(CZM_PathEnd::AsIs);
    // The point lies well off the diagonal but inside its box, which is enough without
    // TestOutline. With that flag the line itself must be near, as it is at 0.5, 0.5.
    EXPECT_EQ(root.PickObjectAt(0.9, 0.1, nullptr, 0, 0, CZM_PickFlags::None), line);
    EXPECT_EQ(root.PickObjectAt(0.9, 0.1, nullptr, 0, 0, CZM_PickFlags::TestOutline), nullptr);
    EXPECT_EQ(root.PickObjectAt(0.5, 0.5, nullptr, 0, 0, CZM_PickFlags::TestOutline), line);
}
