// The canvas's index of its page's top-level objects gives, after any edit, every object the
// culling keeps for a part of the view, in the page's order, and only objects still on the page;
// a few edits at a time are followed without reading every object again.
#include "canvas/view/cull_index.h"
#include "canvas/view/view_culling.h"
#include "document/document_fixtures.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_fixtures.h"
#include "objects/styles/gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

constexpr double kPad = 4.0;
/// A shape's pad, past its widest stroke.
constexpr double kShapePad = 1.0;

std::unique_ptr<CZM_TalvoObject> Square(double left, double top, double side)
{
    auto square = MakeRect(left, top, left + side, top + side);
    square->RefreshGeometry(CZM_TransformFlags::None);
    return square;
}

/// The root's children that may paint within `visible`, in order: a shape by its widest stroke,
/// mitre tips included, a group as the culling keeps it.
std::vector<CZM_TalvoObject*> KeptByCulling(const CZM_TalvoObject& root, const CZM_Bounds& visible)
{
    std::vector<CZM_TalvoObject*> kept;
    for (const auto& child : root.Children()) {
        const double reach
            = child->HasChildren() ? kPad + StrokePad(*child) : kShapePad + WidestStroke(*child);
        if (!OutsideView(child->GetHullBox(), visible, reach))
            kept.push_back(child.get());
    }
    return kept;
}

/// What the index gives holds what the culling keeps, in the container's order, and only its
/// children.
void ExpectGiven(const std::vector<CZM_TalvoObject*>& given, const CZM_TalvoObject& root,
                 const CZM_Bounds& visible, const std::string& step)
{
    std::vector<CZM_TalvoObject*> children;
    for (const auto& child : root.Children())
        children.push_back(child.get());
    EXPECT_TRUE(std::includes(children.begin(), children.end(), given.begin(), given.end(),
                              [&children](CZM_TalvoObject* a, CZM_TalvoObject* b) {
                                  return std::find(children.begin(), children.end(), a)
                                      < std::find(children.begin(), children.end(), b);
                              }))
        << step << ": an object given is not on the page, or out of order";
    const std::vector<CZM_TalvoObject*> kept = KeptByCulling(root, visible);
    std::size_t at = 0;
    for (CZM_TalvoObject* object : given)
        if (at < kept.size() && object == kept[at])
            ++at;
    EXPECT_EQ(at, kept.size()) << step << ": an object the culling keeps is missing";
}

void ExpectCovers(CZM_CanvasCullIndex& index, const CZM_TalvoObject& root, const CZM_Bounds& visible,
                  const std::string& step)
{
    ExpectGiven(index.ObjectsNear(root, visible, kPad, kShapePad), root, visible, step);
}

