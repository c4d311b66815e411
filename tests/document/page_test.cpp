/*
 * Puts a page through the edits that change its tree of objects, and through numbering, selecting
 * and picking in it. Parents own their children, so the tests keep raw pointers from before
 * ownership is handed over and save ids before a delete. The undo recorder writes each step as
 * text with the object's id, and the order of those steps is part of what is checked, since undo
 * replays them backwards. Typing, grouping and erasing reach their work through hooks, which must
 * be installed before the call and stay alive during it.
 */
#include "document/page_order.h"
#include "document_fixtures.h"
#include "objects/object_clip_shape.h"
#include "objects/root_union_deferral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::RecordingUndo;

namespace {

// Gives the id as it appears in the undo recorder's entries. Call it before a delete, as the
// object may be gone afterwards.
std::string Id(const CZM_TalvoObject* object)
{
    return std::to_string(object->GetId());
}

}  // namespace

TEST(Page, LayerColoursAreHandedOutInTurnPerPage)
{
    PageFixture f;
    // Eighteen layers are one more than there are colours: layer 16 gets the last colour, and
    // layer 17 starts again at colour 0.
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::NextColor, nullptr));
    const auto& colors = CZM_TalvoPage::PageLayerColors();
    EXPECT_EQ(f.page().GetRoot().GetChild(16)->GetLayerColor(), colors[16]);
    EXPECT_EQ(f.page().GetRoot().GetChild(17)->GetLayerColor(), colors[0]);

    // A count shared by the whole document would stand at 18 here and hand out colour 1; a count
    // kept by each page starts over at colour 0.
    ASSERT_TRUE(f.document.AppendPage(f.document.CreatePage()));
    ASSERT_TRUE(f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::NextColor, nullptr));
    EXPECT_EQ(f.page().GetRoot().GetChild(0)->GetLayerColor(), colors[0]);
}

TEST(Page, NewPagesContinueTheDocumentsNameCounter)
{
    CZM_TalvoDocument document;
    document.SetPageNameNumber(3);
    // The pages are only constructed, never appended, yet they already take their names and ids
    // from the document's counters.
    CZM_TalvoPage first(document);
    CZM_TalvoPage second(document);
    EXPECT_EQ(std::string_view(first.GetName()), "Page 3");
    EXPECT_EQ(std::string_view(second.GetName()), "Page 4");
    EXPECT_EQ(second.GetId(), first.GetId() + 1);

    // The change count is not tied to one page, so it is reset just before the calls it is to
    // measure. Setting the name a page already has must not count as a change.
    CZM_TalvoObject::ResetChangeCount();
    second.SetName("Page 4");
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0);
    second.SetName("Layout");
    EXPECT_GT(CZM_TalvoObject::GetChangeCount(true), 0);
}

TEST(Page, DeletingTheLastMemberTakesItsFolderAlongMemberFirst)
{
    PageFixture f;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    CZM_TalvoObject* member = folder->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* folderRaw = f.Add(std::move(folder));
    // Both ids are taken while the objects surely exist; the delete below removes the two of them.
    const std::string memberId = Id(member);
    const std::string folderId = Id(folderRaw);

    RecordingUndo undo;
    ASSERT_TRUE(f.page().DeleteLayer(member, &undo));
    EXPECT_TRUE(f.page().IsEmpty());
    // Undo replays backwards: the folder returns first, then the member goes back into it.
    EXPECT_EQ(undo.items, (std::vector<std::string> {"delete:" + memberId, "delete:" + folderId}));
}

// A clip outline shows nothing of its own: the group goes with the last shape it clips, and an
// undo brings back the group, its clip and the shape.
TEST(Page, DeletingTheLastClippedMemberTakesItsGroupAlong)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* clip = group->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 0, 2, 2));
    CZM_TalvoObject* first = group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* last = group->AddChild(MakeRectInches(1, 1, 3, 3));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    const std::string lastId = Id(last);
    const std::string groupId = Id(groupRaw);

    // The clip and one clipped shape are left, so the group still shows something and stays, with
    // the same clip.
    ASSERT_TRUE(f.page().DeleteLayer(first, nullptr));
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(groupRaw->GetClipChild(), clip);
    RecordingUndo undo;
    ASSERT_TRUE(f.page().DeleteLayer(last, &undo));
    EXPECT_TRUE(f.page().IsEmpty());
    // The clip gets no entry of its own: it leaves inside its group and returns with it.
    EXPECT_EQ(undo.items, (std::vector<std::string> {"delete:" + lastId, "delete:" + groupId}));
}

