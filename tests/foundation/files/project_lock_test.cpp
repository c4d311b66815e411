#include "foundation/files/project_lock.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

/// What a copy in a child process says once it has tried to take the lock.
struct TakeReport {
    pid_t process = 0;
    bool won = false;
};

/// Copies of the program in child processes that try to take one project's lock at the same
/// moment and keep what they got until they end. They end without letting go, as a killed
/// copy does, so the lock they leave is left over for whoever comes next.
class RacingCopies {
public:
    RacingCopies(const std::filesystem::path& project, int count)
    {
        int start[2];
        int said[2];
        int end[2];
        if (::pipe(start) != 0 || ::pipe(said) != 0 || ::pipe(end) != 0)
            return;
        for (int copy = 0; copy < count; ++copy) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                ::close(said[0]);
                ::close(end[1]);
                // Named as the program, so that a live holder counts as a running copy.
                (void)::prctl(PR_SET_NAME, "marlo");
                char ignored = 0;
                (void)!::read(start[0], &ignored, 1);  // all go when the parent closes its end
                std::optional<CZM_ProjectLockOwner> heldBy;
                const auto lock = CZM_ProjectLock::Take(project, heldBy);
                const TakeReport report {::getpid(), lock != nullptr};
                (void)!::write(said[1], &report, sizeof report);
                (void)!::read(end[0], &ignored, 1);
                ::_exit(0);
            }
            if (child > 0)
                children_.push_back(child);
        }
        ::close(start[0]);
        ::close(said[1]);
        ::close(end[0]);
        ::close(start[1]);
        for (TakeReport report; reports_.size() < children_.size()
             && ::read(said[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);)
            reports_.push_back(report);
        ::close(said[0]);
        ::close(end[1]);
        for (const pid_t child : children_)
            (void)::waitpid(child, nullptr, 0);
    }

    const std::vector<TakeReport>& Reports() const { return reports_; }
    std::vector<pid_t> Winners() const
    {
        std::vector<pid_t> winners;
        for (const TakeReport& report : reports_)
            if (report.won)
                winners.push_back(report.process);
        return winners;
    }

private:
    std::vector<pid_t> children_;
    std::vector<TakeReport> reports_;
};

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

// Projects whose names are as long as a folder takes, alike up to their last letters, each get a
// lock of their own.
TEST(ProjectLock, IsTakenForProjectsOfTheLongestNamesEachApart)
{
    TempDir dir;
    const std::string stem(240, 'a');
    const std::filesystem::path first = dir / (stem + "-first.mq4");
    const std::filesystem::path other = dir / (stem + "-other.mq4");
    EXPECT_NE(CZM_ProjectLock::LockPathOf(first), CZM_ProjectLock::LockPathOf(other));
    std::optional<CZM_ProjectLockOwner> heldBy;
    const auto firstLock = CZM_ProjectLock::Take(first, heldBy);
    const auto otherLock = CZM_ProjectLock::Take(other, heldBy);
    ASSERT_NE(firstLock, nullptr);
    ASSERT_NE(otherLock, nullptr);
    EXPECT_EQ(ReadFileBytes(CZM_ProjectLock::LockPathOf(first)),
              std::to_string(::getpid()) + " " + ThisHost() + "\n");
}

TEST(ProjectLock, CopiesRacingForALeftOverLockLeaveExactlyOneHolder)
{
    TempDir dir;
    const std::filesystem::path project = dir / "cards.mq4";
    const std::filesystem::path lockFile = CZM_ProjectLock::LockPathOf(project);
    constexpr int kCopies = 8;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        // Every round after the first starts from the lock its winner left when it ended.
        const RacingCopies copies(project, kCopies);
        ASSERT_EQ(copies.Reports().size(), static_cast<std::size_t>(kCopies));
        const std::vector<pid_t> winners = copies.Winners();
        ASSERT_EQ(winners.size(), 1U) << "round " << round;
        EXPECT_EQ(ReadFileBytes(lockFile), std::to_string(winners.front()) + " " + ThisHost() + "\n")
            << "round " << round;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing written aside is left behind";
}

TEST(ProjectLock, IsHeldWhileItsHolderRunsAndTakenOverOnceItIsKilled)
{
    TempDir dir;
    const std::filesystem::path project = dir / "cards.mq4";
    const std::filesystem::path lockFile = CZM_ProjectLock::LockPathOf(project);
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        (void)::prctl(PR_SET_NAME, "marlo");
        std::optional<CZM_ProjectLockOwner> heldBy;
        const auto lock = CZM_ProjectLock::Take(project, heldBy);
        const char taken = lock ? '1' : '0';
        (void)!::write(said[1], &taken, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(said[1]);
    char taken = 0;
    ASSERT_EQ(::read(said[0], &taken, 1), 1);
    ::close(said[0]);
    ASSERT_EQ(taken, '1');

    // Opened through a link from another folder, the project is still the one the holder has.
    std::filesystem::create_directory(dir / "links");
    std::filesystem::create_symlink("../cards.mq4", dir / "links" / "link.mq4");
    for (const std::filesystem::path& name : {project, dir / "links" / "link.mq4"}) {
        std::optional<CZM_ProjectLockOwner> heldBy;
        EXPECT_EQ(CZM_ProjectLock::Take(name, heldBy), nullptr) << name;
        EXPECT_TRUE(heldBy) << name;  // no ASSERT: the holder must still be killed below
        EXPECT_EQ(heldBy.value_or(CZM_ProjectLockOwner {}).processId, holder);
        EXPECT_EQ(heldBy.value_or(CZM_ProjectLockOwner {}).host, ThisHost());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "links" / ".link.mq4.lock"));

    ::kill(holder, SIGKILL);
    (void)::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(lockFile)) << "a killed copy cannot let go";
    std::optional<CZM_ProjectLockOwner> heldBy;
    {
        const auto lock = CZM_ProjectLock::Take(project, heldBy);
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(heldBy);
        EXPECT_EQ(ReadFileBytes(lockFile), std::to_string(::getpid()) + " " + ThisHost() + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile)) << "let go when the project closes";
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
