// The grid and rotated duplicate dialogs over a real document: copies land where they should, OK
// replaces the selection as one undo step and leaves the page's boxes those of the copies, Cancel
// leaves page and history as they were.
#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_rotated_duplicate_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");

/// A named box: corner and size in inches.
std::unique_ptr<CZM_TalvoObject> Box(double x, double y, double w, double h)
{
    auto shape = marlo::test::MakeRectInches(x, y, x + w, y + h);
    shape->SetName("Box");
    return shape;
}

class CountingOverlay final : public CZM_CanvasOverlay {
public:
    void Add(std::unique_ptr<CZM_TalvoObject> /*object*/, List list) override { lists.push_back(list); }
    void Clear() override { lists.clear(); }
    std::vector<List> lists;
};

class DuplicateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.PlaceObject(Box(1, 1, 1, 0.5), CZM_PlaceFlags::None, 0, 0));
        placed = workspace.undoStepsAdded;
    }
    CZM_TalvoObject& Root() { return workspace.GetCurrentPage()->GetRoot(); }
    template <typename Dialog>
    std::int32_t Run(Dialog& dialog, const std::function<void(CZM_DialogDriver&)>& script)
    {
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }
    /// The page's boxes are its objects' united, as uniting them again gives, though the source
    /// that held every side of them left.
    void ExpectPageBoxesUnited()
    {
        CZM_TalvoObject& root = Root();
        const CZM_Bounds hull = root.GetHullBox();
        const CZM_Bounds tight = root.GetTightBox();
        root.UnionChildBounds(false);
        EXPECT_EQ(hull, root.GetHullBox());
        EXPECT_EQ(tight, root.GetTightBox());
    }

    CZM_FakeWorkspace workspace;
    CountingOverlay overlay;
    int placed = 0;
};

TEST_F(DuplicateDialogTest, GridCopiesReplaceTheSelectionSpacedByTheirGaps)
{
    CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [this](CZM_DialogDriver& d) {
        EXPECT_TRUE(overlay.lists.empty());  // nothing before the first edit
        d.Type(FourCharCode("eCol"), "3");
        d.Type(FourCharCode("eRow"), "2");
        d.Type(FourCharCode("eHsp"), "0.2");  // leaving the rows previews three by two
        EXPECT_EQ(overlay.lists, std::vector<CZM_CanvasOverlay::List>(6, CZM_CanvasOverlay::List::Front));
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 6);
    std::set<std::pair<long, long>> corners;
    for (int i = 0; i < 6; ++i) {
        const CZM_TalvoObject& copy = *Root().GetChild(i);
        EXPECT_EQ(std::string_view(copy.GetName()), "Box <dup>");
        corners.insert({std::lround((copy.GetLeft() - 1) * 10), std::lround((copy.GetTop() - 1) * 10)});
    }
    EXPECT_EQ(corners,
              (std::set<std::pair<long, long>> {{0, 0}, {12, 0}, {24, 0}, {0, 7}, {12, 7}, {24, 7}}));
    ExpectPageBoxesUnited();
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    ASSERT_EQ(Root().GetChildCount(), 1);
    EXPECT_EQ(std::string_view(Root().GetChild(0)->GetName()), "Box");
}

TEST_F(DuplicateDialogTest, GroupedCopiesBecomeOneDuplicateGroup)
{
    CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eCol"), "2");
        d.Click(FourCharCode("cGrp"));
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 1);
    const CZM_TalvoObject& group = *Root().GetChild(0);
    EXPECT_EQ(std::string_view(group.GetName()), "<duplicate>");
    EXPECT_EQ(group.GetChildCount(), 2);
}

