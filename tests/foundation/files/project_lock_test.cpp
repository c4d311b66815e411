#include "foundation/files/project_lock.h"

#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

std::string ThisHost()
{
    char name[256] = {};
    (void)::gethostname(name, sizeof name - 1);
    return name;
}

/// The id of a process that has ended and been reaped.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    (void)::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(ProjectLock, IsTakenOnceReleasedWhenStillOursAndTakenOverFromACopyThatIsGone)
{
    TempDir dir;
    const std::filesystem::path project = dir / "cards.mq4";
    const std::filesystem::path lockFile = CZM_ProjectLock::LockPathOf(project);
    EXPECT_EQ(lockFile, dir / ".cards.mq4.lock");
    std::optional<CZM_ProjectLockOwner> heldBy;
    {
        const auto lock = CZM_ProjectLock::Take(project, heldBy);
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(heldBy);
        EXPECT_EQ(ReadFileBytes(lockFile), std::to_string(::getpid()) + " " + ThisHost() + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile)) << "released at the close";

    // Left by a copy that ended: taken over. Held by a copy on another computer: told.
    ASSERT_TRUE(WriteFileBytes(lockFile, std::to_string(EndedProcess()) + " " + ThisHost() + "\n"));
    EXPECT_NE(CZM_ProjectLock::Take(project, heldBy), nullptr);
    ASSERT_TRUE(WriteFileBytes(lockFile, "4242 another-computer\n"));
    EXPECT_EQ(CZM_ProjectLock::Take(project, heldBy), nullptr);
    ASSERT_TRUE(heldBy);
    EXPECT_EQ(heldBy->processId, 4242);
    EXPECT_EQ(heldBy->host, "another-computer");

    // A lock another copy took over after this one's stalled is that copy's to remove.
    std::filesystem::remove(lockFile);
    auto lock = CZM_ProjectLock::Take(project, heldBy);
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(WriteFileBytes(lockFile, "4242 another-computer\n"));
    lock.reset();
    EXPECT_TRUE(std::filesystem::exists(lockFile));
}

TEST(FileStamp, ChangesWhenTheFileIsReplacedOrWritten)
{
    TempDir dir;
    const std::filesystem::path file = dir / "cards.mq4";
    ASSERT_TRUE(WriteFileBytes(file, "one"));
    const std::optional<CZM_FileStamp> first = CZM_FileStamp::Of(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(CZM_FileStamp::Of(file), first);
    ASSERT_TRUE(WriteFileBytes(dir / "aside", "two"));
    std::filesystem::rename(dir / "aside", file);
    EXPECT_NE(CZM_FileStamp::Of(file), first) << "another program's save replaces the file";
    EXPECT_FALSE(CZM_FileStamp::Of(dir / "missing.mq4"));
}
