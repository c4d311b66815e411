// The lock, the visibility and the layer properties of one member of a group, each as one step,
// at the group's top, inside nested groups, below a group that was turned and moved, and on a
// page of more top-level objects than are looked through one by one: each apply of undo, redo and
// undo again gives the tree, the pixels and the saved bytes of its end, from what the step kept
// and from its file, and the recovery files after the step and after its undo open to the page
// as it is. A member's new layer colour is its top group's, as the layer window gives it. The flags' items
// find the member by its place in its group.
#include "objects/groups/object_group.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_state.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::UndoFixture;
using marlo::test::UndoRedoAndUndoGiveTheEnds;

namespace {

constexpr auto kMove = CZM_TransformFlags::Store;

/// A group of `count` squares of 0.04 inch in rows of ten, from (left, top) inches.
std::unique_ptr<CZM_TalvoObjectGroup> SquaresGroup(int count, double left, double top)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < count; ++i) {
        const double x = left + 0.05 * (i % 10);
        const double y = top + 0.05 * (i / 10);
        group->AddChild(MakeRectInches(x, y, x + 0.04, y + 0.04));
    }
    return group;
}

/// A square on its own and a group of 30 squares; the middle member is edited.
CZM_TalvoObject& AtTheGroupsTop(UndoFixture& f)
{
    f.Add(MakeRectInches(2.0, 0.1, 2.4, 0.5));
    CZM_TalvoObject& group = *f.Add(SquaresGroup(30, 0.2, 0.2));
    return *group.GetChild(15);
}

/// A group of 20 squares holding a moved group that holds a group of 10; a member of the
/// innermost is edited.
CZM_TalvoObject& InsideNestedGroups(UndoFixture& f)
{
    auto innermost = SquaresGroup(10, 0.6, 0.6);
    CZM_TalvoObject& member = *innermost->GetChild(4);
    auto middle = SquaresGroup(10, 0.0, 0.6);
    middle->AddChild(std::move(innermost));
    middle->Translate(0.1, 0.2, kMove);
    auto outer = SquaresGroup(20, 0.0, 0.0);
    outer->AddChild(std::move(middle));
    f.Add(std::move(outer));
    return member;
}

/// A group of 30 squares turned and moved, as a whole, after its members were placed.
CZM_TalvoObject& BelowATurnedGroup(UndoFixture& f)
{
    auto group = SquaresGroup(30, 0.2, 0.2);
    CZM_TalvoObject& member = *group->GetChild(12);
    group->RotateAboutCenter(30.0, 30.0, kMove);
    group->Translate(0.5, 0.4, kMove);
    f.Add(std::move(group));
    return member;
}

/// 70 squares on the page's top level and, among them, a group of 30.
CZM_TalvoObject& AmongManyTopLevelObjects(UndoFixture& f)
{
    for (int i = 0; i < 40; ++i)
        f.Add(MakeRectInches(0.05 * i, 2.0, 0.05 * i + 0.04, 2.04));
    CZM_TalvoObject& member = *f.Add(SquaresGroup(30, 0.2, 0.2))->GetChild(20);
    for (int i = 0; i < 30; ++i)
        f.Add(MakeRectInches(0.05 * i, 2.5, 0.05 * i + 0.04, 2.54));
    return member;
}

/// The recovery files written at the window's check after a step, as they stand now, open to the
/// page as it is.
void ExpectRecoveredAsItIs(UndoFixture& f, const std::string& where)
{
    (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
    (void)f.manager.GetAutosave().FinishWrite(true);
    CZM_TalvoDocument recovered;
    ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath())) << where;
    ASSERT_EQ(recovered.GetPageCount(), 1) << where;
    EXPECT_EQ(marlo::test::DescribePage(*recovered.GetPageAt(0), false),
              marlo::test::DescribePage(f.page(), false))
        << where;
}

TEST(MemberFlags, UndoAndRedoOfAMembersLockVisibilityAndLayerPropertiesGiveBothEnds)
{
    const struct {
        const char* name;
        CZM_TalvoObject& (*page)(UndoFixture&);
    } pages[] = {
        {"at the group's top", AtTheGroupsTop},
        {"inside nested groups", InsideNestedGroups},
        {"below a turned group", BelowATurnedGroup},
        {"among many top-level objects", AmongManyTopLevelObjects},
    };
    const struct {
        const char* name;
        std::function<void(CZM_UndoAction_Talvo&, CZM_TalvoObject&)> edit;
    } edits[] = {
        {"locked",
         [](CZM_UndoAction_Talvo& a, CZM_TalvoObject& member) {
             a.RecordObjectFlags(member);
             member.SetLocked(true);
         }},
        {"hidden",
         [](CZM_UndoAction_Talvo& a, CZM_TalvoObject& member) {
             a.RecordObjectFlags(member);
             member.SetVisible(false);
         }},
        {"renamed and recoloured",
         [](CZM_UndoAction_Talvo& a, CZM_TalvoObject& member) {
             // As the layer window records it: the colour is the top group's, members and all.
             using LayerAttributes = CZM_UndoActionItem_Talvo_EditObjectLayerAttributes;
             CZM_TalvoObject* layer = &member;
             while (layer->GetParent()->GetKind() != CZM_ObjectKind::Root)
                 layer = layer->GetParent();
             a.AddItem(std::make_unique<LayerAttributes>(member, LayerAttributes::kAll));
             a.AddItem(std::make_unique<LayerAttributes>(*layer, LayerAttributes::kColour));
             member.SetName("Renamed");
             layer->SetLayerColor(0xFF2080C0);
         }},
    };
    for (const auto& page : pages) {
        for (const auto& edit : edits) {
            for (const bool fromFile : {false, true}) {
                const std::string name
                    = std::string(page.name) + ", " + edit.name + (fromFile ? ", file" : "");
                UndoFixture f;
                CZM_TalvoObject& member = page.page(f);
                f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
                marlo::test::StepEnds ends;
                ASSERT_TRUE(marlo::test::RunStep(
                    f,
                    [&](CZM_UndoAction_Talvo& a) {
                        edit.edit(a, member);
                        return true;
                    },
                    ends))
                    << name;
                ExpectRecoveredAsItIs(f, name + ", the step");
                UndoRedoAndUndoGiveTheEnds(f, ends, name, fromFile);
                ExpectRecoveredAsItIs(f, name + ", its undo");
            }
        }
    }
}

}  // namespace
