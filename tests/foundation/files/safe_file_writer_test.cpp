#include "foundation/files/safe_file_writer.h"

#include "foundation/files/file_path.h"
#include "foundation/files/file_release.h"
#include "foundation/files/small_disk.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using marlo::test::ReadFileBytes;
using marlo::test::ScopedFileSizeLimit;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

// Synced or left to the system (a working file), the bytes go aside and replace the target whole.
TEST(SafeFileWriterTest, ReplacesTheTargetOnlyOnCommit)
{
    for (const bool synced : {true, false}) {
        TempDir dir;
        const auto target = dir / "project.drelm4";
        ASSERT_TRUE(WriteFileBytes(target, "old"));
        {
            CZM_SafeFileWriter writer(target);
            if (!synced)
                writer.SkipSync();
            ASSERT_TRUE(writer.Open());
            ASSERT_TRUE(writer.Write(std::string(200000, 'n')));
            EXPECT_EQ(ReadFileBytes(target), "old") << synced;
            ASSERT_TRUE(writer.Commit());
        }
        EXPECT_EQ(ReadFileBytes(target).size(), 200000U) << synced;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << synced;
    }
}

// The large file replaced is freed on another thread: it must still go, and a reader that had it
// open keeps reading the old bytes.
TEST(SafeFileWriterTest, ReplacingALargeFileLeavesNoDescriptorOpen)
{
    TempDir dir;
    const auto target = dir / "project.mq4";
    const std::string old(std::size_t {1} << 20, 'o');
    ASSERT_TRUE(WriteFileBytes(target, old));
    const auto descriptors
        = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto before = descriptors();
    {
        std::ifstream reader(target, std::ios::binary);
        ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, std::string(300000, 'n')));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), old);
    }
    EXPECT_EQ(ReadFileBytes(target), std::string(300000, 'n'));
    CZM_FileRelease::Wait();
    EXPECT_EQ(descriptors(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFileWriterTest, AnUncommittedWriterLeavesNothingBehind)
{
    TempDir dir;
    const auto target = dir / "a.xml";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    {
        CZM_SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new"));
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFileWriterTest, FailsWhereTheFolderIsMissingOrAFolderStandsAndKeepsPermissionsOfTheTarget)
{
    TempDir dir;
    EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(dir / "missing" / "a.txt", "x"));
    EXPECT_EQ(GetLastFileError(), ENOENT);

    std::filesystem::create_directories(dir / "folder" / "inner");
    EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(dir / "folder", "x"));
    EXPECT_EQ(GetLastFileError(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inner"));

    const auto secret = dir / "secret";
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(secret, "1", FileSync::Wait, 0600));
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(secret, "2"));
    struct stat info { };
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(ReadFileBytes(secret), "2");
}

TEST(SafeFileWriterTest, WritesThroughALinkToTheFileItNames)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "real", "old"));
    std::filesystem::create_symlink(dir / "real", dir / "link");
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(dir / "link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFileBytes(dir / "real"), "new");

    // Links relative to their own folder, through other links, and to a file that is gone: the
    // bytes go where the last link leads, and every link stays a link.
    std::filesystem::create_directories(dir / "links");
    std::filesystem::create_symlink("../real", dir / "links" / "relative");
    std::filesystem::create_symlink("relative", dir / "links" / "chain");
    std::filesystem::create_symlink("../gone", dir / "links" / "to gone");
    struct Case {
        const char* link;
        std::filesystem::path file;
    };
    for (const Case& c :
         {Case {"relative", dir / "real"}, Case {"chain", dir / "real"}, Case {"to gone", dir / "gone"}}) {
        const std::filesystem::path link = dir / "links" / c.link;
        EXPECT_TRUE(CZM_SafeFileWriter::WriteWholeFile(link, c.link)) << c.link;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.link;
        EXPECT_EQ(ReadFileBytes(c.file), c.link);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / "relative"));

    // A link into a folder that is gone, and links that lead round in a circle, are refused.
    std::filesystem::create_symlink(dir / "folder gone" / "file", dir / "links" / "into gone");
    std::filesystem::create_symlink("round", dir / "links" / "about");
    std::filesystem::create_symlink("about", dir / "links" / "round");
    for (const auto* name : {"into gone", "round"}) {
        EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(dir / "links" / name, "lost")) << name;
        EXPECT_EQ(GetLastFileError(), std::string_view(name) == "round" ? ELOOP : ENOENT) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "folder gone"));
}

