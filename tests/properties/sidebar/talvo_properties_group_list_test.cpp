// The side bar's layout arithmetic, without widgets: one group list of the eight entries in a side
// bar of a given height.
#include "properties/sidebar/talvo_properties_group_list.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numeric>

namespace {

using Kind = CZM_PropertiesEntryKind;

constexpr std::array<Kind, 8> kOrder {Kind::EditionInfo, Kind::Document, Kind::Position, Kind::Appearance,
                                      Kind::Style,       Kind::Text,     Kind::Layers,   Kind::Hints};
constexpr int kIcon = 42;  // an icon and its gap
constexpr int kFrame = 29;  // title and handle

class GroupListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        groups.SetClientHeight(700);
        CZM_TalvoPropertiesGroup& first = groups.InsertGroup(0);
        for (Kind kind : kOrder) {
            entries.push_back(std::make_unique<CZM_TalvoPropSideBarUI_Entry>(kind));
            first.AddEntry(*entries.back(), true);
        }
        groups.ResizeGroup(first, 700);
    }
    CZM_TalvoPropSideBarUI_Entry& Entry(Kind kind) { return *groups.FindEntryByKind(kind); }
    CZM_TalvoPropertiesGroup& Group(std::size_t i) { return groups.GetGroup(i); }
    /// The invariants: tops are the running sums, every group at least its minimum.
    void ExpectConsistent(int total)
    {
        int top = 0;
        for (std::size_t i = 0; i < groups.GetCount(); ++i) {
            EXPECT_EQ(Group(i).GetTop(), top) << "group " << i;
            EXPECT_GE(Group(i).GetHeight(), Group(i).GetMinimumHeight()) << "group " << i;
            top += Group(i).GetHeight();
        }
        EXPECT_EQ(top, total);
    }

    // The entries outlive the groups that point at them.
    std::vector<std::unique_ptr<CZM_TalvoPropSideBarUI_Entry>> entries;
    CZM_TalvoPropertiesGroupList groups;
};

TEST_F(GroupListTest, OneGroupHoldsEveryIconAndFillsTheSideBar)
{
    ASSERT_EQ(groups.GetCount(), 1u);
    EXPECT_EQ(Group(0).GetMinimumHeight(), kFrame + 8 * kIcon);  // 365
    ExpectConsistent(700);
}

TEST_F(GroupListTest, SplittingAtLayersGivesTheTailTheFreedHeight)
{
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    ASSERT_EQ(groups.GetCount(), 2u);
    EXPECT_EQ(Group(0).GetHeight(), kFrame + 6 * kIcon);
    EXPECT_EQ(Group(1).GetMinimumHeight(), kFrame + 2 * kIcon);  // 113
    EXPECT_EQ(Group(1).GetEntries().front()->GetKind(), Kind::Layers);
    EXPECT_EQ(Group(1).GetCurrentEntry(), &Entry(Kind::Layers));
    EXPECT_EQ(Group(0).GetCurrentEntry(), &Entry(Kind::EditionInfo));
    ExpectConsistent(700);
}

TEST_F(GroupListTest, TheFirstIconOfAGroupAndTheLastHandleDoNothing)
{
    EXPECT_FALSE(groups.SplitAtEntry(Entry(Kind::EditionInfo)));
    EXPECT_FALSE(groups.MergeWithNext(Group(0).GetHandleEntry()));
    EXPECT_EQ(groups.GetCount(), 1u);
}

TEST_F(GroupListTest, MergingPutsTheEntriesBackInOrder)
{
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Style)));
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    ASSERT_EQ(groups.GetCount(), 3u);
    groups.MergeAll();
    ASSERT_EQ(groups.GetCount(), 1u);
    const auto& merged = Group(0).GetEntries();
    ASSERT_EQ(merged.size(), kOrder.size());
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        EXPECT_EQ(merged[i]->GetKind(), kOrder[i]);
        EXPECT_EQ(merged[i]->GetGroup(), &Group(0));
    }
    ExpectConsistent(700);
}