TEST(CanvasCullIndex, FollowsEveryKindOfEditAndReadsTheObjectsOnlyOnce)
{
    CZM_TalvoObjectRoot root;
    for (int i = 0; i < 400; ++i)
        root.AddChild(Square((i % 20) * 10.0, (i / 20) * 10.0, 6.0));
    CZM_CanvasCullIndex index;
    std::mt19937 random(7);
    const auto pick
        = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto child = [&](void) { return root.GetChild(pick(root.GetChildCount())); };
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a move",
         [&] { child()->Translate(0.05 * (pick(9) - 4), 0.05 * (pick(9) - 4), CZM_TransformFlags::Store); }},
        {"a thick stroke", [&] { (void)child()->SetStrokeWidth(1.0 + pick(30)); }},
        {"a longer or shorter mitre", [&] { (void)child()->SetStrokeMiter(1.0 + pick(40)); }},
        {"mitred or round joins",
         [&] { child()->SetStrokeJoin(pick(2) == 0 ? CZM_LineJoin::Round : CZM_LineJoin::Miter); }},
        {"one taken out", [&] { (void)root.DeleteChild(child()); }},
        // Deleting and adding at once often gives the new object the address of the old.
        {"one taken out and one put in its place",
         [&] {
             const int at = pick(root.GetChildCount());
             (void)root.DeleteChild(root.GetChild(at));
             root.InsertChild(Square(pick(200), pick(200), 6.0), at);
         }},
        // The new object often takes the old one's address, in another place of the list.
        {"one taken out and one put in elsewhere",
         [&] {
             (void)root.DeleteChild(child());
             root.InsertChild(Square(pick(200), pick(200), 6.0), pick(root.GetChildCount()));
         }},
        {"one put in",
         [&] { root.InsertChild(Square(pick(200), pick(200), 3.0), pick(root.GetChildCount())); }},
        {"sent to the back", [&] { child()->SendToBack(); }},
        {"moved and sent to the back",
         [&] {
             CZM_TalvoObject* moved = child();
             moved->Translate(5.0 * (pick(9) - 4), 5.0 * (pick(9) - 4), CZM_TransformFlags::Store);
             moved->SendToBack();
         }},
        {"brought to the front", [&] { child()->BringToFront(); }},
        {"two grouped",
         [&] {
             auto group = MakeGroup();
             group->AddChild(root.RemoveChild(child()));
             group->AddChild(root.RemoveChild(child()));
             root.InsertChild(std::move(group), pick(root.GetChildCount()));
         }},
        {"a member of a group moved",
         [&] {
             for (const auto& each : root.Children())
                 if (each->HasChildren()) {
                     each->GetChild(0)->Translate(0.5, 0.0, CZM_TransformFlags::Store);
                     return;
                 }
         }},
    };
    const CZM_Bounds parts[] = {{0, 0, 30, 30}, {95, 95, 105, 105}, {150, 0, 400, 60}, {-50, -50, 400, 400}};
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "at first");
    for (int round = 0; round < 60; ++round) {
        const auto& edit = edits[pick(std::size(edits))];
        edit.edit();
        for (const CZM_Bounds& part : parts)
            ExpectCovers(index, root, part, std::to_string(round) + ", " + edit.name);
    }
    // Each edit changed a few objects: the index followed them.
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

// Objects moved again and again to one place in the list, to either end or just inside them:
// every object of the page lies in the part, so the index must give the root's whole list, in
// its order, after each move.
TEST(CanvasCullIndex, KeepsThePageOrderThroughManyMovesToOnePlace)
{
    const CZM_Bounds everything {-10, -10, 100, 100};
    const struct {
        const char* name;
        std::function<void(CZM_TalvoObject& root)> move;
    } moves[] = {
        {"the middle one sent to the back",
         [](CZM_TalvoObject& root) { root.GetChild(root.GetChildCount() / 2)->SendToBack(); }},
        {"the middle one brought to the front",
         [](CZM_TalvoObject& root) { root.GetChild(root.GetChildCount() / 2)->BringToFront(); }},
        {"the last one put second",
         [](CZM_TalvoObject& root) {
             root.InsertChild(root.RemoveChild(root.GetChild(root.GetChildCount() - 1)), 1);
         }},
        {"the first one put last but one",
         [](CZM_TalvoObject& root) {
             root.InsertChild(root.RemoveChild(root.GetChild(0)), root.GetChildCount() - 1);
         }},
    };
    for (const auto& move : moves) {
        CZM_TalvoObjectRoot root;
        for (int i = 0; i < 60; ++i)
            root.AddChild(Square((i % 8) * 10.0, (i / 8) * 10.0, 6.0));
        CZM_CanvasCullIndex index;
        (void)index.ObjectsNear(root, everything, kPad, kShapePad);
        for (int round = 0; round < 50; ++round) {
            move.move(root);
            std::vector<CZM_TalvoObject*> children;
            for (const auto& child : root.Children())
                children.push_back(child.get());
            ASSERT_EQ(index.ObjectsNear(root, everything, kPad, kShapePad), children)
                << move.name << ", move " << round;
        }
    }
}