TEST(Page, DeletingAChildOfAPathGroupDeletesTheGroup)
{
    PageFixture f;
    // Unlike a plain group, a group on a path makes no sense without one of its members, so
    // deleting the first child removes the group although the second is still in it. Only the
    // loose rectangle remains.
    auto group = std::make_unique<marlo::test::StandInPathGroup>();
    CZM_TalvoObject* child = group->AddChild(MakeRectInches(0, 0, 1, 1));
    group->AddChild(MakeRectInches(2, 2, 3, 3));
    f.Add(std::move(group));
    f.Add(MakeRectInches(5, 5, 6, 6));
    ASSERT_TRUE(f.page().DeleteLayer(child, nullptr));
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
}

TEST(Page, DeleteSelectedSkipsObjectsInsideAnotherSelectedOne)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* child = group->AddChild(MakeRectInches(0, 0, 1, 1));
    group->AddChild(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    f.Add(MakeRectInches(5, 5, 6, 6));
    // Node editing lists a member beside its group.
    f.page().GetSelection().SetNodeEditObject(child, true);
    // This call adds to the list begun by the one before, so child and group are both selected,
    // which is the state DeleteSelected has to sort out.
    f.page().GetSelection().SetNodeEditObject(groupRaw, false);

    RecordingUndo undo;
    ASSERT_TRUE(f.page().DeleteSelected(&undo));
    // One entry only: the child goes with its group. Deleting it separately would record it twice
    // or touch an object that is already gone.
    EXPECT_EQ(undo.items, (std::vector<std::string> {"delete:" + Id(groupRaw)}));
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
    EXPECT_TRUE(f.page().GetSelection().IsEmpty());
}

TEST(Page, MoveSelectionIntoRefusesToNestDeeperThanAPageHolds)
{
    PageFixture f;
    // A rectangle in groups, one level short of the deepest a page holds.
    std::unique_ptr<CZM_TalvoObject> chain = MakeRectInches(0, 0, 1, 1);
    // The rectangle alone is one level. The loop wraps it in kMaxObjectNesting - 2 groups, so the
    // chain ends one level short of the limit: with a limit of 5 it would run for 2, 3 and 4 and
    // end 4 high.
    for (int level = 2; level < kMaxObjectNesting; ++level) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(std::move(chain));
        chain = std::move(group);
    }
    CZM_TalvoObject* deep = f.Add(std::move(chain));
    auto outer = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* inner = outer->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
    inner->AddChild(MakeRectInches(4, 4, 5, 5));
    CZM_TalvoObject* top = f.Add(std::move(outer));

    f.page().GetSelection().Add(deep, false, false);
    // The inner group is itself on the second level, so the chain would reach 2 + (limit - 1), one
    // too many. Under the outer group it reaches 1 + (limit - 1), exactly the limit, which is
    // allowed.
    EXPECT_FALSE(f.page().MoveSelectionInto(inner, nullptr));  // it would reach one level past
    // A refused move changes nothing: the object keeps its parent and stays selected.
    EXPECT_EQ(deep->GetParent(), &f.page().GetRoot());
    EXPECT_EQ(f.page().GetSelection().GetCount(), 1);
    ASSERT_TRUE(f.page().MoveSelectionInto(top, nullptr));
    EXPECT_EQ(top->GetTreeHeight(), kMaxObjectNesting);
}

TEST(Page, MoveSelectionIntoRefusesATargetInsideTheSelection)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* inner = group->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
    inner->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    CZM_TalvoObject* loose = f.Add(MakeRectInches(4, 4, 5, 5));

    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(groupRaw, false, false);
    // Moving a group into itself or into something it contains would cut it off from the page in a
    // loop of parents, so both are refused before anything is taken out of the tree.
    EXPECT_FALSE(f.page().MoveSelectionInto(groupRaw, nullptr));
    EXPECT_FALSE(f.page().MoveSelectionInto(inner, nullptr));
    EXPECT_EQ(groupRaw->GetParent(), &f.page().GetRoot());

    selection.Clear();
    selection.Add(loose, false, false);
    // The second argument is the child to go above: the moved square lands at index 1, over child
    // 0, and keeps its position on the page.
    ASSERT_TRUE(f.page().MoveSelectionInto(inner, inner->GetChild(0)));
    EXPECT_EQ(inner->GetChild(1), loose);
    EXPECT_NEAR(loose->GetLeft(), 4.0, 1e-9);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
}