TEST_F(DuplicateDialogTest, RotatedCopiesTurnAboutOneCentre)
{
    CZM_TalvoRotatedDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [this](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eDup"), "6");
        d.Type(FourCharCode("eVsp"), "1");
        EXPECT_EQ(d.Text(FourCharCode("eDeg")), "60.00");
        EXPECT_FALSE(d.IsEnabled(FourCharCode("eDeg")));
        d.Choose(FourCharCode("mRot"), 1);
        EXPECT_TRUE(d.IsEnabled(FourCharCode("eDeg")));
        d.Type(FourCharCode("eDeg"), "810");  // two and a quarter turns
        d.Type(FourCharCode("eDup"), "4");  // the preview still shows the six copies
        EXPECT_EQ(overlay.lists, std::vector<CZM_CanvasOverlay::List>(6, CZM_CanvasOverlay::List::Copies));
        d.Click(kOk);
    });
    EXPECT_DOUBLE_EQ(dialog.GetSettings().stepAngle, 90.0);
    ASSERT_EQ(Root().GetChildCount(), 4);
    // The centre lies one inch below the box's centre (1.5, 1.25); every copy keeps its distance.
    std::set<std::pair<long, long>> centres;
    for (int i = 0; i < 4; ++i) {
        const CZM_PointD centre = Root().GetChild(i)->GetCenter();
        EXPECT_NEAR(std::hypot(centre.x - 1.5, centre.y - 2.25), 1.0, 1e-6);
        centres.insert({std::lround(centre.x * 100), std::lround(centre.y * 100)});
    }
    EXPECT_EQ(centres.size(), 4U);
    ExpectPageBoxesUnited();
    EXPECT_EQ(StepsAdded(), 1);
}

TEST_F(DuplicateDialogTest, CancelAndTheCloseBoxLeavePageAndHistoryUntouched)
{
    CZM_TalvoObject* box = Root().GetChild(0);
    for (const bool closeBox : {false, true}) {
        CZM_TalvoDuplicateDialog grid(workspace, &overlay);
        CZM_TalvoRotatedDuplicateDialog rotated(workspace, &overlay);
        const auto script = [closeBox](std::uint32_t countField) {
            return [closeBox, countField](CZM_DialogDriver& d) {
                d.Type(countField, "5");
                d.Type(FourCharCode("eHsp"), "0.5");
                closeBox ? d.CloseBox() : d.Click(kCancel);
            };
        };
        Run(grid, script(FourCharCode("eCol")));
        Run(rotated, script(FourCharCode("eDup")));
        EXPECT_TRUE(overlay.lists.empty());
        ASSERT_EQ(Root().GetChildCount(), 1);
        EXPECT_EQ(Root().GetChild(0), box);
        EXPECT_EQ(StepsAdded(), 0);
    }
}

}  // namespace

namespace {

// The direction list: four copies a quarter turn apart about the point an inch below the box's
// centre (1.5, 1.25); the second copy turns clockwise on the page (to the right of the centre) for
// the first item and the other way for the second.
TEST_F(DuplicateDialogTest, TheDirectionListTurnsTheCopiesEitherWay)
{
    struct Case {
        int direction;
        double secondCopyX;  // inches: the second copy's centre
    };
    for (const Case& c : {Case {0, 2.5}, Case {1, 0.5}}) {
        SCOPED_TRACE(c.direction);
        CZM_TalvoRotatedDuplicateDialog dialog(workspace, &overlay);
        Run(dialog, [&c](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Type(FourCharCode("eDup"), "4"));
            EXPECT_TRUE(d.Type(FourCharCode("eVsp"), "1"));
            EXPECT_TRUE(d.Choose(FourCharCode("mDir"), c.direction));
            EXPECT_TRUE(d.Click(kOk));
        });
        ASSERT_EQ(Root().GetChildCount(), 4);
        EXPECT_NEAR(Root().GetChild(0)->GetCenter().x, 1.5, 1e-6);
        EXPECT_NEAR(Root().GetChild(1)->GetCenter().x, c.secondCopyX, 1e-6);
        EXPECT_NEAR(Root().GetChild(1)->GetCenter().y, 2.25, 1e-6);
        EXPECT_EQ(StepsAdded(), 1);
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        placed = workspace.undoStepsAdded;
    }
}

}  // namespace
