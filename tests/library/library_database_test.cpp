/*
 * Checks the library's index, its recent-downloads table and its content-folder placeholders, with
 * SQLite files in the fixture's folders behind them. A test plants or reads rows with plain SQL on
 * the database file, lets the manager or table do its work, and compares the text the SQL gives
 * back. The fixture's database set is already open when a test starts, and that is why the first
 * test can treat its own Open as the second one.
 */
#include "library/entries/design_entries.h"
#include "library/managers/designs_manager.h"
#include "library_fixture.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using LibraryDatabase = marlo::test::LibraryTest;

TEST_F(LibraryDatabase, OpensOnceAndCollectsIdsByType)
{
    CZM_TalvoLibraryDatabase& designs = databases_->Designs();
    // Read before Open runs again, since only the earlier pointer can show whether the connection
    // was replaced.
    sqlite3* handle = designs.Handle();
    ASSERT_TRUE(designs.Open());
    EXPECT_EQ(designs.Handle(), handle) << "a second open keeps the connection";

    // Five rows, of which two are wanted: 11 is a talvo and 12 a talvopat. The ids 0 and NULL
    // count as no id although their type matches, and 13 has an id but is an svg, which neither
    // type bit asks for.
    Sql(Data("Designs.dat"),
        "INSERT INTO files (fname, path, flags, file_id, title, category, keywords, type) VALUES "
        "('a.talvo','/x',0,11,'A','','','talvo');"
        "INSERT INTO files (fname, path, flags, file_id, title, category, keywords, type) VALUES "
        "('b.talvopat','/x',0,12,'B','','','talvopat');"
        "INSERT INTO files (fname, path, flags, file_id, title, category, keywords, type) VALUES "
        "('c.talvo','/x',0,0,'C','','','talvo');"
        "INSERT INTO files (fname, path, flags, file_id, title, category, keywords, type) VALUES "
        "('d.talvo','/x',0,NULL,'D','','','talvo');"
        "INSERT INTO files (fname, path, flags, file_id, title, category, keywords, type) VALUES "
        "('e.svg','/x',0,13,'E','','','svg');");
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(designs.CollectFileIds(ids, kIndexTypeDesigns | kIndexTypePatterns));
    EXPECT_EQ(ids, (std::vector<std::int32_t> {11, 12}));
    EXPECT_FALSE(designs.CollectFileIds(ids, 0)) << "no type selects nothing";
}

TEST_F(LibraryDatabase, UpdatingOnePartOfABundleLeavesTheOthers)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    // The three designs share one file, so an update that looked for the file alone would write to
    // all three rows.
    WriteBundle(designs / "set.talvo", {"One", "Two", "Three"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    // The bundle is listed as a folder whose files are the designs in it: folder 0 is set.talvo
    // and file 1 its second design.
    CZM_TalvoFileEntry* two = manager.GetMyLibraryFolder()->GetFolders().at(0)->GetFiles().at(1);
    two->SetTitle("Deux");
    two->SetCategory("Shapes");
    ASSERT_TRUE(manager.UpdateEntry(two));
    // Ordering by rowid also shows that the row was changed in place: deleted and inserted again,
    // Deux would come last.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title, category, flags FROM files ORDER BY rowid;"),
              "One||1\nDeux|Shapes|1\nThree||1\n");
    ASSERT_TRUE(manager.RemoveEntry(two));
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title FROM files ORDER BY rowid;"), "One\nThree\n");
    EXPECT_FALSE(databases_->Designs().Update(nullptr));
}

// Another running copy writing the index (a folder of designs going in as one transaction) holds
// its lock for a while: a tag written meanwhile waits for it instead of being lost.
TEST_F(LibraryDatabase, AWriteWaitsForAnotherCopysTransaction)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteBundle(designs / "set.talvo", {"One"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    CZM_TalvoFileEntry* one = manager.GetMyLibraryFolder()->GetFolders().at(0)->GetFiles().at(0);

    // SQLite locks belong to a connection, so a second one in this process blocks the manager just
    // as another process would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Data("Designs.dat").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the insert stays uncommitted until the
    // thread below commits it.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO files (fname, path, flags, file_id, title, "
                           "category, keywords, type) VALUES ('o.talvo','/o',0,5,'O','','','talvo');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Holds the commit back until the update is about to start; otherwise the 200 ms could run out
    // first and nothing would have to wait.
    std::atomic<bool> writing {false};
    std::thread otherCopy([&] {
        while (!writing) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    one->SetKeywords({"flower"});
    writing = true;
    // The result is kept and checked after the join, because leaving the test with the thread
    // still joinable would end the program.
    const bool updated = manager.UpdateEntry(one);
    otherCopy.join();
    sqlite3_close(other);
    EXPECT_TRUE(updated);
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title, keywords FROM files ORDER BY rowid;"),
              "One|flower\nO|\n");
}

TEST_F(LibraryDatabase, RecentDownloadsKeepOnlyTodaysRows)
{
    const fs::path file = User(CZM_AppFolders::Folder::Favorites) / "Library.down";
    {
        // The first Open makes the file and its table; the scope closes it before rows are
        // planted.
        CZM_TalvoRecentDownloadsTable table("Library", User(CZM_AppFolders::Folder::Favorites),
                                            databases_->GetContentFolders());
        ASSERT_TRUE(table.Open());
    }
    // The first row gives its date as the last column. The second leaves it out and so gets the
    // column's default, which has to count as today for the row to stay.
    Sql(file,
        "INSERT INTO recent_downloads VALUES ('old.talvo','/x',0,'Old','talvo','2001-01-01');"
        "INSERT INTO recent_downloads (fname,path,flags,title,type) VALUES "
        "('new.talvo','/x',0,'New','talvo');");
    CZM_TalvoRecentDownloadsTable table("Library", User(CZM_AppFolders::Folder::Favorites),
                                        databases_->GetContentFolders());
    // Only construction and Open run between planting the rows and reading them, so this is where
    // the old row is dropped.
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(Sql(file, "SELECT title FROM recent_downloads;"), "New\n");
}

TEST_F(LibraryDatabase, APlaceholderStandsForTheContentFolderAndNothingElse)
{
    const CZM_LibraryContentFolders& content = databases_->GetContentFolders();
    EXPECT_EQ(content.Resolve("<lib>"), NormalLibraryPath(Content("Library")));
    EXPECT_EQ(content.Resolve("<pat>"), NormalLibraryPath(Content("Patterns")));
    EXPECT_EQ(content.Resolve("<LIB>"), fs::path("<LIB>")) << "placeholders are exact";
    // Joining an empty name leaves a trailing slash on the path, which must not keep it from
    // matching the folder.
    EXPECT_EQ(content.Store(Content("Mats") / ""), "<mat>");
    // Paths compare exactly: a folder differing only in case is another folder here.
    EXPECT_EQ(content.Store(Content("library")), NormalLibraryPath(Content("library")).native());
}

TEST_F(LibraryDatabase, SetsAreRegisteredOncePerKey)
{
    EXPECT_EQ(CZM_TalvoLibraryDatabaseSet::Find(0), databases_);
    // Key 0 is held by the fixture's set, so a second Create for it gives null and leaves the
    // first in place.
    EXPECT_EQ(CZM_TalvoLibraryDatabaseSet::Create(0, folders_), nullptr);
    EXPECT_EQ(CZM_TalvoLibraryDatabaseSet::Find(3), nullptr);
}

}  // namespace
