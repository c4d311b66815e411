/*
 * Checks what is remembered while a project is read: the selected ids, the font names met and the
 * members still waiting for their group. For the selection, ids are first added as records in file
 * order; then the objects are linked as they turn up, and taking or applying the selection gives
 * out the records that found one. Ids can repeat, since a pasted copy shares the id of its
 * original, so a record is used up by one object.
 */
#include "document/selection/selection.h"
#include "objects/object_fixtures.h"
#include "projectfile/drelm_state.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

TEST(DrelmState, SelectionRecordsKeepFileOrderAndSkipObjectsNeverRead)
{
    auto first = MakeRect(0, 0, 1, 1);
    auto second = MakeRect(0, 0, 2, 2);
    CZM_TalvoDrelmState state;
    // The records are added in the order second, -5, first, but the objects are linked first, then
    // second. The result must follow the records, so it is second, first.
    state.AddSelectedId(second->GetId());
    state.AddSelectedId(-5);  // never read
    state.AddSelectedId(first->GetId());
    state.LinkSelectedObject(*first);
    state.LinkSelectedObject(*second);
    state.LinkSelectedObject(*first);  // a second sighting links nothing more
    EXPECT_EQ(state.TakeSelectedObjects(), (std::vector<CZM_TalvoObject*> {second.get(), first.get()}));
    // Taking the objects empties both containers, including the record for -5 that never found its
    // object.
    EXPECT_TRUE(state.selectionRecords.empty());
    EXPECT_TRUE(state.waitingSelectionRecords.empty());
}

TEST(DrelmState, RecordsOfOneIdTakeTheObjectsOfThatIdInTurn)
{
    // A pasted copy read back beside its original shares its id: each record takes one object.
    auto original = MakeRect(0, 0, 1, 1);
    auto other = MakeRect(0, 0, 2, 2);
    auto copy = MakeRect(0, 0, 3, 3);
    copy->RestoreId(original->GetId());
    CZM_TalvoDrelmState state;
    state.AddSelectedId(original->GetId());
    state.AddSelectedId(other->GetId());
    state.AddSelectedId(original->GetId());
    state.AddSelectedId(original->GetId());  // a third record the file never gives an object for
    state.LinkSelectedObject(*other);  // out of the records' order: looked up by id from here on
    // Of the three records with the shared id, the copy is linked first and takes the earliest, at
    // position 0. The original takes the next one, at position 2, and the last is left waiting,
    // which is the one counted below.
    state.LinkSelectedObject(*copy);
    state.LinkSelectedObject(*original);
    EXPECT_EQ(state.waitingSelectionRecords.size(), 1u);
    EXPECT_EQ(state.TakeSelectedObjects(),
              (std::vector<CZM_TalvoObject*> {copy.get(), other.get(), original.get()}));
    EXPECT_TRUE(state.waitingSelectionRecords.empty());
}