// Rows dragged to another place among the page's top-level objects: the page's boxes stay the
// union of its children's, whichever of them held a side, and no union is left waiting.
TEST(Page, MoveSelectionIntoTheRootKeepsTheRootsBoxes)
{
    const struct {
        const char* name;
        std::vector<int> moved;  // indices among A, B, C
        int anchor;  // the object they go above, or -1 for the back
        // Entry i is the new index of object i, not the object at index i. For the first case A
        // goes above C, so back to front the page reads B, C, A, and A, B, C stand at 2, 0, 1.
        std::vector<int> order;  // A, B, C's places after
    } cases[] = {
        {"the one holding the left and top to the front", {0}, 2, {2, 0, 1}},
        {"two, one holding the right and bottom, to the back", {1, 2}, -1, {2, 1, 0}},
        {"the middle one just above the first", {1}, 0, {0, 1, 2}},
    };
    for (const auto& each : cases) {
        PageFixture f;
        CZM_TalvoObject* objects[] = {f.Add(MakeRectInches(0, 0, 1, 1)), f.Add(MakeRectInches(2, 2, 3, 3)),
                                      f.Add(MakeRectInches(4, 1, 6, 5))};
        CZM_TalvoObject& root = f.page().GetRoot();
        // The order of selecting matters when several move: in the second case B is selected
        // before C and ends above it, so the page reads C, B, A from the back.
        for (const int index : each.moved)
            f.page().GetSelection().Add(objects[index], false, false);
        // A null anchor sends the objects to the back of the target.
        ASSERT_TRUE(f.page().MoveSelectionInto(&root, each.anchor < 0 ? nullptr : objects[each.anchor]))
            << each.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(root.GetChild(each.order[static_cast<std::size_t>(i)]), objects[i]) << each.name;
        // Checked before the boxes are read and recomputed, so a union that was put off during the
        // move cannot go unnoticed.
        EXPECT_TRUE(CZM_RootUnionDeferral::TakeWaiting().empty()) << each.name;
        const CZM_Bounds hull = root.GetHullBox();
        const CZM_Bounds tight = root.GetTightBox();
        // Recomputes the boxes from the children. The values read just before must equal the
        // result exactly, which shows that the move had already brought them up to date.
        root.UnionChildBounds(false);
        EXPECT_EQ(hull, root.GetHullBox()) << each.name;
        EXPECT_EQ(tight, root.GetTightBox()) << each.name;
    }
}

TEST(Page, RenumberGivesPreOrderIndexes)
{
    PageFixture f;
    auto first = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* child = first->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* firstRaw = f.Add(std::move(first));
    CZM_TalvoObject* second = f.Add(MakeRectInches(2, 2, 3, 3));
    // Numbers start at 1 with the root, a parent comes before its children, and siblings run from
    // back to front. So the first group gets 2, its child 3 and the second square 4.
    f.page().RenumberObjects();
    EXPECT_EQ(f.page().GetRoot().GetOrderIndex(), 1);
    EXPECT_EQ(firstRaw->GetOrderIndex(), 2);
    EXPECT_EQ(child->GetOrderIndex(), 3);
    EXPECT_EQ(second->GetOrderIndex(), 4);
    EXPECT_EQ(f.page().FindObjectById(child->GetId()), child);
}

