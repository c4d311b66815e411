/*
 * Checks the order, limits and persistence of a recent-file list. Texts and ListOf translate
 * between a list and a vector of strings, both newest first, so expectations read in the order of
 * a menu. Add puts a path at the front, while assigning one list to another reverses it; a menu's
 * list therefore runs newest first and the preferences' list newest last. The tests that save or
 * load create a PreferenceTestHome before they open a store.
 */
#include "foundation/preferences/recent_file_list.h"

#include "foundation/preferences/preference_store.h"

#include "preference_test_home.h"

#include <gtest/gtest.h>

using marlo::test::PreferenceTestHome;
using marlo::test::WriteFileBytes;

namespace {

// Walks GetCount() and not GetVisibleCount(), so entries past the visible maximum take part in the
// comparisons too.
std::vector<std::string> Texts(const CZM_RecentFileList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        texts.push_back(list.GetAt(i)->GetText());
    }
    return texts;
}

// Add puts each path in front, so the vector is walked from its end: for {a, b} it adds b, then a,
// and the list reads a, b.
CZM_RecentFileList ListOf(const std::vector<std::string>& newestFirst)
{
    CZM_RecentFileList list;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        list.Add(CZM_FilePath(*it));
    }
    return list;
}

}  // namespace

TEST(RecentFileListTest, AddMovesAVisibleDuplicateToTheFront)
{
    CZM_RecentFileList list = ListOf({"/p/a", "/p/b", "/p/c", "/p/d"});
    // /p/c leaves index 2 for the front; /p/a and /p/b each move down one place and /p/d keeps its
    // own.
    list.Add(CZM_FilePath("/p/c"));
    EXPECT_EQ(Texts(list), (std::vector<std::string> {"/p/c", "/p/a", "/p/b", "/p/d"}));
    // Letter case names another file here.
    list.Add(CZM_FilePath("/p/A"));
    EXPECT_EQ(list.GetCount(), 5U);
    EXPECT_EQ(list.GetAt(0)->GetText(), "/p/A");

    // Entries beyond the visible count are neither searched nor dropped.
    list.SetMaxCount(2);
    // The list is now A, c, a, b, d with only A and c visible. The search for /p/d ends before
    // index 4, so the path is added as new and stands both first and last among six entries.
    list.Add(CZM_FilePath("/p/d"));
    EXPECT_EQ(Texts(list), (std::vector<std::string> {"/p/d", "/p/A", "/p/c", "/p/a", "/p/b", "/p/d"}));
    EXPECT_EQ(list.GetVisibleCount(), 2U);
}

TEST(RecentFileListTest, CopyingReversesAndCopyingBackRestores)
{
    const CZM_RecentFileList menu = ListOf({"/p/a", "/p/b", "/p/c"});
    CZM_RecentFileList prefs;
    prefs = menu;
    EXPECT_EQ(Texts(prefs), (std::vector<std::string> {"/p/c", "/p/b", "/p/a"}));
    CZM_RecentFileList back;
    back.SetMaxCount(3);
    back = prefs;
    // Two reversals cancel out: a, b, c becomes c, b, a and then a, b, c again.
    EXPECT_EQ(Texts(back), Texts(menu));
}

