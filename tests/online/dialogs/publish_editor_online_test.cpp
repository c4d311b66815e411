// The publish editor with a design-store account: its runs start from its buttons.
#include "../publish_fixture.h"
#include "fake_store.h"
#include "foundation/preferences/preference_test_home.h"
#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "online/dialogs/publish_editor.h"
#include "online/dialogs/publish_runner.h"
#include "online/publish/publish_item.h"
#include "string_ids/publish_runs.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

using marlo::test::AlertMessage;
using marlo::test::WhenWindowOpens;

namespace {

// Hands back the item it was given, with a title, a category and the price 99 filled in. A null
// item, as after a failed add, is recorded as a test failure and passed through instead of being
// dereferenced.
CZM_TalvoPublishItem* Ready(CZM_TalvoPublishItem* item, const char* title)
{
    EXPECT_NE(item, nullptr);
    if (item != nullptr) {
        item->SetTitle(CZM_String(title));
        item->SetCategory(CZM_String("Flowers"));
        item->SetPrice(99);
    }
    return item;
}

/// Signs in as "ana" once the sign-in window opens, then reads the alert that ends the run.
void SignInAndReadOutcome(std::string& outcome)
{
    // Both scripts run later from timers, so `outcome` must outlive the windows. The wait for the
    // alert is set up inside the sign-in script, before its OK, so that it is already polling when
    // the run ends.
    WhenWindowOpens("IDD_PUBLISH_LOGIN", [&outcome](CZM_DialogDriver& login) {
        WhenWindowOpens("alert", [&outcome](CZM_DialogDriver& alert) {
            outcome = AlertMessage(alert);
            alert.Click(CommonCommand::Ok);
        });
        login.Type(FourCharCode("eNam"), "ana");
        login.Type(FourCharCode("ePas"), "right");
        login.Click(CommonCommand::Ok);
    });
}

// The scripts given to WhenWindowOpens run from timers on this thread, so waiting has to keep
// handling events instead of sleeping. It gives up after 30 s, the sum of the two 15 s waits in
// SignInAndReadOutcome.
bool SpinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 30'000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met during the last round of events still counts.
    return condition();
}

/// The main window's stand-in, counting how often the design library window was told to reload.
struct LibraryWatchingWorkspace : CZM_FakeWorkspace {
    void RefreshLibraryViews() override { ++libraryReloads; }
    int libraryReloads = 0;
};

TEST(PublishEditorOnline, ShowsTheStoreCommandsAndTestsThroughTheRun)
{
    // Locals are destroyed in reverse order, so the editor goes before the workspace and the
    // account it was given, and the account before the preferences.
    marlo::test::PreferenceTestHome home;
    marlo::test::FakeStore store;
    CZM_Preferences preferences;
    CZM_TalvoOnlineAccount account(preferences, store.Address());
    LibraryWatchingWorkspace workspace;
    CZM_TalvoPublishDialog editor(workspace);
    editor.SetOnlineAccount(&account);
    ASSERT_TRUE(editor.Present());
    CZM_DialogDriver driver(editor);
    for (const std::uint32_t signature :
         {FourCharCode("bUpl"), FourCharCode("bUps"), FourCharCode("bExp"), FourCharCode("sLog")})
        EXPECT_TRUE(driver.Find(signature)->isVisible()) << FourCharText(signature);
    EXPECT_EQ(driver.Text(FourCharCode("sHel")), "[Not logged in]");

    CZM_TalvoPublishItem* item = editor.GetSet().AddObject(marlo::test::Square(96.0, "rose"));
    ASSERT_NE(item, nullptr);
    item->SetTitle(CZM_String("Rose"));
    item->SetCategory(CZM_String("Flowers"));
    item->SetPrice(99);
    // The item went straight into the set, past the editor's buttons, so the window is brought up
    // to date by hand.
    editor.RefreshAll();
    // The test run has ended when Click returns, so its status is read at once; the uploads of the
    // next test have to be waited for.
    ASSERT_TRUE(driver.Click(FourCharCode("bTst")));
    EXPECT_EQ(editor.GetRunner()->GetLastRun().status, CZM_PublishRunStatus::Done);
    EXPECT_TRUE(
        std::filesystem::exists(CZM_TalvoPublishRunner::TestFolder().GetFsPath() / "test_Rose.talvo"));
    // A test run stays on this machine: the store has not even heard a sign-in.
    EXPECT_TRUE(store.Requests().empty());
    // The library window shows the test designs.
    EXPECT_EQ(workspace.libraryReloads, 1);

    // A collection goes up as a whole, so uploading selected rows is switched off for it.
    ASSERT_TRUE(driver.Choose(FourCharCode("mOut"), CZM_TalvoPublishDialog::kCollectionEntry));
    EXPECT_FALSE(driver.IsEnabled(FourCharCode("bUps")));
}