TEST(Page, AFewObjectsAreNumberedAsTheWholePageWouldBe)
{
    // Back to front: a folder L of a1 and a group G of g1 and g2, a square t at the top, a
    // folder M of b1 and a group H of h1.
    PageFixture f;
    std::map<std::string, CZM_TalvoObject*> named;
    // Files the raw pointer under its name before passing the ownership on, so the cases can still
    // reach an object once it is deep in the tree.
    const auto make = [&](const char* name, std::unique_ptr<CZM_TalvoObject> object) {
        object->SetName(name);
        named[name] = object.get();
        return object;
    };
    const auto square = [&](const char* name) { return make(name, MakeRectInches(0, 0, 1, 1)); };
    auto group = make("G", std::make_unique<CZM_TalvoObjectGroup>());
    group->AddChild(square("g1"));
    group->AddChild(square("g2"));
    auto folder = make("L", std::make_unique<CZM_TalvoObjectGroupFolder>());
    folder->AddChild(square("a1"));
    folder->AddChild(std::move(group));
    (void)f.Add(std::move(folder));
    (void)f.Add(square("t"));
    auto inner = make("H", std::make_unique<CZM_TalvoObjectGroup>());
    inner->AddChild(square("h1"));
    auto second = make("M", std::make_unique<CZM_TalvoObjectGroupFolder>());
    second->AddChild(square("b1"));
    second->AddChild(std::move(inner));
    (void)f.Add(std::move(second));

    // The whole page in order reads L, a1, G, g1, g2, t, M, b1, H, h1. A case's expected list is
    // that sequence cut down to the listed objects and whatever they contain, so listing G brings
    // in g1 and g2, and an object listed twice counts once.
    const struct Case {
        const char* name;
        std::vector<const char*> listed;
        std::vector<const char*> backToFront;  // the listed objects and everything in them
    } cases[] = {
        {"in one group, front first", {"g2", "g1"}, {"g1", "g2"}},
        {"a folder's square and a group's square", {"g2", "a1"}, {"a1", "g2"}},
        {"across folders and the top", {"h1", "t", "g1"}, {"g1", "t", "h1"}},
        {"a group and an object in it", {"g2", "G"}, {"G", "g1", "g2"}},
        {"a folder and a square behind it", {"M", "a1"}, {"a1", "M", "b1", "H", "h1"}},
        {"the same object twice", {"t", "b1", "t"}, {"t", "b1"}},
        {"back to front, the last one twice", {"a1", "g1", "t", "t"}, {"a1", "g1", "t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every index stale, and the wrong way round.
        int stale = 1000;
        // The map runs by name with capitals first, so G gets 1000, H 999 and so on down to t at
        // 991. The check for untouched objects below relies on this walk.
        for (const auto& [name, object] : named)
            object->SetOrderIndex(stale--);
        CZM_ObjectList listed;
        for (const char* name : c.listed)
            listed.push_back(named.at(name));
        NumberInPageOrder(listed);
        // The index comes first in the pair, so sorting gives the order of the new numbers, and
        // two objects with the same index would end up next to each other.
        std::vector<std::pair<int, std::string>> numbered;
        for (const char* name : c.backToFront)
            numbered.emplace_back(named.at(name)->GetOrderIndex(), name);
        std::ranges::sort(numbered);
        std::vector<std::string> order;
        for (const auto& [index, name] : numbered)
            order.push_back(name);
        EXPECT_EQ(order, std::vector<std::string>(c.backToFront.begin(), c.backToFront.end()));
        // Indices are told apart, and what the list does not hold keeps its own.
        EXPECT_EQ(std::ranges::adjacent_find(numbered, {}, &std::pair<int, std::string>::first),
                  numbered.end());
        // Walks the map in the same order again to work out the index each object had before
        // numbering.
        stale = 1000;
        for (const auto& [name, object] : named) {
            if (std::ranges::find(c.backToFront, name) == c.backToFront.end()) {
                EXPECT_EQ(object->GetOrderIndex(), stale) << name;
            }
            // Counts down for objects that were numbered as well, or the values expected of all
            // the later ones would be off.
            --stale;
        }
    }
}

TEST(Page, ManyObjectsOfOneParentAreNumberedAsTheirPlaces)
{
    // Past the few searches a parent answers on its own, its children are read into a map: forty
    // squares at the top and thirty in a group between them, listed front first and shuffled.
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // Taken before the group is moved into the page, because squares 20 to 49 are added to it
    // afterwards.
    CZM_TalvoObject* placed = group.get();
    std::vector<CZM_TalvoObject*> backToFront;
    for (int i = 0; i < 70; ++i) {
        // The group goes in after twenty squares, so its members stand between squares 19 and 50.
        // That makes the order of creation the page's order from back to front, with twenty
        // top-level squares on either side of the group.
        if (i == 20)
            (void)f.Add(std::move(group));
        auto square = MakeRectInches(i % 10, i / 10, i % 10 + 0.5, i / 10 + 0.5);
        backToFront.push_back(i >= 20 && i < 50 ? placed->AddChild(std::move(square))
                                                : f.Add(std::move(square)));
    }
    CZM_ObjectList listed(backToFront.rbegin(), backToFront.rend());
    // Swaps places 0 and 5, 7 and 12, and so on up to 56 and 61, so the list is neither in page
    // order nor exactly reversed.
    for (std::size_t i = 0; i + 7 < listed.size(); i += 7)
        std::swap(listed[i], listed[i + 5]);
    // With every index equal at the start, a square that is passed over would tie or fall behind
    // and fail the strict comparison below.
    for (CZM_TalvoObject* object : backToFront)
        object->SetOrderIndex(0);
    // The group is not listed itself, only its members are, so its own index must still be -1 at
    // the end.
    placed->SetOrderIndex(-1);
    NumberInPageOrder(listed);
    for (std::size_t i = 1; i < backToFront.size(); ++i)
        EXPECT_LT(backToFront[i - 1]->GetOrderIndex(), backToFront[i]->GetOrderIndex()) << i;
    EXPECT_EQ(placed->GetOrderIndex(), -1);
}

TEST(Page, SelectAllSkipsHiddenAndLockedLayersTopMostFirst)
{
    PageFixture f;
    CZM_TalvoObject* bottom = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* hidden = f.Add(MakeRectInches(1, 0, 2, 1));
    CZM_TalvoObject* locked = f.Add(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* top = f.Add(MakeRectInches(3, 0, 4, 1));
    hidden->SetVisible(false);
    locked->SetLocked(true);
    f.page().SetAllSelected(true);
    // The selection lists the front object first, the opposite of the order in which the root
    // holds its children. The hidden and the locked object are left out though nothing covers
    // them.
    EXPECT_EQ(f.page().GetSelection().Objects(), (CZM_ObjectList {top, bottom}));
    EXPECT_TRUE(top->IsSelected());
}

TEST(Page, PickAndRectangleSelectionGoThroughThePagesSelection)
{
    PageFixture f;
    CZM_TalvoObject* low = f.Add(MakeRectInches(0, 0, 2, 2));
    CZM_TalvoObject* high = f.Add(MakeRectInches(1, 1, 3, 3));
    // Both squares cover the point, and the one in front is found. The pick also selects it, as
    // the next check shows.
    EXPECT_EQ(f.page().PickObjectAt(1.5, 1.5, nullptr, true, 0, 0, CZM_PickFlags::None), high);
    EXPECT_EQ(f.page().GetSelection().Objects(), (CZM_ObjectList {high}));
    // The front square was selected already and is still counted, so the result is 2 and not 1.
    EXPECT_EQ(f.page().SelectTouchingRect(-1, -1, 4, 4, &f.page().GetSelection(), CZM_PickFlags::None), 2);
    EXPECT_TRUE(f.page().GetSelection().Contains(low));
    EXPECT_EQ(f.page().FindObjectAt(0.5, 0.5, 0, 0), low);
}

TEST(Page, ARectangleInsideSelectedGroupsPicksTheirMembers)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* inside = group->AddChild(MakeRectInches(1, 1, 2, 2));
    group->AddChild(MakeRectInches(6, 6, 7, 7));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    f.Add(MakeRectInches(1, 3, 2, 4));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    // With nothing selected the page's own top-level objects are tested: the group spans 1..7 and
    // the loose square also fits into 0..8, which makes two.
    EXPECT_EQ(f.page().SelectInRectWithin(0, 0, 8, 8, selection, CZM_PickFlags::None), 2);
    selection.Clear();
    selection.Add(groupRaw, false, false);
    // With the group selected, its members are tested instead. The one at 1..2 fits into 0..5 and
    // the one at 6..7 does not; the loose square would fit but belongs to no selected group. The
    // member takes the group's place in the selection.
    EXPECT_EQ(f.page().SelectInRectWithin(0, 0, 5, 5, selection, CZM_PickFlags::None), 1);
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {inside}));
}