// A page whose objects lie in one group: the group's children near a part come from an index of
// their own, which follows edits inside the group as the page's follows the top level.
TEST(CanvasCullIndex, GivesTheChildrenOfALargeGroupNearThePart)
{
    CZM_TalvoObjectRoot root;
    root.AddChild(Square(-40, -40, 10.0));
    auto made = MakeGroup();
    for (int i = 0; i < 1200; ++i)
        made->AddChild(Square((i % 40) * 10.0, (i / 40) * 10.0, 6.0));
    CZM_TalvoObject& group = *root.AddChild(std::move(made));
    CZM_CanvasCullIndex index;
    std::mt19937 random(11);
    const auto pick
        = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto member = [&] { return group.GetChild(pick(group.GetChildCount())); };
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a member moved",
         [&] { member()->Translate(0.5 * (pick(9) - 4), 0.5 * (pick(9) - 4), CZM_TransformFlags::Store); }},
        {"a member's thick stroke", [&] { (void)member()->SetStrokeWidth(1.0 + pick(30)); }},
        {"a member's longer mitre", [&] { (void)member()->SetStrokeMiter(1.0 + pick(40)); }},
        {"a member taken out", [&] { (void)group.DeleteChild(member()); }},
        {"a member taken out and one put in its place",
         [&] {
             const int at = pick(group.GetChildCount());
             (void)group.DeleteChild(group.GetChild(at));
             group.InsertChild(Square(pick(400), pick(300), 6.0), at);
         }},
        {"a member put in",
         [&] { group.InsertChild(Square(pick(400), pick(300), 3.0), pick(group.GetChildCount())); }},
        {"a member sent to the back", [&] { member()->SendToBack(); }},
        {"the square beside the group moved",
         [&] { root.GetChild(0)->Translate(3.0, 0.0, CZM_TransformFlags::Store); }},
    };
    const CZM_Bounds parts[] = {{0, 0, 30, 30}, {95, 95, 105, 105}, {150, 0, 400, 60}};
    const auto check = [&](const std::string& step) {
        for (const CZM_Bounds& part : parts) {
            const std::vector<CZM_TalvoObject*> near = index.ObjectsNear(root, part, kPad, kShapePad);
            ASSERT_NE(std::find(near.begin(), near.end(), &group), near.end()) << step;
            const std::vector<CZM_TalvoObject*>* children = index.ChildrenNear(group);
            ASSERT_NE(children, nullptr) << step;
            EXPECT_LT(children->size(), 600U) << step << ": the group was walked whole";
            ExpectGiven(*children, group, part, step);
        }
    };
    check("at first");
    for (int round = 0; round < 60; ++round) {
        const auto& edit = edits[pick(std::size(edits))];
        edit.edit();
        check(std::to_string(round) + ", " + edit.name);
    }
}

TEST(CanvasCullIndex, ReadsTheObjectsAgainAfterTooManyChangesOrOnAnotherPage)
{
    // Enough objects to be read in ranges on several threads, some with wide mitred strokes
    // that reach past their boxes into the parts.
    CZM_TalvoObjectRoot root;
    for (int i = 0; i < 4200; ++i) {
        CZM_TalvoObject* square = root.AddChild(Square((i % 100) * 10.0, (i / 100) * 10.0, 6.0));
        if (i % 7 == 0) {
            (void)square->SetStrokeWidth(1.0 + i % 5);
            square->SetStrokeJoin(CZM_LineJoin::Miter);
            (void)square->SetStrokeMiter(8.0);
        }
    }
    CZM_CanvasCullIndex index;
    const CZM_Bounds parts[] = {{0, 0, 100, 10}, {452, 203, 470, 215}, {990, 400, 1100, 500}};
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "at first");
    for (const auto& each : root.Children())
        each->Translate(0.5, 0, CZM_TransformFlags::Store);
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "everything moved");
    EXPECT_EQ(index.GetRebuildCount(), 2);
    CZM_TalvoObjectRoot other;
    other.AddChild(Square(0, 0, 6.0));
    ExpectCovers(index, other, parts[0], "another page");
    EXPECT_EQ(index.GetRebuildCount(), 3);
}

