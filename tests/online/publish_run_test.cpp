/*
 * Covers emptying an output folder and a publishing run whose packing fails. The run is a set of
 * plain fields with pointers to the set, progress and account it uses while working, so these must
 * outlive its worker thread. A local server plays the store and records the requests, which shows
 * afterwards whether an upload was tried.
 */
#include "online/publish_run.h"

#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_set.h"

#include "foundation/preferences/preference_test_home.h"
#include "publish_fixture.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using marlo::test::WriteFileBytes;

TEST(CleanOutputFolder, RemovesOnlyPublishingsFilesAndNeverFollowsALink)
{
    marlo::test::TempDir outside;
    ASSERT_TRUE(WriteFileBytes(outside / "precious.zip", "keep"));
    marlo::test::TempDir root;
    const auto folder = root / "out";
    std::filesystem::create_directories(folder / "collection");
    // Mixed case and a subfolder: the extensions are matched without regard to case, one level
    // down as well.
    for (const char* name : {"a.talvo", "b.TALVOZ", "c.Zip", "collection/d.talvo"}) {
        ASSERT_TRUE(WriteFileBytes(folder / name, "x"));
    }
    ASSERT_TRUE(WriteFileBytes(folder / "notes.txt", "mine"));
    std::filesystem::create_directory_symlink(outside.path(), folder / "linked");
    // Its name matches the extensions, but it is a link, so it has to stay.
    std::filesystem::create_symlink(outside / "precious.zip", folder / "alias.zip");

    CleanOutputFolder(CZM_FilePath(folder));

    EXPECT_TRUE(std::filesystem::exists(outside / "precious.zip"));
    // is_symlink looks at the link itself, where exists would follow it to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "alias.zip"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.talvo"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.TALVOZ"));
    EXPECT_FALSE(std::filesystem::exists(folder / "c.Zip"));
    EXPECT_FALSE(std::filesystem::exists(folder / "collection")) << "an emptied subfolder goes";

    // remove takes away the links, not what they point to; with these three gone nothing is left
    // to keep the folder.
    std::filesystem::remove(folder / "notes.txt");
    std::filesystem::remove(folder / "linked");
    std::filesystem::remove(folder / "alias.zip");
    CleanOutputFolder(CZM_FilePath(folder));
    EXPECT_FALSE(std::filesystem::exists(folder)) << "an emptied folder goes";
}

namespace {

std::string Ok(const std::string& body)
{
    return marlo::test::HttpReply("200 OK", body, body.size());
}

}  // namespace

TEST(PublishRun, APackingFailureStopsTheUploadAndIsReported)
{
    // Any request but sign-in also gets result=0, so an upload, if tried, wouldn't be turned down
    // by the store and the failure has to come from packing.
    marlo::test::LoopbackServer store {marlo::test::LoopbackServer::Responder([](const std::string& request) {
        return marlo::test::RequestPath(request) == CZM_TalvoOnlineAccountSession::kSignInPath
            ? Ok("result=0\ntoken=t\n")
            : Ok("result=0\n");
    })};
    marlo::test::PreferenceTestHome home;
    CZM_Preferences preferences;
    CZM_TalvoOnlineAccount account(preferences, store.Base());
    ASSERT_TRUE(account.GetSession().SignIn(
        "ana", "pw", std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::SignIn, 1)));
    // SignIn only starts the request; the loop waits at most 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !account.IsSignedIn(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(account.IsSignedIn());

    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem* item = set.AddObject(marlo::test::Square(96.0, "Rose"));
    ASSERT_NE(item, nullptr);
    item->SetTitle(CZM_String("Rose"));
    marlo::test::TempDir root;
    ASSERT_TRUE(WriteFileBytes(root / "not-a-folder", "x"));  // the run cannot write into it

    for (const unsigned mode : {PublishRunMode::Upload | PublishRunMode::Replace, PublishRunMode::Upload}) {
        CZM_TalvoPublishProgress progress;
        CZM_TalvoPublishRun run;
        run.set = &set;
        run.progress = &progress;
        run.folder = CZM_FilePath(root / "not-a-folder");
        run.account = &account;
        run.mode = mode;
        run.online = true;
        std::thread worker = run.StartWorker();
        // The worker sets status and result, so they are read after join. It also has to end
        // before progress and run go out of scope with this pass.
        worker.join();
        for (int i = 0; i < 500 && !progress.IsFinished(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(progress.IsFinished());
        EXPECT_EQ(run.status, CZM_PublishRunStatus::WriteFailed) << mode;
        EXPECT_NE(run.result, 0) << "a failure always names its reason";
    }
    // Sign-in reached the store, but no upload request did, in either mode.
    for (const std::string& request : store.Requests()) {
        EXPECT_NE(marlo::test::RequestPath(request), CZM_TalvoOnlineAccountSession::kUploadPath);
    }

    // Offline, the same failure is a failure too.
    CZM_TalvoPublishRun offline;
    offline.set = &set;
    offline.folder = CZM_FilePath(root / "not-a-folder");
    offline.mode = PublishRunMode::TestPublish;
    // Called directly, the work runs on this thread, and it has to manage without progress or
    // account.
    offline.WorkerMain();
    EXPECT_EQ(offline.status, CZM_PublishRunStatus::WriteFailed);
    EXPECT_NE(offline.result, 0);
}
