#include "online/account_session.h"

#include "online/account_protocol.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

void InitialiseCurlOnce()
{
    // curl's global set-up is not thread-safe; do it once, before any request runs.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// What came back from one POST.
struct Answer {
    bool completed = false;  // a whole 2xx answer arrived
    bool cancelled = false;
    bool tooLong = false;
    std::vector<std::uint8_t> body;
};

std::size_t CollectAnswer(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* answer = static_cast<Answer*>(context);
    const std::size_t bytes = size * count;
    if (answer->body.size() + bytes > kMaxAccountReplyBytes) {
        answer->tooLong = true;
        return 0;  // ends the transfer
    }
    answer->body.insert(answer->body.end(), reinterpret_cast<const std::uint8_t*>(data),
                        reinterpret_cast<const std::uint8_t*>(data) + bytes);
    return bytes;
}

struct UploadWatch {
    CZM_TalvoPublishProgress* progress = nullptr;
    int shown = 0;
    bool cancelled = false;
};

int WatchUpload(void* context, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* watch = static_cast<UploadWatch*>(context);
    if (watch->progress == nullptr) {
        return 0;
    }
    if (watch->progress->IsCancelled()) {
        watch->cancelled = true;
        return 1;  // aborts the transfer
    }
    const int percent = total > 0 ? static_cast<int>(sent * 100 / total) : 0;
    if (percent != watch->shown) {
        watch->shown = percent;
        watch->progress->SetPosition(percent);
    }
    return 0;
}

/// One POST to the url with either a form body or a multipart body.
Answer Post(const std::string& url, const std::string* form, curl_mime* mime, std::chrono::milliseconds limit,
            UploadWatch* watch)
{
    InitialiseCurlOnce();
    Answer answer;
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        return answer;
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // The store's certificate is always checked: the password and the token travel here.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect could lead the password away
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 15'000L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    if (mime != nullptr) {
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime);
    } else {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, form->c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
    }
    if (watch != nullptr) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &WatchUpload);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, watch);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer.cancelled = watch != nullptr && watch->cancelled;
    answer.completed = result == CURLE_OK && status >= 200 && status < 300;
    return answer;
}

}  // namespace

CZM_TalvoOnlineAccountSession::CZM_TalvoOnlineAccountSession(std::string storeAddress)
    : address_(IsSafeStoreAddress(storeAddress) ? std::move(storeAddress) : std::string())
{ }

CZM_TalvoOnlineAccountSession::~CZM_TalvoOnlineAccountSession()
{
    std::vector<RequestThread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (RequestThread& request : threads) {
        request.thread.join();
    }
}

void CZM_TalvoOnlineAccountSession::JoinEndedRequests()
{
    const auto ended = std::partition(threads_.begin(), threads_.end(),
                                      [](const RequestThread& request) { return !*request.done; });
    for (auto it = ended; it != threads_.end(); ++it) {
        it->thread.join();
    }
    threads_.erase(ended, threads_.end());
}

CZM_String CZM_TalvoOnlineAccountSession::GetUserName() const
{
    std::lock_guard lock(mutex_);
    return userName_;
}

CZM_String CZM_TalvoOnlineAccountSession::GetPassword() const
{
    std::lock_guard lock(mutex_);
    return password_;
}

void CZM_TalvoOnlineAccountSession::SetRememberedToken(const CZM_String& userName, const CZM_String& token)
{
    std::lock_guard lock(mutex_);
    if (userName_.IsEmpty()) {
        userName_ = userName;
    }
    rememberedToken_ = token;
}

CZM_String CZM_TalvoOnlineAccountSession::GetToken() const
{
    std::lock_guard lock(mutex_);
    return token_;
}

std::vector<std::uint8_t> CZM_TalvoOnlineAccountSession::GetAccountRecord() const
{
    std::lock_guard lock(mutex_);
    return accountRecord_;
}

