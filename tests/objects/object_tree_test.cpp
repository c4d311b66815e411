/*
 * Builds small object trees from rectangles, groups, folders and a root, edits them, and compares
 * ids, child order, bounding boxes, matrices and the change count with expected values. Adding a
 * child hands its ownership to the parent and yields a raw pointer, which the tests keep as a
 * handle; removing or replacing a child hands ownership back. The id sequence and the change count
 * are shared by all objects, so ids are compared relative to each other and the count is reset
 * before the step it measures. Edits that handle many children at once, or unite boxes from a
 * short list, are checked against a plain reference: a second tree edited child by child, or a
 * union over the children.
 */
#include "object_fixtures.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/root_union_deferral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

// Returns a copy, so a box taken before an edit keeps its old value when the object changes
// afterwards.
CZM_Bounds Tight(const CZM_TalvoObject& object)
{
    return object.GetTightBox();
}

}  // namespace

// The first object is destroyed before the others are made, so a recycled id would show up here.
// The loop uses firstId + 1 to firstId + 1000, which leaves firstId + 1001 for a. Nothing else may
// create objects in between, or the sums no longer hold.
TEST(ObjectIdentity, IdsAreTakenInOrderAndNeverReused)
{
    auto first = std::make_unique<CZM_TalvoObject>();
    const int firstId = first->GetId();
    first.reset();
    for (int i = 0; i < 1000; ++i)
        CZM_TalvoObject discarded;
    CZM_TalvoObject a;
    CZM_TalvoObject b;
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_EQ(a.GetId(), firstId + 1001);
}

TEST(ObjectIdentity, NewObjectHasTheDefaults)
{
    CZM_TalvoObject object;
    EXPECT_EQ(object.GetKind(), CZM_ObjectKind::Base);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_FALSE(object.IsLocked());
    // A new object counts as modified from the start, so a test that wants to see the flag being
    // set has to clear it first.
    EXPECT_TRUE(object.IsModified());
    EXPECT_TRUE(CZM_Matrix::IsIdentity(object.GetMatrix()));
    // Starts at a value other than the expected one, so the check also proves that the getter
    // writes its output argument.
    std::uint32_t fill = 0;
    object.GetFillColor(fill);
    EXPECT_EQ(fill, 0xFF888888u);
}

TEST(ObjectChangeCount, ReadsWithAndWithoutReset)
{
    // The count is static and carries over from whatever ran before in the same process, hence the
    // reset before the first read.
    CZM_TalvoObject::ResetChangeCount();
    CZM_TalvoObject::AddToChangeCount(3);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(false), 3);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(false), 3);
    // Passing true returns the count as it stood and then zeroes it: this read still gives 3, the
    // next one 0.
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 3);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(false), 0);
}

TEST(ObjectChangeCount, SetModifiedMarksEveryAncestor)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* group = folder->AddChild(MakeGroup());
    auto* leaf = group->AddChild(MakeRect(0, 0, 10, 10));
    // The cast gives the braced list a single element type; with a plain &root the type could not
    // be deduced. The flags are cleared because building the tree leaves objects modified, which
    // would make the later checks pass by themselves.
    for (CZM_TalvoObject* object : {static_cast<CZM_TalvoObject*>(&root), folder, group, leaf})
        object->ClearModified();
    CZM_TalvoObject::ResetChangeCount();
    leaf->SetModified();
    // Leaf, group, folder and root add one each, so a single SetModified at depth two below the
    // folder's parent counts 4.
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 4);
    for (CZM_TalvoObject* object : {static_cast<CZM_TalvoObject*>(&root), folder, group, leaf})
        EXPECT_TRUE(object->IsModified());
}

// Root is not a container kind although a root does hold children, so this predicate can't be used
// to ask whether an object may have any.
TEST(ObjectIdentity, ContainerKindsAndExpandedTextGroups)
{
    for (auto kind : {CZM_ObjectKind::Group, CZM_ObjectKind::LayerFolder, CZM_ObjectKind::ClipChild})
        EXPECT_TRUE(CZM_TalvoObject::IsContainerKind(kind));
    for (auto kind : {CZM_ObjectKind::Base, CZM_ObjectKind::Text, CZM_ObjectKind::GroupPath,
                      CZM_ObjectKind::Root, CZM_ObjectKind::Canvas})
        EXPECT_FALSE(CZM_TalvoObject::IsContainerKind(kind));

    auto group = MakeGroup();
    group->SetExpanded(true);
    EXPECT_TRUE(group->IsExpanded());
}

