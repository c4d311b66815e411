// The knockout dialog over a square in front of a larger square: OK replaces both by the knockout
// folder as one undo step, built at the distance the field shows even after an older preview;
// Cancel leaves page and history alone; fewer than two objects keep the dialog open.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_knockout_dialog.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Dialog = CZM_TalvoKnockoutDialog;
// Internal units per inch: sizes written in inches are multiplied by it on the way in, and
// measured widths are divided by it on the way out.
constexpr double k = CZM_TalvoObject::kUnitsPerInch;

// Keeps the objects the dialog hands over for display, so a test can count what is on show at a
// given moment. It owns them until the next Clear, and ignores which list they were meant for.
class RecordingOverlay : public CZM_CanvasOverlay {
public:
    void Add(std::unique_ptr<CZM_TalvoObject> object, List) override { shown.push_back(std::move(object)); }
    void Clear() override
    {
        shown.clear();
        ++clears;
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> shown;
    int clears = 0;
};

class KnockoutDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The later object lies in front. The small square spans 1 to 2 inches inside the large
        // one's 0 to 3, which leaves an inch on each side for the distance to widen the hole.
        Place(0.0, 0.0, 3.0);  // behind
        Place(1.0, 1.0, 1.0);  // in front
        // Read after both squares are placed, so that their own undo steps don't count towards
        // what a test expects of the dialog.
        steps = workspace.undoStepsAdded;
    }
    void Place(double x, double y, double side)
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {x * k, y * k, (x + side) * k, (y + side) * k});
        ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
    }
    void SelectAll()
    {
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        page.GetSelection().Clear();
        for (int i = 0; i < page.GetRoot().GetChildCount(); ++i) {
            page.GetSelection().Add(page.GetRoot().GetChild(i), false, false);
        }
    }
    // The script has to be registered first, because the dialog's Run returns only once the dialog
    // has closed. The dialog is gone when this returns, so anything about it while open must be
    // checked inside the script.
    std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace, &overlay);
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    CZM_TalvoObject& Root() { return workspace.GetCurrentPage()->GetRoot(); }
    /// The width of the hole in the back piece, inches.
    double HoleWidth()
    {
        // Needs at least one object on the page, so callers check the child count first.
        const CZM_TalvoObject* folder = Root().GetChild(0);
        for (const auto& child : folder->Children()) {
            if (std::string(child->GetName().GetText()) != "Back") {
                continue;
            }
            // The back piece's outer edge and its hole are separate paths, and the hole is the
            // narrower. The walk follows first children down, measuring the paths at each level.
            double narrowest = 1e9;
            for (const CZM_TalvoObject* leaf = child.get(); leaf != nullptr;
                 leaf = leaf->HasChildren() ? leaf->Children().front().get() : nullptr) {
                for (const CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
                    const CZM_Bounds& b = path->GetTightBounds();
                    narrowest = std::min(narrowest, (b.right - b.left) / k);
                }
            }
            return narrowest;
        }
        // No child named "Back": a width of 0 fails the caller's comparison.
        return 0.0;
    }

    CZM_FakeWorkspace workspace;
    RecordingOverlay overlay;
    int steps = 0;
};

TEST_F(KnockoutDialogTest, OkReplacesTheSelectionByTheKnockoutAtTheDistanceShown)
{
    SelectAll();
    bool previewed = false;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  d.Type(Dialog::kDistance, "0.1");
                  d.Click(Dialog::kPreview);
                  // Noted while the dialog is open, as the overlay is empty again by the time Run
                  // returns.
                  previewed = overlay.shown.size() == 1;
                  d.Type(Dialog::kDistance, "0.25");  // changed after the preview
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(overlay.shown.empty());
    ASSERT_EQ(Root().GetChildCount(), 1);
    EXPECT_STREQ(Root().GetChild(0)->GetName().GetText(), "<Knockout>");
    // The front square is 1 inch wide and the distance widens it on both sides: 1 + 2 * 0.25 =
    // 1.5. A result built from the older preview would give 1 + 2 * 0.1 = 1.2.
    EXPECT_NEAR(HoleWidth(), 1.5, 0.02);
    EXPECT_EQ(workspace.undoStepsAdded, steps + 1);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(workspace.GetCurrentPage()->GetRoot().GetChildCount(), 2);
}

TEST_F(KnockoutDialogTest, CancelAfterAPreviewLeavesPageAndHistoryAlone)
{
    SelectAll();
    EXPECT_EQ(Run([](CZM_DialogDriver& d) {
                  d.Type(Dialog::kDistance, "0.1");
                  d.Click(Dialog::kPreview);
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_TRUE(overlay.shown.empty());
    EXPECT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}

TEST_F(KnockoutDialogTest, OneSelectedObjectGivesNoKnockoutAndOkKeepsTheDialogOpen)
{
    workspace.GetCurrentPage()->GetSelection().Clear();
    workspace.GetCurrentPage()->GetSelection().Add(Root().GetChild(0), false, false);
    bool stayedOpen = false;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  d.Type(Dialog::kDistance, "0.1");
                  d.Click(CommonCommand::Ok);
                  // The window is tested for null first, since OK might have closed it.
                  stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
                  // Ends the modal run. The Cancel result expected below also shows that OK had
                  // not ended it already.
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}

}  // namespace