namespace {

/// Dates the file a minute back, as a side file a killed save left a while ago.
void AgeFile(const std::filesystem::path& path)
{
    const timespec times[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Synced or left to the system, a whole file the disk refuses part of the way through (full, or
// past the size this process may write), or a disk that cannot be written at all, leaves the old
// file whole and nothing beside it, and says which file failed, why and how large it was to be. A
// full disk takes a file again once the refused one is gone.
TEST(SafeFileWriterTest, AWholeFileTheDiskRefusesLeavesTheOldFileWhole)
{
    enum class Refusal { FullDisk, SizeCap, ReadOnlyDisk };
    struct Case {
        const char* name;
        Refusal refusal;
        FileSync sync;
        int error;
    };
    // The disks need root to be mounted: the size cap comes first, which needs none.
    for (const Case& row : {Case {"size cap", Refusal::SizeCap, FileSync::Wait, EFBIG},
                            Case {"full disk", Refusal::FullDisk, FileSync::Wait, ENOSPC},
                            Case {"full disk, unsynced", Refusal::FullDisk, FileSync::Skip, ENOSPC},
                            Case {"read-only disk", Refusal::ReadOnlyDisk, FileSync::Wait, EROFS}}) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        std::optional<SmallDisk> disk;
        std::filesystem::path folder = dir.path();
        if (row.refusal != Refusal::SizeCap) {
            disk.emplace(64 * 1024);
            MARLO_REQUIRE_SMALL_DISK(*disk);
            folder = disk->path();
        }
        const std::filesystem::path target = folder / "project.drelm4";
        ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "the saved project", row.sync));
        EXPECT_EQ(GetLastFileError(), 0);
        if (row.refusal == Refusal::ReadOnlyDisk) {
            ASSERT_TRUE(disk->MakeReadOnly());
        }
        const std::string bytes(200000, 'p');
        CZM_SafeFileWriter::ClearLastFailure();
        {
            std::optional<ScopedFileSizeLimit> cap;
            if (row.refusal == Refusal::SizeCap) {
                cap.emplace(100000);
                ASSERT_TRUE(cap->Holds());
            }
            EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(target, bytes, row.sync));
        }
        EXPECT_EQ(GetLastFileError(), row.error);
        EXPECT_EQ(CZM_SafeFileWriter::LastFailure().target, target);
        EXPECT_EQ(CZM_SafeFileWriter::LastFailure().error, row.error);
        EXPECT_EQ(CZM_SafeFileWriter::LastFailure().bytes, bytes.size());
        EXPECT_EQ(ReadFileBytes(target), "the saved project");
        EXPECT_EQ(Names(folder), std::vector<std::string> {"project.drelm4"});
        if (row.refusal != Refusal::ReadOnlyDisk) {
            EXPECT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, std::string(40000, 'n'), row.sync));
            EXPECT_EQ(ReadFileBytes(target).size(), 40000U);
        }
    }
}

TEST(SafeFileWriterTest, SideFilesOfKilledWritersGoWithTheNextWriteIntoTheirFolderAndThoseInUseStay)
{
    TempDir dir;
    const std::filesystem::path target = dir / "cards.mq4";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    CZM_SafeFileWriter busy(target);  // a save still under way, in another window
    ASSERT_TRUE(busy.Open());
    ASSERT_TRUE(busy.Write("part"));
    std::string busySide;
    for (const std::string& name : Names(dir.path()))
        if (name.starts_with(".cards.mq4.saving-"))
            busySide = name;
    ASSERT_FALSE(busySide.empty());
    AgeFile(dir / busySide);
    for (const char* name :
         {".cards.mq4.saving-k1Ll3d", ".other.mq4.saving-k1Ll3d", ".cards.mq4.saving-long-name"}) {
        ASSERT_TRUE(WriteFileBytes(dir / name, std::string(4096, 'x')));
        AgeFile(dir / name);
    }

    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "new"));
    EXPECT_EQ(ReadFileBytes(target), "new");
    std::vector<std::string> expected {".cards.mq4.saving-long-name", busySide, "cards.mq4"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
    busy.Discard();
}

// A name as long as a folder takes leaves no room for the side file's own: it is cut, and two
// long names that begin alike still get side files of their own.
TEST(SafeFileWriterTest, WritesFilesWhoseNamesAreAsLongAsAFolderTakes)
{
    TempDir dir;
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string stem = repeated("a", 223);
    const std::vector<std::filesystem::path> targets {
        dir / (repeated("x", 251) + ".mq4"), dir / (stem + "-first-design.mq4"),
        dir / (stem + "-other-design.mq4"),
        dir / ("zzz" + repeated("\xc3\xa9", 124) + ".svg"),  // two bytes a letter
    };
    for (const auto& target : targets) {
        ASSERT_LE(target.filename().string().size(), 255U) << target;
        ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "old")) << target;
        ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "new")) << target;
        EXPECT_EQ(ReadFileBytes(target), "new");
    }
    EXPECT_EQ(Names(dir.path()).size(), targets.size());

    // A killed save of one of the two that begin alike leaves a side file: the next write into
    // the folder sweeps it, whichever file it writes.
    CZM_SafeFileWriter killed(targets[1]);
    ASSERT_TRUE(killed.Open());
    std::string side;
    for (const std::string& name : Names(dir.path()))
        if (name.starts_with("."))
            side = name;
    ASSERT_FALSE(side.empty());
    EXPECT_LE(side.size(), 255U);
    std::filesystem::copy_file(dir / side, dir / (side.substr(0, side.size() - 6) + "k1Ll3d"));
    killed.Discard();
    AgeFile(dir / (side.substr(0, side.size() - 6) + "k1Ll3d"));
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(targets[2], "other"));
    EXPECT_EQ(Names(dir.path()).size(), targets.size());
}

