// A small HTTP server on 127.0.0.1 for tests and benchmarks of the program's HTTP clients. It answers
// every request with the same raw bytes, or with what a responder makes of the request (at once, or
// a byte at a time), records what it was sent, and stops by itself after ten seconds without a
// connection or when destroyed.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace marlo::test {

/// A whole HTTP/1.1 reply whose Content-Length announces `announced` bytes (more than the body
/// makes a transfer cut short).
inline std::string HttpReply(const std::string& status, const std::string& body, std::size_t announced)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(announced)
        + "\r\nConnection: close\r\n\r\n" + body;
}

/// The path of a request's first line ("POST /a/b.php HTTP/1.1" gives "/a/b.php").
inline std::string RequestPath(const std::string& request)
{
    const auto start = request.find(' ');
    const auto end = start == std::string::npos ? start : request.find(' ', start + 1);
    return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
}

/// The body of a recorded request.
inline std::string RequestBody(const std::string& request)
{
    const auto headerEnd = request.find("\r\n\r\n");
    return headerEnd == std::string::npos ? std::string() : request.substr(headerEnd + 4);
}

/// Serves one connection at a time on its own thread.
class LoopbackServer {
public:
    /// Makes the whole raw reply to one whole request.
    using Responder = std::function<std::string(const std::string& request)>;

    /// `stall`: after the reply, keep the connection open without sending more, until stopped.
    explicit LoopbackServer(std::string reply, bool stall = false)
        : LoopbackServer(Responder([reply](const std::string&) { return reply; }), stall)
    { }

    explicit LoopbackServer(Responder responder, bool stall = false)
        : responder_(std::move(responder))
        , stall_(stall)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::fprintf(stderr, "no loopback socket\n");
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    /// The address of the server itself, without a path.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const char* path = "/version") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    /// From now on each reply goes a byte at a time, one every `interval`, as from a server that
    /// never quite stops answering.
    void SendByteAtATime(std::chrono::milliseconds interval) { byteInterval_ = interval; }

private:
    bool WaitReadable(int fd) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd wanted {fd, POLLIN, 0};
            if (poll(&wanted, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    static std::string ReadRequest(int fd)
    {
        std::string request;
        char chunk[4096];
        for (;;) {
            const auto headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const auto field = request.find("Content-Length: ");
                const std::size_t body
                    = field == std::string::npos ? 0 : std::stoul(request.substr(field + 16));
                if (request.size() >= headerEnd + 4 + body) {
                    return request;
                }
            }
            const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return request;
            }
            request.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void Send(int connection, const std::string& reply) const
    {
        const std::chrono::milliseconds interval = byteInterval_;
        if (interval.count() == 0) {
            (void)send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            return;
        }
        for (std::size_t at = 0; at < reply.size() && !stop_; ++at) {
            if (send(connection, reply.data() + at, 1, MSG_NOSIGNAL) != 1) {
                return;  // the client gave up
            }
            std::this_thread::sleep_for(interval);
        }
    }

    void Serve()
    {
        while (WaitReadable(listener_)) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            const timeval patience {2, 0};  // a client that stops sending cannot hold the server
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            const std::string request = ReadRequest(connection);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            const std::string reply = responder_(request);
            Send(connection, reply);
            if (stall_) {
                WaitReadable(connection);  // until the client gives up or the test ends
            }
            close(connection);
        }
    }

    Responder responder_;
    bool stall_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ {false};
    std::atomic<std::chrono::milliseconds> byteInterval_ {std::chrono::milliseconds(0)};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace marlo::test