TEST(Page, DuplicateAndInsertBesideStackAsExpected)
{
    PageFixture f;
    CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* b = f.Add(MakeRectInches(2, 0, 3, 1));
    RecordingUndo undo;
    // The copy goes on top, at index 2, and is not shifted: its left side is at 0 like the
    // original's.
    ASSERT_TRUE(f.page().DuplicateObjects(a, &undo));
    CZM_TalvoObjectRoot& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 3);
    EXPECT_NEAR(root.GetChild(2)->GetLeft(), 0.0, 1e-9);
    EXPECT_EQ(undo.items.size(), 1u);

    auto shadow = MakeRectInches(9, 9, 10, 10);
    CZM_TalvoObject* shadowRaw = shadow.get();
    ASSERT_TRUE(f.page().InsertBeside(std::move(shadow), b, CZM_LayerFlags::None));
    // Directly below b, above the object that was below b.
    EXPECT_EQ(root.IndexOfChild(shadowRaw), 1);
    EXPECT_EQ(root.IndexOfChild(b), 2);
    // Without an object to stand beside there is no place for the new one, so it is refused.
    EXPECT_FALSE(f.page().InsertBeside(MakeRectInches(0, 0, 1, 1), nullptr, CZM_LayerFlags::None));
}

TEST(Page, RemoveEmptyContainersTakesOnlyTheKindsAsked)
{
    PageFixture f;
    f.Add(std::make_unique<CZM_TalvoObjectGroup>());
    f.Add(std::make_unique<CZM_TalvoObjectGroupFolder>());
    f.Add(std::make_unique<marlo::test::StandInText>());
    f.Add(MakeRectInches(0, 0, 1, 1));
    // The empty text goes alone at first. The second call finds just the empty group and folder,
    // and the rectangle is no container and stays.
    EXPECT_EQ(f.page().RemoveEmptyContainers(CZM_EmptyKinds::Texts, nullptr), 1);
    EXPECT_EQ(f.page().RemoveEmptyContainers(CZM_EmptyKinds::All, nullptr), 2);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
}