TEST_F(GroupListTest, DraggingStopsAtTheNextGroupsMinimumAndTheGroupsOwn)
{
    // Group 0 at its minimum of 281, group 1 the rest.
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    groups.ResizeGroup(Group(0), 5000);
    EXPECT_EQ(Group(1).GetHeight(), Group(1).GetMinimumHeight());
    ExpectConsistent(700);
    groups.ResizeGroup(Group(0), 10);
    EXPECT_EQ(Group(0).GetHeight(), Group(0).GetMinimumHeight());
    ExpectConsistent(700);
    // The last group never passes the bottom.
    groups.ResizeGroup(Group(1), 5000);
    ExpectConsistent(700);
}

TEST_F(GroupListTest, RestoringHeightsTakesFromTheGroupsBelow)
{
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Style)));
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    const int wanted = Group(0).GetMinimumHeight() + 20;
    groups.SetGroupHeight(Group(0), wanted);
    EXPECT_EQ(Group(0).GetHeight(), wanted);
    ExpectConsistent(700);
    // More than the groups below can give: the group gets what there is.
    groups.SetGroupHeight(Group(0), 5000);
    EXPECT_EQ(Group(1).GetHeight(), Group(1).GetMinimumHeight());
    EXPECT_EQ(Group(2).GetHeight(), Group(2).GetMinimumHeight());
    ExpectConsistent(700);
}

TEST_F(GroupListTest, FittingATooShortSideBarRaisesGroupsToTheirMinimum)
{
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    // The side bar shrank: the last group was squeezed below its minimum.
    Group(1).SetHeight(50, false);
    groups.FitGroups();
    EXPECT_EQ(Group(1).GetHeight(), Group(1).GetMinimumHeight());
    EXPECT_GE(Group(0).GetHeight(), Group(0).GetMinimumHeight());
}

TEST_F(GroupListTest, HitsFindIconsAndHandles)
{
    struct Case {
        int y;
        Kind kind;
    };
    const Case cases[] = {
        {22, Kind::EditionInfo},       {53, Kind::EditionInfo}, {64, Kind::Document},
        {22 + 7 * kIcon, Kind::Hints}, {699, Kind::Handle},
    };
    for (const Case& c : cases) {
        const CZM_TalvoPropSideBarUI_Entry* hit = groups.EntryAt(0, c.y);
        ASSERT_NE(hit, nullptr) << "y " << c.y;
        EXPECT_EQ(hit->GetKind(), c.kind) << "y " << c.y;
    }
    EXPECT_EQ(groups.EntryAt(0, 10), nullptr);  // the title area
    EXPECT_EQ(groups.EntryAt(0, 55), nullptr);  // the gap between two icons
    EXPECT_EQ(groups.EntryAt(0, 800), nullptr);
}

TEST_F(GroupListTest, AShortSideBarShrinksTheIconsSoThatEveryGroupFits)
{
    ASSERT_TRUE(groups.SplitAtEntry(Entry(Kind::Layers)));
    struct Case {
        int height;
        int pitch;
        int icon;
    };
    // 1366 x 768 at 2x leaves the side bar about 250 pixels.
    for (const Case& c : {Case {700, 42, 32}, Case {400, 42, 32}, Case {350, 36, 32}, Case {250, 24, 22}}) {
        groups.SetClientHeight(c.height);
        groups.ResizeGroup(*groups.GetLastGroup(), c.height - groups.GetLastGroup()->GetTop());
        groups.ShrinkToClientHeight();
        EXPECT_EQ(groups.GetIconPitch(), c.pitch) << c.height;
        EXPECT_EQ(groups.GetIconSize(), c.icon) << c.height;
        ExpectConsistent(c.height);
        EXPECT_EQ(groups.EntryAt(0, Group(1).GetTop() + CZM_TalvoPropertiesGroup::kTitleHeight + c.pitch),
                  &Entry(Kind::Hints))
            << c.height;
    }
    // Too short even for the smallest icons: they stop shrinking and the bottom is cut off.
    groups.SetClientHeight(120);
    EXPECT_EQ(groups.GetIconPitch(), CZM_TalvoPropertiesGroupList::kSmallestIconPitch);
}

}  // namespace
