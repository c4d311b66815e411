/*
 * Checks buttons, check boxes, progress bars, colour buttons, drop lists and combo boxes inside a
 * window built in code. A dialog driver clicks, chooses and types as a user would; the hits travel
 * to the window's OnCommand, which records them for comparison. Values are also set directly on
 * the controls, which shows where program changes and user actions differ. A control must be
 * created in the window, or bound to a widget, before it is driven.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kSticky = FourCharCode("bStk");
constexpr std::uint32_t kPush = FourCharCode("bPsh");
constexpr std::uint32_t kCheck = FourCharCode("cChk");
constexpr std::uint32_t kColor = FourCharCode("bCol");

/// A window built in code that records its hits and what the colour button held at each.
class CodeWindow : public CZM_Dialog {
public:
    std::vector<std::string> hits;
    CZM_ControlColorButton* color = nullptr;
    std::vector<std::uint32_t> colorsSeen;

    bool OnCommand(std::uint32_t command) override
    {
        hits.push_back(FourCharText(command));
        // The colour is read while the hit is being handled, so the record shows whether the pick
        // was already stored by then.
        if (command == kColor && color != nullptr) {
            colorsSeen.push_back(color->GetColor());
        }
        return true;
    }
};

class ControlKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::CloseBox | WindowFlag::ShowNow, nullptr));
    }
    marlo::test::ScopedTestTexts texts;
    CodeWindow window;
};

TEST_F(ControlKindsTest, StickyButtonsStayPressedPushButtonsDoNot)
{
    CZM_ControlButton sticky(CZM_ControlButton::kSticky);
    CZM_ControlButton push;
    ASSERT_TRUE(sticky.Create(window, kSticky, {10, 10, 60, 30}, "Weld"));
    // This title comes from the test texts, where id 4 is Go and id 5 is First.
    ASSERT_TRUE(push.CreateWithTitleId(window, kPush, {70, 10, 150, 30}, StringId {4}));
    EXPECT_EQ(sticky.GetControlKind(), 17);
    EXPECT_EQ(CZM_DialogDriver(window).Text(kPush), "Go");

    CZM_DialogDriver driver(window);
    driver.Click(kSticky);
    driver.Click(kPush);
    EXPECT_EQ(sticky.GetValue(), 1);
    EXPECT_EQ(push.GetValue(), 0);
    sticky.SetValue(0);
    EXPECT_EQ(sticky.GetValue(), 0);
    EXPECT_EQ(window.hits, (std::vector<std::string> {"bStk", "bPsh"}));

    EXPECT_TRUE(push.SetTitleById(StringId {5}, true));
    EXPECT_EQ(driver.Text(kPush), "First");
    // An id without a text is reported as a failure, as is an icon name that cannot be found.
    EXPECT_FALSE(push.SetTitleById(StringId {424242}, true));
    EXPECT_FALSE(sticky.SetIcon("no_such_icon.icns", 0));
    EXPECT_TRUE(sticky.SetIcon("tool.icns", 0));
    EXPECT_NE(sticky.IconId(), 0u);
}

TEST_F(ControlKindsTest, CheckBoxValuesAndProgressBarStart)
{
    CZM_ControlCheckBox box;
    ASSERT_TRUE(box.Create(window, kCheck, {10, 40, 150, 60}, "Mirror"));
    // The mixed state has the value 2 but does not count as checked.
    box.SetValue(CZM_ControlCheckBox::kMixed, true);
    EXPECT_EQ(box.GetValue(), 2);
    EXPECT_FALSE(box.IsChecked());
    // SetCheck takes a nonzero number as checked, so 5 is stored as 1.
    box.SetCheck(5, false);
    EXPECT_EQ(box.GetValue(), 1);
    EXPECT_TRUE(box.IsChecked());
    CZM_DialogDriver(window).Click(kCheck);
    EXPECT_FALSE(box.IsChecked());
    // One entry for the one click: SetValue and SetCheck send no hit to the window.
    EXPECT_EQ(window.hits, (std::vector<std::string> {"cChk"}));
    // Once the box has shown a definite value again, the user's clicks toggle it.
    box.SetValue(CZM_ControlCheckBox::kMixed, true);
    box.SetValue(0, true);
    // Two clicks from 0 must give 1 and then 0. A box still going through three states would show
    // the mixed value on the way.
    CZM_DialogDriver(window).Click(kCheck);
    EXPECT_EQ(box.GetValue(), 1);
    CZM_DialogDriver(window).Click(kCheck);
    EXPECT_EQ(box.GetValue(), 0);

    CZM_ControlProgressBar bar;
    ASSERT_TRUE(bar.Create(window, FourCharCode("pBar"), {10, 70, 200, 90}, "ignored"));
    auto* widget = static_cast<QProgressBar*>(bar.GetWidget());
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(widget->minimum(), 0);
    EXPECT_EQ(widget->maximum(), 100);
    bar.SetRange(10, 20, true);
    bar.SetPos(15, true);
    EXPECT_EQ(bar.GetPos(), 15);
}

TEST_F(ControlKindsTest, ColourButtonPicksBeforeTheDialogHearsTheHit)
{
    CZM_ControlColorButton color;
    // The window borrows this pointer, so the button must be alive for as long as its hits are
    // handled.
    window.color = &color;
    ASSERT_TRUE(color.Create(window, kColor, {10, 100, 40, 122}, ""));
    color.SetColor(0x000000FF, true);
    EXPECT_EQ(color.GetColor(), 0x000000FFu);

    // Registered before the click, because the click does not return until the modal picker has
    // closed.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        auto* picker = qobject_cast<QColorDialog*>(d.Window());
        ASSERT_NE(picker, nullptr);
        picker->setCurrentColor(QColor(0, 255, 0));
        picker->accept();
    });
    CZM_DialogDriver(window).Click(kColor);
    // Pure green, with 255 in the top byte and in the green byte and 0 in the other two.
    EXPECT_EQ(window.colorsSeen, (std::vector<std::uint32_t> {0xFF00FF00u}));

    // With the picker suppressed the hit still arrives, and the colour picked earlier is still
    // held.
    color.SuppressPicker(true);
    CZM_DialogDriver(window).Click(kColor);  // no picker opens: the click would otherwise wait for it
    EXPECT_EQ(window.colorsSeen, (std::vector<std::uint32_t> {0xFF00FF00u, 0xFF00FF00u}));
}

TEST_F(ControlKindsTest, DropListPositionsClampAsTheirOwnersExpect)
{
    CZM_ControlDropList list;
    // Without a widget behind it, the list answers -1 instead of failing hard.
    EXPECT_EQ(list.AddItem("unbound"), -1);
    EXPECT_EQ(list.GetCurSel(), -1);
    auto* combo = new QComboBox(window.GetWindowRef());
    ASSERT_TRUE(list.SetControlRef(combo));

    // AddItem returns the new number of items, while InsertItem returns the index used: after
    // three items, a request for 99 lands at index 3.
    EXPECT_EQ(list.AddItem("Arial"), 1);
    EXPECT_EQ(list.AddItem("Courier", true), 2);
    EXPECT_EQ(list.InsertItem("Zapf", 0), 0);
    EXPECT_EQ(list.InsertItem("Last", 99), 3);
    // Courier was added custom drawn at index 1. Zapf, inserted in front, pushed it to 2, and the
    // mark moved with it.
    EXPECT_TRUE(list.IsCustomDrawn(2));
    list.SetCurSel(-5);
    CZM_String text("untouched");
    EXPECT_EQ(list.GetCurSel(&text), 0);
    EXPECT_EQ(text.str(), "Zapf");
    // The list holds four items, so 4 + 3 = 7 is brought back to the last index, 3.
    list.SetCurSel(list.GetCount() + 3);
    EXPECT_EQ(list.GetCurSel(), 3);
    // RemoveItem returns how many items are left, not the index it removed.
    EXPECT_EQ(list.RemoveItem(-1), 3);
    list.SetCurSel(0);
    list.GetCurSel(&text);
    EXPECT_EQ(text.str(), "Arial") << "a negative index removes the first item";
    EXPECT_EQ(list.RemoveItem(50), 2);
    EXPECT_TRUE(list.RemoveAll());
    text = CZM_String("untouched");
    // With nothing selected the caller's string is not written to, so the return value has to be
    // tested first.
    EXPECT_EQ(list.GetCurSel(&text), -1);
    EXPECT_EQ(text.str(), "untouched");
}

TEST_F(ControlKindsTest, ComboBoxCopiesAChosenItemAndKeepsItsChoiceWhileTyping)
{
    CZM_ControlComboBox zoom;
    ASSERT_TRUE(zoom.Create(window, FourCharCode("mZmm"), {10, 20, 110, 42}, ""));
    zoom.Field().SetInputType(EditInputType::UnsignedInteger);
    zoom.AddItem("50");
    zoom.AddItem("200");
    EXPECT_EQ(zoom.GetCurSel(), -1);
    CZM_DialogDriver driver(window);
    driver.Choose(FourCharCode("mZmm"), 1);
    EXPECT_EQ(zoom.Field().GetFullText(), "200");
    EXPECT_EQ(window.hits, (std::vector<std::string> {"mZmm"}));

    driver.Type(FourCharCode("mZmm"), "1x25");
    // The x is refused by the unsigned integer type, and the other three characters make up 125.
    EXPECT_EQ(zoom.Field().GetFullText(), "125") << "the field keeps its input type";
    // Typed text that matches no item leaves the earlier choice in place, so the index and the
    // field's text can differ.
    EXPECT_EQ(zoom.GetCurSel(), 1);
    int value = 0;
    ASSERT_TRUE(zoom.GetInt(value));
    EXPECT_EQ(value, 125);
}

}  // namespace