// A long page is searched in ranges of its layers: the empty containers on either side of a
// range's edge, and one inside a group, go in the page's order, the group that held one stays.
TEST(Page, RemoveEmptyContainersOfALongPageTakesThemInThePagesOrder)
{
    constexpr int kCount = 20000;
    PageFixture f;
    std::vector<CZM_TalvoObject*> empty;
    for (int i = 0; i < kCount; ++i) {
        // The empty groups stand at both ends of the page and on either side of its middle, at 0,
        // 9999, 10000 and 19999, where a search split in halves would have its edges.
        if (i == 0 || i == kCount / 2 - 1 || i == kCount / 2 || i == kCount - 1) {
            empty.push_back(f.Add(std::make_unique<CZM_TalvoObjectGroup>()));
        } else if (i == kCount / 4) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            (void)group->AddChild(MakeRectInches(0, 0, 1, 1));
            // The folder inside the group is what counts as empty here; the group also holds a
            // rectangle and must survive.
            empty.push_back(group->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>()));
            f.Add(std::move(group));
        } else {
            f.Add(MakeRectInches(1, 1, 1.5, 1.5));
        }
    }
    // The entries are put together before the removal, while the objects can still be asked for
    // their ids. Creation order is page order, so the nested folder from place 5000 comes second.
    std::vector<std::string> expected;
    for (const CZM_TalvoObject* object : empty)
        expected.push_back("delete:" + std::to_string(object->GetId()));
    RecordingUndo undo;
    EXPECT_EQ(f.page().RemoveEmptyContainers(CZM_EmptyKinds::All, &undo), 5);
    EXPECT_EQ(undo.items, expected);
    // Five containers go but only four of them were on the top level, so 19996 children remain.
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), kCount - 4);
}

// Emptying one member of a group on a path takes the whole group, with the other empty text it
// held (a project can store a group on a path whose members are no longer a text and its path):
// that text is gone before its turn comes, freed when nothing records the step, and is passed
// over.
TEST(Page, RemoveEmptyContainersPassesOverATextThatWentWithItsGroupOnAPath)
{
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        PageFixture f;
        auto onPath = std::make_unique<marlo::test::StandInPathGroup>();
        (void)onPath->AddChild(std::make_unique<marlo::test::StandInText>(CZM_TextKind::OnPath));
        (void)onPath->AddChild(MakeRectInches(0, 0, 4, 4));
        (void)onPath->AddChild(std::make_unique<marlo::test::StandInText>(CZM_TextKind::OnPath));
        const std::string onPathId = Id(f.Add(std::move(onPath)));
        CZM_TalvoObject* kept = f.Add(MakeRectInches(5, 5, 6, 6));

        RecordingUndo undo;
        // Two texts were empty, yet the result is 1: the first took the group with it, and the
        // other left with that group and is not counted.
        EXPECT_EQ(f.page().RemoveEmptyContainers(CZM_EmptyKinds::Texts, recorded ? &undo : nullptr), 1);
        if (recorded) {
            EXPECT_EQ(undo.items, (std::vector<std::string> {"delete:" + onPathId}));
        }
        ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
        EXPECT_EQ(f.page().GetRoot().GetChild(0), kept);
    }
}

TEST(Page, RegistrationCornerBoundsTakeTheOuterEdges)
{
    PageFixture f;
    // The corners form a skewed four-sided figure, so each edge comes from the corner that reaches
    // furthest: left is the smaller of 1 and 0.5, top of 2 and 1, right the larger of 9 and 10,
    // bottom of 8 and 9.
    f.page().SetRegMarkCorners(
        {CZM_PointD {1, 2}, CZM_PointD {9, 1}, CZM_PointD {10, 8}, CZM_PointD {0.5, 9}});
    const CZM_EdgeRect r = f.page().GetRegMarkCornerBounds();
    EXPECT_EQ(r.left, 0.5);
    EXPECT_EQ(r.top, 1.0);
    EXPECT_EQ(r.right, 10.0);
    EXPECT_EQ(r.bottom, 9.0);
}

