// A TCP listener on 127.0.0.1 that plays a network cutter: it accepts one connection and collects
// what arrives, or holds the connection without reading.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlo::test {

class LoopbackListener {
public:
    /// Listens on the port (0: any free one). A receive buffer size other than 0 gives the
    /// connection the small window of a cutter's own network board.
    explicit LoopbackListener(std::uint16_t port = 0, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(fd_, 4) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (client_ >= 0)
            ::close(client_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool ok() const { return fd_ >= 0; }
    std::uint16_t port() const { return port_; }

    /// Accepts the connection (waiting up to two seconds).
    bool Accept()
    {
        pollfd entry {fd_, POLLIN, 0};
        if (::poll(&entry, 1, 2000) <= 0)
            return false;
        client_ = ::accept(fd_, nullptr, nullptr);
        return client_ >= 0;
    }
    /// Reads until the peer closes or nothing came for `quietMs`.
    std::string ReceiveAll(int quietMs = 1000)
    {
        std::string got;
        char buffer[65536];
        for (;;) {
            pollfd entry {client_, POLLIN, 0};
            if (::poll(&entry, 1, quietMs) <= 0)
                break;
            const ssize_t n = ::read(client_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void Send(std::string_view bytes) { (void)!::write(client_, bytes.data(), bytes.size()); }
    /// Drops the accepted connection at once (a reset, not a polite close).
    void Reset()
    {
        linger hard {1, 0};
        ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(client_);
        client_ = -1;
    }

private:
    int fd_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};

/// A port on 127.0.0.1 that never answers a connection: its queue of connections waiting to be
/// accepted is full, so the system drops further requests unanswered, as it does those to a cutter
/// switched off behind a router.
class UnansweredPort {
public:
    UnansweredPort()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 0) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        for (int& waiting : waiting_) {
            waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            (void)::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~UnansweredPort()
    {
        for (int waiting : waiting_)
            ::close(waiting);
        ::close(listener_);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    int waiting_[2] {-1, -1};
    std::uint16_t port_ = 0;
};

}  // namespace marlo::test
