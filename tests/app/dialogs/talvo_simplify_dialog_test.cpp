// The simplify dialog over a finely flattened circle: the preview counts, OK as one undo step that
// redraws the canvas, Cancel and a refused strength that leave page and history alone.
#include "app/dialogs/talvo_simplify_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

using Dialog = CZM_TalvoSimplifyDialog;

// SetUp leaves the circle as the single selected object and notes its node count and the undo
// count, which the tests compare against afterwards.
class SimplifyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are shared by the whole process, so the strength is set to a known 10
        // here and put back in TearDown, since OK stores the typed one.
        ThePreferences().simplifyThreshold = 10;
        ThePreferences().simplifyShowNodes = false;
        // A circle of 2 inches as 360 straight pieces: plenty of nodes to lose.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        // One point per degree around the centre (2, 2) inches: i = 0 gives (3, 2) and i = 90
        // gives (2, 3). The loop draws 359 pieces and closing the path adds the last, from 359
        // degrees back to the start.
        for (int i = 0; i < 360; ++i) {
            const double a = i * std::numbers::pi / 180.0;
            const double x = (2.0 + std::cos(a)) * k;
            const double y = (2.0 + std::sin(a)) * k;
            if (i == 0) {
                (void)paths.MoveTo(x, y, CZM_PathEnd::AsIs);
            } else {
                (void)paths.LineTo(x, y);
            }
        }
        paths.EndPath(CZM_PathEnd::Close);
        // Taken before the move below, which leaves shape empty; the page owns the circle from
        // then on.
        circle = shape.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
        Selection().Clear();
        Selection().Add(circle, false, false);
        // Both baselines are taken after the placing, so whatever that adds to the history does
        // not count as the dialog's doing.
        before = circle->GetOwnNodeCount();
        steps = workspace.undoStepsAdded;
    }
    void TearDown() override { ThePreferences().simplifyThreshold = 10; }

    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        // The dialog lives for this one call; a test that needs the dialog object itself makes its
        // own.
        Dialog dialog(workspace);
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoObject* circle = nullptr;
    int before = 0;
    int steps = 0;
};

TEST_F(SimplifyDialogTest, OkSimplifiesTheSelectionAsOneStepAndRedraws)
{
    std::string shownBefore;
    std::string shownAfter;
    const int redraws = workspace.redraws;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  // Both counts are read before the new strength is typed, so they belong to the
                  // stored strength of 10.
                  shownBefore = d.Text(Dialog::kSourceCount);
                  shownAfter = d.Text(Dialog::kResultCount);
                  // The script goes straight to OK without asking for a preview, so OK has to work
                  // from the typed 50 itself.
                  d.Type(Dialog::kStrength, "50");
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_EQ(shownBefore, std::to_string(before));
    EXPECT_LT(std::stoi(shownAfter), before);  // the preview at the stored strength
    // Read through the page, where the circle is the first child, so the check does not depend on
    // the old pointer still being the object in place.
    const int after = workspace.GetCurrentPage()->GetRoot().GetChild(0)->GetOwnNodeCount();
    // A loose bound in place of an exact count: with 360 nodes, fewer than 90 may remain.
    EXPECT_LT(after, before / 4);
    EXPECT_EQ(workspace.undoStepsAdded, steps + 1);
    EXPECT_GT(workspace.redraws, redraws);
    EXPECT_EQ(ThePreferences().simplifyThreshold, 50);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(workspace.GetCurrentPage()->GetRoot().GetChild(0)->GetOwnNodeCount(), before);
}

TEST_F(SimplifyDialogTest, CancelLeavesPageAndHistoryAsTheyWere)
{
    EXPECT_EQ(Run([](CZM_DialogDriver& d) {
                  d.Type(Dialog::kStrength, "80");
                  // Asks for a preview at 80 first, so the test shows that a preview works beside
                  // the page and not on it.
                  d.Click(Dialog::kPreview);
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_EQ(circle->GetOwnNodeCount(), before);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}

TEST_F(SimplifyDialogTest, ShowNodesMarksBothPreviewsWithoutRebuilding)
{
    Dialog dialog(workspace);
    // Starts as true, the two marks below as false, so each check fails if the script never ran.
    bool markedBefore = true;
    bool sourceMarked = false;
    bool resultMarked = false;
    std::string countBefore;
    std::string countAfter;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        markedBefore = dialog.GetSourcePreview().GetShowNodes() || dialog.GetResultPreview().GetShowNodes();
        countBefore = d.Text(Dialog::kResultCount);
        // A new strength alone rebuilds nothing: the count stays the stored strength's.
        d.Type(Dialog::kStrength, "90");
        // Ticked while 90 is typed but not yet previewed: if this click rebuilt the result, its
        // count could change and the comparison with countBefore would tell.
        d.Click(Dialog::kShowNodes);
        sourceMarked = dialog.GetSourcePreview().GetShowNodes();
        resultMarked = dialog.GetResultPreview().GetShowNodes();
        countAfter = d.Text(Dialog::kResultCount);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    EXPECT_FALSE(markedBefore);
    EXPECT_TRUE(sourceMarked);
    EXPECT_TRUE(resultMarked);
    EXPECT_EQ(countAfter, countBefore);
    EXPECT_EQ(circle->GetOwnNodeCount(), before);
}

TEST_F(SimplifyDialogTest, AStrengthAbove100IsRefusedAndTheDialogStaysOpen)
{
    bool stayedOpen = false;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  d.Type(Dialog::kStrength, "150");
                  // Registered before the click on OK, because that click does not return until
                  // the alert is closed; the inner script closes it with Return.
                  CZM_DialogDriver::WhenModalOpens(
                      [](CZM_DialogDriver& alert) { alert.PressKey(Qt::Key_Return); });
                  d.Click(CommonCommand::Ok);
                  // Reached once the alert is gone. The window must still be up, and the Cancel
                  // that follows is what ends the dialog and gives the result.
                  stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(circle->GetOwnNodeCount(), before);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
    // The refused 150 is neither stored nor cut down to 100.
    EXPECT_EQ(ThePreferences().simplifyThreshold, 10);
}

}  // namespace
