// Publishing runs from the editor's commands to the alert that ends them, against a store on the
// loopback interface: the progress window, the sign-in it needs, the replace pass, the outcome.
#include "online/dialogs/publish_runner.h"

#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"
#include "string_ids/publish_runs.h"
#include "ui/base/four_char_code.h"

#include "../publish_fixture.h"
#include "fake_store.h"
#include "foundation/preferences/preference_test_home.h"

#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>

using marlo::test::AlertMessage;
using marlo::test::FakeStore;
using marlo::test::WhenWindowOpens;

namespace {

// Drives the publish runner from its public commands and checks what reaches the store, the disk
// and the host. An upload that needs a sign-in returns from UploadAll while still pending, so
// those tests register their window callbacks first and then spin the event loop until a callback
// has recorded the outcome. Test publish, export and the refusal of an invalid set are finished
// when the call returns and need no spinning. The fixture's set, preferences and store last for
// one test, so runs within a test see what earlier ones left there.
std::string Text(StringId id)
{
    return CZM_String(id).str();
}

/// Spins the event loop until the condition holds, at most 30 s unless told otherwise.
bool SpinUntil(const std::function<bool()>& condition, int limitMs = 30'000)
{
    // The condition is tested before the first pass, so one that already holds returns at once.
    // The limit is checked between passes only, so a modal window opened during a pass can hold
    // the loop beyond it.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so a condition that came true during the last pass still counts, even if
    // the time ran out with it.
    return condition();
}

// ASSERT_NE returns from the function it stands in, so this helper has to be void. A failure
// leaves the helper only: the test is marked as failed but carries on.
void AddDesign(CZM_TalvoPublishSet& set, const char* title)
{
    CZM_TalvoPublishItem* item = set.AddObject(marlo::test::Square(96.0, title));
    ASSERT_NE(item, nullptr);
    item->SetTitle(CZM_String(title));
    item->SetCategory(CZM_String("Flowers"));
    item->SetPrice(99);
}

/// An editor with no window: it counts the greetings, keeps the folder a test publish shows and
/// answers the export chooser with `exportFolder` (none: cancelled).
struct RunHost final : CZM_PublishRunHost {
    QWidget* GetRunWindow() const override { return nullptr; }
    bool CommitPanesForRun() override { return true; }
    const CZM_TalvoPublishSelection* GetSelectedItems() const override { return nullptr; }
    void ShowEditorWindow(bool) override { }
    void OnGreetingChanged() override { ++greetings; }
    bool ChooseExportFolder(CZM_FilePath& folder) override
    {
        // A cancelled choice returns false and leaves the caller's folder as it was.
        if (!exportFolder) {
            return false;
        }
        folder = *exportFolder;
        return true;
    }
    CZM_TalvoWorkspaceUI* GetSignInWorkspace() const override { return nullptr; }
    void ShowLibraryFolder(const CZM_FilePath& folder) override { shownFolder = folder; }

    int greetings = 0;
    CZM_FilePath shownFolder;
    std::optional<CZM_FilePath> exportFolder;
};

bool HasZip(const std::filesystem::path& folder)
{
    // With the error code, a folder that does not exist yields an empty range instead of an
    // exception, so a missing folder and one without an archive both give false. The extension is
    // compared with its case: "a.zip" counts, "a.ZIP" does not.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".zip") {
            return true;
        }
    }
    return false;
}

class PublishRunnerTest : public ::testing::Test {
protected:
    // Declared first so that it is in place before the preferences are built and is removed after
    // them.
    marlo::test::PreferenceTestHome home_;
    FakeStore store_;
    CZM_Preferences preferences_;
    CZM_TalvoPublishSet set_;
};

