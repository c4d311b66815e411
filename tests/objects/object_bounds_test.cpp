#include "object_fixtures.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;

namespace {

/// A clip outline of the rectangle (internal units).
std::unique_ptr<CZM_TalvoObjectClipShape> MakeClip(double left, double top, double right, double bottom)
{
    auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
    CZM_TalvoPathList& paths = clip->GetPathList();
    paths.MoveTo(left, top, CZM_PathEnd::AsIs);
    paths.LineTo(right, top);
    paths.LineTo(right, bottom);
    paths.LineTo(left, bottom);
    paths.EndPath(CZM_PathEnd::Close);
    return clip;
}

}  // namespace

TEST(ObjectBounds, ContainersUniteNonEmptyChildren)
{
    auto group = MakeGroup();
    auto* a = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    auto* hollow = group->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    // An empty hull is skipped whatever the tight box says.
    hollow->SetBoxes({}, {-500, -500, 500, 500});
    a->SetBoxes({0, 0, 10, 10}, {0, 0, 10, 10});
    group->UpdateBoundsFromChildren();
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {0, 0, 30, 10}));

    auto empties = MakeGroup();
    empties->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    empties->SetBoxes({1, 1, 2, 2}, {1, 1, 2, 2});
    empties->UpdateBoundsFromChildren();
    EXPECT_TRUE(empties->GetTightBox().IsAllZero());
}

TEST(ObjectBounds, UnionChildBoundsIncludesEveryChild)
{
    auto group = MakeGroup();
    group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    group->SetBoxes({}, {});
    group->UnionChildBounds(false);
    EXPECT_EQ(group->GetHullBox(), (CZM_Bounds {0, 0, 30, 10}));
}

TEST(ObjectBounds, UpdateParentBoundsClimbsToTheRoot)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* text = folder->AddChild(MakeGroup());
    auto* glyph = text->AddChild(MakeRect(0, 0, 10, 10));
    glyph->SetBoxes({0, 0, 50, 60}, {0, 0, 50, 60});
    glyph->UpdateParentBounds();
    for (const CZM_TalvoObject* ancestor : {static_cast<CZM_TalvoObject*>(&root), folder, text})
        EXPECT_EQ(ancestor->GetTightBox(), (CZM_Bounds {0, 0, 50, 60}));
}

TEST(ObjectBounds, RawBoundsAreLeftRightTopBottom)
{
    auto shape = MakeRect(1, 2, 3, 4);
    double a = 0, b = 0, c = 0, d = 0;
    shape->GetBoundsRaw(a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 4);
}

TEST(ObjectBounds, OutsideAreaUsesWholeUnits)
{
    struct Case {
        const char* name;
        double maxX;
        bool outside;
    };
    for (const Case c : {Case {"at the limit", 1152.9, false}, Case {"past it", 1153.0, true}}) {
        auto shape = MakeRect(96, 96, c.maxX, 1200);
        CZM_ObjectList out;
        shape->CollectIfOutsideArea(0, 12, 0, 12.5, out);
        EXPECT_EQ(shape->IsOutsideArea(), c.outside) << c.name;
        EXPECT_EQ(out.size(), c.outside ? 1u : 0u) << c.name;
    }
}

TEST(ObjectBounds, OutsideAreaFollowsTheCurveNotItsControlPoints)
{
    // Arches on a 12 inch square area (1152 units) that bulge towards an edge: the control points
    // of each lie beyond it, the curve itself 10 units inside or 20 beyond.
    struct Case {
        const char* name;
        CZM_PointD points[4];  // from, two control points, to
        bool outside;
    };
    const Case cases[] = {
        {"top, inside", {{100, 100}, {200, -20}, {300, -20}, {400, 100}}, false},
        {"top, beyond", {{100, 100}, {200, -60}, {300, -60}, {400, 100}}, true},
        {"left, inside", {{100, 100}, {-20, 200}, {-20, 300}, {100, 400}}, false},
        {"right, inside", {{1052, 100}, {1172, 200}, {1172, 300}, {1052, 400}}, false},
        {"bottom, inside", {{100, 1052}, {200, 1172}, {300, 1172}, {400, 1052}}, false},
        {"bottom, beyond", {{100, 1052}, {200, 1212}, {300, 1212}, {400, 1052}}, true},
    };
    for (const Case& c : cases) {
        auto arch = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = arch->GetPathList();
        const auto& [from, c1, c2, to] = c.points;
        paths.MoveTo(from.x, from.y, CZM_PathEnd::AsIs);
        paths.CurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
        paths.EndPath(CZM_PathEnd::AsIs);
        CZM_ObjectList out;
        arch->CollectIfOutsideArea(0, 12, 0, 12, out);
        EXPECT_EQ(arch->IsOutsideArea(), c.outside) << c.name;
        EXPECT_EQ(out.size(), c.outside ? 1u : 0u) << c.name;
    }
}

