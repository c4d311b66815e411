/*
 * Runs the operations that change the disk (create, delete, move, rename, copy, alias and trash)
 * on real files in a TempDir, and uses a SmallDisk where a full or separate disk is needed. Each
 * test builds a small tree, calls one operation and then checks the tree itself, not just the
 * returned result. Failures matter as much as successes: most refusals are followed by a look at
 * the untouched files or at GetLastFileError, which has to be read right after the failing call.
 */
#include "foundation/files/file_create_options.h"
#include "foundation/files/file_path.h"

#include "foundation/files/small_disk.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using marlo::test::ReadFileBytes;
using marlo::test::ScopedVariable;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Gives sorted paths relative to the folder, so whole trees can be compared. The iterator does not
// enter linked folders by default; a link shows up as a single entry.
std::vector<std::string> Contents(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).native());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the entry itself, not a link's target, and answers 0 when there is none.
mode_t ModeOf(const fs::path& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(FileSystemOperationsTest, CreatesFilesOnlyWhereAllowed)
{
    TempDir dir;
    fs::create_directory(dir / "folder");
    // Even with replace allowed, a folder is never turned into a file.
    EXPECT_FALSE(CZM_FilePath(dir / "folder").CreateFile(nullptr, true));

    ASSERT_TRUE(WriteFileBytes(dir / "old.txt", "keep"));
    CZM_FilePath old(dir / "old.txt");
    EXPECT_FALSE(old.CreateFile(nullptr, false));
    EXPECT_EQ(GetLastFileError(), EEXIST);
    EXPECT_EQ(ReadFileBytes(dir / "old.txt"), "keep");
    // Replacing empties the existing file; the refused attempt above left its bytes alone.
    ASSERT_TRUE(old.CreateFile(nullptr, true));
    EXPECT_EQ(ReadFileBytes(dir / "old.txt"), "");

    CZM_FileCreateOptions options;
    EXPECT_EQ(options.fileType, 0x3F3F3F3FU);
    options.makeInvisible = true;
    options.lock = true;
    CZM_FilePath hidden(dir / "hidden.dat");
    ASSERT_TRUE(hidden.CreateFile(&options, false));
    // Locking takes the write permission from owner, group and others alike.
    EXPECT_EQ(ModeOf(dir / "hidden.dat") & 0222, 0U);
    CZM_FilePath second(dir / "second.dat");
    // Each hidden file adds its own line to .hidden, so a second one must not overwrite the first.
    ASSERT_TRUE(second.CreateFile(&options, false));
    // A locked file is read-only: it is never replaced, and its listing stays as it was.
    EXPECT_FALSE(CZM_FilePath(dir / "hidden.dat").CreateFile(&options, true));
    EXPECT_EQ(GetLastFileError(), EACCES);
    EXPECT_EQ(ReadFileBytes(dir / ".hidden"), "hidden.dat\nsecond.dat\n");
}

TEST(FileSystemOperationsTest, CreatesPrivateFoldersInsideExistingParents)
{
    TempDir dir;
    // Only the last folder of a path is made. With "missing" absent the call fails and leaves
    // nothing behind.
    CZM_FilePath nested(dir / "missing" / "child");
    EXPECT_FALSE(nested.CreateFolder());
    EXPECT_EQ(GetLastFileError(), ENOENT);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    CZM_FilePath folder(dir / "Designs");
    ASSERT_TRUE(folder.CreateFolder());
    // On success the path gains a trailing slash. An existing folder also counts as success, while
    // a file of that name does not.
    EXPECT_EQ(folder.GetText(), (dir / "Designs").native() + "/");
    EXPECT_EQ(ModeOf(dir / "Designs"), 0700U);
    EXPECT_TRUE(folder.CreateFolder());

    ASSERT_TRUE(WriteFileBytes(dir / "file", "x"));
    EXPECT_FALSE(CZM_FilePath(dir / "file").CreateFolder());
}

TEST(FileSystemOperationsTest, DeletesSingleItems)
{
    TempDir dir;
    // Delete treats a missing item as done, whereas DeleteFile reports it as a failure.
    EXPECT_TRUE(CZM_FilePath(dir / "missing").Delete());
    EXPECT_FALSE(CZM_FilePath(dir / "missing").DeleteFile(true));

    fs::create_directories(dir / "full" / "inner");
    ASSERT_TRUE(WriteFileBytes(dir / "full" / "inner" / "a", "x"));
    // A folder with contents goes only through DeleteFile(true); the other two forms leave it
    // whole.
    EXPECT_FALSE(CZM_FilePath(dir / "full").Delete());
    EXPECT_FALSE(CZM_FilePath(dir / "full").DeleteFile(false));
    EXPECT_TRUE(fs::exists(dir / "full" / "inner" / "a"));
    EXPECT_TRUE(CZM_FilePath(dir / "full/").DeleteFile(true));
    EXPECT_FALSE(fs::exists(dir / "full"));
}

TEST(FileSystemOperationsTest, TreeDeletionNeverFollowsALink)
{
    TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside / "deep");
    ASSERT_TRUE(WriteFileBytes(outside / "precious.svg", "design"));
    ASSERT_TRUE(WriteFileBytes(outside / "deep" / "more.svg", "design"));

    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub" / "subsub");
    ASSERT_TRUE(WriteFileBytes(tree / "a.png", "x"));
    ASSERT_TRUE(WriteFileBytes(tree / "sub" / "b.png", "x"));
    ASSERT_TRUE(WriteFileBytes(tree / "sub" / "subsub" / "c.png", "x"));
    fs::create_directory_symlink(outside, tree / "library-link");
    fs::create_directory_symlink(outside, tree / "sub" / "nested-link");
    // Entries cannot normally be removed from a folder without write permission, so the full
    // deletion below has to cope with that on its way down.
    fs::permissions(tree / "sub" / "subsub", fs::perms::owner_read | fs::perms::owner_exec);

    // With false only the files and links directly in the tree go: a.png and library-link vanish,
    // sub and all below it stay.
    ASSERT_TRUE(CZM_FilePath(tree).DeleteFolderTree(false));
    EXPECT_EQ(
        Contents(tree),
        (std::vector<std::string> {"sub", "sub/b.png", "sub/nested-link", "sub/subsub", "sub/subsub/c.png"}));

    // With true everything below goes, links included, but the tree folder itself remains. The
    // linked folder outside must keep its files.
    ASSERT_TRUE(CZM_FilePath(tree).DeleteFolderTree(true));
    EXPECT_TRUE(Contents(tree).empty());
    EXPECT_EQ(Contents(outside), (std::vector<std::string> {"deep", "deep/more.svg", "precious.svg"}));

    // A link to a folder is no folder to empty, and neither is a file.
    fs::create_directory_symlink(outside, dir / "link");
    EXPECT_FALSE(CZM_FilePath(dir / "link").DeleteFolderTree(true));
    EXPECT_EQ(DeleteContainer(dir / "link"), ENOTDIR);
    // Deleting the link removes just the link, even with true; the contents of its target are
    // checked below.
    EXPECT_TRUE(CZM_FilePath(dir / "link").DeleteFile(true));
    EXPECT_FALSE(CZM_FilePath(outside / "precious.svg").DeleteFolderTree(true));
    EXPECT_EQ(Contents(outside), (std::vector<std::string> {"deep", "deep/more.svg", "precious.svg"}));
}