// With three children already there, valid positions run from 0 to 3, where 3 appends. An index of
// -5 becomes 0 and 99 becomes 3 instead of failing; 2 puts the new child before the one that stood
// at 2.
TEST(ObjectTree, InsertPositionsClampToTheList)
{
    struct Case {
        int index;
        int expected;
    };
    for (const Case c : {Case {-5, 0}, Case {0, 0}, Case {2, 2}, Case {99, 3}}) {
        auto group = MakeGroup();
        for (int i = 0; i < 3; ++i)
            group->AddChild(MakeRect(i, 0, i + 1, 1));
        CZM_TalvoObject* added = group->InsertChild(MakeRect(0, 0, 1, 1), c.index);
        EXPECT_EQ(group->IndexOfChild(added), c.expected) << "index " << c.index;
        EXPECT_EQ(added->GetParent(), group.get());
    }
}

TEST(ObjectTree, InsertGrowsTheBoxesOfEveryAncestor)
{
    CZM_TalvoObjectRoot root;
    auto* group = root.AddChild(MakeGroup());
    group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 5, 30, 40));
    // The union takes each side from whichever child reaches furthest: left and top from the first
    // rectangle, right 30 and bottom 40 from the second. The root has the same box with no refresh
    // call, so an insert passes its growth upwards.
    EXPECT_EQ(Tight(*group), (CZM_Bounds {0, 0, 30, 40}));
    EXPECT_EQ(Tight(root), (CZM_Bounds {0, 0, 30, 40}));

    // A child without geometry and an empty group leave the boxes alone.
    group->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    group->AddChild(MakeGroup());
    EXPECT_EQ(Tight(root), (CZM_Bounds {0, 0, 30, 40}));

    // The first child of an empty group gives its boxes, even all-zero ones.
    auto empty = MakeGroup();
    empty->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    EXPECT_TRUE(empty->GetHullBox().IsAllZero());
}

TEST(ObjectTree, InsertingAnEmptyGroupStillMarksModified)
{
    auto group = MakeGroup();
    group->AddChild(MakeRect(0, 0, 1, 1));
    // Reset after the first child is in, so that only the insertion of the empty group can raise
    // the count. The check asks for a rise and not for an exact number.
    CZM_TalvoObject::ResetChangeCount();
    group->AddChild(MakeGroup());
    EXPECT_GT(CZM_TalvoObject::GetChangeCount(true), 0);
    EXPECT_EQ(Tight(*group), (CZM_Bounds {0, 0, 1, 1}));
}

TEST(ObjectTree, LayerColourStopsAtAFolder)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    // The folder gets its colour before the child joins, so a folder that passed its colour on
    // would overwrite the child's 0x00FF00.
    folder->SetLayerColor(0x0000FF);
    auto own = MakeRect(0, 0, 1, 1);
    own->SetLayerColor(0x00FF00);
    auto* kept = folder->AddChild(std::move(own));
    EXPECT_EQ(kept->GetLayerColor(), 0x00FF00u);

    auto* group = folder->AddChild(MakeGroup());
    // Unlike the folder, a group gives its colour to a child that joins later: the rectangle below
    // is never given one by the test and still reports 0x123456.
    group->SetLayerColor(0x123456);
    auto* inherited = group->AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_EQ(inherited->GetLayerColor(), 0x123456u);
}

TEST(ObjectTree, RemovedChildKeepsItsPlaceOnThePage)
{
    CZM_TalvoObjectRoot root;
    auto* group = root.AddChild(MakeGroup());
    auto* child = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(50, 0, 60, 10));
    // Translate counts 96 page units to one unit of its arguments, so 10.0 / 96.0 moves the group
    // by 10. Store keeps the move in the group's matrix; the children's boxes already show it, as
    // the assertion below confirms.
    group->Translate(10.0 / 96.0, 0, CZM_TransformFlags::Store);
    ASSERT_EQ(Tight(*child).left, 10.0);

    auto removed = group->RemoveChild(child);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->GetParent(), nullptr);
    // On leaving, the child takes the group's transform into its own matrix. Without that, it
    // would be drawn 10 units further left as soon as its boxes were mapped again without the
    // parent.
    EXPECT_DOUBLE_EQ(removed->GetMatrix().m[2][0], 10.0);
    // A later refresh maps from the stored matrix: the child does not jump back.
    removed->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_DOUBLE_EQ(Tight(*removed).left, 10.0);
    // Only the second rectangle is left, at 50 to 60 plus the group's move of 10. Both the group
    // and the root must shrink, since the removed child held their left side.
    EXPECT_EQ(Tight(*group), (CZM_Bounds {60, 0, 70, 10}));
    EXPECT_EQ(Tight(root), (CZM_Bounds {60, 0, 70, 10}));
}

TEST(ObjectTree, RemovingAStrangerChangesNothing)
{
    auto group = MakeGroup();
    group->AddChild(MakeRect(0, 0, 1, 1));
    // Made before the reset, so that the zero expected below covers nothing but the refused calls.
    // Each of them signals refusal by its result, null or false, and a null argument is accepted
    // the same way.
    auto stranger = MakeRect(5, 5, 6, 6);
    CZM_TalvoObject::ResetChangeCount();
    EXPECT_EQ(group->RemoveChild(stranger.get()), nullptr);
    EXPECT_FALSE(group->DeleteChild(stranger.get()));
    EXPECT_EQ(group->RemoveChild(nullptr), nullptr);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0);
    EXPECT_EQ(group->GetChildCount(), 1);
}

