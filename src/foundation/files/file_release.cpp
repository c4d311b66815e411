#include "foundation/files/file_release.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/// The descriptors waiting to be closed and the one thread that closes them. It lives until the
/// process ends and is never destroyed: documents destroyed at exit still remove their pictures,
/// and the thread may be closing a file then.
class Releaser {
public:
    void Hand(int fd)
    {
        std::unique_lock locked(mutex_);
        if (!started_) {
            try {
                std::thread(&Releaser::Run, this).detach();
                started_ = true;
            } catch (const std::system_error&) {
                locked.unlock();
                ::close(fd);  // no thread to be had: freed here, as before
                return;
            }
        }
        waiting_.push_back(fd);
        changed_.notify_all();
    }

    void Wait()
    {
        std::unique_lock locked(mutex_);
        changed_.wait(locked, [this] { return waiting_.empty() && !closing_; });
    }

private:
    [[noreturn]] void Run()
    {
        std::unique_lock locked(mutex_);
        for (;;) {
            changed_.wait(locked, [this] { return !waiting_.empty(); });
            std::vector<int> taken;
            taken.swap(waiting_);
            closing_ = true;
            locked.unlock();
            for (const int fd : taken)
                ::close(fd);
            locked.lock();
            closing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> waiting_;
    bool closing_ = false;
    bool started_ = false;
};

Releaser& TheReleaser()
{
    static union Lasting {
        Releaser releaser;
        Lasting() { std::construct_at(&releaser); }
        ~Lasting() { }
    } lasting;
    return lasting.releaser;
}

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
        TheReleaser().Hand(fd);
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
    TheReleaser().Wait();
}
