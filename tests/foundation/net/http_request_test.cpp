/*
 * Runs the HTTP request class against a small server on the loopback interface that gives a
 * prepared reply and records what it was sent. Each test builds the server first, because the
 * request needs its address, then sends and compares both sides: result, status and body at the
 * client, and the raw request text at the server. Failures are provoked with replies that are cut
 * short, too long or stalled, and with addresses that cannot be reached.
 */
#include "foundation/net/http_request.h"

#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using marlo::test::LoopbackServer;
using namespace std::chrono_literals;

// Loopback traffic never goes through a proxy that the environment may name.
[[maybe_unused]] const bool kNoProxy = setenv("no_proxy", "127.0.0.1", 1) == 0;

// `announced` is the length promised to the client and may differ from that of `body`; promising
// more than is sent imitates a broken transfer.
std::string Reply(const std::string& status, const std::string& body, std::size_t announced)
{
    return marlo::test::HttpReply(status, body, announced);
}

// Built from a range and not from a C string, so zero bytes in the response are kept.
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
    // Success takes both a 2xx status and the full announced length. Ten bytes of a promised 100
    // fail with status 200, yet those ten stay readable, as does the text of a 404. The redirect
    // is not followed: it ends as a failure with status 302 after a single request.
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
        // rfind() with position 0 can match only at the start, so this asks whether the request
        // begins with that line.
        EXPECT_EQ(server.Requests()[0].rfind("GET /version HTTP/1.1\r\n", 0), 0U) << c.name;
    }
}

TEST(HttpRequestTest, ABodyPastItsLimitEndsTheTransferAndKeepsNoMore)
{
    // A server may send without end; the request takes what its limit allows and fails.
    struct Case {
        const char* name;
        std::size_t limit;  // 0: the default
        std::size_t body;
        bool ok;
    };
    const std::size_t byDefault = CZM_HttpRequest::kDefaultResponseLimit;
    // The limit itself is still allowed: with 4096 set, a body of 4096 bytes passes, and for the
    // default limit a single byte more is enough to fail.
    for (const Case& c : {
             Case {"default, at the limit", 0, byDefault, true},
             Case {"default, past it", 0, byDefault + 1, false},
             Case {"set, at the limit", 4096, 4096, true},
             Case {"set, past it", 4096, 3'000'000, false},
         }) {
        LoopbackServer server(Reply("200 OK", std::string(c.body, '9'), c.body));
        CZM_HttpRequest request(CZM_String(server.Url()), HttpMethod::Get);
        // For 0 the setter is not called at all, so the class's own default is what gets tested.
        if (c.limit != 0) {
            request.SetResponseLimit(c.limit);
        }
        EXPECT_EQ(request.Send(true), c.ok) << c.name;
        // An upper bound and not an exact length, since how much had been kept when the transfer
        // ended is left open.
        EXPECT_LE(request.GetResponseLength(), c.limit != 0 ? c.limit : byDefault) << c.name;
    }
}

TEST(HttpRequestTest, AStalledServerFailsWithinTheTimeLimit)
{
    // Ten bytes are announced and only two sent, so the client is left waiting for the other
    // eight.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12", true);
    CZM_HttpRequest request(CZM_String(server.Url()), HttpMethod::Get);
    request.SetTimeLimit(300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(request.Send(true));
    // The limit set, not the default one, ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, CZM_HttpRequest::kDefaultTimeLimit / 2);
}

TEST(HttpRequestTest, UnreachableOrForeignUrlsFail)
{
    int port = 0;
    {
        // The server lives only in this block. Once it is gone its port is known but no longer
        // served, which makes a connection to it fail.
        LoopbackServer closed(Reply("200 OK", "", 0));
        // The scheme, the loopback address and the colon take 17 characters; stoi() then reads the
        // port and stops at the first character that is no digit.
        port = std::stoi(closed.Url().substr(17));
    }
    // A file address must fail as well, even where that file exists: only HTTP transfers are
    // expected to work, and a failed one leaves an empty response.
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
    // A GET has to be waited for. Without that nothing is started, so there is no transfer to wait
    // for afterwards either.
    EXPECT_FALSE(request.Send(false));
    EXPECT_FALSE(request.WaitForTransfer());
    EXPECT_TRUE(server.Requests().empty());

    ASSERT_TRUE(request.Send(true));
    // The second response replaces the first; if it were appended, the body would read
    // "freshfresh". The server's count shows that both were really sent.
    ASSERT_TRUE(request.Send(true));
    EXPECT_EQ(Body(request), "fresh");
    EXPECT_EQ(server.Requests().size(), 2U);
}

TEST(HttpRequestTest, PostsSendHeadersInOrderAndTheBodyWaitingOrNot)
{
    LoopbackServer server(Reply("200 OK", "stored", 6));
    // Both rounds share one server, so its record holds two requests at the end, one for each way
    // of sending.
    for (const bool wait : {true, false}) {
        CZM_HttpRequest request(CZM_String(server.Url("/upload")), HttpMethod::Post);
        request.AddHeader("X-First", "1");
        request.AddHeader("X-Second", "caf\xc3\xa9");
        // The explicit length is needed because the text holds a zero byte; without it the string
        // would end after "a".
        const std::string body = std::string("a\0b=c", 5);
        // The span only views `body`, which stays alive until the transfer has ended in either
        // branch below.
        request.SetBody(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        if (wait) {
            EXPECT_TRUE(request.Send(true));
        } else {
            // False here does not mean that the POST failed, only that no result is known yet;
            // WaitForTransfer() delivers it.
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
        // The body comes last in the request, so its final five bytes must be the ones set, zero
        // byte included.
        EXPECT_EQ(sent.substr(sent.size() - 5), std::string("a\0b=c", 5));
    }
}

}  // namespace
