/*
 * Drives the dialogs that save, rename and delete named workspaces, against a preferences object
 * holding two of them. A script works each dialog while its Run blocks, and registers the answer
 * to a message box just before the click that raises it. The saving dialog fills in a record that
 * the test then adds to the preferences, while renaming and deleting act on the stored layouts
 * themselves.
 */
#include "app/dialogs/talvo_manage_workspace_dialog.h"
#include "app/dialogs/talvo_rename_workspace_dialog.h"
#include "app/dialogs/talvo_save_workspace_dialog.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kList = FourCharCode("lvWn");
constexpr std::uint32_t kRename = FourCharCode("bWrn");
constexpr std::uint32_t kDelete = FourCharCode("bWdl");

/// Answers the next message box with its first button or with Cancel, and keeps its text.
void AnswerNextBox(bool accept, std::string* text = nullptr)
{
    // Captured by value, since this function returns before the box opens. The string behind text
    // must live until the box has been answered.
    CZM_DialogDriver::WhenModalOpens([accept, text](CZM_DialogDriver& d) {
        // A null text means that the caller does not want the words; the click follows either way.
        if (auto* box = qobject_cast<QMessageBox*>(d.Window()); box != nullptr && text != nullptr) {
            *text = box->informativeText().toStdString();
        }
        d.Click(accept ? CommonCommand::Ok : CommonCommand::Cancel);
    });
}

class WorkspaceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order counts: Drawing gets index 0 and Cutting index 1, which the tests use to reach
        // them.
        for (const char* name : {"Drawing", "Cutting"}) {
            auto layout = std::make_unique<CZM_WorkspaceLayout>();
            layout->name = CZM_String(name);
            ASSERT_TRUE(preferences.AddWorkspaceLayout(std::move(layout)));
        }
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // A null layout marks the end of the list, so no count is needed and an empty list gives
        // an empty vector.
        for (std::ptrdiff_t i = 0; const CZM_WorkspaceLayout* layout = preferences.GetWorkspaceLayout(i);
             ++i) {
            names.emplace_back(std::string_view(layout->name));
        }
        return names;
    }

    CZM_FakeWorkspace window;
    // An object of the test's own, so nothing saved or deleted here reaches the shared
    // preferences.
    CZM_Preferences preferences;
};

TEST_F(WorkspaceDialogsTest, SavingUnderATakenNameAsksAndThenReplacesThatWorkspace)
{
    CZM_WorkspaceLayout record;
    std::string emptyAlert;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Empties the field whatever the dialog has put into it.
        qobject_cast<QLineEdit*>(d.Find(kName))->clear();
        AnswerNextBox(true, &emptyAlert);
        d.Click(CommonCommand::Ok);  // empty: an alert, the dialog stays
        d.Type(kName, "Cutting");
        // Each answer serves one box, so the second try at the same name needs a new one below.
        AnswerNextBox(false);
        d.Click(CommonCommand::Ok);  // taken, and the user says no: stays
        AnswerNextBox(true);
        d.Click(CommonCommand::Ok);  // taken, and the user agrees
    });
    CZM_TalvoSaveWorkspaceDialog dialog(window, preferences, record);
    ASSERT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_FALSE(emptyAlert.empty());
    EXPECT_EQ(std::string_view(record.name), "Cutting");
    EXPECT_TRUE(record.savedByUser);
    record.matWidth = 2400;
    // Adding under a taken name replaces the layout in its place: the list still has two names in
    // the same order, and the width of 2400 shows that the new contents are in.
    ASSERT_TRUE(preferences.AddWorkspaceLayout(std::make_unique<CZM_WorkspaceLayout>(record)));
    EXPECT_EQ(Names(), (std::vector<std::string> {"Drawing", "Cutting"}));
    EXPECT_EQ(preferences.FindWorkspaceLayout("Cutting")->matWidth, 2400);
}

TEST_F(WorkspaceDialogsTest, RenamingToAnyTakenNameItsOwnIncludedIsRefused)
{
    // A reference to the stored layout, so the checks at the end see a rename made in place.
    CZM_WorkspaceLayout& drawing = *preferences.GetWorkspaceLayout(0);
    int alerts = 0;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Its own name counts as taken too, so both tries raise an alert and leave the dialog open
        // for the next one; hence two alerts before "Weeding" passes.
        for (const char* taken : {"Drawing", "Cutting"}) {
            d.Type(kName, taken);
            CZM_DialogDriver::WhenModalOpens([&alerts](CZM_DialogDriver& box) {
                ++alerts;
                box.PressKey(Qt::Key_Return);
            });
            d.Click(CommonCommand::Ok);
        }
        d.Type(kName, "Weeding");
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoRenameWorkspaceDialog dialog(preferences, drawing);
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Weeding", "Cutting"}));
    EXPECT_TRUE(drawing.savedByUser);
}

TEST_F(WorkspaceDialogsTest, DeletingTheLastWorkspacesLeavesAnEmptyListWithTheButtonsOff)
{
    // Longer than the list shows, and of one-byte letters, so the length of the shown text can be
    // compared with a limit in bytes.
    const std::string longName(300, 'x');
    preferences.GetWorkspaceLayout(1)->name = CZM_String(longName);
    std::vector<std::string> shown;
    bool renameOnAtStart = true;
    bool renameOnAfter = true;
    std::string question;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* tree = qobject_cast<QTreeWidget*>(d.Find(kList));
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            shown.push_back(tree->topLevelItem(row)->text(0).toStdString());
        }
        renameOnAtStart = d.IsEnabled(kRename);
        // The rows move up after a deletion, so row 0 is taken both times: first Drawing, then the
        // long name. The row is made current first because the buttons are off without one.
        for (int remaining = 2; remaining > 0; --remaining) {
            tree->setCurrentItem(tree->topLevelItem(0));
            AnswerNextBox(true, &question);
            d.Click(kDelete);
        }
        renameOnAfter = d.IsEnabled(kRename) || d.IsEnabled(kDelete);
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoManageWorkspaceDialog dialog(window, preferences);
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].size(), CZM_TalvoManageWorkspaceDialog::kShownNameBytes);
    EXPECT_FALSE(renameOnAtStart);
    // question holds the text of the last box, the one for the long name, and that must give the
    // name in full although the list cuts it.
    EXPECT_NE(question.find(longName), std::string::npos);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(renameOnAfter);
}

}  // namespace
