/*
 * Checks how visibility, locking, selection and value flags spread through object trees and which
 * calls add to the change count. That count is static and shared by all objects, so the tests that
 * read it reset it after their setup.
 */
#include "object_fixtures.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

TEST(ObjectFlags, HidingAHiddenGroupCountsOnlyTheGroup)
{
    auto group = MakeGroup();
    // AddChild returns the added child, which lets the flag be set in place. Hiding the children
    // before the reset keeps them out of the count.
    group->AddChild(MakeRect(0, 0, 1, 1))->SetVisible(false);
    group->AddChild(MakeRect(0, 0, 1, 1))->SetVisible(false);
    CZM_TalvoObject::ResetChangeCount();
    group->SetVisible(false);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 1);
}

TEST(ObjectFlags, ToggleInvertsEachChildsOwnFlag)
{
    auto group = MakeGroup();
    auto* shown = group->AddChild(MakeRect(0, 0, 1, 1));
    auto* hidden = group->AddChild(MakeRect(0, 0, 1, 1));
    hidden->SetVisible(false);
    // Toggling flips each object's own flag rather than copying the group's new state, so the
    // hidden child turns visible inside a hidden group.
    group->ToggleVisible();
    EXPECT_FALSE(group->IsVisible());
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());

    group->ToggleLocked();
    EXPECT_TRUE(group->IsLocked());
    EXPECT_TRUE(shown->IsLocked());
}

TEST(ObjectFlags, SelectionReachesChildrenOnlyWhenRecursive)
{
    auto group = MakeGroup();
    auto* inner = group->AddChild(MakeGroup());
    // The leaf sits two levels down, so the recursive call must go beyond direct children.
    auto* leaf = inner->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoObject::ResetChangeCount();
    group->SetSelected(true, false);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(leaf->IsSelected());
    group->SetSelected(true, true);
    EXPECT_TRUE(leaf->IsSelected());
    // Selecting is not counted as a change, even though three objects were selected.
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0);
}

TEST(ObjectFlags, ADecorationAnswersForItsOwner)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetLatticeObject(MakeRect(0, 0, 10, 10));
    CZM_TalvoObject* lattice = shape->GetLatticeObject();
    lattice->SetSelected(true, false);
    // The lattice's own call has no effect on its answer, which follows the owner's selection.
    EXPECT_FALSE(lattice->IsSelected());
    shape->SetSelected(true, false);
    EXPECT_TRUE(lattice->IsSelected());
}

TEST(ObjectFlags, ValueSettersCountOnlyChanges)
{
    CZM_TalvoObject object;
    CZM_TalvoObject::ResetChangeCount();
    object.SetTool(-3);
    // Starting at -1 shows that GetTool really writes the 0. The negative tool reads back as 0 and
    // counts as no change.
    int tool = -1;
    object.GetTool(tool);
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0);

    object.SetTool(2);
    object.SetTool(2);
    object.SetWeld(true);
    object.SetWeld(true);
    EXPECT_EQ(object.SetClipType(CZM_ClipType::ClipMask), CZM_ClipType::ClipMask);
    object.SetClipType(CZM_ClipType::ClipMask);
    // Tool, weld and clip type are each set twice to the same value and count once each.
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 3);
}

TEST(ObjectFlags, RootStaysVisibleAndUnlocked)
{
    CZM_TalvoObjectRoot root;
    auto* layer = root.AddChild(MakeRect(0, 0, 1, 1));
    root.SetVisible(false);
    root.SetLocked(true);
    EXPECT_TRUE(root.IsVisible());
    EXPECT_FALSE(root.IsLocked());
    // The root refuses the flags for itself but still passes them on to its children.
    EXPECT_FALSE(layer->IsVisible());
    EXPECT_TRUE(layer->IsLocked());
    root.ToggleVisible();
    EXPECT_TRUE(root.IsVisible());
    EXPECT_TRUE(layer->IsVisible());
    root.SetSelected(true, false);
    EXPECT_FALSE(root.IsSelected());
}