// A step on a block of a large page's objects, thousands of them but a small share, is followed
// as a step on a few is: the objects it changed are read again, not every object, and the index
// gives what the culling keeps; a larger share, or more such steps before the grid is laid again,
// reads every object again.
TEST(CanvasCullIndex, FollowsAStepOnASmallShareOfALargePageWithoutReadingEveryObject)
{
    CZM_TalvoObjectRoot root;
    constexpr int kColumns = 100;
    for (int i = 0; i < 10000; ++i)
        root.AddChild(Square((i % kColumns) * 10.0, (i / kColumns) * 10.0, 6.0));
    CZM_CanvasCullIndex index;
    const CZM_Bounds parts[] = {{0, 0, 100, 10}, {300, 150, 420, 260}, {500, 600, 530, 630}};
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "at first");
    // The squares of `rows` rows from `first` moved, into the parts and out of them.
    const auto moveRows = [&root](int first, int rows, double by) {
        for (int i = first * kColumns; i < (first + rows) * kColumns; ++i)
            root.GetChild(i)->Translate(by, by, CZM_TransformFlags::Store);
    };
    const struct {
        const char* name;
        int first;
        int rows;
        double by;
        int rebuilds;
    } steps[] = {
        {"600 squares moved", 0, 6, 4.5, 1},
        {"the same squares moved back", 0, 6, -4.5, 1},
        {"700 squares moved: more than a sixteenth", 12, 7, 3.5, 2},
        {"600 more", 30, 6, -3.5, 2},
        {"and 600 others, outside the grid with the last", 60, 6, 4.5, 3},
    };
    for (const auto& step : steps) {
        moveRows(step.first, step.rows, step.by);
        for (const CZM_Bounds& part : parts)
            ExpectCovers(index, root, part, step.name);
        EXPECT_EQ(index.GetRebuildCount(), step.rebuilds) << step.name;
    }
}

// A step that moves every object of the page by one offset (a drag of everything, its undo)
// moves every entry at once, as far as the log lost count of: the index stands for the page after
// it and gives what the culling keeps, through edits it follows later, without reading every
// object again. Where it followed the page between the reading before the move and the move's
// note, or the move came when it did not stand, the note changes nothing.
TEST(CanvasCullIndex, TakesAMoveOfEverythingWithoutReadingTheObjectsAgain)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObjectRoot root;
    for (int i = 0; i < 600; ++i)
        root.AddChild(Square((i % 30) * 10.0, (i / 30) * 10.0, 6.0));
    CZM_CanvasCullIndex index;
    const CZM_Bounds parts[] = {{0, 0, 30, 30}, {95, 95, 105, 105}, {150, 0, 400, 60}, {-50, -50, 400, 400}};
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "at first");
    const auto moveEverything = [&](double dx, double dy) {
        const std::optional<std::uint64_t> before = index.StandsAt(root);
        for (const auto& each : root.Children())
            each->Translate(dx, dy, CZM_TransformFlags::Store);
        if (before)
            index.TakeMoveOfEverything(root, *before, {dx * k, dy * k});
        return before.has_value();
    };
    ASSERT_TRUE(moveEverything(0.45, 0.3));
    EXPECT_TRUE(index.StandsAt(root).has_value());
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "everything moved");
    ASSERT_TRUE(moveEverything(-0.2, 0.55));
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "everything moved again");

    // Edits after the moves are read where the objects stand.
    root.GetChild(17)->Translate(1.0, -0.5, CZM_TransformFlags::Store);
    (void)root.GetChild(40)->SetStrokeWidth(12.0);
    root.InsertChild(Square(52.0, 61.0, 6.0), 300);
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "edits after the moves");
    EXPECT_EQ(index.GetRebuildCount(), 1);

    // Followed between the reading and the note: the note would move the entries twice.
    const std::optional<std::uint64_t> before = index.StandsAt(root);
    ASSERT_TRUE(before.has_value());
    root.GetChild(3)->Translate(0.1, 0.0, CZM_TransformFlags::Store);
    for (const auto& each : root.Children())
        each->Translate(0.25, 0.0, CZM_TransformFlags::Store);
    index.Prepare(root);
    index.TakeMoveOfEverything(root, *before, {0.25 * k, 0.0});
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "followed before the note");
    EXPECT_EQ(index.GetRebuildCount(), 2);

    (void)root.GetChild(5)->SetStrokeWidth(3.0);
    EXPECT_FALSE(moveEverything(0.3, 0.3));
    for (const CZM_Bounds& part : parts)
        ExpectCovers(index, root, part, "moved where it did not stand");
}

