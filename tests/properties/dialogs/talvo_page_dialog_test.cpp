/*
 * Runs the page dialog against a fake workspace and checks what it leaves behind in both of its
 * uses: with a null page it proposes and adds a new one, with an existing page it edits that one.
 * A test hands Run a script, which is queued before the blocking modal call and executes while the
 * window is open, so the script itself has to end the dialog with OK or Cancel. After Run returns,
 * the test compares the document, the counters of the fake workspace and the undo manager with
 * what they were before.
 */
#include "properties/dialogs/talvo_page_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr std::uint32_t kName = FourCharCode("ePgn");
constexpr std::uint32_t kColor = FourCharCode("bPgc");
// Red sits in the lowest byte, so this is blue 0x80, green 0x80 and no red.
constexpr std::uint32_t kTeal = 0x00808000;

class PageDialogTest : public ::testing::Test {
protected:
    CZM_FakeWorkspace workspace;
    // Declared after the workspace because members are initialised in declaration order and this
    // reference is taken from it.
    CZM_TalvoDocument& document = *workspace.GetDocument();

    std::int32_t Run(CZM_TalvoPage* page,
                     const std::function<void(CZM_DialogDriver&, CZM_TalvoPageDialog&)>& script)
    {
        CZM_TalvoPageDialog dialog(workspace, page);
        // The script has to be registered first, because DoModal does not return until the dialog
        // closes. Capturing by reference works for the same reason: the dialog and the script
        // outlive the modal loop.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.DoModal(CZM_TalvoPageDialog::kWindowName, nullptr, CZM_TalvoPageDialog::kDialogNumber);
    }
    // Puts the colour straight into the button and then clicks it, so the dialog still receives
    // the click of a user. The picker is suppressed before the click, otherwise a second window
    // could open and wait for input.
    static void ChooseColor(CZM_DialogDriver& d, CZM_TalvoPageDialog& dialog, std::uint32_t color)
    {
        dialog.GetColorButton().SuppressPicker(true);
        dialog.GetColorButton().SetColor(color, true);
        d.Click(kColor);
    }
    // Passing false only asks for the name and does not use it up, so a test can call this before
    // and after a dialog and compare the two answers.
    std::string NextName()
    {
        CZM_String name;
        document.NextPageName(name, false);
        return std::string(std::string_view(name));
    }
};

TEST_F(PageDialogTest, CancelProposesTheNextNameAndColourWithoutUsingThemUp)
{
    // Both proposals are read before the dialog opens. The same questions after Cancel must give
    // the same answers, which shows that opening the dialog took neither the name nor the colour.
    const std::string next = NextName();
    const std::uint32_t nextColor = document.NextPageColor(false);
    std::string shown;
    std::uint32_t shownColor = 0;
    bool fixed = false;
    EXPECT_EQ(Run(nullptr,
                  [&](CZM_DialogDriver& d, CZM_TalvoPageDialog& dialog) {
                      // A window that cannot grow gets no resize strip under its buttons.
                      fixed = d.Window()->minimumSize() == d.Window()->maximumSize();
                      shown = d.Text(kName);
                      shownColor = dialog.GetColorButton().GetColor();
                      d.Click(CommonCommand::Cancel);
                  }),
              DialogResult::Cancel);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(shown, next);
    EXPECT_EQ(shownColor, nextColor);
    EXPECT_EQ(NextName(), next);
    EXPECT_EQ(document.NextPageColor(false), nextColor);
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
}

TEST_F(PageDialogTest, OkAddsTheCurrentLastPageAsOneUndoStep)
{
    // Kept to compare by address later: undo has to leave this very page in place, not an equal
    // copy.
    CZM_TalvoPage* first = document.GetCurrentPage();
    EXPECT_EQ(Run(nullptr,
                  [&](CZM_DialogDriver& d, CZM_TalvoPageDialog& dialog) {
                      d.Type(kName, "Stickers");
                      ChooseColor(d, dialog, kTeal);
                      d.Click(CommonCommand::Ok);
                  }),
              DialogResult::Ok);
    ASSERT_EQ(document.GetPageCount(), 2);
    CZM_TalvoPage* added = document.GetPageAt(1);
    EXPECT_EQ(document.GetCurrentPage(), added);
    EXPECT_EQ(std::string_view(added->GetName()), "Stickers");
    EXPECT_EQ(added->GetColor(), kTeal);
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    // Only the fact of a refresh matters here, not how often it happens, so these two counters
    // have no exact expectation.
    EXPECT_GT(workspace.pageBarRefreshes, 0);
    EXPECT_GT(workspace.menuUpdates, 0);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(document.GetPageAt(0), first);
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    ASSERT_EQ(document.GetPageCount(), 2);
    // The page is looked up again instead of going through the earlier pointer, so the test does
    // not depend on redo bringing back the same object.
    EXPECT_EQ(std::string_view(document.GetPageAt(1)->GetName()), "Stickers");
}

