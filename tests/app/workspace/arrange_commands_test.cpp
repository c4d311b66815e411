#include "app/workspace/commands/arrange_commands.h"

#include "command_fixture.h"
#include "document/page_hooks.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "string_ids/doc_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using marlo::test::CommandFixture;
using marlo::test::RecordingCanvas;

/// Groups into a plain group and ungroups onto the page root, as the object operations do.
class StandInGrouping final : public CZM_TalvoObjectOperationHooks {
public:
    // The hooks belong to the page type, not to one page, so the destructor has to take them off
    // again or later tests would call into a destroyed object.
    StandInGrouping() { CZM_TalvoPage::SetOperationHooks(this); }
    ~StandInGrouping() override { CZM_TalvoPage::SetOperationHooks(nullptr); }

    std::unique_ptr<CZM_TalvoObject> GroupObjectList(const CZM_ObjectList& objects, CZM_GroupKind) override
    {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        // Each object leaves its old parent as it enters the group, and the list's order becomes
        // the order of the children. The group is returned without a parent; putting it on the
        // page is left to the caller.
        for (CZM_TalvoObject* object : objects)
            group->AddChild(object->RemoveFromParent());
        return group;
    }
    bool UngroupObjectList(const CZM_ObjectList& objects) override
    {
        bool any = false;
        for (CZM_TalvoObject* group : objects) {
            // The parent is fetched while the group still hangs on it, as the group is detached
            // further down.
            CZM_TalvoObject* root = group->GetParent();
            // The first child is taken until none is left, since each removal moves the rest down:
            // of children a and b, a goes first, then b, which is by then at index 0. Appending
            // them keeps their order.
            while (group->HasChildren()) {
                root->AddChild(group->GetChild(0)->RemoveFromParent());
                any = true;
            }
            (void)group->RemoveFromParent();
        }
        // True once at least one child has moved.
        return any;
    }
    void Erase(const CZM_ObjectList&, int, double) override { }
};

class ArrangeCommands : public CommandFixture, public ::testing::Test {
protected:
    ArrangeCommands() { RegisterArrangeCommands(table, context, settings); }

    CZM_ArrangeSettings settings;
    StandInGrouping grouping;
};

TEST_F(ArrangeCommands, GroupAndUngroupUndoInOneStep)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    CZM_TalvoObject& b = AddRect(3, 1, 4, 2);
    Select({&a, &b});
    Send("mObg");
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 2);
    EXPECT_EQ(UndoSteps(), 1);
    // Nothing is selected anew here, so this also shows that grouping leaves the new group as the
    // selection.
    Send("mObu");
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(ArrangeCommands, AGroupOfNothingLeavesNoStep)
{
    // Send expects the dispatch to succeed, so the command counts as handled even with nothing
    // selected, although its state is disabled.
    Send("mObg");
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(Enabled("mObg"));
}

TEST_F(ArrangeCommands, AGroupDeeperThanAPageHoldsIsRefusedWithAMessageBeforeAnythingChanges)
{
    // A rectangle in groups nested one level short of the deepest a page holds: one more group
    // fits, the next does not.
    CZM_TalvoObject* top = &AddRect(1, 1, 2, 2);
    Select({top});
    // The rectangle alone is level 1 and each turn wraps one more group around it. With a limit of
    // 4, three turns would give a height of 4, the deepest allowed.
    for (int level = 1; level < kMaxObjectNesting; ++level) {
        Send("mObg");
        ASSERT_EQ(ObjectCount(), 1);
        Select({&ObjectAt(0)});
    }
    EXPECT_EQ(ObjectAt(0).GetTreeHeight(), kMaxObjectNesting);
    EXPECT_TRUE(window.errors.empty());
    // Taken after the loop, whose groupings are already in the history; the refused one must add
    // nothing to this count.
    const int steps = UndoSteps();

    Send("mObg");
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::GroupNestsTooDeep);
    EXPECT_EQ(window.errorArguments[0][0], std::to_string(kMaxObjectNesting));
    EXPECT_EQ(ObjectAt(0).GetTreeHeight(), kMaxObjectNesting);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Page().GetSelection().GetCount(), 1) << "the selection stays";
}

TEST_F(ArrangeCommands, AlignsToTheSelectionOrToThePage)
{
    // The left edge both rectangles should end at. They start at 1 and 3, so the selection's own
    // left is 1, while the page's is 0.
    struct Case {
        const char* reference;
        double expectedLeft;
    };
    for (const Case& c : {Case {"mOlS", 1.0}, Case {"mOlP", 0.0}}) {
        CommandFixture test;
        CZM_ArrangeSettings own;
        RegisterArrangeCommands(test.table, test.context, own);
        CZM_TalvoObject& a = test.AddRect(1, 1, 2, 2);
        CZM_TalvoObject& b = test.AddRect(3, 4, 5, 5);
        test.Select({&a, &b});
        // Choosing the reference changes no object and makes no undo step: the single step counted
        // below is the alignment's.
        test.Send(c.reference);
        EXPECT_TRUE(test.Checked(c.reference));
        ASSERT_TRUE(test.table.Dispatch(FourCharCode("mOlL")));
        EXPECT_NEAR(a.GetLeft(), c.expectedLeft, 1e-6) << c.reference;
        EXPECT_NEAR(b.GetLeft(), c.expectedLeft, 1e-6) << c.reference;
        EXPECT_EQ(test.UndoSteps(), 1);
    }
}