TEST(ObjectBounds, OutsideAreaIgnoresWeldedAndSinglePoints)
{
    auto welded = MakeRect(-500, 0, 10, 10);
    welded->SetWeld(true);
    CZM_ObjectList out;
    welded->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_TRUE(out.empty());

    auto dot = std::make_unique<CZM_TalvoObjectShape>();
    dot->GetPathList().MoveTo(-500, -500, CZM_PathEnd::AsIs);
    dot->GetPathList().EndPath(CZM_PathEnd::AsIs);
    dot->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(dot->IsOutsideArea());
}

TEST(ObjectBounds, OutsideAreaTestsTheDecorationThatIsCut)
{
    auto shape = MakeRect(10, 10, 20, 20);
    shape->SetLatticeObject(MakeRect(-50, 10, 20, 20));
    CZM_ObjectList out;
    shape->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(ObjectBounds, PointCountsFollowTheShadowOutline)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetShadowObject(MakePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}, {0.2, 0.2}}));
    const int own = shape->GetOwnPointCount();
    shape->SetStyle(CZM_ObjectStyle::Shadow);
    EXPECT_GT(shape->GetOwnPointCount(), own);
    EXPECT_EQ(shape->GetOwnPointCount(), shape->GetShadowObject()->GetPathList().GetNodeCount());
}

TEST(ObjectBounds, UnionBoundsSkipEmptyBoxes)
{
    auto a = MakeRect(0, 0, 96, 96);
    auto b = MakeRect(192, 96, 288, 192);
    CZM_TalvoObjectShape empty;
    CZM_TalvoObject* list[] = {a.get(), &empty, b.get()};
    CZM_Bounds box;
    ASSERT_TRUE(CZM_TalvoObject::GetUnionBounds(list, box));
    EXPECT_EQ(box, (CZM_Bounds {0, 0, 3, 2}));
    EXPECT_FALSE(CZM_TalvoObject::GetUnionBounds({}, box));
    EXPECT_FALSE(a->GetAuxiliaryBounds(box));
    EXPECT_TRUE(box.IsAllZero());
}

TEST(ObjectBounds, AClipGroupsBoxIsWhatItsClipsLetShow)
{
    // Built as the importers build them: the clip outline first, then what it clips.
    auto group = MakeGroup();
    group->AddChild(MakeClip(10, 10, 200, 110));
    CZM_TalvoObject* art = group->AddChild(MakeRect(0, 0, 210, 120));
    group->AddChild(MakeRect(50, 50, 60, 60));
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {10, 10, 200, 110}));

    // Ancestors take the shown box, and follow a clipped child that moves.
    auto outer = MakeGroup();
    CZM_TalvoObject* clipped = outer->AddChild(std::move(group));
    EXPECT_EQ(outer->GetTightBox(), (CZM_Bounds {10, 10, 200, 110}));
    CZM_TalvoObject* const moved[] = {art};
    CZM_TalvoObject::TranslateEach(moved, 0.5, 0.0);  // 48 units
    EXPECT_EQ(clipped->GetTightBox(), (CZM_Bounds {48, 10, 200, 110}));
    EXPECT_EQ(outer->GetTightBox(), (CZM_Bounds {48, 10, 200, 110}));

    // Children before the first clip are drawn whole; a second clip outline takes over from the first.
    auto runs = MakeGroup();
    runs->AddChild(MakeRect(300, 0, 310, 10));
    runs->AddChild(MakeClip(0, 0, 20, 20));
    runs->AddChild(MakeRect(-100, -100, 100, 100));
    runs->AddChild(MakeClip(0, 200, 40, 240));
    runs->AddChild(MakeRect(10, 150, 30, 300));
    EXPECT_EQ(runs->GetTightBox(), (CZM_Bounds {0, 0, 310, 240}));
    runs->UpdateBoundsFromChildren();
    EXPECT_EQ(runs->GetTightBox(), (CZM_Bounds {0, 0, 310, 240})) << "united afresh";

    // A clip that hides everything leaves the group the box of all it holds, so it keeps a place.
    auto hidden = MakeGroup();
    CZM_TalvoObject* far = hidden->AddChild(MakeClip(500, 500, 600, 600));
    hidden->AddChild(MakeRect(0, 0, 10, 10));
    EXPECT_EQ(hidden->GetTightBox(), (CZM_Bounds {0, 0, 600, 600}));
    // The order decides what a clip covers: brought to the front, it clips nothing.
    far->BringToFront();
    EXPECT_EQ(hidden->GetTightBox(), (CZM_Bounds {0, 0, 10, 10}));
    // A clip wider than the artwork adds nothing of its own.
    auto loose = MakeGroup();
    loose->AddChild(MakeClip(0, 0, 1000, 1000));
    loose->AddChild(MakeRect(5, 5, 10, 10));
    EXPECT_EQ(loose->GetTightBox(), (CZM_Bounds {5, 5, 10, 10}));
}

