// The move, scale and rotate dialogs run modally over a real document: Apply previews from the
// state at opening, OK keeps one undo step, Cancel and the close box leave page and history as
// they were.
#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/object_dialog_memory.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Scripts the move, scale and rotate dialogs against a fake workspace and compares the selection's
// bounds and the undo step count with worked-out values. A test passes Run a script, which is
// registered first and then plays while the dialog is modal; the page is checked once Run returns.
// Bounds() covers whatever is selected on the current page, so tests that add objects select what
// they mean to measure. They also set the step baseline again before opening a dialog. The dialogs
// share a memory that outlives them, which is cleared before each test.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");

class TransformDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory is shared by all dialogs in the process: without this, an angle or mode left
        // by one test could change what the next one's dialog opens with.
        TheObjectDialogMemory() = {};
        ASSERT_TRUE(
            workspace.PlaceObject(marlo::test::MakeRectInches(1, 1, 3, 2), CZM_PlaceFlags::None, 0, 0));
        placed = workspace.undoStepsAdded;
    }
    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    CZM_CornerRect Bounds() { return Selection().GetBoundsInUnits(); }
    template <typename Dialog> std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace);
        // Must be registered before Run(), which blocks until the script has closed the dialog.
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    int placed = 0;
};

TEST_F(TransformDialogTest, RelativeMovesCountFromTheOpeningPosition)
{
    Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(FourCharCode("eOmx")), "1.000 in");  // where the selection is
        d.Choose(FourCharCode("mOmt"), CZM_TalvoObjectMoveDialog::kRelative);
        d.Type(FourCharCode("eOmx"), "1");
        d.Type(FourCharCode("eOmy"), "0.5");
        // Two applies and OK would reach x = 4 if each counted from the last result. Counting from
        // the opening position gives 1 + 1 = 2 and, for y, 1 + 0.5 = 1.5.
        d.Click(FourCharCode("bOma"));
        d.Click(FourCharCode("bOma"));
        d.Click(kOk);
    });
    EXPECT_NEAR(Bounds().x1, 2.0, 1e-6);
    EXPECT_NEAR(Bounds().y1, 1.5, 1e-6);
    EXPECT_EQ(StepsAdded(), 1);
    // A single undo has to take back both applies and the OK.
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_NEAR(Bounds().x1, 1.0, 1e-6);
}

TEST_F(TransformDialogTest, CancelAndTheCloseBoxLeavePageAndHistoryUntouched)
{
    // Both passes use the same page, so the second also relies on the first having put the box
    // back at x = 1.
    for (bool closeBox : {false, true}) {
        Run<CZM_TalvoObjectMoveDialog>([closeBox](CZM_DialogDriver& d) {
            d.Type(FourCharCode("eOmx"), "6");
            d.Click(FourCharCode("bOma"));
            closeBox ? d.CloseBox() : d.Click(kCancel);
        });
        EXPECT_NEAR(Bounds().x1, 1.0, 1e-6) << (closeBox ? "close box" : "cancel");
        EXPECT_EQ(StepsAdded(), 0);
    }
    Run<CZM_TalvoObjectRotateDialog>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eOra"), "30");
        d.Click(FourCharCode("bOra"));
        d.Click(kCancel);
    });
    // A turn of 30 degrees left in place would widen the box to 2 cos 30 + sin 30, about 2.23.
    EXPECT_NEAR(Bounds().x2 - Bounds().x1, 2.0, 1e-6);
    EXPECT_EQ(StepsAdded(), 0);
    // Bounds and step count would not reveal a transform still open on the selection, so it is
    // asked for directly.
    EXPECT_FALSE(Selection().IsTransforming());
}

TEST_F(TransformDialogTest, OkRightAfterOpeningRecordsNothing)
{
    // The scale dialog gives the objects its Keep proportions, on unless chosen otherwise: a
    // rectangle that keeps them already is left as it was.
    Selection().SetKeepProportions(true);
    Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) { d.Click(kOk); });
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) { d.Click(kOk); });
    EXPECT_EQ(StepsAdded(), 0);
    EXPECT_NEAR(Bounds().x1, 1.0, 1e-6);
}

