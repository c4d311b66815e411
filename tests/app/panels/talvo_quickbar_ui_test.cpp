/*
 * Tests a bar of command buttons in three ways: clicks must reach the workspace as command codes,
 * disabling the bar must grey all the checked buttons but New and Open, and hovering must follow
 * enter and leave events. The look of a button is judged by rendering its widget to an image and
 * counting dark pixels.
 */
#include "app/panels/talvo_quickbar_ui.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class QuickbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.CreatePaneDetached(CZM_TalvoQuickbarUI::kWindowName, FourCharCode("uTbr"),
                                           CZM_TalvoQuickbarUI::kDialogNumber));
        bar.GetPaneView()->show();
    }
    /// The share of the button's pixels that are dark ink rather than grey.
    static double InkShare(CZM_TalvoQuickbarButton& button)
    {
        const QImage image = button.GetWidget()->grab().toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // qGray runs from 0 for black to 255 for white: a pixel of (60, 60, 60) counts as
                // ink, one of (128, 128, 128) does not.
                ink += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
            }
        }
        // Without the cast the integer division would give 0 for any share below one.
        return double(ink) / (image.width() * image.height());
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoQuickbarUI bar {workspace};
};

TEST_F(QuickbarTest, AButtonSendsItsCodeToTheWorkspaceAsTheMenuWould)
{
    CZM_DialogDriver driver(bar.GetPaneView());
    for (const char* code : {"mCut", "new ", "undV", "mWns"}) {
        ASSERT_TRUE(driver.Click(FourCharCodeFromText(code))) << code;
    }
    // Comparing the whole list also proves the order and that no click sent a second command.
    EXPECT_EQ(workspace.commands,
              (std::vector<std::uint32_t> {FourCharCode("mCut"), FourCharCode("new "), FourCharCode("undV"),
                                           FourCharCode("mWns")}));
}

TEST_F(QuickbarTest, DisablingTheBarLeavesNewAndOpenAndDrawsTheGreyedPictures)
{
    const double inkEnabled = InkShare(bar.GetCutButton());
    // Guards the comparisons below: a button that drew next to nothing when enabled would make
    // them meaningless. With a share of 0.04, the greyed picture must stay under 0.01.
    ASSERT_GT(inkEnabled, 0.02);
    bar.EnableButtons(false);
    EXPECT_TRUE(bar.GetNewButton().IsEnabled());
    EXPECT_TRUE(bar.GetOpenButton().IsEnabled());
    for (CZM_TalvoQuickbarButton* button : {&bar.GetSaveButton(), &bar.GetCutButton(), &bar.GetRedoButton(),
                                            &bar.GetImportButton(), &bar.GetCutterButton()}) {
        EXPECT_FALSE(button->IsEnabled());
    }
    // The cut button has a grey picture of its own; import is dimmed. Neither shows dark ink.
    EXPECT_TRUE(bar.GetCutButton().DisabledIcon().HasIconRef());
    EXPECT_FALSE(bar.GetImportButton().DisabledIcon().HasIconRef());
    EXPECT_LT(InkShare(bar.GetCutButton()), inkEnabled / 4);
    EXPECT_LT(InkShare(bar.GetImportButton()), inkEnabled / 4);
    bar.EnableButtons(true);
    EXPECT_TRUE(bar.GetCutButton().IsEnabled());
}

TEST_F(QuickbarTest, HoverFollowsThePointer)
{
    CZM_TalvoQuickbarButton& save = bar.GetSaveButton();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns, so the state can be read straight away, and
    // it leaves ownership with the caller, so events on the stack will do.
    QApplication::sendEvent(save.GetWidget(), &enter);
    EXPECT_TRUE(save.IsHovered());
    QApplication::sendEvent(save.GetWidget(), &leave);
    EXPECT_FALSE(save.IsHovered());
}

}  // namespace
