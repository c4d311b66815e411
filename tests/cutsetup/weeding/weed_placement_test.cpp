/*
 * Builds a weed box over two squares, places its lines on the page of a fake workspace and counts
 * the objects and undo steps that result. The box has to accept its objects before lines are added
 * to it, and everything it holds reaches the page as one object, so one undo takes it all away. A
 * box that was refused its objects places nothing.
 */
#include "cutsetup/weeding/weed_placement.h"

#include "cutting/weeding/weed_box.h"
#include "document/page.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

TEST(WeedPlacement, OneUndoRemovesEveryWeedLine)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    std::vector<CZM_TalvoObject*> design;
    for (double left : {1.0, 2.0}) {
        auto square = marlo::test::MakeRect(left * kInch, kInch, (left + 1) * kInch, 2 * kInch);
        design.push_back(square.get());
        // Placed without an undo step, so the one step counted below can only be that of the weed
        // lines.
        ASSERT_TRUE(workspace.PlaceObject(std::move(square), CZM_PlaceFlags::NoUndo, 0, 0));
    }
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design, 0.25, 0.25));
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.5, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddVerticalLine(1.5, 0, CZM_WeedLineType::Detail));
    ASSERT_TRUE(box.AddVerticalLine(2.5, 0, CZM_WeedLineType::Normal));

    ASSERT_TRUE(PlaceWeedLines(workspace, box));
    ASSERT_EQ(page->GetRoot().GetChildCount(), 3);
    const CZM_TalvoObject* placed = page->GetRoot().GetChild(2);
    // The squares touch at x = 2, so each line is cut only between the box edge and the design,
    // once at either end: 1 + 3 * 2 = 7 paths.
    EXPECT_EQ(placed->GetPathList().GetPathCount(), 1 + 2 + 2 + 2);  // box, then stretches
    EXPECT_NEAR(placed->GetPathList().Paths()[0]->GetHullBounds().left, 0.75 * kInch, 1e-9);
    EXPECT_EQ(workspace.undoStepsAdded, 1);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(page->GetRoot().GetChildCount(), 2);
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
}

TEST(WeedPlacement, NothingSelectedPlacesNothing)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoObjectWeedBox box;
    EXPECT_FALSE(box.SetObjects({}, 0, 0));
    EXPECT_FALSE(PlaceWeedLines(workspace, box));
    EXPECT_EQ(workspace.GetCurrentPage()->GetRoot().GetChildCount(), 0);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
}

}  // namespace