TEST_F(TransformDialogTest, OkThatGivesTheObjectsAnotherKeepProportionsIsOneStep)
{
    // The opposite of what the scale dialog gives. No size is typed, so the flag alone accounts
    // for the step.
    Selection().SetKeepProportions(false);
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) { d.Click(kOk); });
    EXPECT_TRUE(Selection().GetCommonKeepProportions());
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_FALSE(Selection().GetCommonKeepProportions());
}

// The fields show three decimals; an untouched one stands for the exact position or size, so OK
// leaves a selection that sits between two shown values where it was, in any unit.
TEST_F(TransformDialogTest, OkOnUntouchedFieldsLeavesAnUnevenSelectionExactlyWhereItWas)
{
    for (const CZM_DisplayUnits units : {CZM_DisplayUnits::Inches, CZM_DisplayUnits::Millimetres}) {
        workspace.GetDocument()->SetUnits(units);
        CZM_TalvoObject& box = *workspace.GetCurrentPage()->GetRoot().GetChild(0);
        // More decimals than the fields show: 1.23456 reads as 1.235, and writing that back would
        // shift the box by 0.00044.
        box.SetPosition(1.23456, 0.98765);
        (void)box.SetSize(2.34567, 1.07071);
        // Selected afresh after the object was changed directly, so that the selection's bounds
        // are taken from the new position and size.
        Selection().Clear();
        Selection().Add(&box, false, false);
        Selection().SetKeepProportions(true);  // as the scale dialog gives it
        const CZM_CornerRect before = Bounds();
        // The loop changes the page itself, so each unit starts from its own baseline.
        placed = workspace.undoStepsAdded;
        Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) { d.Click(kOk); });
        Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) { d.Click(kOk); });
        // The third run also presses Apply, which must treat an untouched field as exact just as
        // OK does.
        Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) {
            d.Click(FourCharCode("bOma"));
            d.Click(kOk);
        });
        const CZM_CornerRect after = Bounds();
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, far stricter than the 1e-6
        // used elsewhere, because the claim here is that nothing moved at all.
        EXPECT_DOUBLE_EQ(after.x1, before.x1);
        EXPECT_DOUBLE_EQ(after.y1, before.y1);
        EXPECT_DOUBLE_EQ(after.x2, before.x2);
        EXPECT_DOUBLE_EQ(after.y2, before.y2);
        EXPECT_EQ(StepsAdded(), 0);
    }
}

TEST_F(TransformDialogTest, AnUnreadableFieldAppliesNothing)
{
    Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) {
        // An empty field is not taken as 0, which would have sent the box to the left edge of the
        // page.
        d.Type(FourCharCode("eOmx"), "");
        d.Click(kOk);
    });
    EXPECT_NEAR(Bounds().x1, 1.0, 1e-6);
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(TransformDialogTest, RotationsStartFromTheOpeningStateAndShowTheAngleTwice)
{
    Run<CZM_TalvoObjectRotateDialog>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eOra"), "90");
        d.Click(FourCharCode("bOra"));
        d.Click(FourCharCode("bOra"));
        // The second field repeats the angle typed into the first, with two decimals.
        EXPECT_EQ(d.Text(FourCharCode("eOrs")), "90.00");
        d.Click(kOk);
    });
    // 90 degrees, not 180: the 2 x 1 box stands upright about its centre (2, 1.5).
    EXPECT_NEAR(Bounds().x2 - Bounds().x1, 1.0, 1e-6);
    EXPECT_NEAR(Bounds().y2 - Bounds().y1, 2.0, 1e-6);
    EXPECT_NEAR(Bounds().x1, 1.5, 1e-6);
    EXPECT_EQ(StepsAdded(), 1);
    // The memory keeps the angle as typed, not a sum over the two applies and OK.
    EXPECT_EQ(TheObjectDialogMemory().rotateAngle, 90.0);
}

