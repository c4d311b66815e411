// CZM_HttpRequest: one plain HTTP/1.1 request whose whole response body is collected in memory.
// The update check sends it synchronously; a POST can also run on a worker thread of its own.
//
// Every transfer has a time limit and a limit on the body it collects: a server that sends without
// end fills no more memory than that. Send reports success only for a transfer that completed: a
// refused connection, a time-out, a body cut short or past its limit, or an HTTP error status all
// fail, and the bytes received so far (within the limit) stay readable. Redirects are not followed.
#pragma once

#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

enum class HttpMethod : std::int32_t {
    Get = 0,
    Post = 1,
};

class CZM_HttpRequest {
public:
    /// Thirty seconds for the whole transfer, connection included.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit {30'000};
    /// 16 MiB of response body: more than any answer the program asks for.
    static constexpr std::size_t kDefaultResponseLimit = std::size_t {16} << 20;

    explicit CZM_HttpRequest(HttpMethod method = HttpMethod::Get);
    CZM_HttpRequest(const CZM_String& url, HttpMethod method);
    /// The URL is the localized text of the id.
    CZM_HttpRequest(StringId urlText, HttpMethod method);
    /// Waits for a POST still running on its worker thread.
    ~CZM_HttpRequest();
    CZM_HttpRequest(const CZM_HttpRequest&) = delete;
    CZM_HttpRequest& operator=(const CZM_HttpRequest&) = delete;

    /// Header fields and body sent with POST, headers in the order added.
    void AddHeader(std::string_view name, std::string_view value);
    void SetBody(std::span<const std::uint8_t> body) { body_.assign(body.begin(), body.end()); }
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    /// The most bytes of response body taken; a longer body ends the transfer, which fails.
    void SetResponseLimit(std::size_t bytes) { responseLimit_ = bytes; }
    /// Drops the headers, the body and the response. Waits for a running POST first.
    void Clear();

    /// With `wait`, performs the request by its method and returns whether it completed. Without,
    /// a POST starts on a worker thread and false is returned (WaitForTransfer gives its result);
    /// a GET does nothing and returns false.
    [[nodiscard]] bool Send(bool wait);
    /// Waits for the POST that Send(false) started and returns its result; false when none ran.
    [[nodiscard]] bool WaitForTransfer();

    /// The response body of the last request (empty before one), owned by the request. Not to be
    /// read while a POST runs.
    std::span<const std::uint8_t> GetResponseData() const { return response_; }
    std::uint32_t GetResponseLength() const { return static_cast<std::uint32_t>(response_.size()); }
    /// The HTTP status of the last response, 0 when none arrived.
    long GetStatusCode() const { return status_; }

private:
    bool Perform();

    CZM_String url_;
    HttpMethod method_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::uint8_t> body_;
    std::vector<std::uint8_t> response_;
    long status_ = 0;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
    std::size_t responseLimit_ = kDefaultResponseLimit;
    std::thread worker_;
    bool workerResult_ = false;
    bool workerStarted_ = false;
};
