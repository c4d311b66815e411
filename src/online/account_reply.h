// The records that pass between the account session, the windows that ask it for something and
// the threads that answer: one reply record per request, the upload's request record, and the
// event through which a request thread hands its answer over.
#pragma once

#include "foundation/files/file_path.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Codes the session reports for its own failures. The store's sign-in answers share the low
/// numbers (5 refused, 6 not allowed); its upload and title-check answers use the codes of the
/// publishing runs. Stored in docs/online_protocol.md; never renumber.
enum class CZM_AccountError : int {
    None = 0,
    NoConnection = 1,  // the store could not be reached, timed out or answered with an HTTP error
    Refused = 5,  // wrong user name or password
    NotAllowed = 6,  // the account exists but may not sign in
    BadReply = 7,  // the store's answer could not be read
    NoStoreAddress = 9,  // no store address is configured, or it is not a safe one
    NotSignedIn = 100,
    UploadUnreachable = 101,  // the upload or title check could not reach the store
    UploadBadReply = 102,
    UploadCancelled = 103,  // the user stopped the transfer
    NoItems = 1003,
};

constexpr int ToCode(CZM_AccountError error)
{
    return static_cast<int>(error);
}

/// Which request a reply record belongs to.
enum class CZM_AccountReplyKind : int { TitleCheck = 2, SignIn = 2, SignInAgain = 3, Upload = 3 };

/// One request's reply: made by the caller, owned by the session while the request runs, and
/// handed to the answer's handlers, who read the result code.
struct CZM_TalvoOnlineAccountReply {
    CZM_TalvoOnlineAccountReply(CZM_AccountReplyKind kind, int flag)
        : kind(kind)
        , flag(flag)
    { }
    CZM_AccountReplyKind kind;
    int flag;
    CZM_FilePath file;  // a downloaded file, empty for every request of this session
    int result = 0;
};

/// What an upload sends beside its archive. Publishing sets only the replace flag.
struct CZM_TalvoPublishUploadRequest {
    CZM_String text;
    CZM_FilePathList paths;
    bool replace = false;
};

/// The event of one kind of answer. Request threads fire it; windows on the main thread subscribe
/// and remove their handlers. Firing takes the handlers out first (an answer is delivered once),
/// and RemoveSubscribers returns only after a handler running on another thread has returned,
/// so a window that removes its handlers and then goes away is never called afterwards.
class CZM_OnlineReplyEvent {
public:
    using Handler = std::function<void(const CZM_TalvoOnlineAccountReply&)>;

    void Subscribe(Handler handler)
    {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    /// From a handler of this event, returns at once: only other threads' handlers are waited for.
    void RemoveSubscribers()
    {
        std::unique_lock lock(mutex_);
        handlers_.clear();
        idle_.wait(lock, [this] { return RunningElsewhere() == 0; });
    }
    std::size_t HandlerCount() const
    {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    void Fire(const CZM_TalvoOnlineAccountReply& reply)
    {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers.swap(handlers_);
            firing_.push_back(std::this_thread::get_id());
        }
        for (const Handler& handler : handlers) {
            handler(reply);
        }
        std::lock_guard lock(mutex_);
        firing_.erase(std::find(firing_.begin(), firing_.end(), std::this_thread::get_id()));
        idle_.notify_all();
    }

private:
    std::size_t RunningElsewhere() const
    {
        const auto here = std::this_thread::get_id();
        return static_cast<std::size_t>(
            std::count_if(firing_.begin(), firing_.end(), [here](auto id) { return id != here; }));
    }

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Handler> handlers_;
    std::vector<std::thread::id> firing_;  // threads inside Fire
};