// A preview refreshes the objects, which moves a group's turn into its members: the next preview,
// OK and Cancel each start from the group as it was at opening, not from the preview.
TEST_F(TransformDialogTest, AGroupTurnsOnceHoweverOftenItWasPreviewed)
{
    // The members touch at x = 6, so the group's box runs from (4, 3) to (7, 4).
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(marlo::test::MakeRectInches(4, 3, 6, 4));
    group->AddChild(marlo::test::MakeRectInches(6, 3, 7, 4));
    // Drops the fixture's rectangle from the selection, so that Bounds() measures the group alone.
    Selection().Clear();
    ASSERT_TRUE(workspace.PlaceObject(std::move(group), CZM_PlaceFlags::None, 0, 0));
    placed = workspace.undoStepsAdded;
    const CZM_CornerRect before = Bounds();
    // Cancel goes first on purpose of the check: the OK pass can only match the figures below if
    // the cancelled previews left no turn behind in the members.
    for (const std::uint32_t close : {kCancel, kOk}) {
        Run<CZM_TalvoObjectRotateDialog>([close](CZM_DialogDriver& d) {
            d.Type(FourCharCode("eOra"), "30");
            d.Click(FourCharCode("bOra"));
            d.Click(FourCharCode("bOra"));
            d.Click(close);
        });
        if (close == kCancel) {
            EXPECT_NEAR(Bounds().x1, before.x1, 1e-6);
            EXPECT_NEAR(Bounds().y1, before.y1, 1e-6);
            EXPECT_NEAR(Bounds().x2, before.x2, 1e-6);
            EXPECT_EQ(StepsAdded(), 0);
        }
    }
    // The 3 x 1 in box turned 30 degrees about its centre (5.5, 3.5).
    const double width = 3 * std::cos(M_PI / 6) + std::sin(M_PI / 6);
    // Width comes to 2.598 + 0.5 = 3.098 and height to 1.5 + 0.866 = 2.366. With the centre fixed,
    // the left edge lies at 5.5 - 1.549 = 3.951.
    const double height = 3 * std::sin(M_PI / 6) + std::cos(M_PI / 6);
    EXPECT_NEAR(Bounds().x2 - Bounds().x1, width, 1e-6);
    EXPECT_NEAR(Bounds().y2 - Bounds().y1, height, 1e-6);
    EXPECT_NEAR(Bounds().x1, 5.5 - width / 2, 1e-6);
    // The baseline dates from before the loop, so this one step is the total of the cancelled and
    // the accepted run.
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_NEAR(Bounds().x1, before.x1, 1e-6);
    EXPECT_NEAR(Bounds().y2, before.y2, 1e-6);
}

TEST_F(TransformDialogTest, ScalingKeepsTheCornerAsAWholeOrObjectByObject)
{
    ASSERT_TRUE(workspace.PlaceObject(marlo::test::MakeRectInches(4, 3, 5, 4), CZM_PlaceFlags::None, 0, 0));
    Selection().Clear();
    CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
    // Selects both rectangles, (1, 1) to (3, 2) and (4, 3) to (5, 4), whose joint bounds are 4 x
    // 3.
    for (int i = 0; i < root.GetChildCount(); ++i) {
        Selection().Add(root.GetChild(i), false, false);
    }
    placed = workspace.undoStepsAdded;
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) {
        d.Choose(FourCharCode("mOst"), CZM_TalvoObjectScaleDialog::kPercent);
        EXPECT_EQ(d.Text(FourCharCode("eOsw")), "100.00 %");
        d.Type(FourCharCode("eOsw"), "50");
        d.Type(FourCharCode("eOsh"), "50");
        d.Click(kOk);
    });
    // As a whole: the 4 x 3 bounds at (1, 1) become 2 x 1.5 at (1, 1).
    EXPECT_NEAR(Bounds().x1, 1.0, 1e-6);
    EXPECT_NEAR(Bounds().x2, 3.0, 1e-6);
    EXPECT_NEAR(Bounds().y2, 2.5, 1e-6);
    EXPECT_EQ(StepsAdded(), 1);

    // Restores the full sizes, so that the second run starts from the same two boxes as the first.
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) {
        d.Choose(FourCharCode("mOst"), CZM_TalvoObjectScaleDialog::kPercent);
        d.Type(FourCharCode("eOsw"), "50");
        d.Type(FourCharCode("eOsh"), "50");
        // Switches from scaling the selection as a whole to scaling each object by itself.
        d.Click(FourCharCode("cInd"));
        d.Click(kOk);
    });
    // Each object halves about its own corner: the second box keeps its corner at (4, 3).
    CZM_TalvoObject* moved = root.GetChild(0)->GetLeft() > 2.0 ? root.GetChild(0) : root.GetChild(1);
    // The second box was picked by its left edge, not by an assumed child index. It is selected
    // alone, so that Bounds() gives its own box rather than the pair's.
    Selection().Clear();
    Selection().Add(moved, false, false);
    const CZM_CornerRect second = Bounds();
    // Scaled as part of the whole, this corner would have moved to 1 + 3 / 2 = 2.5.
    EXPECT_NEAR(second.x1, 4.0, 1e-6);
    EXPECT_NEAR(second.x2 - second.x1, 0.5, 1e-6);
}