TEST(DrelmState, ObjectsInTheRecordsOrderOrTheReverseTakeTheSameRecordsAsLookedUp)
{
    // Objects 0, 1 and 2 have rising ids; 3 is a pasted copy of 0 and shares its id. A step below
    // 0 adds the record of object -step - 1; any other links object step.
    struct Case {
        const char* what;
        std::vector<int> records;
        std::vector<int> steps;
        std::vector<int> selected;
    };
    // In the row with a shared id the records are 2, 0, 0 and the objects come as 0, 3, 2. Object
    // 0 takes the first record of that id and its copy 3 the second, giving 2, 0, 3. Filling the
    // records simply from the end would give 2, 3, 0.
    const std::vector<Case> cases {
        {"in order", {0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
        {"reversed", {2, 1, 0}, {0, 1, 2}, {2, 1, 0}},
        {"reversed, then out of order", {2, 1, 0}, {0, 2, 1}, {2, 1, 0}},
        {"mixed", {2, 1, 0}, {1, 0, 2}, {2, 1, 0}},
        {"reversed with a shared id", {2, 0, 0}, {0, 3, 2}, {2, 0, 3}},
        {"a record after one linked from the end", {2, 1}, {1, -1, 0, 2}, {2, 1, 0}},
        {"unselected objects between", {2, 0}, {0, 1, 2}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<CZM_TalvoObject>> objects;
        for (int i = 0; i < 4; ++i)
            objects.push_back(MakeRect(0, 0, i + 1, i + 1));
        objects[3]->RestoreId(objects[0]->GetId());
        CZM_TalvoDrelmState state;
        for (const int record : c.records)
            state.AddSelectedId(objects[static_cast<std::size_t>(record)]->GetId());
        for (const int step : c.steps) {
            // A step of -1 stands for the record of object 0, because 0 itself already means
            // linking that object. In the one row that uses it, this record arrives after object 1
            // has been linked.
            if (step < 0)
                state.AddSelectedId(objects[static_cast<std::size_t>(-step - 1)]->GetId());
            else
                state.LinkSelectedObject(*objects[static_cast<std::size_t>(step)]);
        }
        std::vector<CZM_TalvoObject*> expected;
        for (const int index : c.selected)
            expected.push_back(objects[static_cast<std::size_t>(index)].get());
        EXPECT_EQ(state.TakeSelectedObjects(), expected);
    }
}

TEST(DrelmState, ApplySelectionReplacesThePageSelection)
{
    auto layer = MakeGroup();
    // The layer owns both rectangles and these are plain pointers to them. It is declared before
    // the selection and so outlives it.
    CZM_TalvoObject* kept = layer->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoObject* stale = layer->AddChild(MakeRect(0, 0, 2, 2));
    CZM_TalvoSelection selection(nullptr);
    // Selected before the state is applied, so that a selection merely added to would still
    // contain it.
    selection.Add(stale, false, false);
    CZM_TalvoDrelmState state;
    state.AddSelectedId(kept->GetId());
    state.AddSelectedId(-5);  // never read
    state.LinkSelectedObject(*kept);
    state.ApplySelection(selection);
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_TRUE(selection.Contains(kept));
    EXPECT_FALSE(selection.Contains(stale));
}

TEST(DrelmState, FontNamesAreEnteredOnce)
{
    CZM_TalvoDrelmState state;
    EXPECT_TRUE(state.AddUniqueName("Liberation Sans"));
    EXPECT_FALSE(state.AddUniqueName("Liberation Sans"));
    EXPECT_FALSE(state.AddUniqueName(""));
    ASSERT_EQ(state.usedFontNames.size(), 1u);
    // A new name is entered without a font, so code that walks this map has to expect a null
    // value.
    EXPECT_EQ(state.usedFontNames.begin()->second, nullptr);
}

TEST(DrelmState, PendingMembershipMovesTheMemberIntoItsGroup)
{
    auto layer = MakeGroup();
    auto groupOwner = MakeGroup();
    CZM_TalvoObject* member = layer->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoDrelmState state;
    // The key is the id of the waiting member and the value is the group it belongs in.
    state.pendingMemberships[member->GetId()] = groupOwner.get();
    EXPECT_TRUE(state.ResolvePendingMembership(*member));
    EXPECT_EQ(member->GetParent(), groupOwner.get());
    EXPECT_EQ(layer->GetChildCount(), 0);
    EXPECT_TRUE(state.pendingMemberships.empty());
    // Resolving removes the entry, so a second call finds nothing to do and says so with false.
    EXPECT_FALSE(state.ResolvePendingMembership(*member));

    // A group waiting for its own ancestor would make a cycle: refused.
    CZM_TalvoObject* inner = groupOwner->AddChild(MakeGroup());
    state.pendingMemberships[groupOwner->GetId()] = inner;
    EXPECT_FALSE(state.ResolvePendingMembership(*groupOwner));
    // The refusal leaves the tree as it was: inner stays a child of the group that was to move
    // into it.
    EXPECT_EQ(inner->GetParent(), groupOwner.get());
}

}  // namespace