TEST(ObjectBounds, AClipGroupFilledAmongSiblingsLeavesItsAncestorsTheBoxOfWhatShows)
{
    // A clip group is added holding only its clip, whose box stands in until something shows,
    // and is filled afterwards: the ancestors lose the stand-in's edges, whether or not it held
    // one of theirs, and keep their siblings' without uniting them again.
    struct Case {
        const char* what;
        CZM_Bounds clip;
        CZM_Bounds shown;  // the child added under the clip, within it
        CZM_Bounds expected;  // the outer group's box afterwards
    };
    const Case cases[] = {
        {"stand-in inside the siblings", {20, 20, 60, 60}, {30, 30, 40, 40}, {0, 0, 100, 100}},
        {"stand-in past the siblings", {-50, 20, 60, 300}, {30, 30, 40, 40}, {0, 0, 100, 100}},
        {"shown part past the siblings", {-50, 20, 60, 300}, {-40, 30, 40, 250}, {-40, 0, 100, 250}},
    };
    for (const Case& c : cases) {
        auto outer = MakeGroup();
        outer->AddChild(MakeRect(0, 0, 10, 10));
        outer->AddChild(MakeRect(90, 90, 100, 100));
        auto clipped = MakeGroup();
        clipped->AddChild(MakeClip(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom));
        CZM_TalvoObject* group = outer->AddChild(std::move(clipped));
        group->AddChild(MakeRect(c.shown.left, c.shown.top, c.shown.right, c.shown.bottom));
        EXPECT_EQ(group->GetTightBox(), c.shown) << c.what;
        EXPECT_EQ(outer->GetTightBox(), c.expected) << c.what;
        EXPECT_EQ(outer->GetHullBox(), c.expected) << c.what;
        outer->UpdateBoundsFromChildren();
        EXPECT_EQ(outer->GetTightBox(), c.expected) << c.what << ", united afresh";
    }
}

TEST(ObjectBounds, AShapeGivenNewOutlinesLeavesItsContainersTheUnionOfTheirChildren)
{
    // A square's outline is replaced, as the offset and the node edits do, and its containers
    // climb from its old boxes.
    const struct {
        const char* name;
        int edited;
        CZM_Bounds outline;
    } cases[] = {
        {"the left one narrower, off the side", 0, {2, 10, 5, 20}},
        {"the left one wider, past the side", 0, {-3, 10, 5, 20}},
        {"the left one lower, on the side", 0, {0, 30, 5, 40}},
        {"the inner one out to the top and the right", 4, {40, -2, 110, 60}},
        {"the inner one smaller", 4, {45, 45, 55, 55}},
        {"the bottom one up inside", 3, {40, 60, 50, 70}},
    };
    for (const bool inFolder : {false, true}) {
        for (const auto& c : cases) {
            marlo::test::SidesPage page(inFolder);
            CZM_TalvoObject& edited = *page.squares[static_cast<std::size_t>(c.edited)];
            const auto outline = MakeRect(c.outline.left, c.outline.top, c.outline.right, c.outline.bottom);
            edited.GetPathList().Clear();
            (void)edited.GetPathList().AppendCopies(&outline->GetPathList(), CZM_PathCopy::Plain);
            ASSERT_EQ(edited.GetTightBox(), c.outline) << c.name;
            EXPECT_TRUE(page.UnitedAsEveryChild()) << c.name << (inFolder ? ", in a folder" : "");
        }
    }
}