TEST(ObjectTree, ReplaceChildHandsTheOldOneBack)
{
    auto group = MakeGroup();
    auto* a = group->AddChild(MakeRect(0, 0, 1, 1));
    group->AddChild(MakeRect(2, 0, 3, 1));
    // The returned pointer owns the replaced child, so it has to be kept for a to stay valid in
    // the comparison below.
    auto old = group->ReplaceChild(a, MakeRect(10, 10, 11, 11));
    ASSERT_EQ(old.get(), a);
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(Tight(*group->GetChild(0)), (CZM_Bounds {10, 10, 11, 11}));

    auto stranger = MakeRect(0, 0, 1, 1);
    // If the child to replace isn't in this group, the result is null and the replacement is not
    // added either: the count stays 2.
    EXPECT_EQ(group->ReplaceChild(stranger.get(), MakeRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(group->GetChildCount(), 2);
}

// Replacements through a moved group's members in their order (each found right after the one
// before), back to front and spread out each take the replaced member's place: the others keep
// theirs, the replacement joins the group's layer colour, the group's boxes are its children's,
// and each member replaced leaves with the group's transform in its matrix, where it showed.
TEST(ObjectTree, ReplacementsThroughAGroupTakeEachMembersPlaceInAnyOrder)
{
    constexpr int kCount = 24;
    std::vector<int> inOrder(kCount);
    for (int i = 0; i < kCount; ++i)
        inOrder[static_cast<std::size_t>(i)] = i;
    const std::vector<int> backToFront(inOrder.rbegin(), inOrder.rend());
    // The last order jumps between both ends and the middle, with 6 and 7 as a short run in
    // sequence. It replaces only 7 of the 24 members, so it also shows that untouched ones keep
    // their places.
    const std::vector<std::vector<int>> orders {inOrder, backToFront, {5, 0, 23, 6, 7, 12, 1}};
    const auto childIds = [](const CZM_TalvoObject& container) {
        std::vector<int> ids;
        for (const auto& child : container.Children())
            ids.push_back(child->GetId());
        return ids;
    };
    for (const std::vector<int>& order : orders) {
        auto group = MakeGroup();
        for (int i = 0; i < kCount; ++i)
            (void)group->AddChild(MakeRect(10.0 * i, 0, 10.0 * i + 5, 5));
        group->SetLayerColor(0xFF336699);
        group->Translate(7, 3, CZM_TransformFlags::Store);
        group->RefreshGeometry(CZM_TransformFlags::None);
        // The expected order, with just the replaced slot rewritten at each step. A replacement
        // that was appended, or that shifted its neighbours, would make the final comparison
        // differ.
        std::vector<int> ids = childIds(*group);
        for (const int at : order) {
            CZM_TalvoObject* old = group->GetChild(at);
            // Copied before the replacement, because the object taken out must still report this
            // box once it has no parent.
            const CZM_Bounds shown = old->GetTightBox();
            auto replacement = MakeRect(10.0 * at, 20, 10.0 * at + 5, 30);
            CZM_TalvoObject* put = replacement.get();
            ids[static_cast<std::size_t>(at)] = put->GetId();
            const std::unique_ptr<CZM_TalvoObject> taken = group->ReplaceChild(old, std::move(replacement));
            ASSERT_EQ(taken.get(), old);
            EXPECT_EQ(taken->GetParent(), nullptr);
            EXPECT_EQ(Tight(*taken), shown);
            // The group's move of 7 is 672 units in its matrix (7 * 96). The replaced member must
            // carry the same offset, otherwise it would leave the place where it was shown.
            EXPECT_EQ(taken->GetMatrix().m[2][0], group->GetMatrix().m[2][0]);
            EXPECT_EQ(put->GetParent(), group.get());
            EXPECT_EQ(put->GetLayerColor(), 0xFF336699U);
        }
        EXPECT_EQ(childIds(*group), ids);
        const auto [hull, tight] = marlo::test::UnitedInTurn(*group);
        EXPECT_EQ(group->GetHullBox(), hull);
        EXPECT_EQ(group->GetTightBox(), tight);
    }
}

// The cases differ in what the swap can do to the union. A replacement that holds the old square
// or is as large can only keep or grow the box, while one within it or beside it may pull a side
// in, which growing the old box would miss. Each case runs with the children directly in the root
// and again inside a folder.
TEST(ObjectTree, AFolderOrTheRootAChildIsReplacedInHasTheBoxesOfItsChildren)
{
    // A square is replaced by an object that holds it, lies within it or stands elsewhere.
    const struct {
        const char* name;
        int replaced;
        CZM_Bounds by;
    } cases[] = {
        {"the left one by one holding it", 0, {0, 5, 8, 25}},
        {"the left one by one as large", 0, {0, 10, 5, 20}},
        {"the left one by one within it", 0, {1, 12, 4, 18}},
        {"the top one by one beside it", 2, {60, 2, 70, 8}},
        {"the inner one by one past the right", 4, {30, 30, 120, 70}},
    };
    for (const bool inFolder : {false, true}) {
        for (const auto& c : cases) {
            marlo::test::SidesPage page(inFolder);
            CZM_TalvoObject* old = page.squares[static_cast<std::size_t>(c.replaced)];
            const auto taken
                = page.container->ReplaceChild(old, MakeRect(c.by.left, c.by.top, c.by.right, c.by.bottom));
            ASSERT_EQ(taken.get(), old) << c.name;
            EXPECT_TRUE(page.UnitedAsEveryChild()) << c.name << (inFolder ? ", in a folder" : "");
        }
    }
}

// A move that is already at its limit leaves both the order and the count alone, so callers can
// use the count to tell whether anything happened. With three children the last index is 2:
// BringForward from 2 stays at 2 and counts 0, from 0 it goes to 1 and counts 1.
TEST(ObjectTree, ZOrderMovesAndCountsOnlyRealMoves)
{
    struct Case {
        const char* name;
        int start;
        void (CZM_TalvoObject::*move)();
        int end;
    };
    const Case cases[] = {
        {"front", 0, &CZM_TalvoObject::BringToFront, 2},
        {"forward", 0, &CZM_TalvoObject::BringForward, 1},
        {"backward", 2, &CZM_TalvoObject::SendBackward, 1},
        {"back", 2, &CZM_TalvoObject::SendToBack, 0},
        {"forward last", 2, &CZM_TalvoObject::BringForward, 2},
        {"backward first", 0, &CZM_TalvoObject::SendBackward, 0},
    };
    for (const Case& c : cases) {
        auto group = MakeGroup();
        for (int i = 0; i < 3; ++i)
            group->AddChild(MakeRect(i, 0, i + 1, 1));
        CZM_TalvoObject* moving = group->GetChild(c.start);
        // Building the group also changes objects, so the count starts again right before the
        // move.
        CZM_TalvoObject::ResetChangeCount();
        (moving->*c.move)();
        EXPECT_EQ(group->IndexOfChild(moving), c.end) << c.name;
        EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), c.start == c.end ? 0 : 1) << c.name;
    }
}

