// The account command: with no design store set up it says so and opens nothing.
#include "app/workspace/commands/account_commands.h"

#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "online/account_protocol.h"
#include "string_ids/online_account.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include <QMessageBox>
#include <gtest/gtest.h>

TEST(AccountCommands, WithoutAStoreTheCommandSaysSo)
{
    // The store address comes from the machine's settings, not from this test, so where one is set
    // the no-store answer cannot be reached and the test skips instead of failing.
    if (!TalvoStoreAddress().empty()) {
        GTEST_SKIP() << "this machine's settings name a design store";
    }
    CZM_FakeWorkspace workspace;
    CZM_CommandTable table;
    CZM_Preferences preferences;
    ASSERT_TRUE(
        RegisterAccountCommands(table, workspace, std::make_shared<CZM_TalvoOnlineAccount>(preferences)));
    std::string message;
    std::string window;
    // Set before Dispatch because a modal box holds the command until it is closed: its text has
    // to be read, and Ok pressed, from inside this callback.
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        window = d.Window()->objectName().toStdString();
        if (auto* box = qobject_cast<QMessageBox*>(d.Window())) {
            message = box->informativeText().toStdString();
        }
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(table.Dispatch(FourCharCode("mLgI")));
    // A dialog that is no QMessageBox leaves the message empty; its object name in the output then
    // tells which one opened.
    EXPECT_EQ(message, CZM_String(strings::AccountErrorNoStore).str()) << window;
}
