/*
 * Drives the dialog that adds, links and renames library folders, with real folders on disk behind
 * it. Run blocks until the dialog closes, so each test first registers a script with
 * WhenModalOpens and then calls Run. The script clicks and types through the driver and copies
 * what it sees into local variables, which are checked after Run returns. The manager supplies the
 * tree, the edits object works on that manager, and the dialog gets the edits with the folder to
 * work on.
 */
#include "library/views/add_folder_dialog.h"

#include "foundation/files/app_folders.h"
#include "library/entries/folder_entries.h"
#include "library/managers/designs_manager.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The driver finds controls by these codes, so they have to equal the ones the dialog gives its
// name field, link switch, browse button and path text.
constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kLink = FourCharCode("cLnk");
constexpr std::uint32_t kBrowse = FourCharCode("bLnk");
constexpr std::uint32_t kLinkPath = FourCharCode("sLnk");

class AddFolderDialog : public ::testing::Test {
protected:
    AddFolderDialog()
    {
        folders_.FillFromUserFolder(CZM_FilePath(temp_ / "user"));
        (void)folders_.CreateFolders();
        services_.folders = &folders_;
        manager_ = std::make_unique<CZM_TalvoMyLibraryManager_MyLibrary>(services_);
        // The edits object refers to the manager, so it is built after it. Declared later as a
        // member, it is also destroyed first.
        edits_ = std::make_unique<CZM_TalvoLibraryEdits>(*manager_);
        EXPECT_TRUE(manager_->Open());
    }

    CZM_TalvoFileEntry& MyDesigns() { return *manager_->GetMyLibraryFolder(); }

    /// The texts of every alert the script met, in order.
    static std::function<void(CZM_DialogDriver&)> Collect(std::vector<std::string>& alerts)
    {
        // alerts is captured by reference and must outlive the dialog's Run. The texts of an
        // alert's labels are joined without a separator, so tests search for a phrase. Clicking Ok
        // closes the alert and lets the click that raised it return.
        return [&alerts](CZM_DialogDriver& alert) {
            std::string text;
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alerts.push_back(text);
            alert.Click(CommonCommand::Ok);
        };
    }

    marlo::test::TempDir temp_;
    CZM_AppFolders folders_;
    CZM_LibraryServices services_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_MyLibrary> manager_;
    std::unique_ptr<CZM_TalvoLibraryEdits> edits_;
};

TEST_F(AddFolderDialog, MakesTheFolderOnlyForAPlainNameAndExplainsWhy)
{
    CZM_TalvoMyLibraryAddFolderDialog dialog(*edits_, MyDesigns(), false);
    std::vector<std::string> alerts;
    // Starts as true, so the later check for false also proves that the script ran.
    bool browseEnabled = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        browseEnabled = d.IsEnabled(kBrowse);
        // Registered before the click, because the alert opens while Click is still running. Each
        // expected alert needs its own registration, so this is repeated for the second bad name.
        CZM_DialogDriver::WhenModalOpens(Collect(alerts));
        d.Click(CommonCommand::Ok);  // no name
        d.Type(kName, "../Outside");
        CZM_DialogDriver::WhenModalOpens(Collect(alerts));
        d.Click(CommonCommand::Ok);
        d.Type(kName, "Cards");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_FALSE(browseEnabled);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].find("enter a name"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[1].find("could not be made"), std::string::npos) << alerts[1];
    // "../Outside" would climb out of My Designs, so the folder is looked for one level up, where
    // it would have landed.
    EXPECT_FALSE(fs::exists(temp_ / "user" / "Outside"));
    ASSERT_NE(dialog.GetResultEntry(), nullptr);
    EXPECT_TRUE(MyDesigns().Lists(dialog.GetResultEntry()));
    EXPECT_TRUE(fs::is_directory(MyDesigns().GetPath() / "Cards"));
}