// A restack or a take of many children at once gives what the same calls one child after the
// other give: the order of every parent's children, and the boxes each parent is left with.
TEST(ObjectTree, ManyChildrenAtOnceAsOneByOne)
{
    // Two groups of twenty under a root, the second moved; the objects by group and place. A
    // restack of more than a few of one group's members takes the one pass, of a few the moves.
    constexpr int kMembers = 20;
    // Two instances are built alike, one edited child by child and one in bulk. Their pointers and
    // ids differ, so results are compared through places and boxes.
    struct Tree {
        CZM_TalvoObjectRoot root;
        std::vector<CZM_TalvoObject*> groups;
        Tree()
        {
            for (int g = 0; g < 2; ++g) {
                auto group = MakeGroup();
                // Every rectangle in a group has its own position, so a wrong child taken out
                // shows in the boxes. In the first group, child 0 spans (0, 0) to (1.5, 2); in the
                // second it spans (1, 0) to (2.5, 3) before the move.
                for (int i = 0; i < kMembers; ++i)
                    (void)group->AddChild(MakeRect(i + g, i, i + 1.5 + g, i + 2 + g));
                if (g == 1)
                    group->Translate(3, 1, CZM_TransformFlags::Store);
                groups.push_back(root.AddChild(std::move(group)));
            }
            root.RefreshGeometry(CZM_TransformFlags::None);
        }
        // Looks up all the places before the caller edits anything, so a later restack doesn't
        // change which objects are meant. A place listed twice gives the same pointer twice.
        std::vector<CZM_TalvoObject*> Pick(const std::vector<std::pair<int, int>>& places) const
        {
            std::vector<CZM_TalvoObject*> picked;
            for (const auto& [g, i] : places)
                picked.push_back(groups[g]->GetChild(i));
            return picked;
        }
        // Each group's children as first-places, with its boxes.
        std::string Shape(const std::vector<CZM_TalvoObject*>& firsts) const
        {
            // The firsts list must come from All() on the same tree before any edit. A child's
            // number is then 20 * group + place at the start, so 27 is the second group's member 7
            // wherever it stands now.
            std::string out;
            for (const CZM_TalvoObject* group : groups) {
                for (const auto& child : group->Children())
                    out += std::to_string(std::find(firsts.begin(), firsts.end(), child.get())
                                          - firsts.begin())
                        + " ";
                const CZM_Bounds& box = group->GetTightBox();
                out += "[" + std::to_string(box.left) + "," + std::to_string(box.top) + ","
                    + std::to_string(box.right) + "," + std::to_string(box.bottom) + "] ";
            }
            return out;
        }
        std::vector<CZM_TalvoObject*> All() const
        {
            std::vector<std::pair<int, int>> places;
            for (int g = 0; g < 2; ++g)
                for (int i = 0; i < kMembers; ++i)
                    places.emplace_back(g, i);
            return Pick(places);
        }
    };
    // Out of order over both groups, with repeats, of most members (the pass) and of a few (the
    // moves); the whole of both, top first; one.
    std::vector<std::pair<int, int>> most;
    // Since 7 and 3 share no factor with 20, the 18 steps reach 18 different places in each group.
    // The first group is visited as 0, 7, 14, 1 and so on, leaving out 6 and 13; the second starts
    // at 5 and leaves out 2 and 19.
    for (int k = 0; k < 18; ++k) {
        most.emplace_back(0, (7 * k) % kMembers);
        most.emplace_back(1, (3 * k + 5) % kMembers);
    }
    // A repeat: place 7 of the first group was already listed at k = 1.
    most.emplace_back(0, 7);
    std::vector<std::pair<int, int>> whole;
    for (int g = 1; g >= 0; --g)
        for (int i = kMembers - 1; i >= 0; --i)
            whole.emplace_back(g, i);
    const std::vector<std::vector<std::pair<int, int>>> lists = {
        most,
        {{0, 3}, {1, 0}, {0, 1}, {0, 4}, {0, 3}, {1, 2}},
        whole,
        {{0, 2}},
    };
    // Pairs each bulk restack with the single-child method it has to match.
    const struct {
        CZM_Restack how;
        void (CZM_TalvoObject::*one)();
    } restacks[] = {
        {CZM_Restack::ToFront, &CZM_TalvoObject::BringToFront},
        {CZM_Restack::Forward, &CZM_TalvoObject::BringForward},
        {CZM_Restack::Backward, &CZM_TalvoObject::SendBackward},
        {CZM_Restack::ToBack, &CZM_TalvoObject::SendToBack},
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        for (const auto& restack : restacks) {
            // Fresh trees for every pairing, as a restack changes the order that the next one
            // would start from.
            Tree oneByOne;
            Tree atOnce;
            const std::vector<CZM_TalvoObject*> firstsOne = oneByOne.All();
            const std::vector<CZM_TalvoObject*> firstsAtOnce = atOnce.All();
            for (CZM_TalvoObject* object : oneByOne.Pick(lists[l]))
                (object->*restack.one)();
            CZM_TalvoObject::Restack(atOnce.Pick(lists[l]), restack.how);
            EXPECT_EQ(atOnce.Shape(firstsAtOnce), oneByOne.Shape(firstsOne))
                << "list " << l << ", restack " << static_cast<int>(restack.how);
        }
        // Taken out of each group: the same children, each keeping its place on the page, and
        // the same left behind.
        Tree oneByOne;
        Tree atOnce;
        const std::vector<CZM_TalvoObject*> firstsOne = oneByOne.All();
        const std::vector<CZM_TalvoObject*> firstsAtOnce = atOnce.All();
        // Gives the page position as text, or a dash if nothing was taken, so both ways of taking
        // can be compared entry by entry.
        const auto place = [](const std::unique_ptr<CZM_TalvoObject>& taken) {
            return taken
                ? std::to_string(taken->GetTightBox().left) + "," + std::to_string(taken->GetTightBox().top)
                : std::string("-");
        };
        std::vector<std::string> takenOne;
        std::vector<std::unique_ptr<CZM_TalvoObject>> keptOne;  // a repeat still reads its parent
        for (CZM_TalvoObject* object : oneByOne.Pick(lists[l])) {
            // Once removed, an object has no parent, so a second mention of it in the list yields
            // null and a dash. The bulk take has to match this: the first mention gets the child,
            // later ones get nothing.
            keptOne.push_back(object->GetParent() ? object->RemoveFromParent() : nullptr);
            takenOne.push_back(place(keptOne.back()));
        }
        std::vector<std::string> takenAtOnce;
        const std::vector<CZM_TalvoObject*> picked = atOnce.Pick(lists[l]);
        for (int g = 0; g < 2; ++g) {
            std::vector<CZM_TalvoObject*> ofGroup;
            for (CZM_TalvoObject* object : picked)
                ofGroup.push_back(object->GetParent() == atOnce.groups[g] ? object : nullptr);
            const std::vector<std::unique_ptr<CZM_TalvoObject>> taken
                = atOnce.groups[g]->TakeChildren(ofGroup);
            // The result has one slot per entry passed in, null entries included, so index k
            // refers to the same pick in both lists.
            ASSERT_EQ(taken.size(), picked.size());
            takenAtOnce.resize(taken.size(), "-");
            // Empty slots are skipped, so the second group's pass doesn't overwrite what the first
            // group's pass filled in.
            for (std::size_t k = 0; k < taken.size(); ++k)
                if (taken[k])
                    takenAtOnce[k] = place(taken[k]);
        }
        EXPECT_EQ(takenAtOnce, takenOne) << "list " << l;
        EXPECT_EQ(atOnce.Shape(firstsAtOnce), oneByOne.Shape(firstsOne)) << "list " << l;
    }
}