TEST(FileSystemOperationsTest, MovesIntoFoldersAndToNamedPaths)
{
    TempDir dir;
    fs::create_directory(dir / "into");
    ASSERT_TRUE(WriteFileBytes(dir / "into" / "a.txt", "old"));
    ASSERT_TRUE(WriteFileBytes(dir / "a.txt", "new"));

    CZM_FilePath item(dir / "a.txt");
    EXPECT_FALSE(item.MoveTo(CZM_FilePath(dir / "into"), false));
    EXPECT_EQ(ReadFileBytes(dir / "into" / "a.txt"), "old");
    // Moving to an existing folder keeps the item's name, and the path object then follows the
    // item to its new place.
    ASSERT_TRUE(item.MoveTo(CZM_FilePath(dir / "into"), true));
    EXPECT_EQ(item.GetText(), (dir / "into" / "a.txt").native());
    EXPECT_EQ(ReadFileBytes(dir / "into" / "a.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "a.txt"));

    // A destination that is no folder is the path the item takes, name and all.
    ASSERT_TRUE(item.MoveTo(CZM_FilePath(dir / "renamed.txt"), false));
    EXPECT_EQ(ReadFileBytes(dir / "renamed.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "into" / "a.txt"));

    // Moving onto itself changes nothing, with or without replace.
    EXPECT_TRUE(item.MoveTo(CZM_FilePath(dir / "renamed.txt"), true));
    EXPECT_EQ(ReadFileBytes(dir / "renamed.txt"), "new");

    // A folder in the way of a folder is replaced whole, and only with replace.
    fs::create_directories(dir / "src" / "x");
    fs::create_directories(dir / "dst" / "src" / "y");
    CZM_FilePath folder(dir / "src");
    EXPECT_FALSE(folder.MoveTo(CZM_FilePath(dir / "dst/"), false));
    EXPECT_TRUE(fs::exists(dir / "dst" / "src" / "y"));
    // Replacing does not merge: the old src held y, the new one holds x, and only x is left
    // afterwards.
    ASSERT_TRUE(folder.MoveTo(CZM_FilePath(dir / "dst/"), true));
    EXPECT_EQ(folder.GetText(), (dir / "dst" / "src").native() + "/");
    EXPECT_EQ(Contents(dir / "dst"), (std::vector<std::string> {"src", "src/x"}));
}

TEST(FileSystemOperationsTest, RenameReplacesASibling)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.svg", "a"));
    ASSERT_TRUE(WriteFileBytes(dir / "b.svg", "b"));
    CZM_FilePath item(dir / "a.svg");
    // Takes a bare name in the same folder and replaces an existing file there without asking.
    // Renaming to the current name succeeds and changes nothing.
    ASSERT_TRUE(item.Rename("b.svg"));
    EXPECT_EQ(item.GetText(), (dir / "b.svg").native());
    EXPECT_EQ(ReadFileBytes(dir / "b.svg"), "a");
    EXPECT_FALSE(fs::exists(dir / "a.svg"));
    EXPECT_TRUE(item.Rename("b.svg"));
    EXPECT_EQ(ReadFileBytes(dir / "b.svg"), "a");
    // Empty text, ".." and anything with a slash are not names of a sibling, so they are refused.
    for (const char* bad : {"", "..", "x/y"}) {
        EXPECT_FALSE(item.Rename(bad)) << bad;
    }
    EXPECT_FALSE(CZM_FilePath(dir / "missing").Rename("c.svg"));
}

TEST(FileSystemOperationsTest, CopiesTreesWithLinksAsLinks)
{
    TempDir dir;
    fs::create_directories(dir / "set" / "sub");
    ASSERT_TRUE(WriteFileBytes(dir / "set" / "a.svg", "a"));
    ASSERT_TRUE(WriteFileBytes(dir / "set" / "sub" / "b.svg", std::string(700000, 'b')));
    fs::permissions(dir / "set" / "a.svg", fs::perms(0640));
    fs::create_symlink("sub/b.svg", dir / "set" / "link.svg");
    fs::create_directory(dir / "out");

    CZM_FilePath result;
    // An empty name keeps the source's own, so the copy lies at out/set. The result is a folder
    // and ends in a slash.
    ASSERT_TRUE(CZM_FilePath(dir / "set").CopyTo(CZM_FilePath(dir / "out"), "", false, &result));
    EXPECT_EQ(result.GetText(), (dir / "out" / "set").native() + "/");
    EXPECT_EQ(Contents(dir / "out" / "set"), Contents(dir / "set"));
    EXPECT_EQ(ReadFileBytes(dir / "out" / "set" / "sub" / "b.svg").size(), 700000U);
    EXPECT_EQ(ModeOf(dir / "out" / "set" / "a.svg"), 0640U);
    // The link's text is copied as written. Being relative, it leads to the b.svg inside the copy,
    // not back to the source.
    EXPECT_EQ(fs::read_symlink(dir / "out" / "set" / "link.svg"), "sub/b.svg");

    ASSERT_TRUE(CZM_FilePath(dir / "set" / "a.svg").CopyTo(CZM_FilePath(dir / "out"), "renamed.svg", false));
    EXPECT_EQ(ReadFileBytes(dir / "out" / "renamed.svg"), "a");
    EXPECT_FALSE(CZM_FilePath(dir / "set" / "a.svg").CopyTo(CZM_FilePath(dir / "out"), "renamed.svg", false));
    EXPECT_EQ(GetLastFileError(), EEXIST);
    // The destination must be a folder; naming the file itself gives ENOTDIR.
    EXPECT_FALSE(CZM_FilePath(dir / "set" / "a.svg").CopyTo(CZM_FilePath(dir / "set" / "a.svg"), "", false));
    EXPECT_EQ(GetLastFileError(), ENOTDIR);
}

TEST(FileSystemOperationsTest, RefusesToCopyAFolderIntoItselfOrOntoItself)
{
    TempDir dir;
    fs::create_directories(dir / "set" / "sub");
    ASSERT_TRUE(WriteFileBytes(dir / "set" / "a.svg", "a"));
    const auto before = Contents(dir / "set");
    // Copying a folder into its own subfolder would keep meeting its own output, so it is refused
    // before anything is written.
    EXPECT_EQ(CopyObject(dir / "set", dir / "set" / "sub", "", false, nullptr), EINVAL);
    EXPECT_EQ(CopyObject(dir / "set", dir / "set", "", false, nullptr), EINVAL);
    // Here the item to be replaced is the source itself; going ahead could destroy the only copy,
    // even though replace is allowed.
    EXPECT_EQ(CopyObject(dir / "set" / "a.svg", dir / "set", "", true, nullptr), EINVAL);
    EXPECT_EQ(Contents(dir / "set"), before);
    EXPECT_EQ(ReadFileBytes(dir / "set" / "a.svg"), "a");
}

TEST(FileSystemOperationsTest, CopyWithReplaceKeepsTheOldItemUntilTheCopyIsWhole)
{
    TempDir dir;
    fs::create_directories(dir / "new" / "sub");
    ASSERT_TRUE(WriteFileBytes(dir / "new" / "sub" / "n.svg", "new"));
    fs::create_directories(dir / "out" / "new");
    ASSERT_TRUE(WriteFileBytes(dir / "out" / "new" / "old.svg", "old"));

    // The old folder is replaced whole: old.svg is gone instead of lying beside the new contents.
    ASSERT_TRUE(CZM_FilePath(dir / "new").CopyTo(CZM_FilePath(dir / "out"), "", true));
    EXPECT_EQ(Contents(dir / "out"), (std::vector<std::string> {"new", "new/sub", "new/sub/n.svg"}));

    SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    fs::create_directory(disk / "set");
    ASSERT_TRUE(WriteFileBytes(disk / "set" / "old.svg", "old"));
    // A file of 200000 bytes cannot fit on a disk of 65536, so the copy fails partway. The folder
    // "set" already there must survive, with no partial copy next to it.
    ASSERT_TRUE(WriteFileBytes(dir / "set", std::string(200000, 'x')));
    EXPECT_FALSE(CZM_FilePath(dir / "set").CopyTo(CZM_FilePath(disk.path()), "", true));
    EXPECT_EQ(GetLastFileError(), ENOSPC);
    EXPECT_EQ(Contents(disk.path()), (std::vector<std::string> {"set", "set/old.svg"}));
}

TEST(FileSystemOperationsTest, AliasesAreSymbolicLinks)
{
    TempDir dir;
    fs::create_directory(dir / "designs");
    CZM_FilePath designs(dir / "designs");
    ASSERT_TRUE(designs.MakeAlias(CZM_FilePath(dir / "shortcut")));
    EXPECT_TRUE(CZM_FilePath(dir / "shortcut").IsAliasFile());
    EXPECT_FALSE(designs.IsAliasFile());
    // An existing name is not replaced by a new alias.
    EXPECT_FALSE(designs.MakeAlias(CZM_FilePath(dir / "shortcut")));

    ASSERT_TRUE(CZM_FilePath(dir / "shortcut").MakeAlias(CZM_FilePath(dir / "chain")));
    CZM_FilePath resolved;
    // Resolving goes through both links to the real folder, and the result ends in a slash because
    // it is one. A path that is no alias fails, and so does a chain whose final target has been
    // removed.
    ASSERT_TRUE(CZM_FilePath(dir / "chain").ResolveAlias(resolved));
    EXPECT_EQ(resolved.GetText(), fs::canonical(dir / "designs").native() + "/");
    EXPECT_FALSE(designs.ResolveAlias(resolved));
    fs::remove(dir / "designs");
    EXPECT_FALSE(CZM_FilePath(dir / "chain").ResolveAlias(resolved));
}

TEST(FileSystemOperationsTest, MovesItemsToTheTrash)
{
    TempDir dir;
    ScopedVariable home("HOME", dir.path());
    ScopedVariable data("XDG_DATA_HOME", dir / "data");
    ASSERT_TRUE(WriteFileBytes(dir / "old \"design\".svg", "x"));
    CZM_FilePath item(dir / "old \"design\".svg");
    ASSERT_TRUE(item.MoveToTrash());
    EXPECT_FALSE(fs::exists(dir / "old \"design\".svg"));
    ASSERT_TRUE(WriteFileBytes(dir / "old \"design\".svg", "y"));
    // The item still holds its original path after the first move, so the same object can be used
    // again. The name is taken in the trash by now, and the second file is stored with ".2" added.
    ASSERT_TRUE(item.MoveToTrash());
    const fs::path trash = dir / "data" / "Trash";
    EXPECT_EQ(ReadFileBytes(trash / "files" / "old \"design\".svg"), "x");
    EXPECT_EQ(ReadFileBytes(trash / "files" / "old \"design\".svg.2"), "y");
    const std::string info = ReadFileBytes(trash / "info" / "old \"design\".svg.trashinfo");
    // Searching backwards from position 0 tests only the beginning, which leaves the changing date
    // out of the comparison. The path is stored percent-encoded: a space becomes %20 and a
    // quotation mark %22, while slashes stay.
    EXPECT_EQ(
        info.rfind("[Trash Info]\nPath=" + dir.path().native() + "/old%20%22design%22.svg\nDeletionDate=", 0),
        0U)
        << info;
    EXPECT_FALSE(CZM_FilePath(dir / "missing").MoveToTrash());

    // An item on another disk goes to that disk's own trash.
    SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    fs::create_directory(disk / "designs");
    ASSERT_TRUE(WriteFileBytes(disk / "designs" / "star.svg", "s"));
    CZM_FilePath onDisk(disk / "designs" / "star.svg");
    ASSERT_TRUE(onDisk.MoveToTrash());
    // This trash lies at the top of the disk, not in the item's folder "designs", and carries the
    // user's id in its name.
    const fs::path diskTrash = disk / (".Trash-" + std::to_string(getuid()));
    EXPECT_EQ(ReadFileBytes(diskTrash / "files" / "star.svg"), "s");
    EXPECT_TRUE(fs::exists(diskTrash / "info" / "star.svg.trashinfo"));
}
