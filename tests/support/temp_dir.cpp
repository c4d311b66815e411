/*
 * Gives test programs scratch folders, paths into the source tree, whole-file reads and writes,
 * and a way to find and run other programs. A file that cannot be read gives an empty string, a
 * failed write gives false, and a scratch folder that mkdtemp cannot make ends the process. The
 * functions share no state but the environment, which is read anew on each call.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace marlo::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "marlo-test-XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so the pattern is the folder's path
    // only after this call.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);  // remove_all never follows symbolic links
}

std::filesystem::path SourcePath(std::string_view relative)
{
    const char* top = std::getenv("MARLO_SOURCE_DIR");
    return std::filesystem::path(top != nullptr ? top : MARLO_SOURCE_DIR) / relative;
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Written bytes may still sit in the buffer, so a full disk can show only at the flush; a
    // failed open also gives false here.
    return static_cast<bool>(out.flush());
}

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    int pipe_fds[2];
    if (argv.empty() || pipe(pipe_fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // While the parent holds a writing end, the read below never sees the end.
    close(pipe_fds[1]);
    char buffer[4096];
    ssize_t count = 0;
    // Drained before waiting, even with no output wanted: a child facing a full pipe would block
    // and never exit.
    while ((count = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        if (output != nullptr) {
            output->append(buffer, static_cast<size_t>(count));
        }
    }
    close(pipe_fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasProgram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace marlo::test