TEST_F(PublishRunnerTest, AnUploadSignsInAsksToReplaceTakenTitlesAndSendsOneArchive)
{
    AddDesign(set_, "Rose");
    AddDesign(set_, "Tulip");
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    RunHost host;
    CZM_TalvoPublishRunner runner(set_, account, host);
    // The number picks out a design by its place counted from zero: Rose is 0 and Tulip is 1, so
    // the replace window is expected to list Tulip alone.
    store_.titleCheckAnswer = "result=20\nduplicates=1\n";

    std::vector<std::string> listed;
    std::string outcome;
    WhenWindowOpens("IDD_PUBLISH_LOGIN", [&](CZM_DialogDriver& d) {
        WhenWindowOpens("IDD_PUBLISH_REPLACE", [&](CZM_DialogDriver& replace) {
            for (QCheckBox* box : replace.Window()->findChildren<QCheckBox*>()) {
                // Records the title together with its tick, so the test also notices if a taken
                // title no longer starts out ticked.
                listed.push_back(box->text().toStdString() + (box->isChecked() ? " [x]" : " [ ]"));
            }
            WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
                outcome = AlertMessage(alert);
                alert.Click(CommonCommand::Ok);
            });
            replace.Click(FourCharCode("bRep"));
        });
        d.Type(FourCharCode("eNam"), "ana");
        d.Type(FourCharCode("ePas"), "right");
        d.Click(CommonCommand::Ok);
    });
    // Returns before anyone has signed in, which is why the status and the pending flag are
    // checked straight away. The callbacks above do their work during the spin that follows.
    runner.UploadAll();
    EXPECT_EQ(runner.GetLastRun().status, CZM_PublishRunStatus::SignInNeeded);
    EXPECT_TRUE(runner.IsUploadPending());
    // The outcome is written by the last callback in the chain, so once it is filled the sign-in,
    // the replace window and the upload are all behind it.
    ASSERT_TRUE(SpinUntil([&] { return !outcome.empty(); }));

    EXPECT_EQ(host.greetings, 1);
    EXPECT_FALSE(runner.IsUploadPending());
    EXPECT_EQ(listed, (std::vector<std::string> {"Tulip [x]"}));
    EXPECT_EQ(outcome, Text(strings::PublishUploadDone));
    EXPECT_EQ(store_.Count(CZM_TalvoOnlineAccountSession::kUploadCheckPath), 1)
        << "the replace pass skips it";
    const auto requests = store_.Requests();
    // An ASSERT, because back() on the next line needs at least one request. Since the upload ends
    // the run, the last request is the one to inspect.
    ASSERT_EQ(store_.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 1);
    const std::string& upload = requests.back();
    // A multipart field has its value after a blank line, so this text matches a field named
    // replace that starts with 1.
    EXPECT_NE(upload.find("name=\"replace\"\r\n\r\n1"), std::string::npos);
    // The inner search finds the first archive name and the outer one starts a character later, so
    // it can only hit a second.
    EXPECT_EQ(upload.find(".zip\"", upload.find(".zip\"") + 1), std::string::npos) << "one archive";
    EXPECT_FALSE(HasZip(GetPublishWorkFolder().GetFsPath())) << "the archive goes once answered";
    // The set was given no artist here; the run fills in the name used to sign in.
    EXPECT_EQ(set_.GetArtist().str(), "ana");
}

// The replace window left with Cancel or its close box sends nothing more: no archive goes to the
// store and the titles it listed stay in the set.
TEST_F(PublishRunnerTest, CancelAndTheCloseBoxOfTheReplaceWindowSendNothing)
{
    const std::function<void(CZM_DialogDriver&)> leave[] = {
        [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); },
        [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); },
    };
    AddDesign(set_, "Rose");
    AddDesign(set_, "Tulip");
    // Kept outside the loop because the account is new on each pass while the preferences, and the
    // token in them, stay.
    bool signedIn = false;
    for (const auto& close : leave) {
        store_.titleCheckAnswer = "result=20\nduplicates=1\n";
        CZM_TalvoOnlineAccount account(preferences_, store_.Address());
        RunHost host;
        CZM_TalvoPublishRunner runner(set_, account, host);
        if (!signedIn) {  // later runs sign in again with the kept token
            WhenWindowOpens("IDD_PUBLISH_LOGIN", [](CZM_DialogDriver& d) {
                d.Type(FourCharCode("eNam"), "ana");
                d.Type(FourCharCode("ePas"), "right");
                d.Click(CommonCommand::Ok);
            });
            signedIn = true;
        }
        bool asked = false;
        WhenWindowOpens("IDD_PUBLISH_REPLACE", [&](CZM_DialogDriver& replace) {
            asked = true;
            close(replace);
        });
        runner.UploadAll();
        // Both parts are needed: asked is set before the window is closed, so by itself it would
        // end the wait while the run is still pending.
        ASSERT_TRUE(SpinUntil([&] { return asked && !runner.IsUploadPending(); }));
        (void)SpinUntil([] { return false; }, 1500);  // room for a wrong upload to start
        EXPECT_EQ(store_.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The store counts over both passes: one title check for each way of leaving the window, and
    // no second check after either.
    EXPECT_EQ(store_.Count(CZM_TalvoOnlineAccountSession::kUploadCheckPath), 2);
}

TEST_F(PublishRunnerTest, TheStoresRefusalIsShownWithItsReason)
{
    AddDesign(set_, "Rose");
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    RunHost host;
    CZM_TalvoPublishRunner runner(set_, account, host);
    std::string title;
    std::string message;
    WhenWindowOpens("IDD_PUBLISH_LOGIN", [&](CZM_DialogDriver& d) {
        WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
            // The alert's text() holds its heading and AlertMessage gives the reason below it. The
            // cast is not checked at run time and relies on the alert being a QMessageBox.
            title = static_cast<QMessageBox*>(alert.Window())->text().toStdString();
            message = AlertMessage(alert);
            alert.Click(CommonCommand::Ok);
        });
        d.Type(FourCharCode("eNam"), "ana");
        d.Type(FourCharCode("ePas"), "right");
        d.Click(CommonCommand::Ok);
    });
    // Code 38 must appear in the heading as "Upload Error: 38" with its reason as the message. The
    // refusal comes at the title check, so the upload path is never requested.
    store_.titleCheckAnswer = "result=38\n";
    runner.UploadAll();
    ASSERT_TRUE(SpinUntil([&] { return !message.empty(); }));
    EXPECT_EQ(title, "Upload Error: 38");
    EXPECT_EQ(message, "Collection Title belongs to a deleted file");
    EXPECT_EQ(store_.Count(CZM_TalvoOnlineAccountSession::kUploadPath), 0);
}

