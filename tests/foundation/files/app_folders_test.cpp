#include "foundation/files/app_folders.h"

#include "foundation/files/small_disk.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Folder = CZM_AppFolders::Folder;
using marlo::test::ScopedVariable;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

// Sets live until the process ends: an earlier test, or an earlier repeat of this one, may have
// made some, so each run asks for ids no run made before.
TEST(AppFoldersTest, FindsAndCreatesSetsById)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    static std::int32_t unused = 100;
    const std::int32_t id = unused;
    unused += 2;
    EXPECT_EQ(CZM_AppFolders::Get(id), nullptr);
    CZM_AppFolders* const first = CZM_AppFolders::Get(0);

    CZM_AppFolders& made = CZM_AppFolders::GetOrCreate(id);
    EXPECT_EQ(made.GetId(), id);
    EXPECT_EQ(CZM_AppFolders::Get(id), &made);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &made);
    const std::string temp = CZM_FilePath::GetTempSubfolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(made.GetFolder(Folder::Assets).GetText(), temp + "Assets");
    EXPECT_EQ(made.GetFolder(Folder::DeviceTest).GetText(), temp + "dtest");
    EXPECT_TRUE(made.GetFolder(Folder::User).IsEmpty());

    // Id 0 also takes the first set there is.
    CZM_AppFolders& zero = CZM_AppFolders::GetOrCreate(0);
    EXPECT_EQ(&zero, first != nullptr ? first : &made);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &zero);
    EXPECT_EQ(CZM_AppFolders::Get(id + 1), nullptr);
    EXPECT_EQ(&CZM_AppFolders::GetOrCreate(id), &made);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &made);
}

TEST(AppFoldersTest, CreatesPrivateWorkingFoldersThatOutliveTheTemporaryOnes)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", (dir / "tmp").native());
    ScopedVariable data("XDG_DATA_HOME", (dir / "data").native());
    fs::create_directory(dir / "tmp");
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));

    CZM_AppFolders folders;
    ASSERT_TRUE(folders.GetFolder(Folder::Assets).SetToTempFile("Assets", true));
    ASSERT_TRUE(folders.GetFolder(Folder::DeviceTest).SetToTempFile("dtest", true));
    const CZM_FilePath user = CZM_AppFolders::DefaultUserFolder();
    EXPECT_EQ(user.GetText(), (dir / "data" / "Marlo").native());
    folders.FillFromUserFolder(user);
    ASSERT_TRUE(folders.CreateFolders());

    const std::string home = user.GetText();
    EXPECT_EQ(folders.GetFolder(Folder::Recovery).GetText(), home + "/Data/MARLO/Recovery/");
    EXPECT_EQ(folders.GetFolder(Folder::Logs).GetText(), home + "/Logs/");
    EXPECT_EQ(folders.GetFolder(Folder::Favorites).GetText(), home + "/Data/Favorites/");
    for (std::size_t i = 0; i < CZM_AppFolders::kFolderCount; ++i) {
        const auto folder = static_cast<Folder>(i);
        if (folder == Folder::Installed) {
            continue;  // the installed data is there already and never made
        }
        const CZM_FilePath& path = folders.GetFolder(folder);
        const bool created = folder != Folder::SharedData && folder != Folder::Palettes
            && folder != Folder::UserMats && folder != Folder::Unused;
        EXPECT_EQ(path.IsFolder(), created) << i << " " << path.GetText();
        if (created) {
            struct stat info { };
            ASSERT_EQ(stat(path.GetCText(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700U) << path.GetText();
        }
    }

    ASSERT_TRUE(WriteFileBytes(fs::path(folders.GetFolder(Folder::Assets).GetText()) / "pat_1_1.png", "x"));
    fs::create_directory(fs::path(folders.GetFolder(Folder::Assets).GetText()) / "keep");
    EXPECT_TRUE(CZM_AppFolders::ClearAssets(folders.GetFolder(Folder::Assets)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.GetFolder(Folder::Assets).GetFsPath()), {}), 1);

    CZM_FilePath library;
    folders.GetLibraryFolder(library);
    EXPECT_EQ(library.GetText(), folders.GetFolder(Folder::Installed).GetText() + "Library");
}

TEST(AppFoldersTest, StopsWhenTheUserFolderCannotBeMade)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    ASSERT_TRUE(WriteFileBytes(dir / "blocked", "a file where a folder should be"));
    CZM_AppFolders folders;
    folders.FillFromUserFolder(CZM_FilePath(dir / "blocked" / "Marlo"));
    EXPECT_FALSE(folders.CreateFolders());
    EXPECT_FALSE(folders.GetFolder(Folder::Logs).Exists());
    EXPECT_FALSE(folders.GetFolder(Folder::Designs).Exists());

    CZM_AppFolders empty;
    EXPECT_FALSE(empty.CreateFolders());
}

TEST(AppFoldersTest, AQuitEmptiesOnlyAssetsInThisCopysOwnTemporaryFolder)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));
    CZM_FilePath own;
    ASSERT_TRUE(own.SetToTempFile("Assets", true));
    CZM_FilePath shared;  // where a copy without a temporary folder of its own keeps them
    ASSERT_TRUE(shared.SetToTempFile("Assets", false));
    const struct {
        CZM_FilePath folder;
        bool emptied;
    } cases[] = {
        {own, true},
        {shared, false},
        {CZM_FilePath(dir / "Pictures"), false},
        {CZM_FilePath(own.GetText() + "/../../Pictures"), false},
        {CZM_FilePath(), false},
    };
    for (const auto& [folder, emptied] : cases) {
        const fs::path picture = folder.GetFsPath() / "pat_1_1.png";
        if (!folder.IsEmpty()) {
            fs::create_directories(folder.GetFsPath());
            ASSERT_TRUE(WriteFileBytes(picture, "pixels"));
        }
        EXPECT_EQ(CZM_AppFolders::ClearAssets(folder), emptied) << folder.GetText();
        EXPECT_EQ(fs::exists(picture), !emptied && !folder.IsEmpty()) << folder.GetText();
    }
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}

