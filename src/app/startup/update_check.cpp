/*
 * Builds the server's query, reads the version out of the reply and queues a note when it is
 * newer. Start reads the setting on the calling thread; the worker then goes through Query,
 * ReadReply and IsNewer, which share the version fields. The alive flag is shared with the worker
 * and the queued note, so that an answer arriving after destruction is dropped.
 */
#include "app/startup/update_check.h"

#include "app/startup/version_number.h"
#include "foundation/net/http_request.h"
#include "foundation/preferences/preference_store.h"
#include "string_ids/shell.h"
#include "ui/dialogs/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <charconv>
#include <chrono>
#include <cstddef>
#include <string>

namespace {

// The destructor joins the worker, so a longer limit could also hold up the end of the program.
constexpr std::chrono::milliseconds kTimeLimit {5'000};
// The reply is a version number; a server that sends more is not answering the question.
constexpr std::size_t kMaxReplyBytes = 4096;

/// The leading decimal digits of the piece; false without any.
bool LeadingNumber(std::string_view piece, int& value)
{
    // Parsing stops at the first character that is not a digit: "057.2" gives 57. An empty piece
    // or a number too large for an int gives an error, hence false.
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc {} && end != piece.data();
}

}  // namespace

CZM_UpdateCheck::~CZM_UpdateCheck()
{
    // Cleared before the join, so that the worker sees it once its request returns. The pointer is
    // null when no check was started.
    if (alive_) {
        *alive_ = false;
    }
    // Destroying a thread that is still joinable would terminate the process.
    if (worker_.joinable()) {
        worker_.join();
    }
}

CZM_String CZM_UpdateCheck::ConfiguredServer()
{
    CZM_PreferenceStore store;
    CZM_String server;
    // When the store does not open, the string stays empty, which Start takes as no server.
    if (store.Open()) {
        (void)store.GetString("update_check_url", server);
        (void)store.Close();
    }
    return server;
}

CZM_String CZM_UpdateCheck::RequestUrl(std::string_view server, int productCode)
{
    std::string url(server);
    // Slashes at the end are dropped because the path brings its own. Product code 1356 is sent as
    // 1356 + 5762 = 7118.
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    url += "/swupdate/swvers.php?pcd=" + std::to_string(productCode + kProductCodeOffset);
    return CZM_String(url);
}

bool CZM_UpdateCheck::ReadReply(std::string_view reply)
{
    const std::size_t point = reply.find('.');
    if (point == std::string_view::npos) {
        return false;
    }
    const std::string_view second = reply.substr(point + 1);
    int major = 0;
    int minor = 0;
    if (!LeadingNumber(reply.substr(0, point), major) || !LeadingNumber(second, minor)) {
        return false;
    }
    // Stored only once both numbers are read, so a bad reply leaves the earlier values.
    newestMajor_ = major;
    newestMinor_ = minor;
    return true;
}

bool CZM_UpdateCheck::Query(std::string_view server, int productCode, int currentMajor, int currentMinor)
{
    currentMajor_ = currentMajor;
    currentMinor_ = currentMinor;
    // Zeroed first, so that IsNewer does not answer from an earlier query when this one fails.
    newestMajor_ = 0;
    newestMinor_ = 0;
    if (server.empty()) {
        return false;
    }
    url_ = RequestUrl(server, productCode);
    CZM_HttpRequest request(url_, HttpMethod::Get);
    request.SetTimeLimit(kTimeLimit);
    request.SetResponseLimit(kMaxReplyBytes);
    if (!request.Send(true)) {
        return false;
    }
    const auto body = request.GetResponseData();
    return ReadReply(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

bool CZM_UpdateCheck::IsNewer() const
{
    // With 4.057 running, 4.100 counts and 5.000 does not.
    return newestMajor_ == currentMajor_ && newestMinor_ > currentMinor_;
}

bool CZM_UpdateCheck::Start(int currentMajor, int currentMinor)
{
    const CZM_String server = ConfiguredServer();
    // Also false on a second call: the thread stays joinable after it has finished, until the
    // destructor joins it.
    if (server.IsEmpty() || worker_.joinable()) {
        return false;
    }
    alive_ = std::make_shared<std::atomic<bool>>(true);
    // Using `this` here relies on the destructor's join; the server string is copied.
    worker_ = std::thread([this, server, currentMajor, currentMinor, alive = alive_] {
        if (!Query(server.str(), kProductCode, currentMajor, currentMinor) || !IsNewer() || !*alive) {
            return;
        }
        const std::string newest = VersionNumber(newestMajor_, newestMinor_);
        const std::string current = VersionNumber(currentMajor, currentMinor);
        // Captures no `this`: the note may run after the object is gone, so it holds copies of the
        // texts and its own share of the flag.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [newest, current, alive] {
            if (*alive) {
                auto box = std::make_unique<CZM_MessageBox>(nullptr,
                                                            MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
                (void)CZM_MessageBox::ShowById(std::move(box), strings::UpdateAvailableTitle,
                                               strings::UpdateAvailableText, {newest, current});
            }
        });
    });
    return true;
}
