/*
 * Checks path objects, their lists and the string list, starting with pure text work on paths that
 * need not exist and ending with real files, child processes and environment settings. The later
 * tests work in a TempDir and mostly point TMPDIR, HOME or the XDG variables at it, so that folder
 * lookups land in the scratch tree. The current temporary subfolder is state of the whole process:
 * SetTempSubfolder makes and selects it, GetTempSubfolder and SetToTempFile read it, and
 * RemoveTempSubfolder deletes it, so the order of these calls matters. Tests about several running
 * copies fork, which gives each copy its own such state.
 */
#include "foundation/files/file_path.h"

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using marlo::test::ReadFileBytes;
using marlo::test::ScopedVariable;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Keeps the order of the list, so a test can check sorting as well as content. The folder part is
// dropped: equal names from two folders look the same here.
std::vector<std::string> Names(const CZM_FilePathList& list)
{
    std::vector<std::string> names;
    for (const auto& item : list) {
        names.push_back(item->GetFileName());
    }
    return names;
}

}  // namespace

TEST(FilePathTest, DerivesNamesExtensionsAndParents)
{
    struct Case {
        const char* path;
        const char* name;
        const char* stripped;
        const char* extension;
        const char* parent;
        const char* parentWithSlash;
    };
    // Only the last dot counts: "archive.tar.gz" strips to "archive.tar" and has the extension
    // "gz". A trailing slash is no part of a name, so "/a/b/folder/" is named "folder". ".profile"
    // stays whole when stripped and still reports "profile" as its extension, so stripped name
    // plus extension does not rebuild the name. The parent of "/top" is "/" in both forms, never
    // "//", and the root itself has neither name nor parent.
    const Case cases[] = {
        {"/x/report.final.pdf", "report.final.pdf", "report.final", "pdf", "/x", "/x/"},
        {"/a/b/c.png", "c.png", "c", "png", "/a/b", "/a/b/"},
        {"/a/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "/a", "/a/"},
        {"/a/b/folder/", "folder", "folder", "", "/a/b", "/a/b/"},
        {"/a/README", "README", "README", "", "/a", "/a/"},
        {"/a/.profile", ".profile", ".profile", "profile", "/a", "/a/"},
        {"/top", "top", "top", "", "/", "/"},
        {"/", "", "", "", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CZM_FilePath path(c.path);
        EXPECT_EQ(path.GetFileName(false), c.name);
        EXPECT_EQ(path.GetFileName(true), c.stripped);
        EXPECT_EQ(path.GetExtension(false), c.extension);
        // Asking for the dot gives ".png" for "c.png", but no lone dot for "README".
        EXPECT_EQ(path.GetExtension(true), *c.extension != '\0' ? std::string(".") + c.extension : "");
        EXPECT_EQ(path.GetParentPath(false), c.parent);
        EXPECT_EQ(path.GetParentPath(true), c.parentWithSlash);
    }

    // Filled beforehand to show that a failed lookup clears the output instead of leaving the old
    // text in it.
    CZM_String extension("old");
    EXPECT_FALSE(CZM_FilePath("/a/README").GetExtensionInto(extension));
    EXPECT_TRUE(extension.IsEmpty());
}

TEST(FilePathTest, BuildsChildrenSiblingsAndNewExtensions)
{
    CZM_FilePath path;
    // Exactly one slash joins folder and name, however many the folder brings along: "/pics///"
    // gives "/pics/a.png", and the root gives "/b.png".
    path.SetToChildOfText("a.png", "/pics///");
    EXPECT_EQ(path.GetText(), "/pics/a.png");
    path.SetToChild("b.png", CZM_FilePath("/"));
    EXPECT_EQ(path.GetText(), "/b.png");
    path.SetToChildOfRef("c.png", std::filesystem::directory_entry("/pics/"));
    EXPECT_EQ(path.GetText(), "/pics/c.png");

    CZM_FilePath file("/doc/project.drelm4");
    file.SetToSibling("img_1_2.png");
    EXPECT_EQ(file.GetText(), "/doc/img_1_2.png");
    // A sibling replaces whatever follows the last slash. Nothing follows it in "/doc/assets/", so
    // the new name lands inside that folder, not beside it.
    CZM_FilePath folder("/doc/assets/");
    folder.SetToSibling("img.png");
    EXPECT_EQ(folder.GetText(), "/doc/assets/img.png");
    CZM_FilePath empty;
    empty.SetToSibling("x");
    EXPECT_EQ(empty.GetText(), "x");

    CZM_FilePath image("/a/b.jpeg");
    // The new extension brings its own dot, and an empty one removes the old extension together
    // with its dot. A folder path also loses its trailing slash: "/a/set.d/" becomes "/a/set".
    image.ReplaceExtension(".png");
    EXPECT_EQ(image.GetText(), "/a/b.png");
    CZM_FilePath folderPath("/a/set.d/");
    folderPath.ReplaceExtension("");
    EXPECT_EQ(folderPath.GetText(), "/a/set");

    // A run of trailing separators of either kind shrinks to one slash, while the backslash
    // further in stays. Empty text is refused and left empty, since adding a slash would turn it
    // into the root.
    std::string text = "C:\\x\\/";
    EXPECT_TRUE(EnsureTrailingSlash(text));
    EXPECT_EQ(text, "C:\\x/");
    std::string none;
    EXPECT_FALSE(EnsureTrailingSlash(none));
    EXPECT_EQ(none, "");

    EXPECT_EQ(CZM_FilePath("/a/b.txt").GetPathString(PathStyle::Windows), "\\a\\b.txt");
}

TEST(FilePathTest, GivesRelativePathsFromABaseFile)
{
    // The base is a file, so steps are counted from its folder /a/b. "/img.png" therefore needs
    // two steps up, one out of b and one out of a.
    const CZM_FilePath base("/a/b/doc.xml");
    // "/a/bc/img.png" begins with the same characters as the base folder "/a/b" but is not inside
    // it; whole folder names have to be compared, or the result would lack its "../". The base
    // folder itself gives ".", and an empty target stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/img.png", "./img.png"},
        {"/a/b/sub/img.png", "./sub/img.png"},
        {"/a/c/img.png", "../c/img.png"},
        {"/a/bc/img.png", "../bc/img.png"},
        {"/img.png", "../../img.png"},
        {"/a/b/", "."},
        {"", ""},
    };
    for (const auto& [target, relative] : cases) {
        EXPECT_EQ(base.GetRelativePath(CZM_FilePath(target)), relative) << target;
    }
    // With no folder on either side, the two names count as neighbours.
    EXPECT_EQ(CZM_FilePath("doc.xml").GetRelativePath(CZM_FilePath("img.png")), "./img.png");
}

TEST(FilePathTest, ComparesPathsWithLetterCaseAndOneTrailingSlash)
{
    EXPECT_TRUE(CZM_FilePath("/a/b/").IsSamePath(CZM_FilePath("/a/b")));
    EXPECT_FALSE(CZM_FilePath("/A/b/").IsSamePath(CZM_FilePath("/a/B")));
    EXPECT_TRUE(CZM_FilePath("/a/B").IsDifferentPath(CZM_FilePath("/a/b")));

    CZM_FilePathList list;
    EXPECT_TRUE(AddUniqueFilePathToList(list, CZM_FilePath("/a/b.png")));
    // Duplicates are found by the same comparison as above: a trailing slash makes no new item, a
    // different letter case does. That leaves two items after three attempts.
    EXPECT_FALSE(AddUniqueFilePathToList(list, CZM_FilePath("/a/b.png/")));
    EXPECT_TRUE(AddUniqueFilePathToList(list, CZM_FilePath("/a/B.png")));
    EXPECT_EQ(list.size(), 2U);
    // An index outside the list gives null, and -1 does not count back from the end.
    EXPECT_EQ(GetFilePathListItem(list, -1), nullptr);
    EXPECT_EQ(GetFilePathListItem(list, 2), nullptr);
    EXPECT_EQ(GetFilePathListItem(list, 1)->GetText(), "/a/B.png");
}

TEST(FilePathTest, SortsListsByFileNameIgnoringCase)
{
    CZM_FilePathList list;
    // The folders run against the names on purpose of the check: sorting by full path would give
    // a.jpg, c.png, A.png, b.png, and plain byte order of the names would put A.png first.
    for (const char* path : {"/z/b.png", "/y/A.png", "/x/c.png", "/w/a.jpg"}) {
        AddFilePathToList(list, CZM_FilePath(path));
    }
    SortFilePathList(list);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"a.jpg", "A.png", "b.png", "c.png"}));
    ClearFilePathList(list);
    EXPECT_TRUE(list.empty());
}

