/*
 * Checks the base control: how it is bound to a widget, who owns that widget, and how its bounds,
 * visibility and enabled state are changed. A control gets its widget either by AttachControl,
 * which finds one already in the window, or by Create, which makes one. The difference decides
 * ownership: a found widget outlives the control object, a created one is deleted with it.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kFormNumber = 900;

/// The smallest kind a dialog can create in code.
class LabelControl : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override
    {
        // The base goes first, so that a refusal there returns before a label is allocated. The
        // label is made without a parent; after BindCreated it sits in the dialog's window or pane
        // view.
        if (!CZM_Control::Create(dialog, signature, bounds, title)) {
            return false;
        }
        auto* label = new QLabel(QString::fromUtf8(title.data(), qsizetype(title.size())));
        label->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        return BindCreated(dialog, signature, label);
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
        form.Show();
    }
    // Declared before the form, so the texts are in place while the form is created and until it
    // is destroyed.
    marlo::test::ScopedTestTexts texts;
    CZM_Dialog form;
};

TEST_F(ControlTest, FoundControlsStayWithTheirWindowCreatedOnesWithTheObject)
{
    CZM_Control found;
    EXPECT_FALSE(form.AttachControl(FourCharCode("nope"), found));
    EXPECT_TRUE(found.IsUnbound());
    ASSERT_TRUE(form.AttachControl(FourCharCode("eNam"), found));
    // QPointer turns null when its widget is deleted, which lets the test ask about ownership
    // without touching freed memory.
    QPointer<QWidget> field = found.GetWidget();
    EXPECT_TRUE(found.Destroy());
    EXPECT_FALSE(field.isNull()) << "a control of the window is the window's";

    QPointer<QWidget> made;
    {
        LabelControl label;
        const ZM_RECT bounds {10, 20, 110, 45};
        ASSERT_TRUE(label.Create(form, FourCharCode("sLab"), bounds, "Made"));
        EXPECT_FALSE(label.Create(form, FourCharCode("sLab"), bounds, "Twice"));
        made = label.GetWidget();
        EXPECT_EQ(made->parentWidget(), form.GetWindowRef());
        // The refused second Create must not leave another label behind in the window.
        EXPECT_EQ(form.GetWindowRef()->findChildren<QLabel*>().size(), 1);

        ZM_RECT rect;
        label.GetBoundsRect(rect);
        EXPECT_EQ(rect, bounds);
        label.GetClientRect(rect);
        EXPECT_EQ(rect, (ZM_RECT {0, 0, 100, 25}));
        label.SetWidth(60);
        label.SetTop(30);
        label.GetFrame(rect);
        // Width and top change separately: 10 + 60 gives the right edge 70, and moving the top to
        // 30 keeps the height of 25, so the bottom becomes 55.
        EXPECT_EQ(rect, (ZM_RECT {10, 30, 70, 55}));
        // The created control is named like a found one.
        CZM_Control again;
        EXPECT_TRUE(form.AttachControl(FourCharCode("sLab"), again));
    }
    EXPECT_TRUE(made.isNull()) << "a created control goes with its object";
}

TEST_F(ControlTest, ControlsCreatedInAPaneGoIntoThePaneView)
{
    CZM_Dialog pane;
    QWidget* host = form.GetWindowRef()->findChild<QWidget*>("host");
    ASSERT_TRUE(pane.CreatePane("IDD_TEST_PANE", FourCharCode("pane"), nullptr, form, host, 901));
    LabelControl label;
    ASSERT_TRUE(label.Create(pane, FourCharCode("sLab"), {0, 0, 50, 20}, "In pane"));
    EXPECT_EQ(label.GetWidget()->parentWidget(), pane.GetPaneView());
}

TEST_F(ControlTest, ShowEnableAndRemoveFromSuperview)
{
    CZM_Control box;
    ASSERT_TRUE(form.AttachControl(FourCharCode("cBox"), box));
    box.Enable(false);
    box.Show(false);
    EXPECT_FALSE(box.IsEnabled());
    EXPECT_FALSE(box.IsVisible());
    QWidget* widget = box.GetWidget();
    EXPECT_TRUE(box.RemoveFromSuperview());
    EXPECT_TRUE(box.IsUnbound());
    EXPECT_EQ(widget->parentWidget(), nullptr);
    // RemoveFromSuperview has unbound the control and left the widget without a parent, so nobody
    // else would delete it.
    delete widget;
    CZM_Control unbound;
    EXPECT_FALSE(unbound.SetControlRef(nullptr));
    EXPECT_FALSE(unbound.Enable(true));
}

}  // namespace
