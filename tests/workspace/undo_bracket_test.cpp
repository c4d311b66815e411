/*
 * Checks that page edits made while an undo bracket is alive end up as one undoable step, and that
 * a bracket with no edit, or a cancelled one, adds none. Each test uses a fake workspace, edits
 * its current page inside an inner scope, and lets the end of that scope close the bracket. The
 * results are then read from the undo manager's position and the children of the page root.
 */
#include "workspace/undo_bracket.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/strings/string.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace {

// Takes left in inches and scales it to object units, so Square(0) spans 0 to 1 inch and Square(2)
// spans 2 to 3, leaving them apart.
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
        // Two layers went in through one recorder, yet the position is 1, not 2; the single Undo
        // below must therefore remove both.
        ASSERT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
        EXPECT_EQ(std::string_view(workspace.GetUndoManager()->GetUndoAction()->GetName()), "Two Squares");
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        EXPECT_EQ(page.GetRoot().GetChildCount(), 0);
    }
}

TEST(UndoBracket, APictureReplacedInsideTheBracketIsOneStepThatUndoes)
{
    CZM_Image small;
    CZM_Image wide;
    ASSERT_TRUE(small.Create(4, 4, 24));
    ASSERT_TRUE(wide.Create(12, 4, 24));
    {
        // Whole-page mode, as the image effects use: the step holds the page before and after.
        const CZM_UndoMode mode = CZM_UndoMode::WholePage;
        CZM_FakeWorkspace workspace;
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        auto made = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(made->SetImage(small, CZM_SetImageFlags::Store));
        CZM_TalvoObjectImage& image = *made;
        // The null recorder keeps this setup out of the undo history, so the position of 1 checked
        // later counts the replacement alone.
        ASSERT_TRUE(page.AddLayer(std::move(made), CZM_LayerFlags::None, nullptr));
        // Placing the picture may already have marked the parent, so the flag is cleared to make
        // the later IsModified check speak for SetImage only.
        image.GetParent()->ClearModified();
        {
            CZM_UndoBracket undo(workspace, CZM_String("Picture"), mode);
            // SetImage is given no recorder, so the step has to come from the bracket itself.
            ASSERT_TRUE(image.SetImage(wide, CZM_SetImageFlags::Store));
        }
        EXPECT_TRUE(image.GetParent()->IsModified());
        ASSERT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        ASSERT_EQ(page.GetRoot().GetChildCount(), 1);
        // The picture is fetched afresh from the root, because undoing a page step may put back a
        // different object than the one image refers to.
        const CZM_TalvoObject& back = *page.GetRoot().GetChild(0);
        const CZM_TalvoObject& picture = back.GetChildCount() > 0 ? *back.GetChild(0) : back;
        ASSERT_EQ(picture.GetKind(), CZM_ObjectKind::Image);
        EXPECT_DOUBLE_EQ(static_cast<const CZM_TalvoObjectImage&>(picture).GetPixelWidth(), 4.0);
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
        // Cancel gives up the step but leaves the layer on the page, which is why two children are
        // expected at the end.
        undo.Cancel();
        EXPECT_EQ(undo.Recorder(), nullptr);
    }
    {
        CZM_UndoBracket undo(workspace, CZM_String("Once"));
        (void)page.AddLayer(Square(3), CZM_LayerFlags::None, undo.Recorder());
        EXPECT_TRUE(undo.Commit());
        EXPECT_FALSE(undo.Commit());
    }
    // Only the committed bracket counts: neither the refused second Commit nor the bracket's
    // destruction adds another step.
    EXPECT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
    EXPECT_EQ(page.GetRoot().GetChildCount(), 2);
}

}  // namespace
