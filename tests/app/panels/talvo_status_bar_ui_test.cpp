/*
 * Tests the zoom box and the text fields of a status bar. A zoom can come from a list choice, from
 * the box losing the focus or from a key that ends typing; each way ends in the fake workspace's
 * list of zooms, whose last entry the tests compare. A real canvas is attached because fitting the
 * mat depends on its size.
 */
#include "app/panels/talvo_status_bar_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::uint32_t kZoom = FourCharCode("mZmm");

/// A workspace that, like the window, leaves the status bar's own codes to it.
class Workspace : public CZM_FakeWorkspace {
public:
    // The command is recorded in either case. Returning false for the zoom code hands it back to
    // the bar, which then does the zooming; true means the workspace has dealt with it.
    bool OnCommand(std::uint32_t command) override
    {
        CZM_FakeWorkspace::OnCommand(command);
        return command != kZoom;
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace.matControl = &canvas;
        ASSERT_TRUE(canvas.CreateDetached(800, 600));
        canvas.SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::Repaint);
        ASSERT_TRUE(bar.CreatePaneDetached(CZM_TalvoStatusBarUI::kWindowName, FourCharCode("vStb"),
                                           CZM_TalvoStatusBarUI::kDialogNumber));
        bar.GetPaneView()->show();
    }
    std::string ZoomText() const
    {
        return bar.GetPaneView()->findChild<QComboBox*>()->lineEdit()->text().toStdString();
    }
    // -1 stands for no zoom requested yet; no expected zoom is negative, so a missing request
    // fails the comparison.
    double Zoom() const { return workspace.zooms.empty() ? -1 : workspace.zooms.back().zoom; }

    Workspace workspace;
    CZM_TalvoControlMat canvas {&workspace};
    CZM_TalvoStatusBarUI bar {workspace};
};

TEST_F(StatusBarTest, AChoiceInTheZoomListZoomsAtTheVisibleCentre)
{
    CZM_DialogDriver driver(bar.GetPaneView());
    struct Case {
        int item;
        double zoom;
    };
    // Item 0 is the fit entry, handled below; the others stand for fixed zooms, falling from 500 %
    // at item 1 to 25 % at item 9.
    for (const Case c : {Case {6, 1.0}, Case {1, 5.0}, Case {9, 0.25}, Case {5, 1.5}}) {
        ASSERT_TRUE(driver.Choose(kZoom, c.item));
        EXPECT_DOUBLE_EQ(Zoom(), c.zoom) << c.item;
    }
    EXPECT_DOUBLE_EQ(CZM_TalvoStatusBarUI::ZoomOfListItem(12), 1.0);
    ASSERT_TRUE(driver.Choose(kZoom, 0));  // fit: whatever the canvas finds, within 10 % and 1000 %
    EXPECT_DOUBLE_EQ(Zoom(), std::clamp(canvas.ZoomToFitMat(), 0.1, 10.0));
    EXPECT_EQ(bar.OnCommand(FourCharCode("mFoo")), true);  // the workspace took it
}

TEST_F(StatusBarTest, ATypedPercentageIsKeptWithinTenAndTenThousandPercent)
{
    QLineEdit* field = bar.GetPaneView()->findChild<QComboBox*>()->lineEdit();
    struct Case {
        const char* typed;
        double zoom;
    };
    // The number is divided by 100 and then kept within 0.1 and 100: "5" would be 0.05 and becomes
    // 0.1, "20000" would be 200 and becomes 100. An empty field ends at the lower limit too.
    for (const Case c :
         {Case {"2000", 20.0}, Case {"5", 0.1}, Case {"250", 2.5}, Case {"20000", 100.0}, Case {"", 0.1}}) {
        field->setText(c.typed);
        // The second argument is the control that lost the focus; only when that is the zoom box
        // is its text applied.
        bar.OnFocusChange(0, kZoom);
        EXPECT_DOUBLE_EQ(Zoom(), c.zoom) << c.typed;
    }
    bar.OnFocusChange(kZoom, FourCharCode("sSt2"));  // another control lost the focus
    field->setText("300");
    bar.OnFocusChange(FourCharCode("sSt1"), FourCharCode("sSt2"));
    // Still the value left by the empty text above: the 300 was never applied.
    EXPECT_DOUBLE_EQ(Zoom(), 0.1);
}

TEST_F(StatusBarTest, AZoomTypedIntoTheBoxTakesDigitsOnlyAndAppliesOnReturnOrTab)
{
    // The keys go where the keyboard focus is: the drop list, not its field.
    CZM_DialogDriver driver(bar.GetPaneView());
    struct Case {
        const char* typed;
        int key;
        const char* shown;
        double zoom;
    };
    // Characters other than digits are dropped while typing, the point included, so "1-5.0"
    // becomes 150 and not 15.
    for (const Case c : {Case {"2a5x0", Qt::Key_Return, "250", 2.5}, Case {"1-5.0", Qt::Key_Tab, "150", 1.5},
                         Case {"40", Qt::Key_Enter, "40", 0.4}}) {
        // The count is taken first so that a zoom requested by the typing itself would show.
        const std::size_t before = workspace.zooms.size();
        ASSERT_TRUE(driver.Type(kZoom, c.typed));
        EXPECT_EQ(ZoomText(), c.shown) << c.typed;
        EXPECT_EQ(workspace.zooms.size(), before) << "typing alone zooms nothing";
        ASSERT_TRUE(driver.PressKey(c.key));
        EXPECT_DOUBLE_EQ(Zoom(), c.zoom) << c.typed;
    }
}

TEST_F(StatusBarTest, FieldsTakeTextsByNumberAndRestoreWhatWasSaved)
{
    bar.SetZoomText(1.234);
    EXPECT_EQ(ZoomText(), "123%");
    bar.FormatFieldText(0, " %.2f, %.2f", 1.5, 12.25);
    EXPECT_EQ(std::string_view(bar.GetFieldText(0)), " 1.50, 12.25");
    // This call counts the fields from 1, while GetFieldText counts from 0: field 3 here is field
    // 2 there. With three fields, 4 is refused.
    EXPECT_TRUE(bar.SetFieldTextUtf8(3, "third"));
    EXPECT_EQ(std::string_view(bar.GetFieldText(2)), "third");
    EXPECT_FALSE(bar.SetFieldTextUtf8(4, "nowhere"));
    bar.SetFieldText(7, CZM_String("nowhere"));
    bar.SetFieldText(1, CZM_String("Click to place the text"));
    bar.SaveFieldText(1);
    // Overwrites the field after saving, so the restored text can only come from the saved copy.
    bar.SetFieldText(1, CZM_String("Dragging"));
    bar.RestoreFieldText(1);
    EXPECT_EQ(std::string_view(bar.GetFieldText(1)), "Click to place the text");
    // Field 1 is the second control, "sSt2"; reading it there shows that the restored text also
    // reached the widget.
    EXPECT_EQ(CZM_DialogDriver(bar.GetPaneView()).Text(FourCharCode("sSt2")), "Click to place the text");
}

}  // namespace