TEST(FilePathTest, AssignmentDeepCopiesTheOptionalPartsAndKeepsTheMark)
{
    CZM_FilePath source("/a/b.png");
    source.SetKind(2);
    source.EnsureLinkedPath().SetPath("/linked.png");
    source.EnsureExtraText1() = CZM_String("one");
    source.EnsureAttributes().code = 7;
    // The second call has to return the attributes made by the first, or the code 7 set above
    // would be lost.
    source.EnsureAttributes().list.emplace().AddCopy("model");

    CZM_FilePath target("/old");
    // The mark and the second extra text exist only on the target's side. Assignment leaves the
    // mark alone, and the text survives because the source has none to put in its place.
    target.mark = 1;
    target.EnsureExtraText2() = CZM_String("kept");
    target = source;
    // Changing the source after the assignment exposes shared parts: the target must still show
    // "/linked.png" and a list of one entry.
    source.EnsureLinkedPath().SetPath("/changed");
    source.EnsureAttributes().list->AddCopy("more");

    EXPECT_EQ(target.GetText(), "/a/b.png");
    EXPECT_TRUE(target.HasKindOneOrTwo());
    EXPECT_EQ(target.mark, 1);
    ASSERT_NE(target.GetLinkedPath(), nullptr);
    EXPECT_EQ(target.GetLinkedPath()->GetText(), "/linked.png");
    EXPECT_EQ(target.GetExtraText1()->str(), "one");
    EXPECT_EQ(target.GetExtraText2()->str(), "kept");
    EXPECT_EQ(target.GetAttributes()->code, 7);
    EXPECT_EQ(target.GetAttributes()->list->GetCount(), 1U);

    target.Release();
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.GetLinkedPath(), nullptr);
}

