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
    state.AddSelectedId(second->GetId());
    state.AddSelectedId(-5);  // never read
    state.AddSelectedId(first->GetId());
    state.LinkSelectedObject(*first);
    state.LinkSelectedObject(*second);
    state.LinkSelectedObject(*first);  // a second sighting links nothing more
    EXPECT_EQ(state.TakeSelectedObjects(), (std::vector<CZM_TalvoObject*> {second.get(), first.get()}));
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
    state.LinkSelectedObject(*copy);
    state.LinkSelectedObject(*other);
    state.LinkSelectedObject(*original);
    EXPECT_EQ(state.waitingSelectionRecords.size(), 1u);
    EXPECT_EQ(state.TakeSelectedObjects(),
              (std::vector<CZM_TalvoObject*> {copy.get(), other.get(), original.get()}));
    EXPECT_TRUE(state.waitingSelectionRecords.empty());
}

TEST(DrelmState, ApplySelectionReplacesThePageSelection)
{
    auto layer = MakeGroup();
    CZM_TalvoObject* kept = layer->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoObject* stale = layer->AddChild(MakeRect(0, 0, 2, 2));
    CZM_TalvoSelection selection(nullptr);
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
    EXPECT_EQ(state.usedFontNames.begin()->second, nullptr);
}

TEST(DrelmState, PendingMembershipMovesTheMemberIntoItsGroup)
{
    auto layer = MakeGroup();
    auto groupOwner = MakeGroup();
    CZM_TalvoObject* member = layer->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoDrelmState state;
    state.pendingMemberships[member->GetId()] = groupOwner.get();
    EXPECT_TRUE(state.ResolvePendingMembership(*member));
    EXPECT_EQ(member->GetParent(), groupOwner.get());
    EXPECT_EQ(layer->GetChildCount(), 0);
    EXPECT_TRUE(state.pendingMemberships.empty());
    EXPECT_FALSE(state.ResolvePendingMembership(*member));

    // A group waiting for its own ancestor would make a cycle: refused.
    CZM_TalvoObject* inner = groupOwner->AddChild(MakeGroup());
    state.pendingMemberships[groupOwner->GetId()] = inner;
    EXPECT_FALSE(state.ResolvePendingMembership(*groupOwner));
    EXPECT_EQ(inner->GetParent(), groupOwner.get());
}

}  // namespace