TEST(RecentFileListTest, SurvivesARestartNewestFirstAndKeepsAMissingFile)
{
    PreferenceTestHome home;
    std::vector<std::string> files;
    for (const char* name : {"a.drelm4", "b.drelm4", "c.drelm4", "gone.drelm4"}) {
        files.push_back((home / name).native());
    }
    // A long path with non-ASCII names comes back whole.
    const auto deep = home / std::string(200, 'f') / (std::string(100, 'x') + "-é.drelm4");
    // The folder name takes 200 bytes and the file name 110, each under the 255 that common file
    // systems allow, while the whole path passes 300.
    std::filesystem::create_directories(deep.parent_path());
    files.push_back(deep.native());
    // So does a name that is no UTF-8 (Latin-1 bytes), in the middle of the list.
    files.push_back((home / "caf\xe9 sign.drelm4").native());
    // Indices from here on: 0 to 2 are a, b and c, 3 is gone, 4 the long path and 5 the Latin-1
    // name.
    for (const auto& file : files) {
        ASSERT_TRUE(WriteFileBytes(file, "project"));
    }

    // The preferences' list holds the newest last, as the menu's list copied over gives it.
    const CZM_RecentFileList menu = ListOf({files[4], files[0], files[5], files[3], files[1], files[2]});
    CZM_RecentFileList prefs;
    prefs = menu;
    {
        // The inner scope destroys this store before the next one opens, which stands in for the
        // restart.
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        prefs.SavePrefs(store, "recent_projects");
        CZM_String newest;
        // Numbering starts from the back of the list: prefs ends with files[4], its newest entry,
        // and that one is saved under number 1.
        EXPECT_TRUE(store.GetString("recent_projects_1", newest));
        EXPECT_EQ(newest.str(), files[4]);
    }
    // A project on a disk that is not plugged in at the start keeps its place.
    std::filesystem::remove(files[3]);

    CZM_RecentFileList loaded;
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        loaded.LoadPrefs(store, "recent_projects");
    }
    CZM_RecentFileList reopenedMenu;
    // The loaded list has its newest entry last, as prefs had, so it takes one more reversing copy
    // to get the menu's order.
    reopenedMenu = loaded;
    EXPECT_EQ(Texts(reopenedMenu),
              (std::vector<std::string> {files[4], files[0], files[5], files[3], files[1], files[2]}));
    // Remove reports whether it found the path, so the second call for the same file returns
    // false.
    EXPECT_TRUE(reopenedMenu.Remove(CZM_FilePath(std::string_view(files[3]))));
    EXPECT_FALSE(reopenedMenu.Remove(CZM_FilePath(std::string_view(files[3]))));
    EXPECT_EQ(Texts(reopenedMenu),
              (std::vector<std::string> {files[4], files[0], files[5], files[1], files[2]}));
}

TEST(RecentFileListTest, SavingAShorterListLeavesNoStaleEntries)
{
    PreferenceTestHome home;
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(WriteFileBytes(home / name, "x"));
    }
    CZM_RecentFileList list = ListOf({(home / "a").native(), (home / "b").native(), (home / "c").native()});
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        list.SavePrefs(store, "recent_projects");
    }
    // Lowering the maximum drops no entry from the list, but the next save writes one number and
    // has to clear 2 and 3, which the first save left in the store.
    list.SetMaxCount(1);
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        list.SavePrefs(store, "recent_projects");
    }
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    EXPECT_TRUE(store.HasValue("recent_projects_1"));
    EXPECT_FALSE(store.HasValue("recent_projects_2"));
    EXPECT_FALSE(store.HasValue("recent_projects_3"));

    // A count of 0 shows and loads nothing and keeps no numbered key.
    list.SetMaxCount(0);
    list.SavePrefs(store, "recent_projects");
    EXPECT_FALSE(store.HasValue("recent_projects_1"));
    CZM_RecentFileList loaded;
    loaded.LoadPrefs(store, "recent_projects");
    // The maximum is saved along with the entries, so the fresh list takes over the 0 in place of
    // its own default.
    EXPECT_EQ(loaded.GetMaxCount(), 0U);
    EXPECT_EQ(loaded.GetCount(), 0U);
}

TEST(RecentFileListTest, LoadStopsAtTheFirstMissingNumber)
{
    PreferenceTestHome home;
    ASSERT_TRUE(WriteFileBytes(home / "a", "x"));
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    // Writes by hand the keys that LoadPrefs reads: the prefix with _max for the maximum and with
    // numbers from 1 for the entries. Number 2 is left out to make the gap.
    store.SetInt("recent_projects_max", 10);
    store.SetString("recent_projects_1", (home / "a").native());
    store.SetString("recent_projects_3", (home / "a").native());
    CZM_RecentFileList list;
    list.LoadPrefs(store, "recent_projects");
    EXPECT_EQ(list.GetCount(), 1U);
    EXPECT_EQ(list.GetMaxCount(), 10U);
}