TEST(StringListTest, FindsCopiesAndFrees)
{
    CZM_StringList list;
    list.AddCopy("Cameo");
    list.AddCopy("Portrait");
    // Matching respects letter case, and a miss gives -1. GetAt answers null for -1, so the result
    // of a failed search can be passed straight on to it.
    EXPECT_EQ(list.IndexOf("Portrait"), 1);
    EXPECT_EQ(list.IndexOf("portrait"), -1);
    EXPECT_EQ(list.IndexOf("Curio"), -1);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);

    CZM_StringList copy;
    // Copying must replace what was there; if "stale" remained, the comparison with the two-entry
    // list would fail.
    copy.AddCopy("stale");
    copy.CopyFrom(list);
    EXPECT_EQ(copy, list);
    // Emptying the source first shows that the copy holds its own strings.
    list.FreeAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(copy.GetAt(0)->str(), "Cameo");
}

TEST(FilePathTest, ReadsWholeFilesAndListsFolders)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "empty", ""));
    // An empty file is a successful read of no bytes, while a missing one gives no value at all.
    // Callers must test has_value() to tell them apart.
    const auto empty = CZM_FilePath(dir / "empty").ReadWholeFile();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(CZM_FilePath(dir / "missing").ReadWholeFile().has_value());
    // The mode "wb" gives null although the file is there.
    EXPECT_EQ(CZM_FilePath(dir / "empty").OpenFile("wb"), nullptr);

    const auto folder = dir / "many";
    std::filesystem::create_directory(folder);
    std::set<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "f" + std::to_string(i);
        ASSERT_TRUE(WriteFileBytes(folder / name, "x"));
        expected.insert(name);
    }
    std::filesystem::create_directory(folder / "sub");
    expected.insert("sub");

    CZM_FilePathList list;
    ASSERT_TRUE(CZM_FilePath(folder).ListFolder(list));
    const std::vector<std::string> names = Names(list);
    // Listing order is left open, so sets are compared. A set also hides repeated entries; the
    // count of 301 below, 300 files and one folder, would show them.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    const auto sub
        = std::find_if(list.begin(), list.end(), [](auto& p) { return p->GetFileName() == "sub"; });
    // Listed folders carry a trailing slash in their text, though GetFileName still answers plain
    // "sub".
    EXPECT_EQ((*sub)->GetText().back(), '/');

    std::filesystem::create_directory_symlink(folder, dir / "link");
    // A link to a folder is followed when it is the path being listed.
    CZM_FilePathList throughLink;
    ASSERT_TRUE(CZM_FilePath(dir / "link").ListFolder(throughLink));
    EXPECT_EQ(throughLink.size(), 301U);

    CZM_FilePathList none;
    // A plain file and a missing path both make the listing fail, and the list stays empty.
    EXPECT_FALSE(CZM_FilePath(dir / "empty").ListFolder(none));
    EXPECT_FALSE(CZM_FilePath(dir / "missing").ListFolder(none));
    EXPECT_TRUE(none.empty());
}

