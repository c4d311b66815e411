#include "foundation/net/http_request.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Loopback traffic never goes through a proxy that the environment may name.
[[maybe_unused]] const bool kNoProxy = setenv("no_proxy", "127.0.0.1", 1) == 0;

/// A one-thread HTTP server on 127.0.0.1 that answers every request with the same raw bytes and
/// records what it was sent. It serves until destroyed, and never longer than ten seconds.
class LoopbackServer {
public:
    /// `stall`: after the reply, keep the connection open without sending more, until stopped.
    explicit LoopbackServer(std::string reply, bool stall = false)
        : reply_(std::move(reply))
        , stall_(stall)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback socket";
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

    std::string Url(const char* path = "/version") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool WaitReadable(int fd) const
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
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

    void Serve()
    {
        while (WaitReadable(listener_)) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            const std::string request = ReadRequest(connection);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            (void)send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            if (stall_) {
                WaitReadable(connection);  // until the client gives up or the test ends
            }
            close(connection);
        }
    }

    std::string reply_;
    bool stall_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ {false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

std::string Reply(const std::string& status, const std::string& body, std::size_t announced)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(announced)
        + "\r\nConnection: close\r\n\r\n" + body;
}

std::string Body(const CZM_HttpRequest& request)
{
    const auto data = request.GetResponseData();
    return std::string(data.begin(), data.end());
}

TEST(HttpRequestTest, GetSucceedsOnlyForAWholeSuccessfulTransfer)
{
    const std::string big(3'000'000, 'b');
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::string body;  // what stays readable
        long status;
    };
    for (const Case& c : {
             Case {"plain", Reply("200 OK", "4.57", 4), true, "4.57", 200},
             Case {"empty", Reply("200 OK", "", 0), true, "", 200},
             Case {"large", Reply("200 OK", big, big.size()), true, big, 200},
             Case {"cut short", Reply("200 OK", "0123456789", 100), false, "0123456789", 200},
             Case {"not found", Reply("404 Not Found", "missing", 7), false, "missing", 404},
             Case {"redirect", Reply("302 Found", "", 0), false, "", 302},
         }) {
        LoopbackServer server(c.reply);
        CZM_HttpRequest request(CZM_String(server.Url()), HttpMethod::Get);
        EXPECT_EQ(request.Send(true), c.ok) << c.name;
        EXPECT_EQ(request.GetResponseLength(), c.body.size()) << c.name;
        EXPECT_TRUE(Body(request) == c.body) << c.name;
        EXPECT_EQ(request.GetStatusCode(), c.status) << c.name;
        ASSERT_EQ(server.Requests().size(), 1U) << c.name;
        EXPECT_EQ(server.Requests()[0].rfind("GET /version HTTP/1.1\r\n", 0), 0U) << c.name;
    }
}

TEST(HttpRequestTest, AStalledServerFailsWithinTheTimeLimit)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12", true);
    CZM_HttpRequest request(CZM_String(server.Url()), HttpMethod::Get);
    request.SetTimeLimit(300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(request.Send(true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(HttpRequestTest, UnreachableOrForeignUrlsFail)
{
    int port = 0;
    {
        LoopbackServer closed(Reply("200 OK", "", 0));
        port = std::stoi(closed.Url().substr(17));
    }
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(port) + "/",
                                   std::string("file:///etc/hostname"), std::string("not a url")}) {
        CZM_HttpRequest request(CZM_String(url), HttpMethod::Get);
        EXPECT_FALSE(request.Send(true)) << url;
        EXPECT_EQ(request.GetResponseLength(), 0U) << url;
    }
}

TEST(HttpRequestTest, AGetWithoutWaitingSendsNothingAndASecondSendReplacesTheResponse)
{
    LoopbackServer server(Reply("200 OK", "fresh", 5));
    CZM_HttpRequest request(CZM_String(server.Url()), HttpMethod::Get);
    EXPECT_FALSE(request.Send(false));
    EXPECT_FALSE(request.WaitForTransfer());
    EXPECT_TRUE(server.Requests().empty());

    ASSERT_TRUE(request.Send(true));
    ASSERT_TRUE(request.Send(true));
    EXPECT_EQ(Body(request), "fresh");
    EXPECT_EQ(server.Requests().size(), 2U);
}

TEST(HttpRequestTest, PostsSendHeadersInOrderAndTheBodyWaitingOrNot)
{
    LoopbackServer server(Reply("200 OK", "stored", 6));
    for (const bool wait : {true, false}) {
        CZM_HttpRequest request(CZM_String(server.Url("/upload")), HttpMethod::Post);
        request.AddHeader("X-First", "1");
        request.AddHeader("X-Second", "caf\xc3\xa9");
        const std::string body = std::string("a\0b=c", 5);
        request.SetBody(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        if (wait) {
            EXPECT_TRUE(request.Send(true));
        } else {
            EXPECT_FALSE(request.Send(false));
            EXPECT_TRUE(request.WaitForTransfer());
        }
        EXPECT_EQ(Body(request), "stored");
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2U);
    for (const std::string& sent : requests) {
        EXPECT_EQ(sent.rfind("POST /upload HTTP/1.1\r\n", 0), 0U);
        const auto first = sent.find("X-First: 1\r\n");
        const auto second = sent.find("X-Second: caf\xc3\xa9\r\n");
        EXPECT_NE(first, std::string::npos);
        EXPECT_LT(first, second);
        EXPECT_EQ(sent.substr(sent.size() - 5), std::string("a\0b=c", 5));
    }
}

}  // namespace
