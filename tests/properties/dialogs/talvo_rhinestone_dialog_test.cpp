// The rhinestone dialog over a real document: the size chart, previews that build stones on the
// page, OK as one undo step, Cancel and an unreadable size leaving page and history as they were.
#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");
constexpr std::uint32_t kSize = FourCharCode("eSiz");
constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
constexpr std::uint32_t kCount = FourCharCode("sCnt");

/// The program's stone set, with two pictures, as start-up leaves it.
const CZM_TalvoRhinestoneSet& StoneSet()
{
    // A static local, so the pictures are added once however many tests run, and the tests share
    // the same set.
    static CZM_TalvoRhinestoneSet* set = [] {
        // The set may already exist under this number, so it is looked up first and created only
        // when absent.
        CZM_TalvoRhinestoneSet* made = FindRhinestoneSet(0);
        if (made == nullptr)
            made = CreateRhinestoneSet(0);
        // Both drawings are the same plain rectangle. The tests tell the stones apart by index and
        // address, so what the pictures look like does not matter.
        for (const char* name : {"Round.svg", "Stone Sq.svg"}) {
            auto drawing = marlo::test::MakeRectInches(0, 0, 1, 1);
            drawing->SetName(name);
            (void)made->AddShape(std::move(drawing));
        }
        return made;
    }();
    return *set;
}

class RhinestoneDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)StoneSet();
        ASSERT_TRUE(
            workspace.PlaceObject(marlo::test::MakeRectInches(1, 1, 3, 2), CZM_PlaceFlags::None, 0, 0));
        // Placing the shape may itself add undo steps. They are remembered here so that StepsAdded
        // reports only what the dialog did.
        placed = workspace.undoStepsAdded;
        // The dialog is given only the workspace and works on the selection, so the placed shape
        // has to be selected.
        ASSERT_EQ(Selection().GetCount(), 1);
    }
    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    // Looks the shape up at each call, so no test holds on to an object across a preview or an
    // undo. The selection must not be empty.
    CZM_TalvoObject& Shape() { return *Selection().GetAt(0); }
    std::int32_t Run(const std::function<void(CZM_DialogDriver&, CZM_TalvoRhinestoneDialog&)>& script)
    {
        CZM_TalvoRhinestoneDialog dialog(workspace);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    int placed = 0;
};

}  // namespace