TEST(FilePathTest, MissingItemsAreNeitherFoldersNorPresent)
{
    TempDir dir;
    EXPECT_TRUE(CZM_FilePath(dir.path()).IsFolder());
    EXPECT_FALSE(CZM_FilePath(dir / "missing").IsFolder());
    EXPECT_FALSE(CZM_FilePath(dir / "missing").Exists());
    EXPECT_FALSE(CZM_FilePath().Exists());
    // The link's target was never made, yet the link itself counts as present.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_TRUE(CZM_FilePath(dir / "dangling").Exists());

    // A NUL byte would cut the text short at a folder that exists.
    const CZM_FilePath cut(dir.path().native() + std::string("\0gone", 5));
    EXPECT_TRUE(CZM_FilePath(dir.path()).ExistsSafe());
    EXPECT_FALSE(cut.ExistsSafe());
    EXPECT_FALSE(CZM_FilePath().ExistsSafe());
    CZM_FilePath parent;
    // The NUL sits in the folder part here, so the parent is refused. In the next check a.png does
    // not exist either, but only its folder has to.
    EXPECT_FALSE(CZM_FilePath(cut.GetText() + "/a.png").GetParentFolder(parent));
    EXPECT_TRUE(CZM_FilePath(dir / "a.png").GetParentFolder(parent));
}

TEST(FilePathTest, TemporaryFoldersArePrivateAndOnePerRunningCopy)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));
    const std::string first = CZM_FilePath::GetTempSubfolder();
    // The same name gives a fresh folder on each call, even within one process. The newer one
    // becomes current and the older stays on disk.
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));
    const std::string second = CZM_FilePath::GetTempSubfolder();
    EXPECT_NE(first, second);

    CZM_FilePath file;
    // With true the file goes into the current subfolder, whose text already ends in a slash. With
    // false it goes into the folder one level above.
    ASSERT_TRUE(file.SetToTempFile("cb1.png", true));
    EXPECT_EQ(file.GetText(), second + "cb1.png");
    CZM_FilePath user;
    ASSERT_TRUE(user.SetToTempFile("x", false));
    EXPECT_EQ(user.GetParentPath(true), CZM_FilePath(second).GetParentPath(true));

    for (const std::string& folder : {first, second, user.GetParentPath()}) {
        struct stat info { };
        // lstat looks at the entry itself, so a symbolic link to a folder would not pass as a
        // folder.
        ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700U) << folder;
    }
    // A file inside shows that removal takes the contents too. Only the current subfolder goes;
    // the earlier one is untouched.
    ASSERT_TRUE(WriteFileBytes(file, "pasted"));
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(first));
}