// The middle group still holds a child when the first call starts, so it survives that call and
// loses only the innermost group. It is now empty itself and goes with the second call; a chain of
// nested empty groups needs one call per level.
TEST(ObjectTree, RemoveEmptyGroupsTakesOneLevelPerCall)
{
    auto outer = MakeGroup();
    auto* middle = outer->AddChild(MakeGroup());
    middle->AddChild(MakeGroup());
    outer->RemoveEmptyGroups();
    ASSERT_EQ(outer->GetChildCount(), 1);
    EXPECT_EQ(middle->GetChildCount(), 0);
    outer->RemoveEmptyGroups();
    EXPECT_EQ(outer->GetChildCount(), 0);
}

TEST(ObjectTree, LookupsAndAncestors)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* group = folder->AddChild(MakeGroup());
    auto* leaf = group->AddChild(MakeRect(0, 0, 1, 1));
    auto* sibling = group->AddChild(MakeRect(0, 0, 1, 1));

    // FindChildById looks only at direct children, and the leaf lies two levels below the root's
    // own. FindObjectById searches the whole subtree, and an id of 0 matches nothing.
    EXPECT_EQ(root.FindChildById(leaf->GetId()), nullptr);
    int index = -1;
    EXPECT_EQ(group->FindChildById(sibling->GetId(), &index), sibling);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(root.FindObjectById(leaf->GetId()), leaf);
    EXPECT_EQ(root.FindObjectById(0), nullptr);

    // The top-level ancestor is the one standing directly below the root, not the root itself. The
    // folder already stands there and so has none.
    EXPECT_EQ(leaf->GetTopLevelAncestor(), folder);
    EXPECT_EQ(leaf->GetTopGroup(), folder);
    EXPECT_EQ(folder->GetTopLevelAncestor(), nullptr);
    EXPECT_EQ(leaf->GetLayerFolder(), folder);
    // Depth doesn't count the root: the folder is at 0, the group at 1 and the leaf at 2.
    EXPECT_EQ(leaf->GetDepth(), 2);
    EXPECT_EQ(folder->GetDepth(), 0);
    EXPECT_EQ(sibling->GetPreviousSibling(&index), leaf);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(leaf->GetPreviousSibling(&index), nullptr);
    // The group has two children, so -1 and 2 lie just outside the valid range; both give null.
    EXPECT_EQ(group->GetChild(-1), nullptr);
    EXPECT_EQ(group->GetChild(2), nullptr);
}