// The index of a long plain group's members, read at the page's first drawing, keeps on the group
// what its members' save would read (each a plain shape, the widest stroke) only where that save
// would keep it, and the first nudge after it takes it while it holds: the members' saved
// transforms are their matrices before the move, and the reach before the move what WidestStroke
// answers.
TEST(CanvasCullIndex, ALargePlainGroupsMembersReadForTheCullingServeTheFirstNudge)
{
    using Change = std::function<void(CZM_TalvoObject & group)>;
    const Change none = [](CZM_TalvoObject&) {};
    const struct {
        const char* name;
        int members;
        Change before;  // before the page is first drawn
        Change after;  // after it, before the nudge
        bool kept;
    } cases[] = {
        {"plain squares", 5000, none, none, true},
        {"a member with a fill ramp", 5000,
         [](CZM_TalvoObject& g) {
             CZM_TalvoGradient gradient;
             gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
             ASSERT_TRUE(g.Children()[4000]->SetFillGradient(&gradient, nullptr));
         },
         none, false},
        {"a member with a stroke frame", 5000,
         [](CZM_TalvoObject& g) { ASSERT_TRUE(g.Children()[10]->SetStrokeFrame(CZM_Matrix::Scaling(3, 1))); },
         none, false},
        {"too few members for the save's threads", 4000, none, none, false},
        {"a member's stroke widened after the drawing", 5000, none,
         [](CZM_TalvoObject& g) { ASSERT_TRUE(g.Children()[4999]->SetStrokeWidth(20)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        marlo::test::PageFixture f;
        CZM_TalvoPage& page = f.page();
        auto made = MakeGroup();
        for (int i = 0; i < c.members; ++i)
            made->AddChild(Square((i % 100) * 10.0, (i / 100) * 10.0, 6.0));
        // A member in the third range reaches furthest: a mitred stroke nine units wide.
        CZM_TalvoObject& wide = *made->Children()[3000];
        ASSERT_TRUE(wide.SetStrokeWidth(9));
        wide.SetStrokeJoin(CZM_LineJoin::Miter);
        CZM_TalvoObject* group = f.Add(std::move(made));
        ASSERT_NE(f.Add(Square(-40, -40, 10.0)), nullptr);
        c.before(*group);
        CZM_CanvasCullIndex index;
        (void)index.ObjectsNear(page.GetRoot(), {-100, -100, 1100, 600}, kPad, kShapePad);
        ASSERT_NE(index.ChildrenNear(*group), nullptr) << "the members were not indexed";
        c.after(*group);
        const std::optional<double> kept
            = static_cast<CZM_TalvoObjectGroup*>(group)->KeptWidestOfPlainMembers();
        EXPECT_EQ(kept.has_value(), c.kept);
        const double widest = WidestStroke(*group);
        if (kept) {
            EXPECT_EQ(*kept, widest);
        }
        std::vector<CZM_Matrix> before;
        for (const auto& member : group->Children())
            before.push_back(member->GetMatrix());
        const double lastLeft = group->Children().back()->GetLeft();
        page.SetAllSelected(true);
        CZM_TalvoSelection& selection = page.GetSelection();
        const CZM_SavedTransformsReading read = selection.BeginNudge();
        EXPECT_EQ(read.membersLeftToMove, c.kept);
        const CZM_ObjectList& listed = selection.Objects();
        const auto at = std::find(listed.begin(), listed.end(), group) - listed.begin();
        const std::span<const std::optional<double>> strokes = selection.SavedWidestStrokes();
        // A save on threads reads the plain members' widest stroke, whoever read them last.
        const bool plain = c.members == 5000
            && std::all_of(group->Children().begin(), group->Children().end(),
                           [](const auto& member) { return member->MovesAlone(); });
        if (plain) {
            ASSERT_EQ(strokes.size(), listed.size());
            ASSERT_TRUE(strokes[at]);
            EXPECT_EQ(*strokes[at], widest);
        }
        marlo::test::NudgeAfterSave(selection, read, 0.1, 0.0);
        std::size_t unsaved = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            unsaved += CZM_Matrix::SameBits(group->Children()[i]->GetSavedMatrix(), before[i]) ? 0 : 1;
        EXPECT_EQ(unsaved, 0U) << "members whose save is not their matrix before the move";
        EXPECT_NEAR(group->Children().back()->GetLeft(), lastLeft + 0.1, 1e-9);
    }
}

}  // namespace