namespace {

/// A copy of the program in a child process that makes its temporary subfolder, says where,
/// and then waits to be killed.
struct RunningCopy {
    // The child inherits the environment of this moment, so TMPDIR must be set before a copy is
    // constructed. The constructor returns only once the child has reported its folder.
    RunningCopy()
    {
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        process = ::fork();
        if (process == 0) {
            ::close(channel[0]);
            // Empty text reports a failure to the parent, which is why tests check the folder
            // before building paths on it.
            const std::string folder
                = CZM_FilePath::SetTempSubfolder("Marlo") ? CZM_FilePath::GetTempSubfolder() : std::string();
            (void)!::write(channel[1], folder.data(), folder.size());
            ::close(channel[1]);
            ::pause();
            ::_exit(0);
        }
        ::close(channel[1]);
        char text[4096];
        ssize_t got = 0;
        // Reading ends when no process holds the writing end any more. The child lives on in
        // pause(), so it has to close its end itself, and the parent has to close its own above,
        // or this loop would wait forever. A failed read ends it without changing the count.
        while (const ssize_t n = ::read(channel[0], text + got, sizeof text - static_cast<std::size_t>(got)))
            if (n < 0 || (got += n) >= static_cast<ssize_t>(sizeof text))
                break;
        ::close(channel[0]);
        folder = std::string(text, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    // SIGKILL cannot be caught, so the child has no chance to tidy up its folder. Waiting for it
    // ensures that the process is gone before the test goes on.
    void Kill()
    {
        ::kill(process, SIGKILL);
        (void)::waitpid(process, nullptr, 0);
    }

    pid_t process = -1;
    std::string folder;
};

}  // namespace

TEST(FilePathTest, TemporaryFoldersOfKilledCopiesGoAtTheNextStartAndThoseOfRunningCopiesStay)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    RunningCopy killed;
    RunningCopy running;
    ASSERT_FALSE(killed.folder.empty());
    ASSERT_FALSE(running.folder.empty());
    ASSERT_TRUE(WriteFileBytes(killed.folder + "picture copy.png", "pixels"));
    killed.Kill();

    // This start does the clearing: the killed copy's folder goes along with the picture in it,
    // while the other stays because its process still lives.
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));
    EXPECT_FALSE(std::filesystem::exists(killed.folder));
    EXPECT_TRUE(std::filesystem::exists(running.folder));
    EXPECT_TRUE(std::filesystem::exists(CZM_FilePath::GetTempSubfolder()));
    // The child never leaves pause() by itself, so it has to be ended here.
    running.Kill();
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}