TEST(ObjectBounds, AGroupLosingOneOfItsClipOutlinesIsStillClippedByTheOthers)
{
    // Two runs: clip A over red, clip B over blue. Taking one outline out (as Delete does), then
    // putting it back where it stood (as its undo does), leaves a group that is still clipped:
    // nothing of it is cut, and its box is what the outlines left let show.
    constexpr CZM_Bounds kBoth {20, 20, 350, 350};
    const struct {
        const char* what;
        int removed;
        bool deleted;  // gone for good, or taken out to be put back
        CZM_Bounds shown;
    } cases[] = {
        {"the last outline taken out", 2, false, {20, 20, 120, 120}},
        {"the last outline deleted", 2, true, {20, 20, 120, 120}},
        {"the first outline taken out", 0, false, {0, 0, 350, 350}},
        {"the first outline deleted", 0, true, {0, 0, 350, 350}},
    };
    for (const auto& c : cases) {
        CZM_TalvoObjectRoot root;
        CZM_TalvoObject* group = root.AddChild(MakeGroup());
        CZM_TalvoObject* outlines[] = {group->AddChild(MakeClip(20, 20, 120, 120)), nullptr};
        group->AddChild(MakeRect(0, 0, 200, 200));
        outlines[1] = group->AddChild(MakeClip(250, 250, 350, 350));
        group->AddChild(MakeRect(200, 200, 400, 400));
        ASSERT_EQ(group->GetTightBox(), kBoth) << c.what;
        CZM_TalvoObject* gone = group->GetChild(c.removed);
        CZM_TalvoObject* left = gone == outlines[0] ? outlines[1] : outlines[0];

        std::unique_ptr<CZM_TalvoObject> taken;
        if (c.deleted)
            ASSERT_TRUE(group->DeleteChild(gone)) << c.what;
        else
            taken = group->RemoveChild(gone);
        EXPECT_EQ(group->GetClipChild(), left) << c.what;
        CZM_ObjectList cut;
        root.CollectIfCuttable(cut);
        EXPECT_TRUE(cut.empty()) << c.what << ": " << cut.size() << " objects would be cut";
        EXPECT_EQ(group->GetTightBox(), c.shown) << c.what;
        // Whatever is appended falls under the last outline left.
        CZM_TalvoObject* added = group->AddChild(MakeRect(600, 600, 700, 700));
        EXPECT_EQ(group->GetTightBox(), c.shown) << c.what << ", a shape appended";
        ASSERT_TRUE(group->DeleteChild(added));
        if (c.deleted)
            continue;

        group->InsertChild(std::move(taken), c.removed);
        EXPECT_EQ(group->GetClipChild(), outlines[1]) << c.what << ", put back";
        EXPECT_EQ(group->GetTightBox(), kBoth) << c.what << ", put back";
        // The order decides which outline clips the tail.
        outlines[0]->BringToFront();
        EXPECT_EQ(group->GetClipChild(), outlines[0]) << c.what << ", brought to the front";
        ASSERT_TRUE(group->DeleteChild(outlines[0]));
        EXPECT_EQ(group->GetClipChild(), outlines[1]) << c.what << ", the other deleted";
        cut.clear();
        root.CollectIfCuttable(cut);
        EXPECT_TRUE(cut.empty()) << c.what << ", the other deleted";
    }
}

// A few children of the page's root moved: its boxes are those of all its children united again,
// whether the moved ones held a side, left it, took it over or stayed within.
TEST(ObjectBounds, ARootAfterAFewChildrenMovedHoldsTheUnionOfAllItsChildren)
{
    struct Case {
        const char* name;
        std::vector<int> moved;  // children of the root, by index
        double dx;  // inches; 96 units each
        double dy;
    };
    const Case cases[] = {
        {"an inner one within", {1}, 0.25, 0.25},
        {"the one holding the left side, inwards", {0}, 0.5, 0.0},
        {"the one holding the left side, outwards", {0}, -0.5, 0.0},
        {"an inner one past the right side", {1}, 3.0, 0.0},
        {"the one holding the bottom, upwards", {2}, 0.0, -1.0},
        {"a group within", {3}, 0.25, -0.25},
        {"two, one leaving the top it held and one taking it over", {2, 1}, 0.0, -2.0},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectRoot root;
        root.AddChild(MakeRect(0, 40, 20, 60));
        root.AddChild(MakeRect(50, 50, 70, 70));
        root.AddChild(MakeRect(100, 150, 120, 200));
        auto group = MakeGroup();
        group->AddChild(MakeRect(60, 100, 80, 110));
        group->AddChild(MakePolygon({{70, 90}, {90, 120}, {65, 125}}));
        root.AddChild(std::move(group));
        root.AddChild(MakeRect(30, 0, 40, 10));
        std::vector<CZM_TalvoObject*> moved;
        for (const int index : c.moved)
            moved.push_back(root.GetChild(index));
        CZM_TalvoObject::TranslateEach(moved, c.dx, c.dy);
        const CZM_Bounds hull = root.GetHullBox();
        const CZM_Bounds tight = root.GetTightBox();
        root.UnionChildBounds(false);
        EXPECT_EQ(hull, root.GetHullBox()) << c.name;
        EXPECT_EQ(tight, root.GetTightBox()) << c.name;
    }
}