TEST_F(TransformDialogTest, AKeptProportionFillsTheOtherFieldInMillimetres)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(FourCharCode("eOsw")), "50.800 mm");
        d.Type(FourCharCode("eOsw"), "101.6");
        // The other field is filled once Tab leaves this one. The width doubles from 50.8 to
        // 101.6, so the height doubles from 25.4 to 50.8.
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.Text(FourCharCode("eOsh")), "50.800 mm");
        d.Click(kCancel);
    });
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(TransformDialogTest, ScalingEveryPageIsOneStep)
{
    CZM_TalvoDocument& document = *workspace.GetDocument();
    auto second = std::make_unique<CZM_TalvoPage>(document);
    // Taken before the move below, which hands the page to the document; the pointer then refers
    // to a page the document owns.
    CZM_TalvoPage* other = second.get();
    ASSERT_TRUE(document.InsertPageAt(std::move(second), 1));
    ASSERT_TRUE(other->AddLayer(marlo::test::MakeRectInches(2, 2, 6, 4), CZM_LayerFlags::None, nullptr));
    // Bounds() reads the current page, and the dialog must open on the page with the 2 x 1 box.
    document.SetCurrentPageIndex(0);
    Run<CZM_TalvoObjectScaleDialog>([](CZM_DialogDriver& d) {
        // Typing 4 for a width of 2 means a factor of 2. The other page takes the factor, not the
        // width, so its box goes from 4 to 8 wide.
        d.Type(FourCharCode("eOsw"), "4");
        d.PressKey(Qt::Key_Tab);
        d.Click(FourCharCode("cAll"));
        d.Click(kOk);
    });
    EXPECT_NEAR(Bounds().x2 - Bounds().x1, 4.0, 1e-6);
    const CZM_CornerRect scaled = other->GetSelection().GetBoundsInUnits();
    EXPECT_NEAR(scaled.x2 - scaled.x1, 8.0, 1e-6);
    EXPECT_NEAR(scaled.x1, 2.0, 1e-6);
    // The test selects nothing on the second page itself; its one object must be the selection
    // there afterwards.
    EXPECT_EQ(other->GetSelection().GetCount(), 1);
    EXPECT_EQ(StepsAdded(), 1);
}

TEST_F(TransformDialogTest, ALineFillFollowsTheMoveAndComesBackOnCancel)
{
    CZM_TalvoObject* box = workspace.GetCurrentPage()->GetRoot().GetChild(0);
    CZM_TalvoLineFillSettings hatching;
    ASSERT_TRUE(box->SetLineFill(&hatching, true));
    ASSERT_NE(box->GetLineFillObject(), nullptr);
    // Kept as a number, because the fill object is fetched again after each dialog instead of
    // being held by pointer.
    const double startLeft = box->GetLineFillObject()->GetLeft();
    Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eOmx"), "4");
        d.Click(FourCharCode("bOma"));
        d.Click(kOk);
    });
    ASSERT_NE(box->GetLineFillObject(), nullptr);
    // The box goes from x = 1 to x = 4, so the hatch must follow by 3. The margin of 0.06 leaves
    // room for hatch lines that fall a little differently against the box.
    EXPECT_NEAR(box->GetLineFillObject()->GetLeft() - startLeft, 3.0, 0.06);

    Run<CZM_TalvoObjectMoveDialog>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eOmx"), "8");
        d.Click(FourCharCode("bOma"));
        d.Click(kCancel);
    });
    ASSERT_NE(box->GetLineFillObject(), nullptr);
    // Still 3 from the start: the cancelled move to 8 would have made it 7.
    EXPECT_NEAR(box->GetLineFillObject()->GetLeft() - startLeft, 3.0, 0.06);
}

}  // namespace