TEST_F(PageDialogTest, RenamingAPageMakesNoUndoStepButMarksTheDocumentChanged)
{
    CZM_TalvoPage& page = *document.GetCurrentPage();
    // Copied into a string of its own, because the name it is read from is about to be edited.
    const std::string before(std::string_view(page.GetName()));
    struct Case {
        std::string typed;
        int modifiedNotices;
    };
    // The order matters: the first case confirms the unchanged name and expects no notice, which
    // works only while the page still has it. The second case then really renames the page and
    // expects one.
    for (const Case& c : {Case {before, 0}, Case {"Labels", 1}}) {
        SCOPED_TRACE(c.typed);
        // Reset so that the expected number belongs to this case alone.
        workspace.modifiedNotices = 0;
        EXPECT_EQ(Run(&page,
                      [&](CZM_DialogDriver& d, CZM_TalvoPageDialog&) {
                          d.Type(kName, c.typed);
                          d.Click(CommonCommand::Ok);
                      }),
                  DialogResult::Ok);
        EXPECT_EQ(std::string_view(page.GetName()), c.typed);
        EXPECT_EQ(workspace.modifiedNotices, c.modifiedNotices);
        EXPECT_EQ(workspace.undoStepsAdded, 0);
        EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
        EXPECT_EQ(document.GetPageCount(), 1);
    }
}

TEST_F(PageDialogTest, AnEmptyNameIsRefusedAndKeepsTheDialogOpenWithItsColour)
{
    bool stayedOpen = false;
    std::uint32_t keptColor = 0;
    EXPECT_EQ(Run(nullptr,
                  [&](CZM_DialogDriver& d, CZM_TalvoPageDialog& dialog) {
                      // Typing a letter and erasing it leaves the field empty through real
                      // editing, not by setting an empty text.
                      d.Type(kName, "x");
                      d.PressKey(Qt::Key_Backspace);
                      ChooseColor(d, dialog, kTeal);
                      // The refusal shows an alert, a second modal window inside the first. Its
                      // handler must be in place before OK is clicked, because that click does not
                      // come back until the alert has been dismissed with Return.
                      CZM_DialogDriver::WhenModalOpens(
                          [](CZM_DialogDriver& alert) { alert.PressKey(Qt::Key_Return); });
                      d.Click(CommonCommand::Ok);
                      stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
                      keptColor = dialog.GetColorButton().GetColor();
                      // The dialog is still running after the refusal, so the script has to close
                      // it, and Cancel becomes the result of the whole run.
                      d.Click(CommonCommand::Cancel);
                  }),
              DialogResult::Cancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(keptColor, kTeal);
    EXPECT_EQ(document.GetPageCount(), 1);
}

TEST_F(PageDialogTest, ALongNameIsKeptWholeCharactersUpToTheLimit)
{
    std::string typed;
    for (int i = 0; i < 300; ++i)
        typed += "\xC3\xA9";  // 600 bytes
    EXPECT_EQ(Run(document.GetCurrentPage(),
                  [&](CZM_DialogDriver& d, CZM_TalvoPageDialog&) {
                      d.Type(kName, typed);
                      d.Click(CommonCommand::Ok);
                  }),
              DialogResult::Ok);
    // 510 bytes are 255 whole characters of two bytes. A cut at an odd byte, such as 511, would
    // leave half of the 256th character in the name.
    EXPECT_EQ(std::string_view(document.GetCurrentPage()->GetName()), typed.substr(0, 510));
}

}  // namespace