TEST(ObjectTree, AncestorTransformAppliesTheParentFirst)
{
    auto outer = MakeGroup();
    auto* inner = outer->AddChild(MakeGroup());
    auto* leaf = inner->AddChild(MakeRect(0, 0, 1, 1));
    // The order matters for these two. Taking the inner scale first gives 1 * 2 + 5 = 7, whereas
    // taking the outer move first would give (1 + 5) * 2 = 12.
    outer->StoreMatrix(CZM_Matrix::Translation(5, 0));
    inner->StoreMatrix(CZM_Matrix::Scaling(2, 2));
    CZM_Matrix m;
    leaf->GetAncestorTransform(m);
    // Scale first, then move: (1, 0) goes to (7, 0).
    EXPECT_EQ(m.Map({1, 0}), (CZM_PointD {7, 0}));
}

TEST(ObjectTree, PageReachesTheWholeSubtree)
{
    // A made-up address that serves only as a value to compare. No call made here may read through
    // it.
    auto* page = reinterpret_cast<CZM_TalvoPage*>(0x1000);
    auto group = MakeGroup();
    auto* inner = group->AddChild(MakeGroup());
    auto* leaf = inner->AddChild(MakeRect(0, 0, 1, 1));
    group->SetPage(page);
    EXPECT_EQ(leaf->GetPage(), page);
    // Added after SetPage, so this child has to get the page from its parent on joining, while the
    // leaf above got it from the call going down the subtree.
    auto* late = inner->AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_EQ(late->GetPage(), page);
}

TEST(ObjectTree, PatternImageIdsStaySortedWithoutDuplicates)
{
    CZM_TalvoObject a;
    a.AddPatternImageId(5, true);
    // An id of 0 is ignored, and the second 5 below adds nothing, which leaves {2, 5}.
    a.AddPatternImageId(0, true);
    a.AddPatternImageId(2, true);
    a.AddPatternImageId(5, true);
    EXPECT_EQ(a.GetPatternImageIds(), (std::vector<int> {2, 5}));
    CZM_TalvoObject b;
    b.AddPatternImageId(9, true);
    // With false, the ids held so far are dropped before the new one goes in: 9 disappears and {3}
    // remains. Merging a's {2, 5} then gives {2, 3, 5}.
    b.AddPatternImageId(3, false);
    b.MergePatternImageIds(a);
    EXPECT_EQ(b.GetPatternImageIds(), (std::vector<int> {2, 3, 5}));

    auto group = MakeGroup();
    auto* child = group->AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_FALSE(group->UsesPatternImages());
    child->AddPatternImageId(4, true);
    // The group has no ids of its own; it answers for its children too, so the result changes as
    // soon as the child gets one.
    EXPECT_TRUE(group->UsesPatternImages());
}

