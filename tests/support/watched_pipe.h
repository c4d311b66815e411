// A named pipe made for one test, with a stand-in for a writer: whenever a reader opens the pipe
// the stand-in lets it go on (it sees the end at once) and the pipe counts as opened. Code that
// must never open such a file fails the test instead of waiting for a writer for ever.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlo::test {

class WatchedPipe {
public:
    explicit WatchedPipe(std::filesystem::path path)
        : path_(std::move(path))
    {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this] { Serve(); });
    }
    ~WatchedPipe()
    {
        done_ = true;
        if (writer_.joinable())
            writer_.join();
    }
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool Made() const { return made_; }
    const std::filesystem::path& Path() const { return path_; }
    /// Whether anything has opened the pipe to read so far. A reader the stand-in let go on may
    /// return before the stand-in has counted it: the count is taken under the stand-in's lock.
    bool Opened() const
    {
        const std::lock_guard lock(serving_);
        return opened_;
    }

private:
    void Serve()
    {
        while (!done_) {
            {
                const std::lock_guard lock(serving_);
                // Opening to write without waiting succeeds only while a reader holds the pipe.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> done_ = false;
    mutable std::mutex serving_;
    bool opened_ = false;
    std::thread writer_;
};

}  // namespace marlo::test
