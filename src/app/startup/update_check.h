// CZM_UpdateCheck: asks the update server, once at start-up, for the newest version of the
// program. No server is built in: the address is the `update_check_url` setting, empty by
// default, and without one nothing touches the network. The request runs on a worker thread so
// that start-up never waits for the network; a newer version is announced on the main thread.
#pragma once

#include "foundation/strings/string.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

class CZM_UpdateCheck {
public:
    /// The product code sent to the server (the server expects it plus 5762).
    static constexpr int kProductCode = 1356;
    static constexpr int kProductCodeOffset = 5762;

    CZM_UpdateCheck() = default;
    /// Waits for a request still running; its answer is then dropped.
    ~CZM_UpdateCheck();
    CZM_UpdateCheck(const CZM_UpdateCheck&) = delete;
    CZM_UpdateCheck& operator=(const CZM_UpdateCheck&) = delete;

    /// The server address from the settings; empty when none is configured.
    static CZM_String ConfiguredServer();
    /// The request for the server: its path and the product query.
    static CZM_String RequestUrl(std::string_view server, int productCode);

    /// Asks the configured server on a worker thread; a newer version shows a note on the main
    /// thread. False, and nothing happens, without a configured server.
    bool Start(int currentMajor, int currentMinor);

    /// Asks the server synchronously; true when it answered with a major and a minor number.
    [[nodiscard]] bool Query(std::string_view server, int productCode, int currentMajor, int currentMinor);
    /// Reads a reply "major.minor..."; true when both numbers are there.
    [[nodiscard]] bool ReadReply(std::string_view reply);
    /// Only a newer minor version of the same major version counts.
    bool IsNewer() const;

private:
    int currentMajor_ = 0;
    int currentMinor_ = 0;
    int newestMajor_ = 0;
    int newestMinor_ = 0;
    CZM_String url_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> alive_;
};