bool CZM_TalvoOnlineAccountSession::IsSignedIn() const
{
    std::lock_guard lock(mutex_);
    return !token_.IsEmpty();
}

void CZM_TalvoOnlineAccountSession::ClearSignIn()
{
    std::lock_guard lock(mutex_);
    token_.Clear();
    accountRecord_.clear();
    userName_.Clear();
    password_.Clear();
    rememberedToken_.Clear();
    duplicates_.clear();
}

std::vector<int> CZM_TalvoOnlineAccountSession::GetDuplicates() const
{
    std::lock_guard lock(mutex_);
    return duplicates_;
}

bool CZM_TalvoOnlineAccountSession::Refuse(CZM_AccountError error)
{
    lastError_ = ToCode(error);
    return false;
}

bool CZM_TalvoOnlineAccountSession::SignIn(const CZM_String& userName, const CZM_String& password,
                                           std::unique_ptr<CZM_TalvoOnlineAccountReply> reply)
{
    {
        std::lock_guard lock(mutex_);
        userName_ = userName;
        password_ = password;
    }
    return StartSignIn(userName, "password", password, std::move(reply));
}

bool CZM_TalvoOnlineAccountSession::SignInAgain(std::unique_ptr<CZM_TalvoOnlineAccountReply> reply)
{
    CZM_String userName;
    CZM_String password;
    CZM_String token;
    {
        std::lock_guard lock(mutex_);
        userName = userName_;
        password = password_;
        token = rememberedToken_;
    }
    if (userName.IsEmpty() || (password.IsEmpty() && token.IsEmpty())) {
        return Refuse(CZM_AccountError::Refused);
    }
    return password.IsEmpty() ? StartSignIn(userName, "token", token, std::move(reply))
                              : StartSignIn(userName, "password", password, std::move(reply));
}

bool CZM_TalvoOnlineAccountSession::StartSignIn(const CZM_String& userName, const std::string& secretField,
                                                const CZM_String& secret,
                                                std::unique_ptr<CZM_TalvoOnlineAccountReply> reply)
{
    if (!HasStoreAddress()) {
        return Refuse(CZM_AccountError::NoStoreAddress);
    }
    lastError_ = 0;
    std::string body = EncodeAccountFields({{"user", userName.str()}, {secretField, secret.str()}});
    std::string url = StorePageUrl(address_, kSignInPath);
    const auto limit = timeLimit_;
    Start([this, url = std::move(url), body = std::move(body), limit, reply = std::move(reply)] {
        const Answer answer = Post(url, &body, nullptr, limit, nullptr);
        const auto parsed = answer.completed ? ParseAccountAnswer(answer.body) : std::nullopt;
        if (!answer.completed) {
            reply->result = ToCode(CZM_AccountError::NoConnection);
        } else if (!parsed || (parsed->result == 0 && parsed->Get("token").empty())) {
            reply->result = ToCode(CZM_AccountError::BadReply);
        } else {
            reply->result = parsed->result;
        }
        if (reply->result == 0) {
            std::lock_guard lock(mutex_);
            token_ = CZM_String(parsed->Get("token"));
            accountRecord_ = answer.body;
        }
        lastError_ = reply->result;
        signInEvent_.Fire(*reply);
    });
    return true;
}