TEST(PublishEditorOnline, UploadAndExportButtonsRunTheirRuns)
{
    marlo::test::PreferenceTestHome home;
    marlo::test::FakeStore store;
    marlo::test::TempDir folder;
    CZM_Preferences preferences;
    CZM_TalvoOnlineAccount account(preferences, store.Address());
    CZM_FakeWorkspace workspace;
    CZM_TalvoPublishDialog editor(workspace);
    editor.SetOnlineAccount(&account);
    ASSERT_TRUE(editor.Present());
    CZM_DialogDriver driver(editor);
    Ready(editor.GetSet().AddObject(marlo::test::Square(96.0, "rose")), "Rose");
    // A font goes up beside the drawn designs.
    Ready(editor.GetSet().AddFile(marlo::test::CopyFontFile(folder / "Sans.ttf")), "Sans");
    editor.RefreshAll();

    std::string outcome;
    // The scripts are set before the click, because the windows they answer open as a result of
    // it.
    SignInAndReadOutcome(outcome);
    ASSERT_TRUE(driver.Click(FourCharCode("bUpl")));
    ASSERT_TRUE(SpinUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, CZM_String(strings::PublishUploadDone).str());
    // Both designs travel in one request: one upload is counted while the upload list holds two
    // items.
    ASSERT_EQ(store.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 1);
    EXPECT_EQ(editor.GetRunner()->GetUploadList().GetCount(), 2);

    // Upload Selected sends the selected row only; the account is signed in by now.
    auto* tree = qobject_cast<QTreeWidget*>(editor.GetList().GetWidget());
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(1));
    // Without this the text of the first run would end the next wait at once.
    outcome.clear();
    WhenWindowOpens("alert", [&outcome](CZM_DialogDriver& alert) {
        outcome = AlertMessage(alert);
        alert.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(driver.Click(FourCharCode("bUps")));
    ASSERT_TRUE(SpinUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, CZM_String(strings::PublishUploadDone).str());
    // The store counts over the whole test: one upload from each of the two buttons.
    EXPECT_EQ(store.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 2);
    ASSERT_EQ(editor.GetRunner()->GetUploadList().GetCount(), 1);
    EXPECT_EQ(editor.GetRunner()->GetUploadList().GetItems().at(0)->GetTitle().str(), "Sans");

    // Export writes the designs into the folder the user chooses.
    marlo::test::TempDir chosen;
    struct Chooser : CZM_PublishFileChooser {
        std::vector<CZM_FilePath> ChooseDesignFiles(QWidget*) override { return {}; }
        CZM_FilePath ChooseReplacementFile(QWidget*) override { return {}; }
        CZM_FilePath ChooseSetFileToOpen(QWidget*) override { return {}; }
        CZM_FilePath ChooseSetFileToSave(QWidget*, const std::string&) override { return {}; }
        CZM_FilePath ChooseTestFolder(QWidget*) override { return folder; }
        std::vector<CZM_FilePath> ChooseHelpFiles(QWidget*) override { return {}; }
        std::vector<CZM_FilePath> ChooseExtraFiles(QWidget*) override { return {}; }
        CZM_FilePath ChoosePreviewPicture(QWidget*) override { return {}; }
        CZM_FilePath folder;
    } chooser;
    chooser.folder = CZM_FilePath(chosen.path());
    editor.SetFileChooser(&chooser);
    ASSERT_TRUE(driver.Click(FourCharCode("bExp")));
    EXPECT_EQ(editor.GetRunner()->GetLastRun().status, CZM_PublishRunStatus::Done);
    // The file is named after the item's title and its extension follows the source: a drawing
    // becomes .talvo, a font .talvofont.
    EXPECT_TRUE(std::filesystem::exists(chosen / "Rose.talvo"));
    EXPECT_TRUE(std::filesystem::exists(chosen / "Sans.talvofont"));
    EXPECT_EQ(store.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 2) << "an export stays offline";
}

}  // namespace