TEST_F(ArrangeCommands, AlignUndoesInOneStep)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    CZM_TalvoObject& b = AddRect(3, 4, 5, 5);
    Select({&a, &b});
    Send("mOlT");
    EXPECT_NEAR(b.GetTop(), 1.0, 1e-6);
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_EQ(std::string_view(session.GetUndoTitle()), "Undo (Align)");
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    // The tops were 1 and 4, and aligning brought both to 1. The object is looked up on the page
    // again, so the check does not depend on undo keeping the one behind b alive.
    EXPECT_NEAR(Page().GetRoot().GetChild(1)->GetTop(), 4.0, 1e-6);
}

TEST_F(ArrangeCommands, EqualGapsNeedThreeObjects)
{
    CZM_TalvoObject& a = AddRect(0, 0, 1, 1);
    CZM_TalvoObject& b = AddRect(1.5, 0, 2.5, 1);
    Select({&a, &b});
    // Two objects have a single gap, here 0.5, with no other to even it out against, so nothing
    // moves and no step is made.
    Send("mODx");
    EXPECT_NEAR(b.GetLeft(), 1.5, 1e-6);
    EXPECT_EQ(UndoSteps(), 0);

    CZM_TalvoObject& c = AddRect(5, 0, 6, 1);
    Select({&a, &b, &c});
    Send("mODx");
    EXPECT_NEAR(a.GetLeft(), 0.0, 1e-6);
    EXPECT_NEAR(c.GetLeft(), 5.0, 1e-6);
    // The outer two stay put and the middle one moves. Its width is 1, so the gaps are left - 1
    // and 5 - (left + 1), which are equal at left 2.5, with 1.5 on each side.
    EXPECT_NEAR(b.GetLeft() - 1.0, 5.0 - (b.GetLeft() + 1.0), 1e-6);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ArrangeCommands, HidingAndShowingAreAStepEachAndAskToSave)
{
    CZM_TalvoObject& a = AddRect(0, 0, 1, 1);
    Select({&a});
    EXPECT_FALSE(session.HasUnsavedChanges());
    Send("mObh");
    EXPECT_FALSE(a.IsVisible());
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_TRUE(session.HasUnsavedChanges());
    // Hiding has emptied the selection, so showing has to find the hidden object without one.
    Send("mObs");
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(ArrangeCommands, LockingTheSelectionOrTheWholePageIsAStepEach)
{
    CZM_TalvoObject& a = AddRect(0, 0, 1, 1);
    CZM_TalvoObject& b = AddRect(2, 2, 3, 3);
    Select({&a});
    Send("mObl");
    EXPECT_TRUE(a.IsLocked());
    EXPECT_FALSE(b.IsLocked());
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_TRUE(session.HasUnsavedChanges());

    // The lock before this dropped the selection, so this code and the unlock after it work on the
    // whole page. Each counts as one step, however many objects it changes.
    Send("mObL");
    EXPECT_TRUE(a.IsLocked() && b.IsLocked());
    Send("mObk");
    EXPECT_FALSE(a.IsLocked() || b.IsLocked());
    EXPECT_EQ(UndoSteps(), 3);
}

TEST_F(ArrangeCommands, FlipKeepsTheSelectionInPlace)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    CZM_TalvoObject& b = AddRect(3, 1, 4, 3);
    Select({&a, &b});
    Send("mOth");
    // The mirror line is the middle of the selection's box, which runs from 1 to 4, so x becomes 5
    // - x: the edges 1 to 2 land on 3 to 4, and 3 to 4 on 1 to 2.
    EXPECT_NEAR(a.GetLeft(), 3.0, 1e-6);
    EXPECT_NEAR(b.GetLeft(), 1.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);
}

// A path still being drawn is finished before the selection moves: the pen's open step must not
// straddle the transform's own.
TEST_F(ArrangeCommands, TransformsLetTheCurrentToolFinishFirst)
{
    for (const char* code : {"mOth", "mOtv", "mOtF", "mOlL", "mODh"}) {
        CommandFixture test;
        CZM_ArrangeSettings own;
        RecordingCanvas canvas;
        test.context.canvas = &canvas;
        RegisterArrangeCommands(test.table, test.context, own);
        CZM_TalvoObject& a = test.AddRect(1, 1, 2, 2);
        CZM_TalvoObject& b = test.AddRect(3, 1, 4, 3);
        // The spacing, tops and heights are uneven so that each of the codes finds something to
        // change; a command without effect would fail the count of one step.
        CZM_TalvoObject& c = test.AddRect(6, 2, 7, 4);
        test.Select({&a, &b, &c});
        test.Send(code);
        EXPECT_EQ(canvas.releases, 1) << code;
        EXPECT_EQ(test.UndoSteps(), 1) << code;
    }
}

}  // namespace