namespace {

/// A process that opens a writer of the target, writes a megabyte, tells the parent through the
/// pipe and waits to be killed, as a copy of the program in the middle of a large save.
pid_t StartSaveThatHangs(const std::filesystem::path& target)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        CZM_SafeFileWriter writer(target);
        const bool written = writer.Open() && writer.Write(std::string(std::size_t {1} << 20, 'x'));
        (void)!::write(ready[1], written ? "1" : "0", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = '0';
    const bool told = child > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
    if (child > 0 && !told) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void Kill(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace

// Two other copies of the program save into the folder: one is killed in the middle of a save
// under a new name, the other is still writing. A save of a third file sweeps the killed save's
// side file and leaves the one still being written.
TEST(SafeFileWriterTest, ASaveKilledHalfWayLeavesNothingOnceAnotherFileOfItsFolderIsSaved)
{
    TempDir dir;
    const pid_t killed = StartSaveThatHangs(dir / "new name.mq4");
    ASSERT_GT(killed, 0);
    Kill(killed);
    const pid_t live = StartSaveThatHangs(dir / "cards.mq4");
    ASSERT_GT(live, 0);
    std::vector<std::string> sides = Names(dir.path());
    ASSERT_EQ(sides.size(), 2U);
    for (const std::string& side : sides)
        AgeFile(dir / side);  // both a while ago, past any doubt about a save just begun

    const bool saved = CZM_SafeFileWriter::WriteWholeFile(dir / "badge.mq4", "new");
    const std::vector<std::string> names = Names(dir.path());
    Kill(live);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(sides[1].starts_with(".new name.mq4.saving-")) << sides[1];
    EXPECT_EQ(names, (std::vector<std::string> {sides[0], "badge.mq4"}));
}

// A sweep of the folder by another save, at the moment this save renames its side file into
// place, finds the side file still held.
TEST(SafeFileWriterTest, ASideFileIsHeldUntilItIsRenamedIntoPlace)
{
    TempDir dir;
    const std::filesystem::path target = dir / "cards.mq4";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    int swept = -1;
    CZM_SafeFileWriter::SetReplaceHook([&](const std::filesystem::path&) {
        for (const std::string& name : Names(dir.path()))
            if (name.starts_with("."))
                AgeFile(dir / name);
        swept = CZM_SafeFileWriter::RemoveStaleSideFiles(target);
    });
    CZM_SafeFileWriter writer(target);
    writer.GuardReplace(std::nullopt);
    const bool committed = writer.Open() && writer.Write("new") && writer.Commit();
    CZM_SafeFileWriter::SetReplaceHook({});
    EXPECT_TRUE(committed);
    EXPECT_EQ(swept, 0);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"cards.mq4"});
}

// A folder made read-only in the middle of a save keeps the side file's name, which nothing may
// remove there, but not its bytes; the name goes with a later save there. The superuser may write
// any folder: the save runs as nobody.
TEST(SafeFileWriterTest, ASaveIntoAFolderMadeReadOnlyMeanwhileGivesBackTheSideFilesRoom)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "projects";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        CZM_SafeFileWriter writer(folder / "sign.mq4");
        if (!writer.Open() || !writer.Write(std::string(std::size_t {1} << 20, 'x')))
            ::_exit(3);
        ::chmod(folder.c_str(), 0555);
        ::_exit(writer.Commit() ? 4 : 0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0)
        << "2: no user nobody, 3: the save did not start, 4: it was not refused";
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(names[0].starts_with(".sign.mq4.saving-")) << names[0];
    EXPECT_EQ(std::filesystem::file_size(folder / names[0]), 0U);
}