TEST(ObjectTree, FoldersCountAsTheirContents)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    for (int i = 0; i < 3; ++i)
        folder->AddChild(MakeRect(i, 0, i + 1, 1));
    auto* group = root.AddChild(MakeGroup());
    CZM_TalvoObject* last = nullptr;
    // The folder counts as its three rectangles and not as an object itself, and the group counts
    // as one: 3 + 1 = 4. The output pointer receives the last object counted.
    EXPECT_EQ(CZM_TalvoObjectGroupFolder::CountObjectsInFolders(root, &last), 4);
    EXPECT_EQ(last, group);
}

TEST(ObjectTree, MovingChildrenBetweenGroupsAndFoldersKeepsOrderAndPlace)
{
    CZM_TalvoObjectGroupFolder folder;
    auto* a = folder.AddChild(MakeRect(0, 0, 1, 1));
    auto* b = folder.AddChild(MakeRect(5, 0, 6, 1));
    auto group = folder.MoveChildrenToNewGroup();
    EXPECT_EQ(folder.GetChildCount(), 0);
    ASSERT_EQ(group->GetChildCount(), 2);
    // The same objects must arrive in the same order, which is why pointers are compared rather
    // than boxes.
    EXPECT_EQ(group->GetChild(0), a);
    EXPECT_EQ(group->GetChild(1), b);

    auto* asGroup = static_cast<CZM_TalvoObjectGroup*>(group.get());
    asGroup->Translate(1, 0, CZM_TransformFlags::Store);
    auto newFolder = asGroup->MoveChildrenToNewFolder();
    EXPECT_EQ(newFolder->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(group->GetChildCount(), 0);
    newFolder->RefreshGeometry(CZM_TransformFlags::None);
    // The group's move of 1 is 96 units, so the children's union of 0 to 6 becomes 96 to 102. The
    // position survives a refresh although the group that held the transform is no longer their
    // parent.
    EXPECT_EQ(newFolder->GetTightBox(), (CZM_Bounds {96, 0, 102, 1}));
    // An empty group still yields a folder, with no children, rather than null.
    EXPECT_EQ(MakeGroup()->MoveChildrenToNewFolder()->GetChildCount(), 0);
}

TEST(ObjectTree, AFolderOrTheRootAChildLeavesHasTheBoxesOfTheChildrenLeft)
{
    // A square on each side of the union and one strictly inside it; each leaves in turn, taken
    // out or deleted, from the root itself or from a folder in it.
    const CZM_Bounds squares[]
        = {{0, 10, 5, 20}, {95, 10, 100, 20}, {40, 0, 50, 5}, {40, 95, 50, 100}, {40, 40, 60, 60}};
    const struct {
        int leaving;
        bool deleted;
        bool inFolder;
    } cases[] = {{4, false, false}, {4, true, false}, {4, true, true}, {0, false, false},
                 {1, true, false},  {2, false, true}, {3, true, true}};
    // Passing -1 as skip adds all five. The skipped square leaves a null entry, so positions in
    // the result still match those in squares.
    const auto fill = [&](CZM_TalvoObject& container, int skip) {
        std::vector<CZM_TalvoObject*> added;
        for (int i = 0; i < 5; ++i) {
            const CZM_Bounds& b = squares[i];
            added.push_back(i == skip ? nullptr
                                      : container.AddChild(MakeRect(b.left, b.top, b.right, b.bottom)));
        }
        return added;
    };
    for (const auto& c : cases) {
        CZM_TalvoObjectRoot root;
        // The reference tree never contains the leaving square, so its boxes come from insertions
        // alone and don't depend on the removal being tested.
        CZM_TalvoObjectRoot expectedRoot;
        CZM_TalvoObject* container = &root;
        CZM_TalvoObject* expected = &expectedRoot;
        if (c.inFolder) {
            container = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
            expected = expectedRoot.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        }
        CZM_TalvoObject* leaving = fill(*container, -1)[static_cast<std::size_t>(c.leaving)];
        (void)fill(*expected, c.leaving);
        if (c.deleted)
            ASSERT_TRUE(container->DeleteChild(leaving));
        else
            ASSERT_NE(container->RemoveChild(leaving), nullptr);
        const std::string name = "square " + std::to_string(c.leaving) + (c.inFolder ? " in a folder" : "");
        EXPECT_EQ(container->GetTightBox(), expected->GetTightBox()) << name;
        EXPECT_EQ(container->GetHullBox(), expected->GetHullBox()) << name;
        EXPECT_EQ(root.GetTightBox(), expectedRoot.GetTightBox()) << name;
        EXPECT_EQ(root.GetHullBox(), expectedRoot.GetHullBox()) << name;
    }
}

TEST(ObjectTree, TheRootUnitedAfterObjectsLeaveAndJoinHasTheBoxesOfAllItsChildren)
{
    // The squares hold the four sides and one lies inside. Each step takes some out and puts
    // some in, the root's union waiting meanwhile, then unites the root from its old boxes and
    // the objects listed: it must give what uniting every child gives.
    using Edited = CZM_TalvoObject::EditedChild;
    // An edited entry for a leaving object has a null pointer and the boxes it had; one for a
    // joining object has the pointer and empty boxes.
    const CZM_Bounds squares[]
        = {{0, 10, 5, 20}, {95, 10, 100, 20}, {40, 0, 50, 5}, {40, 95, 50, 100}, {40, 40, 60, 60}};
    const struct {
        const char* name;
        std::function<void(CZM_TalvoObjectRoot&, std::vector<Edited>&)> edit;
    } steps[] = {
        {"the left one out and back where it was",
         [](CZM_TalvoObjectRoot& root, std::vector<Edited>& edited) {
             CZM_TalvoObject* left = root.GetChild(0);
             // The boxes must be recorded before the removal, because afterwards they no longer
             // describe what the root's old union contained, and a deleted child can't be read at
             // all.
             edited.push_back({nullptr, left->GetHullBox(), left->GetTightBox()});
             std::unique_ptr<CZM_TalvoObject> taken = root.RemoveChild(left);
             edited.push_back({root.InsertChild(std::move(taken), 3), {}, {}});
         }},
        {"the left one out, a narrower one in",
         [](CZM_TalvoObjectRoot& root, std::vector<Edited>& edited) {
             CZM_TalvoObject* left = root.GetChild(0);
             edited.push_back({nullptr, left->GetHullBox(), left->GetTightBox()});
             (void)root.DeleteChild(left);
             // The new left side must be 2: the old edge at 0 is gone and no other square starts
             // before 40. Growing the old box would wrongly keep 0.
             edited.push_back({root.AddChild(MakeRect(2, 10, 5, 20)), {}, {}});
         }},
        {"the top one out and two in beyond it",
         [](CZM_TalvoObjectRoot& root, std::vector<Edited>& edited) {
             CZM_TalvoObject* top = root.GetChild(2);
             edited.push_back({nullptr, top->GetHullBox(), top->GetTightBox()});
             (void)root.DeleteChild(top);
             edited.push_back({root.AddChild(MakeRect(10, -5, 20, 0)), {}, {}});
             // This one reaches higher than the other newcomer, so the root's top goes from 0 to
             // -8 and not to -5.
             edited.push_back({root.AddChild(MakeRect(70, -8, 80, 2)), {}, {}});
         }},
        {"the inner one out, the bottom one out and in",
         [](CZM_TalvoObjectRoot& root, std::vector<Edited>& edited) {
             // The higher index goes first, so that removing it doesn't shift the child at 3. The
             // inner square is dropped at the end of its pass, while the bottom one is put back at
             // the front.
             for (int index : {4, 3}) {
                 CZM_TalvoObject* leaving = root.GetChild(index);
                 edited.push_back({nullptr, leaving->GetHullBox(), leaving->GetTightBox()});
                 std::unique_ptr<CZM_TalvoObject> taken = root.RemoveChild(leaving);
                 if (index == 3)
                     edited.push_back({root.InsertChild(std::move(taken), 0), {}, {}});
             }
         }},
    };
    for (const auto& step : steps) {
        CZM_TalvoObjectRoot root;
        for (const CZM_Bounds& b : squares)
            root.AddChild(MakeRect(b.left, b.top, b.right, b.bottom));
        // Copied before the edits, since UniteAfterEdits needs the boxes that still included the
        // objects about to leave.
        const CZM_Bounds hull = root.GetHullBox();
        const CZM_Bounds tight = root.GetTightBox();
        std::vector<Edited> edited;
        {
            // Holds back the root's own union while children leave and join. The step and the call
            // to UniteAfterEdits both run inside its scope, and the results are read once it has
            // ended.
            CZM_RootUnionDeferral deferral;
            step.edit(root, edited);
            root.UniteAfterEdits(hull, tight, edited);
        }
        // Saved first, because the full union below overwrites the root's boxes and then serves as
        // the reference.
        const CZM_Bounds grownHull = root.GetHullBox();
        const CZM_Bounds grownTight = root.GetTightBox();
        root.UnionChildBounds(false);
        EXPECT_EQ(grownHull, root.GetHullBox()) << step.name;
        EXPECT_EQ(grownTight, root.GetTightBox()) << step.name;
    }
}