TEST(FilePathTest, CopiesStartingTogetherNeverRemoveEachOthersNewTemporaryFolders)
{
    // Each copy's start clears the folders of copies that are gone while the others make theirs:
    // a folder must never be seen before its owner holds it.
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    constexpr int kCopies = 6;
    constexpr int kStarts = 400;
    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t process = ::fork();
        ASSERT_GE(process, 0);
        if (process == 0) {
            for (int start = 0; start < kStarts; ++start) {
                // Writing right after each start is the probe: it fails if another copy has
                // removed the new folder meanwhile. The child leaves through _exit, so it does not
                // run destructors for objects the parent still uses, nor go on with the remaining
                // tests.
                if (!CZM_FilePath::SetTempSubfolder("Marlo")
                    || !WriteFileBytes(CZM_FilePath::GetTempSubfolder() + "picture.png", "pixels"))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        copies.push_back(process);
    }
    int failed = 0;
    for (const pid_t process : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(process, &status, 0), process);
        // A child ended by a signal counts as failed too, since WIFEXITED is false for it.
        failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    EXPECT_EQ(failed, 0) << "copies whose new temporary folder another removed";
}

TEST(FilePathTest, SpecialFoldersFollowTheXdgSettings)
{
    TempDir dir;
    ScopedVariable home("HOME", dir.path());
    ScopedVariable data("XDG_DATA_HOME", dir / "data");
    ScopedVariable config("XDG_CONFIG_HOME", dir / "config");
    std::filesystem::create_directory(dir / "config");
    // The desktop folder is taken from this file, with $HOME replaced by its value. Documents has
    // no entry here and falls back to "Documents" below HOME.
    ASSERT_TRUE(WriteFileBytes(dir / "config" / "user-dirs.dirs",
                               "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"));

    CZM_FilePath path;
    // The data folder does not exist yet; asking for a path in it creates it, as the check below
    // shows.
    ASSERT_TRUE(path.SetToApplicationSupport("Marlo/Prefs"));
    EXPECT_EQ(path.GetText(), (dir / "data").native() + "/Marlo/Prefs");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    ASSERT_TRUE(path.SetToSpecialFolderFile("VelMara", SpecialFolder::SharedData, FolderDomain::Local));
    EXPECT_EQ(path.GetText(), (dir / "data").native() + "/VelMara");
    ASSERT_TRUE(path.SetToDesktopFile("marlo.log"));
    EXPECT_EQ(path.GetText(), (dir / "Schreibtisch").native() + "/marlo.log");
    // An empty name gives the folder itself with a trailing slash, unlike the program folder
    // below, which comes without one.
    ASSERT_TRUE(path.SetToSpecialFolderFile("", SpecialFolder::Documents));
    EXPECT_EQ(path.GetText(), (dir / "Documents").native() + "/");

    CZM_FilePath programFolder;
    ASSERT_TRUE(CZM_FilePath::SetToApplicationFolder(programFolder));
    EXPECT_TRUE(programFolder.IsFolder());
    EXPECT_NE(programFolder.GetText().back(), '/');

    ScopedVariable installed("MARLO_DATA_DIR", dir.path());
    EXPECT_TRUE(path.SetToBundleResource("config"));
    EXPECT_EQ(path.GetText(), (dir / "config").native());
    // A resource must exist to be found, and a failed lookup leaves the path at its previous
    // value.
    EXPECT_FALSE(path.SetToBundleResource("missing"));
    EXPECT_EQ(path.GetText(), (dir / "config").native());
}

// Without a usable HOME the private folders (recovery files among them) go below the account's
// own home folder, never below a shared one such as /tmp where anyone could make them first.
TEST(FilePathTest, WithoutAnAbsoluteHomeTheFoldersLieInTheAccountsHome)
{
    // Looked up by user id, so the expected folder does not depend on HOME.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const std::filesystem::path own = account->pw_dir;
    ScopedVariable state("XDG_STATE_HOME", nullptr);
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    // Unset, empty and relative values are treated alike; a relative one would otherwise depend on
    // the current folder.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value != nullptr ? value : "(unset)");
        ScopedVariable home("HOME", value);
        EXPECT_EQ(CZM_FilePath::GetUserStateFolder(), own / ".local/state");
        EXPECT_EQ(CZM_FilePath::GetUserConfigFolder(), own / ".config");
    }
    TempDir dir;
    ScopedVariable home("HOME", dir.path());
    EXPECT_EQ(CZM_FilePath::GetUserStateFolder(), dir / ".local/state");
    // Once set to an absolute path, the XDG variable wins over HOME.
    ScopedVariable stateSet("XDG_STATE_HOME", dir / "state");
    EXPECT_EQ(CZM_FilePath::GetUserStateFolder(), dir / "state");
}
