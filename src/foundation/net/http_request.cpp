#include "foundation/net/http_request.h"

#include <curl/curl.h>

#include <mutex>

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void InitialiseCurlOnce()
{
    // curl's global set-up is not thread-safe; do it once, before any request runs.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// Where the body goes, and how much of it may come.
struct ResponseSink {
    std::vector<std::uint8_t>& body;
    std::size_t limit;
};

std::size_t AppendToResponse(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* sink = static_cast<ResponseSink*>(context);
    const std::size_t bytes = size * count;
    if (bytes > sink->limit - sink->body.size()) {
        return 0;  // ends the transfer with a write error
    }
    sink->body.insert(sink->body.end(), reinterpret_cast<const std::uint8_t*>(data),
                      reinterpret_cast<const std::uint8_t*>(data) + bytes);
    return bytes;
}

}  // namespace

CZM_HttpRequest::CZM_HttpRequest(HttpMethod method)
    : method_(method)
{ }

CZM_HttpRequest::CZM_HttpRequest(const CZM_String& url, HttpMethod method)
    : url_(url)
    , method_(method)
{ }

CZM_HttpRequest::CZM_HttpRequest(StringId urlText, HttpMethod method)
    : url_(urlText)
    , method_(method)
{ }

CZM_HttpRequest::~CZM_HttpRequest()
{
    (void)WaitForTransfer();
}

void CZM_HttpRequest::AddHeader(std::string_view name, std::string_view value)
{
    headers_.emplace_back(std::string(name), std::string(value));
}

void CZM_HttpRequest::Clear()
{
    (void)WaitForTransfer();
    headers_.clear();
    body_.clear();
    response_.clear();
    status_ = 0;
}

bool CZM_HttpRequest::Send(bool wait)
{
    (void)WaitForTransfer();
    if (wait) {
        return Perform();
    }
    if (method_ != HttpMethod::Post) {
        return false;
    }
    response_.clear();
    status_ = 0;
    workerStarted_ = true;
    worker_ = std::thread([this] { workerResult_ = Perform(); });
    return false;
}

bool CZM_HttpRequest::WaitForTransfer()
{
    if (!workerStarted_) {
        return false;
    }
    worker_.join();
    workerStarted_ = false;
    return workerResult_;
}

bool CZM_HttpRequest::Perform()
{
    InitialiseCurlOnce();
    response_.clear();
    status_ = 0;
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        return false;
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url_.GetText());
    // The URL may come from a text table or a server; it never reaches files or other schemes.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // time limits without signals, safe in threads
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimit_.count()));
    ResponseSink sink {response_, responseLimit_};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendToResponse);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);

    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    if (method_ == HttpMethod::Post) {
        for (const auto& [name, value] : headers_) {
            const std::string field = name + ": " + value;
            curl_slist* longer = curl_slist_append(headers.get(), field.c_str());
            if (longer == nullptr) {
                return false;
            }
            (void)headers.release();  // `longer` is the same list, one field longer
            headers.reset(longer);
        }
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS,
                         body_.empty() ? "" : reinterpret_cast<const char*>(body_.data()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status_);
    // Redirects are not followed, so only a 2xx answer carries the content asked for.
    return result == CURLE_OK && status_ >= 200 && status_ < 300;
}