namespace {

/// A copy of the program in a child process that starts on a full disk, says whether it made its
/// temporary folder and whether it refused a pasted picture there, and, once told, writes its
/// first pasted and first imported pictures (named alike in every copy) with its own bytes and
/// says where. It runs until told to end.
class CopyOnAFullDisk {
public:
    explicit CopyOnAFullDisk(std::string bytes)
    {
        int up[2];
        int down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        process_ = ::fork();
        if (process_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            Run(up[1], down[0], bytes);
        }
        ::close(up[1]);
        ::close(down[0]);
        from_ = up[0];
        to_ = down[1];
    }
    ~CopyOnAFullDisk()
    {
        Tell();
        (void)::waitpid(process_, nullptr, 0);
        ::close(from_);
        ::close(to_);
    }
    CopyOnAFullDisk(const CopyOnAFullDisk&) = delete;
    CopyOnAFullDisk& operator=(const CopyOnAFullDisk&) = delete;

    void Tell() { (void)!::write(to_, "!", 1); }
    /// The next line the copy wrote.
    std::string Line()
    {
        std::string line;
        char c = 0;
        while (::read(from_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    [[noreturn]] static void Run(int up, int down, const std::string& bytes)
    {
        char go = 0;
        const auto say
            = [up](const std::string& line) { (void)!::write(up, (line + "\n").data(), line.size() + 1); };
        const bool made = CZM_FilePath::SetTempSubfolder("Marlo");
        // Pictures go to the Assets entry of the first set: a set an earlier test of this program
        // made takes the entry that a new set gets at this start.
        const CZM_FilePath started = CZM_AppFolders::GetOrCreate(31).GetFolder(Folder::Assets);
        CZM_AppFolders::GetOrCreate(0).GetFolder(Folder::Assets) = started;
        CZM_FilePath refused;
        say(std::string(made ? "made" : "none")
            + (refused.SetToTempFile("cb1.png", true) ? " kept" : " refused")
            + (started.IsEmpty() && CZM_AppFolders::PictureFolder().IsEmpty() ? " no-assets" : " assets"));
        (void)::read(down, &go, 1);
        CZM_FilePath pasted;
        const CZM_FilePath assets = CZM_AppFolders::PictureFolder();
        const fs::path imported = assets.GetFsPath() / "img_1_1.png";
        // The folder for imported pictures is made as the writers of pictures make it.
        std::error_code ignored;
        if (!assets.IsEmpty())
            fs::create_directories(assets.GetFsPath(), ignored);
        const bool written = pasted.SetToTempFile("cb1.png", true)
            && WriteFileBytes(pasted.GetFsPath(), bytes) && !assets.IsEmpty()
            && WriteFileBytes(imported, bytes);
        say(written ? pasted.GetText() : "");
        say(written ? imported.native() : "");
        (void)::read(down, &go, 1);
        ::_exit(0);
    }

    pid_t process_ = -1;
    int from_ = -1;
    int to_ = -1;
};

}  // namespace

// Two copies start on a disk with room for nothing more: neither makes its temporary folder,
// and neither takes a pasted or imported picture while it has none. Once there is room again
// each makes its own and keeps its pictures there, under the names both give their first ones,
// not in the user's folder that both share.
TEST(AppFoldersTest, CopiesThatStartedWithoutTemporaryFoldersNeverShareTheirPictures)
{
    SmallDisk disk(1 << 20, 16);
    MARLO_REQUIRE_SMALL_DISK(disk);
    ScopedVariable tmp("TMPDIR", disk.path());
    const fs::path user = disk.path() / ("marlo-" + std::to_string(::getuid()));
    ASSERT_TRUE(fs::create_directory(user));
    fs::permissions(user, fs::perms::owner_all);
    std::vector<fs::path> filling;
    for (int i = 0; WriteFileBytes(user / std::to_string(i), ""); ++i)
        filling.push_back(user / std::to_string(i));

    // Each copy starts with no temporary folder of its own (one an earlier test of this program
    // made is forgotten, and removed if it is still there) and its own table of folders.
    (void)CZM_FilePath::RemoveTempSubfolder();
    CopyOnAFullDisk first("the first copy's picture");
    CopyOnAFullDisk second("the second copy's picture");
    EXPECT_EQ(first.Line(), "none refused no-assets");
    EXPECT_EQ(second.Line(), "none refused no-assets");

    for (const fs::path& file : filling)
        fs::remove(file);
    first.Tell();
    second.Tell();
    const std::string pasted[] = {first.Line(), second.Line()};
    const std::string imported[] = {first.Line(), second.Line()};
    EXPECT_NE(pasted[0], pasted[1]);
    EXPECT_NE(imported[0], imported[1]);
    const char* const bytes[] = {"the first copy's picture", "the second copy's picture"};
    for (int copy = 0; copy < 2; ++copy) {
        for (const fs::path& written : {fs::path(pasted[copy]), fs::path(imported[copy])}) {
            ASSERT_FALSE(written.empty()) << "copy " << copy << " wrote no picture";
            EXPECT_NE(written.parent_path(), user) << written;
            EXPECT_NE(written.parent_path(), user / "Assets") << written;
            EXPECT_EQ(marlo::test::ReadFileBytes(written), bytes[copy]) << written;
        }
    }
}