using marlo::test::StandInGlyph;

TEST(Page, TypingStartsATextAtTheInsertionPointThenAddsGlyphs)
{
    PageFixture f;
    // Held in an optional so that the hooks can be taken away again halfway through the test.
    std::optional<marlo::test::StandInTextHooks> hooks;
    hooks.emplace();
    f.document.SetInsertionPoint(2.0, 3.0);
    RecordingUndo undo;
    // Nothing is selected, so this glyph starts a new text at the insertion point. The text is
    // left selected, which is how the next glyph finds it and joins it.
    ASSERT_TRUE(f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::Straight),
                                  CZM_LayerFlags::None, &undo));
    CZM_TalvoObject* text = f.page().GetSingleSelectedObject();
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->GetChild(0)->GetLeft(), 2.0, 1e-9);
    EXPECT_NEAR(text->GetChild(0)->GetTop(), 3.0, 1e-9);
    ASSERT_TRUE(f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::Straight),
                                  CZM_LayerFlags::None, &undo));
    EXPECT_EQ(text->GetChildCount(), 3);
    // The first step is recorded as one added text with all it holds, the second as a single
    // glyph, so undoing it takes back just that glyph.
    EXPECT_EQ(undo.items, (std::vector<std::string> {"add:" + Id(text), "glyph:" + Id(text->GetChild(2))}));
    EXPECT_TRUE(f.page().DeleteInSelectedText(true));
    EXPECT_EQ(text->GetChildCount(), 2);

    // Text on a path needs one selected single-path object.
    f.page().ClearSelection();
    EXPECT_FALSE(
        f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::OnPath), CZM_LayerFlags::None, &undo));
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
    // Once the hooks are gone, a straight glyph like the ones accepted above is refused.
    hooks.reset();
    EXPECT_FALSE(f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::Straight),
                                   CZM_LayerFlags::None, nullptr));
}

namespace {

/// Groups by taking the objects out of their parents; ungroups by moving members to the root.
class StandInOperations : public CZM_TalvoObjectOperationHooks {
public:
    StandInOperations() { CZM_TalvoPage::SetOperationHooks(this); }
    ~StandInOperations() override { CZM_TalvoPage::SetOperationHooks(nullptr); }

    std::unique_ptr<CZM_TalvoObject> GroupObjectList(const CZM_ObjectList& objects,
                                                     CZM_GroupKind kind) override
    {
        std::unique_ptr<CZM_TalvoObject> group;
        if (kind == CZM_GroupKind::OnPath)
            group = std::make_unique<marlo::test::StandInPathGroup>();
        else
            group = std::make_unique<CZM_TalvoObjectGroup>();
        group->SetName("<group>");
        // Taking an object out of its parent returns its ownership, which the group takes over at
        // once. The members keep the order of the list.
        for (CZM_TalvoObject* object : objects)
            group->AddChild(object->RemoveFromParent());
        return group;
    }
    bool UngroupObjectList(const CZM_ObjectList&) override { return false; }
    void Erase(const CZM_ObjectList& operands, int flags, double) override
    {
        // Cuts nothing and only notes what it was given, so any change seen in the objects after
        // an erase was made by the page itself.
        erased = operands;
        eraseFlags = flags;
    }

    CZM_ObjectList erased;
    int eraseFlags = 0;
};

}  // namespace

TEST(Page, GroupingMakesOneSelectedLayer)
{
    PageFixture f;
    StandInOperations operations;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(f.Add(MakeRectInches(0, 0, 1, 1)), false, false);
    selection.Add(f.Add(MakeRectInches(2, 0, 3, 1)), false, false);
    f.Add(MakeRectInches(5, 5, 6, 6));
    ASSERT_TRUE(f.page().GroupSelection());
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 2);
    // The two squares left indices 0 and 1 for the group, which ends above the loose square, at
    // index 1 of the two that remain.
    CZM_TalvoObject* group = f.page().GetRoot().GetChild(1);
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {group}));
}