TEST(RhinestoneChart, RowsFollowTheStandardSizes)
{
    const auto chart = RhinestoneChart();
    ASSERT_EQ(chart.size(), 71u);
    EXPECT_EQ(chart[18].ssName, "SS 9");
    EXPECT_EQ(chart[18].ppName, "PP 19");
    EXPECT_EQ(chart[70].ssName, "SS 75");
    EXPECT_EQ(chart[70].ppName, "");
    // The sizes must rise strictly, without equal neighbours, or a size could not be assigned to a
    // single row.
    for (std::size_t i = 1; i < chart.size(); ++i)
        EXPECT_LT(chart[i - 1].size, chart[i].size) << i;
    // The cases sit at the edges: 2.6 still belongs to row 18 and 2.61 already to row 19, and
    // sizes as small as 0.1 fall into row 0. A size beyond the chart, 18.3, gives no row and not
    // the nearest one.
    const struct {
        double size;
        std::optional<int> row;
    } cases[] = {{0.1, 0}, {0.9, 0}, {2.6, 18}, {2.61, 19}, {18.22, 70}, {18.3, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(RhinestoneChartRowFor(c.size), c.row) << c.size;
}

TEST_F(RhinestoneDialogTest, PreviewCountsTheStonesAndOkKeepsThemAsOneStep)
{
    int shown = -1;
    const std::int32_t result = Run([&](CZM_DialogDriver& d, CZM_TalvoRhinestoneDialog& dialog) {
        // A search backwards from position 0 can only match at the start, so this tests the
        // beginning of the text and leaves room for a unit behind the number.
        EXPECT_EQ(d.Text(kSize).rfind("1.50", 0), 0u) << d.Text(kSize);  // the defaults
        EXPECT_EQ(d.Text(kSpacing).rfind("2.00", 0), 0u) << d.Text(kSpacing);
        EXPECT_EQ(dialog.GetChartRow(), 7);
        EXPECT_EQ(dialog.GetPalette().GetSelected(), StoneSet().GetShape(0));
        // A click on the row "SS 20".
        auto* chart = QApplication::activeModalWidget()->findChild<QTreeWidget*>("chart");
        ASSERT_NE(chart, nullptr);
        // Making the item current is enough for the dialog to copy the size of that row into the
        // field.
        chart->setCurrentItem(chart->topLevelItem(35));
        EXPECT_EQ(d.Text(kSize).rfind("4.80", 0), 0u) << d.Text(kSize);
        d.Type(kSize, "3");
        d.Click(kPreview);
        shown = dialog.GetLastCount();
        EXPECT_GT(shown, 0);
        EXPECT_EQ(d.Text(kCount), std::to_string(shown));
        ASSERT_NE(Shape().GetRhinestoneSettings(), nullptr);  // the page shows the preview
        // Changed after the last preview on purpose: the page still has stones of size 3, so OK
        // has to build them again to end with 2.
        d.Type(kSize, "2");
        d.Click(kOk);
    });
    EXPECT_EQ(result, kOk);
    ASSERT_NE(Shape().GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(Shape().GetRhinestoneSettings()->size, 2.0);  // built again from the fields at OK
    EXPECT_EQ(Shape().GetRhinestoneSettings()->stone, StoneSet().GetShape(0));
    // The preview and the rebuilding at OK together leave one step, and undoing it leads back to
    // the shape without stones, not to the preview.
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(Selection().GetAt(0)->GetRhinestoneSettings(), nullptr);
}

TEST_F(RhinestoneDialogTest, CancelAndTheCloseBoxUndoEveryPreview)
{
    // Both ways out run on the same shape, so the second round also relies on the first having
    // restored it.
    for (bool closeBox : {false, true}) {
        Run([&](CZM_DialogDriver& d, CZM_TalvoRhinestoneDialog&) {
            d.Type(kSize, "2.5");
            d.Click(kPreview);
            // Another choice before the second preview makes it differ from the first, so leaving
            // the dialog has to take back more than one change.
            d.Choose(FourCharCode("cFil"), 1);
            d.Click(kPreview);
            if (closeBox)
                d.CloseBox();
            else
                d.Click(kCancel);
        });
        EXPECT_EQ(Shape().GetRhinestoneSettings(), nullptr) << closeBox;
        // Beyond the missing settings, no empty decoration may remain on the shape.
        EXPECT_FALSE(Shape().HasDecorations());
        EXPECT_EQ(StepsAdded(), 0);
    }
}

TEST_F(RhinestoneDialogTest, AnUnreadableSizeKeepsTheDialogOpenAndChangesNothing)
{
    bool stillOpen = false;
    Run([&](CZM_DialogDriver& d, CZM_TalvoRhinestoneDialog& dialog) {
        // Three kinds of unusable size: nothing at all, zero, and a lone decimal point that is not
        // a number.
        for (const char* typed : {"", "0", "."}) {
            d.Type(kSize, typed);
            d.PressKey(Qt::Key_Backspace);
            d.Type(kSize, typed);
            d.Click(kPreview);
            // The count stays at -1 as long as no preview has succeeded, and a refused one must
            // not change that.
            EXPECT_EQ(dialog.GetLastCount(), -1) << typed;
            d.Click(kOk);
        }
        // Read before Cancel, while the dialog could still have been closed by one of the refused
        // OK clicks.
        stillOpen = dialog.IsOpen();
        d.Click(kCancel);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Shape().GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(RhinestoneDialogTest, OpensOnTheSelectionsStonesAndThePaletteIgnoresEmptyCells)
{
    CZM_TalvoRhinestoneSettings settings;
    settings.size = 2.6;
    settings.spacing = 1.0;
    settings.stone = StoneSet().GetShape(1);
    // The stones are set directly on the shape and not through the dialog, so they add no undo
    // step and the single step expected at the end belongs to OK.
    ASSERT_TRUE(Shape().SetRhinestone(&settings, true));
    Run([&](CZM_DialogDriver& d, CZM_TalvoRhinestoneDialog& dialog) {
        EXPECT_EQ(dialog.GetChartRow(), 18);  // "SS 9", "PP 19"
        EXPECT_EQ(d.Text(kSpacing).rfind("1.00", 0), 0u) << d.Text(kSpacing);
        CZM_TalvoControlRhinestoneStones& palette = dialog.GetPalette();
        EXPECT_EQ(palette.GetSelected(), StoneSet().GetShape(1));
        // One row of cells holds every stone: a click beyond the last one picks nothing.
        ASSERT_GE(palette.GetColumns(), static_cast<int>(StoneSet().GetCount()));
        // Five pixels into the cell after the last stone: with two stones that is the third cell.
        const int beyond = StoneSet().GetCount() * CZM_TalvoControlRhinestoneStones::kCellSize + 5;
        EXPECT_FALSE(palette.SelectAt(beyond, 5));
        // The column is valid here but the row below is empty, so this misses as well.
        EXPECT_FALSE(palette.SelectAt(5, CZM_TalvoControlRhinestoneStones::kCellSize + 5));
        EXPECT_EQ(palette.GetSelected(), StoneSet().GetShape(1));
        EXPECT_TRUE(palette.SelectAt(5, 5));
        EXPECT_EQ(palette.GetSelected(), StoneSet().GetShape(0));
        d.Click(kOk);
    });
    ASSERT_NE(Shape().GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(Shape().GetRhinestoneSettings()->stone, StoneSet().GetShape(0));
    // Only the stone was changed, so the size read from the selection has to survive the way
    // through the field unchanged.
    EXPECT_EQ(Shape().GetRhinestoneSettings()->size, 2.6);
    EXPECT_EQ(StepsAdded(), 1);
}
