// The fake workspace is what the window layers test against: check that its document, its undo
// stack and its records behave like the window's, so tests built on it mean something.
#include "workspace/testing/fake_workspace.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <gtest/gtest.h>

namespace {

// A closed square with one-inch sides and a corner at the origin. Three lines are drawn and
// closing the path adds the fourth. The caller owns the shape until it hands it to PlaceObject.
std::unique_ptr<CZM_TalvoObject> Square()
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(k, 0);
    paths.LineTo(k, k);
    paths.LineTo(0, k);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

TEST(FakeWorkspace, PlacesAndDeletesAsUndoableSteps)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(workspace.PlaceObject(Square(), CZM_PlaceFlags::AtPoint, 2.0, 3.0));
    ASSERT_EQ(page->GetRoot().GetChildCount(), 1);
    EXPECT_EQ(workspace.redraws, 1);
    EXPECT_EQ(workspace.selectionNotices, 1);
    // This relies on PlaceObject having left the new object selected; nothing here selects it.
    EXPECT_TRUE(workspace.DeleteSelection());
    EXPECT_EQ(page->GetRoot().GetChildCount(), 0);
    EXPECT_EQ(workspace.undoStepsAdded, 2);

    CZM_UndoManager_Talvo& undo = *workspace.GetUndoManager();
    // The steps come back in reverse order: the first Undo restores the deleted square, the second
    // removes the placed one, and Redo places it again, so the child count runs 1, 0, 1.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(page->GetRoot().GetChildCount(), 1);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(page->GetRoot().GetChildCount(), 0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(page->GetRoot().GetChildCount(), 1);
}

TEST(FakeWorkspace, DropsAStepThatChangedNothing)
{
    CZM_FakeWorkspace workspace;
    // The action is added with no change made since it was created, so it must be neither counted
    // nor left on the stack.
    workspace.AddUndoAction(workspace.NewUndoAction(CZM_String("Nothing"), 0));
    EXPECT_EQ(workspace.undoStepsAdded, 0);
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
}

}  // namespace