// The path leaves its place for the group: undo gives it back there before the group goes.
TEST(Page, TypingOnAPathGroupsTheTextWithItsPathAndRecordsWhereThePathStood)
{
    PageFixture f;
    StandInOperations operations;
    marlo::test::StandInTextHooks hooks;
    CZM_TalvoObject* path = f.Add(MakeRectInches(0, 0, 4, 4));
    // Text on a path takes its path from the selection, so the path is selected before the glyph
    // is added.
    f.page().GetSelection().Add(path, false, false);
    RecordingUndo undo;
    ASSERT_TRUE(
        f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::OnPath), CZM_LayerFlags::None, &undo));
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
    const CZM_TalvoObject* group = f.page().GetRoot().GetChild(0);
    EXPECT_EQ(group->GetKind(), CZM_ObjectKind::GroupPath);
    EXPECT_EQ(group->GetChildCount(), 2);
    // The path's removal from its old place is recorded before the group is added. Replayed
    // backwards, the group would otherwise still be holding the path's place in the order of
    // steps.
    EXPECT_EQ(undo.items, (std::vector<std::string> {"delete:" + Id(path), "add:" + Id(group)}));
}

TEST(Page, TypingOnALockedPathMakesNoText)
{
    PageFixture f;
    StandInOperations operations;
    marlo::test::StandInTextHooks hooks;
    CZM_TalvoObject* path = f.Add(MakeRectInches(0, 0, 4, 4));
    f.page().GetSelection().Add(path, false, false);
    path->SetLocked(true);  // locked while selected, as Lock does
    // The hooks are installed and a single path is selected, so the lock alone is what makes this
    // fail. The path must then still be at the root, not already moved into a group.
    EXPECT_FALSE(f.page().AddLayer(std::make_unique<StandInGlyph>(CZM_TextKind::OnPath), CZM_LayerFlags::None,
                                   nullptr));
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(f.page().GetRoot().GetChild(0), path);
}

TEST(Page, DeletingAnObjectUnlistsEverythingInsideIt)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* member = group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    CZM_TalvoObject* other = f.Add(MakeRectInches(3, 3, 4, 4));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    // Lists a member and an unrelated object without listing the group, so the delete has to look
    // for listed objects inside what it removes.
    selection.SetNodeEditObject(member, true);
    selection.SetNodeEditObject(other, false);
    ASSERT_TRUE(f.page().DeleteLayer(groupRaw, nullptr));
    // With no undo to hold it, the member may be freed along with its group; an entry left in the
    // selection would point to nothing.
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {other}));
}

// The eraser's pieces replace leaves inside their groups, built from the outlines as drawn: a
// group's matrix left in place would apply to them a second time when the page is read back.
TEST(Page, EraseBakesTheTransformsOfWhatItTouches)
{
    PageFixture f;
    StandInOperations operations;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* near = group->AddChild(MakeRectInches(0, 0, 2, 2));
    CZM_TalvoObject* touchedGroup = f.Add(std::move(group));
    // The scaling is kept as a matrix on the group. The member's stored outline still ends at 2
    // inches while its drawn one ends at 4.
    touchedGroup->Scale(2.0, 2.0, CZM_TransformFlags::Store);
    // Copied before the erase, to be compared with the stored coordinates afterwards.
    const CZM_Bounds drawn = near->GetTightBox();
    ASSERT_NEAR(drawn.right, 4.0 * CZM_TalvoObject::kUnitsPerInch, 1e-9);
    auto eraser = MakeRectInches(1, 1, 1.5, 1.5);
    EXPECT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    // Both matrices must be gone, the group's and the leaf's, for the stored outline to be the
    // drawn one.
    EXPECT_TRUE(CZM_Matrix::IsIdentity(touchedGroup->GetMatrix()));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(near->GetMatrix()));
    // Node 2 is a corner on the right side, so both its stored and its drawn x must equal the
    // right edge measured before the erase.
    const CZM_TalvoPathNode& corner = *near->GetPathList().GetPath(0)->GetNode(2);
    EXPECT_NEAR(corner.originalX, drawn.right, 1e-9) << "the drawn outline is now the stored one";
    EXPECT_NEAR(corner.x, drawn.right, 1e-9);
}

TEST(Page, EraseHandsTheTouchedLeavesToTheOperation)
{
    PageFixture f;
    StandInOperations operations;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* near = group->AddChild(MakeRectInches(0, 0, 2, 2));
    group->AddChild(MakeRectInches(8, 8, 9, 9));
    f.Add(std::move(group));
    f.Add(MakeRectInches(20, 20, 21, 21));
    // The eraser covers 1..1.5, which meets the first member only; the member at 8..9 and the
    // loose square at 20..21 are out of its reach.
    auto eraser = MakeRectInches(1, 1, 1.5, 1.5);
    EXPECT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    // The eraser comes first in the operands and the touched leaf follows. The leaf is passed, not
    // its group, and its untouched sibling is left out.
    EXPECT_EQ(operations.erased, (CZM_ObjectList {eraser.get(), near}));
    EXPECT_EQ(operations.eraseFlags, 7);
}
