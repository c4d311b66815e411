/*
 * Starts real child processes and asks IsProgramProcess about each by its process id. Both
 * children run the same sleep binary through differently named links, so the name they were
 * started under is what tells them apart. The test ends by killing and reaping them and asking
 * again about an id that no longer runs.
 */
#include "foundation/system/program_process.h"

#include "support/temp_dir.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

/// Starts `sleep` under the given file name, as a copy of the program installed under it would run.
pid_t StartSleeperNamed(const std::filesystem::path& link)
{
    // Linux names a process after the last part of the path given to exec, which is the link and
    // not its target.
    std::filesystem::create_symlink("/bin/sleep", link);
    const pid_t child = fork();
    if (child == 0) {
        execl(link.c_str(), link.c_str(), "30", static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit keeps the child from running the test program's exit
        // handlers.
        _exit(127);
    }
    // The name changes from the test's to the sleeper's once the child has called exec.
    for (int i = 0; i < 200
         && !CZM_TalvoProcess::IsProgramProcess(static_cast<std::uint32_t>(child),
                                                CZM_TalvoProcess::kProgramFamily);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return child;
}

}  // namespace

TEST(ProgramProcess, OnlyARunningProcessOfTheProgramsNameCounts)
{
    marlo::test::TempDir dir;
    const pid_t program = StartSleeperNamed(dir / "marlo");
    // This name never matches, so the wait inside runs all 200 rounds of 10 ms, about two seconds.
    const pid_t other = StartSleeperNamed(dir / "sleeper");
    ASSERT_GT(program, 0);
    ASSERT_GT(other, 0);
    const auto id = [](pid_t pid) { return static_cast<std::uint32_t>(pid); };

    EXPECT_TRUE(CZM_TalvoProcess::IsProgramProcess(id(program), CZM_TalvoProcess::kProgramFamily));
    EXPECT_FALSE(CZM_TalvoProcess::IsProgramProcess(id(program), 0)) << "no names selected";
    EXPECT_FALSE(CZM_TalvoProcess::IsProgramProcess(id(other), CZM_TalvoProcess::kProgramFamily));
    EXPECT_FALSE(CZM_TalvoProcess::IsProgramProcess(id(getpid()), CZM_TalvoProcess::kProgramFamily))
        << "a test program is not the program";
    EXPECT_FALSE(CZM_TalvoProcess::IsProgramProcess(0, CZM_TalvoProcess::kProgramFamily));

    // Each child must be reaped as well as killed, since an unreaped one stays behind as a zombie
    // that still holds its id.
    for (pid_t child : {program, other}) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    EXPECT_FALSE(CZM_TalvoProcess::IsProgramProcess(id(program), CZM_TalvoProcess::kProgramFamily))
        << "an ended process runs no more";
}