// The chosen folder lies outside the user's folders. Linking it leaves the folder in place and
// puts a symbolic link with the same name into My Designs.
TEST_F(AddFolderDialog, LinksAChosenFolderUnderItsName)
{
    fs::create_directories(temp_ / "Shared Designs");
    CZM_TalvoMyLibraryAddFolderDialog dialog(*edits_, MyDesigns(), false);
    // Stands in for the folder picker: it fills in the path and returns true for a choice made, so
    // no second window has to be driven.
    dialog.SetFolderChooser([this](fs::path& chosen) {
        chosen = temp_ / "Shared Designs";
        return true;
    });
    std::string name;
    std::string shown;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Link mode comes first, because the browse button is disabled when the dialog opens to
        // add a folder. Choosing a folder then fills in the name as well as the path.
        d.Click(kLink);
        d.Click(kBrowse);
        name = d.Text(kName);
        shown = d.Text(kLinkPath);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(name, "Shared Designs");
    EXPECT_EQ(shown, (temp_ / "Shared Designs").native());
    EXPECT_TRUE(dialog.MadeLink());
    EXPECT_TRUE(fs::is_symlink(MyDesigns().GetPath() / "Shared Designs"));
    ASSERT_NE(dialog.GetResultEntry(), nullptr);
    EXPECT_EQ(dialog.GetResultEntry()->GetFolderType(), CZM_FolderType::Shortcut);
}

TEST_F(AddFolderDialog, RenamesAFolderItShowsByName)
{
    CZM_TalvoFileEntry* cards = edits_->AddFolder(MyDesigns(), "Cards").entry;
    ASSERT_NE(cards, nullptr);
    // With true as the last argument the dialog renames the folder it is given, where false adds a
    // new one inside it.
    CZM_TalvoMyLibraryAddFolderDialog dialog(*edits_, *cards, true);
    std::string shown;
    bool linkEnabled = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        shown = d.Text(kName);
        linkEnabled = d.IsEnabled(kLink);
        d.Type(kName, "Greeting Cards");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(shown, "Cards");
    EXPECT_FALSE(linkEnabled);
    EXPECT_TRUE(fs::is_directory(MyDesigns().GetPath() / "Greeting Cards"));
    // The rename changes the existing entry, so the cards pointer taken before the dialog stays
    // valid and shows the new title.
    EXPECT_EQ(cards->GetTitle(), "Greeting Cards");
}

// A typed name left with Cancel, Escape or the close box makes no folder, and a rename left so keeps
// the old name.
TEST_F(AddFolderDialog, CancelEscapeAndTheCloseBoxMakeAndRenameNothing)
{
    CZM_TalvoFileEntry* cards = edits_->AddFolder(MyDesigns(), "Cards").entry;
    ASSERT_NE(cards, nullptr);
    // Three ways to leave, each tried for adding and for renaming, which makes six rounds. They
    // share one tree, so a round that changed something would also disturb the ones after it.
    const std::function<void(CZM_DialogDriver&)> leave[] = {
        [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); },
        [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); },
        [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); },
    };
    for (const bool rename : {false, true}) {
        for (const auto& close : leave) {
            // Both branches are references to entries, so the dialog works on the real one and not
            // on a copy.
            CZM_TalvoMyLibraryAddFolderDialog dialog(*edits_, rename ? *cards : MyDesigns(), rename);
            CZM_DialogDriver::WhenModalOpens([&close](CZM_DialogDriver& d) {
                d.Type(kName, "Labels");
                close(d);
            });
            // Checked as anything but Ok, so the three ways of leaving need not give the same
            // result.
            EXPECT_NE(dialog.Run(nullptr), DialogResult::Ok);
            EXPECT_EQ(dialog.GetResultEntry(), nullptr);
            EXPECT_FALSE(fs::exists(MyDesigns().GetPath() / "Labels"));
            EXPECT_EQ(cards->GetTitle(), "Cards");
        }
    }
}

}  // namespace
