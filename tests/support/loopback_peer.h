// A peer on the loopback interface for tests of the program's servers: it connects to a port of
// this computer and sends and reads raw bytes, while the test serves the server in between.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace marlo::test {

class LoopbackPeer {
public:
    /// `from`, when given, is the loopback address (127.x.y.z) the peer connects from.
    explicit LoopbackPeer(std::uint16_t port, const char* from = nullptr)
        : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (from != nullptr) {
            sockaddr_in source {};
            source.sin_family = AF_INET;
            if (::inet_pton(AF_INET, from, &source.sin_addr) != 1
                || ::bind(fd_, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
                return;
            }
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoopbackPeer() { Close(); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool IsConnected() const { return connected_; }
    void Close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    /// Writes every byte, waiting for room.
    void Send(std::string_view bytes)
    {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    /// Writes what the socket takes now; the number of bytes it took.
    std::size_t SendWithoutWaiting(std::string_view bytes)
    {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    /// What the server sent, waiting up to two seconds; empty when it sent nothing or hung up.
    std::string Receive(std::size_t most = 256)
    {
        pollfd fd {fd_, POLLIN, 0};
        std::string buffer(most, '\0');
        if (::poll(&fd, 1, 2000) <= 0) {
            return {};
        }
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        return n > 0 ? buffer.substr(0, static_cast<std::size_t>(n)) : std::string();
    }

    /// Reads what the server sends, calling `serve` between reads (at most 100 times), until
    /// `done` holds for all received so far; false when the server hung up or never got there.
    bool ReceiveUntil(const std::function<void()>& serve, const std::function<bool(const std::string&)>& done)
    {
        std::string received;
        for (int pass = 0; pass < 100; ++pass) {
            serve();
            pollfd fd {fd_, POLLIN, 0};
            char buffer[256];
            if (::poll(&fd, 1, 0) == 1) {
                const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    return false;
                }
                received.append(buffer, static_cast<std::size_t>(n));
                if (done(received)) {
                    return true;
                }
            }
        }
        return false;
    }

    /// True once the server, served meanwhile (at most 100 times), has closed this connection;
    /// what it sent before is read past.
    bool ClosedByServer(const std::function<void()>& serve)
    {
        char buffer[4096];
        for (int pass = 0; pass < 100; ++pass) {
            serve();
            pollfd fd {fd_, POLLIN, 0};
            if (::poll(&fd, 1, 20) == 1 && ::recv(fd_, buffer, sizeof buffer, 0) <= 0) {
                return true;
            }
        }
        return false;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace marlo::test
