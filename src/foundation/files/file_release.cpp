#include "foundation/files/file_release.h"

#include "foundation/system/let_go.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

/// A descriptor that its destruction closes: handed to the releasing thread, which frees a
/// removed file's blocks as it closes it.
class ClosedWhenDestroyed {
public:
    explicit ClosedWhenDestroyed(int fd)
        : fd_(fd)
    { }
    ClosedWhenDestroyed(ClosedWhenDestroyed&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    { }
    ClosedWhenDestroyed(const ClosedWhenDestroyed&) = delete;
    ClosedWhenDestroyed& operator=(const ClosedWhenDestroyed&) = delete;
    ClosedWhenDestroyed& operator=(ClosedWhenDestroyed&&) = delete;
    ~ClosedWhenDestroyed()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int fd_;
};

}  // namespace

int CZM_FileRelease::Hold(const std::filesystem::path& path)
{
    // Non-blocking, so that a pipe under that name does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
        || static_cast<long long>(info.st_blocks) * 512 < kWorthBytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CZM_FileRelease::CloseLater(int fd)
{
    if (fd >= 0)
        CZM_LetGo::Later(ClosedWhenDestroyed(fd));
}

int CZM_FileRelease::Remove(const std::filesystem::path& path)
{
    const int held = Hold(path);
    if (::unlink(path.c_str()) != 0) {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        return error;
    }
    CloseLater(held);
    return 0;
}

void CZM_FileRelease::Wait()
{
    CZM_LetGo::Wait();
}