bool CZM_TalvoOnlineAccountSession::RequestUploadCheck(const CZM_TalvoPublishSet& set,
                                                       const CZM_TalvoPublishSelection* items,
                                                       std::unique_ptr<CZM_TalvoOnlineAccountReply> reply)
{
    const CZM_String token = GetToken();
    if (!HasStoreAddress()) {
        return Refuse(CZM_AccountError::NoStoreAddress);
    }
    if (token.IsEmpty()) {
        return Refuse(CZM_AccountError::NotSignedIn);
    }
    CZM_AccountFields fields {{"token", token.str()}};
    const int count = items != nullptr ? items->GetCount() : set.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const CZM_TalvoPublishItem* item = items != nullptr ? items->GetAt(i) : set.GetItem(i);
        fields.emplace_back("title", item->GetTitle().str());
    }
    if (count == 0) {
        return Refuse(CZM_AccountError::NoItems);
    }
    lastError_ = 0;
    std::string body = EncodeAccountFields(fields);
    std::string url = StorePageUrl(address_, kUploadCheckPath);
    const auto limit = timeLimit_;
    Start([this, url = std::move(url), body = std::move(body), limit, count, reply = std::move(reply)] {
        const Answer answer = Post(url, &body, nullptr, limit, nullptr);
        const auto parsed = answer.completed ? ParseAccountAnswer(answer.body) : std::nullopt;
        std::vector<int> duplicates;
        if (!answer.completed) {
            reply->result = ToCode(CZM_AccountError::UploadUnreachable);
        } else if (!parsed) {
            reply->result = ToCode(CZM_AccountError::UploadBadReply);
        } else {
            reply->result = parsed->result;
            duplicates = ParseDuplicatePositions(parsed->Get("duplicates"), count);
            if (reply->result == 20 && duplicates.empty()) {
                reply->result = ToCode(CZM_AccountError::UploadBadReply);  // nothing to offer for replacing
            }
        }
        {
            std::lock_guard lock(mutex_);
            duplicates_ = std::move(duplicates);
        }
        uploadCheckEvent_.Fire(*reply);
    });
    return true;
}

bool CZM_TalvoOnlineAccountSession::RequestUpload(const CZM_FilePath& archive,
                                                  const CZM_TalvoPublishUploadRequest& request,
                                                  CZM_TalvoPublishProgress* progress,
                                                  std::unique_ptr<CZM_TalvoOnlineAccountReply> reply)
{
    const CZM_String token = GetToken();
    if (!HasStoreAddress()) {
        return Refuse(CZM_AccountError::NoStoreAddress);
    }
    std::error_code error;
    if (token.IsEmpty() || !std::filesystem::is_regular_file(archive.GetFsPath(), error)) {
        return Refuse(CZM_AccountError::NotSignedIn);
    }
    if (progress != nullptr) {
        progress->SetRange(0, 100);
    }
    lastError_ = 0;
    std::string url = StorePageUrl(address_, kUploadPath);
    const bool replace = request.replace;
    const std::string path = archive.GetPathString();
    const std::string name = archive.GetFsPath().filename().string();
    // An upload may take long on a slow line: ten minutes, or the set limit when it is longer.
    const auto limit = std::max(timeLimit_, std::chrono::milliseconds(600'000));
    Start(
        [this, url = std::move(url), token, replace, path, name, limit, progress, reply = std::move(reply)] {
            const std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(nullptr));
            const auto addText = [&](const char* field, const std::string& value) {
                curl_mimepart* part = curl_mime_addpart(mime.get());
                curl_mime_name(part, field);
                curl_mime_data(part, value.data(), value.size());
            };
            addText("token", token.str());
            if (replace) {
                addText("replace", "1");
            }
            curl_mimepart* file = curl_mime_addpart(mime.get());
            curl_mime_name(file, "archive");
            curl_mime_filedata(file, path.c_str());
            curl_mime_filename(file, name.c_str());
            curl_mime_type(file, "application/zip");

            UploadWatch watch {progress};
            const Answer answer = Post(url, nullptr, mime.get(), limit, &watch);
            const auto parsed = answer.completed ? ParseAccountAnswer(answer.body) : std::nullopt;
            if (answer.cancelled) {
                reply->result = ToCode(CZM_AccountError::UploadCancelled);
            } else if (!answer.completed) {
                reply->result = ToCode(CZM_AccountError::UploadUnreachable);
            } else if (!parsed) {
                reply->result = ToCode(CZM_AccountError::UploadBadReply);
            } else {
                reply->result = parsed->result;
            }
            uploadEvent_.Fire(*reply);
        });
    return true;
}
