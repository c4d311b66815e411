#include "workspace/undo_bracket.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CZM_TalvoObject> Square(double left)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, 0, CZM_PathEnd::AsIs);
    paths.LineTo((left + 1) * k, 0);
    paths.LineTo((left + 1) * k, k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

TEST(UndoBracket, AnEditBecomesOneStepThatUndoes)
{
    for (const CZM_UndoMode mode : {CZM_UndoMode::Items, CZM_UndoMode::WholePage}) {
        CZM_FakeWorkspace workspace;
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        {
            CZM_UndoBracket undo(workspace, CZM_String("Two Squares"), mode);
            (void)page.AddLayer(Square(0), CZM_LayerFlags::None, undo.Recorder());
            (void)page.AddLayer(Square(2), CZM_LayerFlags::None, undo.Recorder());
        }
        ASSERT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
        EXPECT_EQ(std::string_view(workspace.GetUndoManager()->GetUndoAction()->GetName()), "Two Squares");
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        EXPECT_EQ(page.GetRoot().GetChildCount(), 0);
    }
}

TEST(UndoBracket, NothingChangedOrCancelledLeavesNoStep)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    {
        CZM_UndoBracket undo(workspace, CZM_String("Nothing"));
    }
    {
        CZM_UndoBracket undo(workspace, CZM_String("Dropped"));
        (void)page.AddLayer(Square(0), CZM_LayerFlags::None, undo.Recorder());
        undo.Cancel();
        EXPECT_EQ(undo.Recorder(), nullptr);
    }
    {
        CZM_UndoBracket undo(workspace, CZM_String("Once"));
        (void)page.AddLayer(Square(3), CZM_LayerFlags::None, undo.Recorder());
        EXPECT_TRUE(undo.Commit());
        EXPECT_FALSE(undo.Commit());
    }
    EXPECT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
    EXPECT_EQ(page.GetRoot().GetChildCount(), 2);
}

}  // namespace