namespace {

// The rotate and scale windows' lists and boxes, worked as a user works them over the 2 x 1 inch
// box at (1, 1): each row checks the box OK leaves and the undo step.
TEST_F(TransformDialogTest, TheRotateAndScaleListsAndBoxesShapeWhatOkLeaves)
{
    struct Step {
        // Kept as text, so that a failing row can name its control; the script turns it into a
        // code.
        const char* control;
        const char* typed = nullptr;  // null: click the control, or choose `item` when it is >= 0
        int item = -1;
    };
    struct Case {
        const char* name;
        bool rotate;
        std::vector<Step> steps;
        // The size of the selection's bounds after OK, in inches.
        double width, height;
        bool secondAngleShown = false;
    };
    // In the leaning row, the width is 2 cos 60 + 1 sin 60 = 1.866. A percentage applied twice
    // over would leave 0.5 x 0.25 instead of 1 x 0.5.
    const std::vector<Case> cases = {
        // Both axes turned alike: a plain quarter turn.
        {"two angles, both 90", true, {{"mOrt", nullptr, 1}, {"eOra", "90"}, {"eOrs", "90"}}, 1, 2, true},
        // Only the horizontal axis turned by 60 degrees: the box leans, its height stays.
        {"two angles, x only",
         true,
         {{"mOrt", nullptr, 1}, {"eOra", "60"}, {"eOrs", "0"}},
         2 * 0.5 + 0.866,
         1,
         true},
        {"one angle", true, {{"eOra", "90"}}, 1, 2},
        // The height follows the typed width while proportions are kept, and stays once unchecked.
        {"proportions kept", false, {{"eOsw", "4"}}, 4, 2},
        {"proportions free", false, {{"cOsp"}, {"eOsw", "4"}}, 4, 1},
        // Apply, then OK: scaled once, from the size at opening.
        {"applied twice",
         false,
         {{"mOst", nullptr, CZM_TalvoObjectScaleDialog::kPercent}, {"eOsw", "50"}, {"bOsa"}, {"bOsa"}},
         1,
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran only once for the whole table, so a mode or angle remembered from one row must
        // be cleared before the next.
        TheObjectDialogMemory() = {};
        bool shown = false;
        const auto script = [&c, &shown](CZM_DialogDriver& d) {
            for (const Step& step : c.steps) {
                const std::uint32_t control = FourCharCodeFromText(step.control);
                const bool done = step.typed != nullptr
                    ? d.Type(control, step.typed) && d.PressKey(Qt::Key_Tab)
                    : step.item >= 0 ? d.Choose(control, step.item)
                                     : d.Click(control);
                EXPECT_TRUE(done) << step.control;
            }
            // Looked up before OK, while the dialog is still on screen. A dialog without this
            // field counts as not showing it.
            const QWidget* second = d.Find(FourCharCode("eOrs"));
            shown = second != nullptr && second->isVisible();
            EXPECT_TRUE(d.Click(kOk));
        };
        c.rotate ? (void)Run<CZM_TalvoObjectRotateDialog>(script)
                 : (void)Run<CZM_TalvoObjectScaleDialog>(script);
        // The margin is wider than elsewhere because the table rounds sin 60 to 0.866, which is
        // off by more than 1e-6.
        EXPECT_NEAR(Bounds().x2 - Bounds().x1, c.width, 1e-3);
        EXPECT_NEAR(Bounds().y2 - Bounds().y1, c.height, 1e-3);
        EXPECT_EQ(StepsAdded(), 1);
        // The second angle belongs to the rotate dialog, so scale rows leave this unchecked.
        if (c.rotate) {
            EXPECT_EQ(shown, c.secondAngleShown);
        }
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        // The next row counts from here, whatever the undo did to the workspace's counter.
        placed = workspace.undoStepsAdded;
    }
}

}  // namespace
