// CZM_TalvoOnlineAccountSession: the connection of one running copy to the design store. It keeps
// the credentials the user gave (in memory only), the sign-in the store granted (a token), the
// positions the last title check reported, and runs each request on a thread of its own. The
// answer arrives on that thread through the event of its kind; a request that cannot be sent
// returns false at once with the last error set.
//
// Every request goes to the configured store address over https with the certificate checked
// (plain http only to this machine's loopback, for a store under test). Passwords and tokens are
// never logged. The wire format is docs/online_protocol.md.
#pragma once

#include "foundation/strings/string.h"
#include "online/account_reply.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CZM_TalvoPublishProgress;
class CZM_TalvoPublishSelection;
class CZM_TalvoPublishSet;

class CZM_TalvoOnlineAccountSession {
public:
    static constexpr std::string_view kSignInPath = "/account/share/share_login.php";
    static constexpr std::string_view kUploadCheckPath = "/account/share/share_uploadcheck.php";
    static constexpr std::string_view kUploadPath = "/account/share/share_upload3.php";

    /// An empty or unsafe address leaves every request unsent with NoStoreAddress.
    explicit CZM_TalvoOnlineAccountSession(std::string storeAddress);
    /// Waits for the requests still running (each has a time limit).
    ~CZM_TalvoOnlineAccountSession();
    CZM_TalvoOnlineAccountSession(const CZM_TalvoOnlineAccountSession&) = delete;
    CZM_TalvoOnlineAccountSession& operator=(const CZM_TalvoOnlineAccountSession&) = delete;

    const std::string& GetStoreAddress() const { return address_; }
    bool HasStoreAddress() const { return !address_.empty(); }
    /// For each whole request; thirty seconds by default, ten minutes for an upload.
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

    CZM_String GetUserName() const;
    CZM_String GetPassword() const;
    /// A token from an earlier run (the preferences keep it sealed) that SignInAgain may use when
    /// no password was typed in this run.
    void SetRememberedToken(const CZM_String& userName, const CZM_String& token);
    /// The token of the current sign-in, empty without one.
    CZM_String GetToken() const;
    /// The whole answer of the last successful sign-in: the account record.
    std::vector<std::uint8_t> GetAccountRecord() const;
    int GetLastError() const { return lastError_; }
    bool IsSignedIn() const;
    /// Drops the sign-in and forgets the user name, the password and the remembered token.
    void ClearSignIn();
    /// Positions in the upload list of the titles the last title check found taken.
    std::vector<int> GetDuplicates() const;

    /// Sends the user name and password; they become the stored credentials. The sign-in event
    /// fires with result 0 (signed in) or the account error.
    [[nodiscard]] bool SignIn(const CZM_String& userName, const CZM_String& password,
                              std::unique_ptr<CZM_TalvoOnlineAccountReply> reply);
    /// The same with the stored password, else the remembered token; false with Refused when
    /// there are neither.
    [[nodiscard]] bool SignInAgain(std::unique_ptr<CZM_TalvoOnlineAccountReply> reply);
    /// Asks whether the titles of the list's items (the set's when there is no list) are free. The
    /// upload-check event fires with 0 (free), 20 (see GetDuplicates) or the store's code.
    [[nodiscard]] bool RequestUploadCheck(const CZM_TalvoPublishSet& set,
                                          const CZM_TalvoPublishSelection* items,
                                          std::unique_ptr<CZM_TalvoOnlineAccountReply> reply);
    /// Sends the archive. The progress shows 0 to 100 and its cancelled flag stops the transfer.
    /// The upload event fires with 0 or a code of 100 and above.
    [[nodiscard]] bool RequestUpload(const CZM_FilePath& archive,
                                     const CZM_TalvoPublishUploadRequest& request,
                                     CZM_TalvoPublishProgress* progress,
                                     std::unique_ptr<CZM_TalvoOnlineAccountReply> reply);

    CZM_OnlineReplyEvent& SignInEvent() { return signInEvent_; }
    CZM_OnlineReplyEvent& UploadCheckEvent() { return uploadCheckEvent_; }
    CZM_OnlineReplyEvent& UploadEvent() { return uploadEvent_; }

private:
    bool StartSignIn(const CZM_String& userName, const std::string& secretField, const CZM_String& secret,
                     std::unique_ptr<CZM_TalvoOnlineAccountReply> reply);
    bool Refuse(CZM_AccountError error);
    /// Runs the request on a thread of its own. Threads that have ended are joined here, the
    /// others when the session goes.
    template <typename Request> void Start(Request&& request)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        JoinEndedRequests();
        threads_.push_back({std::thread([done, request = std::forward<Request>(request)]() mutable {
                                request();
                                *done = true;
                            }),
                            done});
    }
    void JoinEndedRequests();

    struct RequestThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    const std::string address_;
    std::chrono::milliseconds timeLimit_ {30'000};
    std::atomic<int> lastError_ {0};
    mutable std::mutex mutex_;  // the fields below; request threads write them
    CZM_String userName_;
    CZM_String password_;
    CZM_String rememberedToken_;
    CZM_String token_;
    std::vector<std::uint8_t> accountRecord_;
    std::vector<int> duplicates_;
    std::vector<RequestThread> threads_;
    CZM_OnlineReplyEvent signInEvent_;
    CZM_OnlineReplyEvent uploadCheckEvent_;
    CZM_OnlineReplyEvent uploadEvent_;
};