TEST_F(PublishRunnerTest, AnInvalidSetSendsNothingAndSaysWhy)
{
    CZM_TalvoPublishItem* item = set_.AddObject(marlo::test::Square(96.0, "x"));
    ASSERT_NE(item, nullptr);
    // Replaces whatever title the new item had with an empty one, which is the single fault this
    // set is meant to be refused for.
    item->SetTitle(CZM_String());
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    RunHost host;
    CZM_TalvoPublishRunner runner(set_, account, host);
    std::string title;
    std::string message;
    WhenWindowOpens("alert", [&](CZM_DialogDriver& alert) {
        title = static_cast<QMessageBox*>(alert.Window())->text().toStdString();
        message = AlertMessage(alert);
        alert.Click(CommonCommand::Ok);
    });
    // The alert is raised and answered inside this call, so the results can be read without
    // spinning. No sign-in callback is registered, since the set is checked before the store is
    // needed.
    runner.UploadAll();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(message, Text(strings::PublishNoTitle));
    EXPECT_TRUE(store_.Requests().empty());
}

TEST_F(PublishRunnerTest, TestPublishWritesTheDesignsIntoACleanTestFolder)
{
    AddDesign(set_, "Rose");
    AddDesign(set_, "Tulip");
    const CZM_FilePath folder = CZM_TalvoPublishRunner::TestFolder();
    std::filesystem::create_directories(folder.GetFsPath());
    // The two files mark the limits of the clean-up: an old archive goes even with its extension
    // in capitals, while a text file of the user's stays.
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder.GetFsPath() / "old.ZIP", "PK"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder.GetFsPath() / "notes.txt", "mine"));
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    RunHost host;
    CZM_TalvoPublishRunner runner(set_, account, host);
    runner.TestPublish();
    EXPECT_EQ(runner.GetLastRun().status, CZM_PublishRunStatus::Done);
    EXPECT_EQ(host.shownFolder.GetFsPath(), folder.GetFsPath());
    // The file name is built from the title: "Rose" becomes test_Rose.talvo. An export writes the
    // same design as Rose.talvo, without the prefix.
    EXPECT_TRUE(std::filesystem::exists(folder.GetFsPath() / "test_Rose.talvo"));
    EXPECT_TRUE(std::filesystem::exists(folder.GetFsPath() / "test_Tulip.talvo"));
    EXPECT_FALSE(std::filesystem::exists(folder.GetFsPath() / "old.ZIP"));
    EXPECT_TRUE(std::filesystem::exists(folder.GetFsPath() / "notes.txt"));
    EXPECT_TRUE(store_.Requests().empty()) << "a test publish stays offline";
}

}  // namespace

namespace {

TEST_F(PublishRunnerTest, ExportWritesIntoTheChosenFolderAndACancelledChoiceWritesNothing)
{
    AddDesign(set_, "Rose");
    CZM_TalvoOnlineAccount account(preferences_, store_.Address());
    marlo::test::TempDir chosen;
    RunHost host;
    CZM_TalvoPublishRunner runner(set_, account, host);
    // The host has no export folder yet, so the chooser reports a cancelled choice and the run
    // must end without writing.
    runner.Export();
    EXPECT_TRUE(std::filesystem::is_empty(chosen.path()));

    host.exportFolder = CZM_FilePath(chosen.path());
    runner.Export();
    EXPECT_EQ(runner.GetLastRun().status, CZM_PublishRunStatus::Done);
    EXPECT_TRUE(std::filesystem::exists(chosen / "Rose.talvo"));
    // An export involves no sign-in, so the artist becomes the runner's fixed publisher name,
    // where an upload puts the account's name.
    EXPECT_EQ(set_.GetArtist().str(), CZM_TalvoPublishRunner::kExportPublisherName);
}

}  // namespace