// A project in a folder a group shares keeps that group, so the others still open it; saved by
// the superuser, it stays its owner's.
TEST(SafeFileWriterTest, AReplacedFileKeepsItsOwnersWhereTheUserMay)
{
    const bool superuser = ::geteuid() == 0;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    const auto other = std::ranges::find_if(groups, [](gid_t group) { return group != ::getegid(); });
    if (!superuser && other == groups.end())
        GTEST_SKIP() << "the user belongs to no second group";
    const uid_t owner = superuser ? 65534 : ::geteuid();
    const gid_t group = superuser ? 65534 : *other;

    TempDir dir;
    const std::filesystem::path target = dir / "shared.mq4";
    ASSERT_TRUE(WriteFileBytes(target, "theirs"));
    ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "mine"));
    struct stat info { };
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0660U);
    EXPECT_EQ(ReadFileBytes(target), "mine");
}

TEST(SafeFileWriterTest, AReadOnlyFileIsRefusedAndKeptAsItIs)
{
    TempDir dir;
    const std::filesystem::path target = dir / "kept.mq4";
    ASSERT_TRUE(WriteFileBytes(target, "mine"));
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    CZM_SafeFileWriter writer(target);
    EXPECT_FALSE(writer.Open());
    EXPECT_TRUE(writer.RefusedReadOnly());
    EXPECT_EQ(writer.Error(), EACCES);
    EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(target, "theirs"));
    EXPECT_EQ(GetLastFileError(), EACCES);
    EXPECT_EQ(ReadFileBytes(target), "mine");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"kept.mq4"});

    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    EXPECT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "theirs"));
    EXPECT_EQ(ReadFileBytes(target), "theirs");
}

// A guarded write replaces the file only while it is the one it was based on; what happened to
// the file between that and the commit decides.
TEST(SafeFileWriterTest, AGuardedWriteReplacesOnlyTheFileItWasBasedOn)
{
    enum class Meanwhile { Nothing, ReplacedElsewhere, Removed, NothingAsked };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool committed;
        const char* left;
    };
    for (const Case& row : {Case {"unchanged", Meanwhile::Nothing, true, "mine"},
                            Case {"saved by another copy", Meanwhile::ReplacedElsewhere, false, "theirs"},
                            Case {"deleted", Meanwhile::Removed, true, "mine"},
                            Case {"any file", Meanwhile::NothingAsked, true, "mine"}}) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::filesystem::path target = dir / "cards.mq4";
        ASSERT_TRUE(WriteFileBytes(target, "opened"));
        std::optional<CZM_FileStamp> basedOn = CZM_FileStamp::Of(target);
        CZM_SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("mine"));
        switch (row.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::ReplacedElsewhere:
            ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "theirs"));
            break;
        case Meanwhile::Removed:
            std::filesystem::remove(target);
            break;
        case Meanwhile::NothingAsked:
            ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(target, "theirs"));
            basedOn.reset();
            break;
        }
        writer.GuardReplace(basedOn);
        EXPECT_EQ(writer.Commit(), row.committed);
        EXPECT_EQ(writer.TargetChanged(), !row.committed);
        EXPECT_EQ(ReadFileBytes(target), row.left);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"cards.mq4"});
        EXPECT_EQ(writer.CommittedStamp(), row.committed ? CZM_FileStamp::Of(target) : std::nullopt);
    }
}

// Another copy of the program stopped (or hung) between its check and its rename holds the
// target's lock for as long as it stays stopped: a guarded write refuses as busy instead of
// waiting for it, leaves the target and the folder as they were, and goes through once the
// lock is let go.
TEST(SafeFileWriterTest, AGuardedWriteRefusesAsBusyWhileAnotherWriterHoldsTheLock)
{
    for (const bool basedOnOpened : {true, false}) {
        SCOPED_TRACE(basedOnOpened ? "save" : "save as");
        TempDir dir;
        const std::filesystem::path target = dir / "cards.mq4";
        ASSERT_TRUE(WriteFileBytes(target, "opened"));
        const std::optional<CZM_FileStamp> basedOn = basedOnOpened ? CZM_FileStamp::Of(target) : std::nullopt;
        const int held = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

        CZM_SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("mine"));
        writer.GuardReplace(basedOn);
        EXPECT_FALSE(writer.Commit());
        EXPECT_TRUE(writer.TargetBusy());
        EXPECT_FALSE(writer.TargetChanged());
        EXPECT_EQ(writer.Error(), EBUSY);
        EXPECT_EQ(ReadFileBytes(target), "opened");
        EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"cards.mq4"});

        ::close(held);
        CZM_SafeFileWriter again(target);
        ASSERT_TRUE(again.Open());
        ASSERT_TRUE(again.Write("mine"));
        again.GuardReplace(basedOn);
        EXPECT_TRUE(again.Commit());
        EXPECT_FALSE(again.TargetBusy());
        EXPECT_EQ(ReadFileBytes(target), "mine");
    }
}
