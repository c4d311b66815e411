// A pseudo-terminal pair for the serial transport tests: the transport opens the follower side by
// its path, the test plays the cutter on the leader side.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace marlo::test {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        leader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (leader_ >= 0 && ::grantpt(leader_) == 0 && ::unlockpt(leader_) == 0)
            path_ = ::ptsname(leader_);
        // Keep one follower descriptor open, so the leader never reads a hang-up between opens.
        if (!path_.empty())
            keeper_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        CloseLeader();
        if (keeper_ >= 0)
            ::close(keeper_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty() && keeper_ >= 0; }

    /// Sends bytes as the cutter would (XON, XOFF, replies).
    void Send(std::string_view bytes) { (void)!::write(leader_, bytes.data(), bytes.size()); }
    /// Reads what arrives until `count` bytes came or `timeoutMs` passed without any.
    std::string Receive(std::size_t count, int timeoutMs = 2000)
    {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            pollfd entry {leader_, POLLIN, 0};
            if (::poll(&entry, 1, timeoutMs) <= 0 || (entry.revents & POLLIN) == 0)
                break;
            const ssize_t n = ::read(leader_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    /// The follower's line settings as the transport left them.
    termios Line() const
    {
        termios line {};
        ::tcgetattr(keeper_, &line);
        return line;
    }
    /// Drops the leader side: the follower sees its link go.
    void CloseLeader()
    {
        if (leader_ >= 0)
            ::close(leader_);
        leader_ = -1;
    }

private:
    int leader_ = -1;
    int keeper_ = -1;
    std::string path_;
};

}  // namespace marlo::test
