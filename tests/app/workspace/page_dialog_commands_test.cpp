/*
 * Dispatches the page commands through a command table bound to a fake workspace, while a dialog
 * driver types into the modal dialog and confirms it. The tests then read the page count, the page
 * name and the undo history from the same workspace.
 */
#include "app/workspace/commands/page_commands.h"
#include "document/document.h"
#include "document/page.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kNewPage = FourCharCode("mPgn");
constexpr std::uint32_t kPageProperties = FourCharCode("mPgp");
constexpr std::uint32_t kName = FourCharCode("ePgn");

class PageDialogCommandsTest : public ::testing::Test {
protected:
    PageDialogCommandsTest() { EXPECT_TRUE(RegisterPageDialogCommands(table, workspace)); }

    CZM_FakeWorkspace workspace;
    CZM_CommandTable table;
};

TEST_F(PageDialogCommandsTest, NewPageAddsANamedPageThatOneUndoRemoves)
{
    // The callback has to be set before Dispatch, because the dialog runs modally inside that call
    // and the test gets control back only once it is closed.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(kName, "Cards");
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(table.Dispatch(kNewPage));
    CZM_TalvoDocument& document = *workspace.GetDocument();
    ASSERT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(std::string_view(document.GetCurrentPage()->GetName()), "Cards");
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(document.GetPageCount(), 1);
    // Adding the page and naming it share one step, so a single undo empties the history.
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
}

TEST_F(PageDialogCommandsTest, PagePropertiesRenamesTheCurrentPage)
{
    std::string shown;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        shown = d.Text(kName);
        d.Type(kName, "Front");
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    // Copied before the dispatch, since the rename changes the page's own name.
    const std::string before(std::string_view(page.GetName()));
    ASSERT_TRUE(table.Dispatch(kPageProperties));
    EXPECT_EQ(shown, before);
    EXPECT_EQ(std::string_view(page.GetName()), "Front");
    EXPECT_EQ(workspace.GetDocument()->GetPageCount(), 1);
    EXPECT_TRUE(table.StateOf(kNewPage)->enabled);
    EXPECT_TRUE(table.StateOf(kPageProperties)->enabled);
}

}  // namespace
