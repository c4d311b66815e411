// A publishing run: a test publish into a test folder, an export into a folder the user chose, or
// an upload that signs in again when needed, asks the store whether the titles are free, packs the
// set into the upload archive and sends it. CZM_TalvoPublishRun is the record one run fills in;
// StartWorker runs it on a worker thread, whose chain goes on on the session's request threads
// when the store answers. The run's last act is always SetFinished(true) on its progress, after
// the status and result are written: that is how its window learns that it may close.
#pragma once

#include "foundation/files/file_path.h"
#include "online/account_reply.h"

#include <functional>
#include <thread>
#include <vector>

class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishItem;
class CZM_TalvoPublishProgress;
class CZM_TalvoPublishSelection;
class CZM_TalvoPublishSet;

/// Bits of a run's mode.
namespace PublishRunMode {
inline constexpr unsigned TestPublish = 1;  // output flags of a test publish
inline constexpr unsigned Export = 48;  // output flags of an export
inline constexpr unsigned Upload = 6;  // an online run; it packs with output flags 6
inline constexpr unsigned Replace = 32;  // no title check: the store replaces the titles it has
inline constexpr unsigned Selected = 64;  // the selected items only
}  // namespace PublishRunMode

/// How a run ended.
enum class CZM_PublishRunStatus : int {
    Done = 0,  // the last step was reached; the result is the store's answer (0 for offline runs)
    WriteFailed = 1,  // design files or the upload archive could not be written
    TitlesRefused = 4,  // the title check answered with a code other than 0 (the result)
    SignInNeeded = 5,  // nobody is signed in and the stored credentials did not sign in
    TitleCheckNotSent = 7,
    UploadNotSent = 8,
    Cancelled = 9,  // the user stopped the run
};

struct CZM_TalvoPublishRun {
    CZM_TalvoPublishSet* set = nullptr;
    const CZM_TalvoPublishSelection* items = nullptr;  // the upload list
    CZM_TalvoPublishProgress* progress = nullptr;  // null without a window
    CZM_FilePath folder;  // where the run writes
    CZM_TalvoOnlineAccount* account = nullptr;
    CZM_TalvoPublishUploadRequest upload;
    unsigned mode = 0;
    int result = 0;  // the store's code, or the set's error code after a failed write
    CZM_PublishRunStatus status = CZM_PublishRunStatus::Done;
    bool online = false;

    /// Runs the record on a new thread; the caller keeps the thread and joins it before the
    /// record goes (the chain's request threads belong to the account's session).
    std::thread StartWorker();
    /// The thread body: result and status back to 0, then the run's steps.
    void WorkerMain();

private:
    void RunOnline();
    void OnSignInAgainReply(const CZM_TalvoOnlineAccountReply& reply);
    /// Asks the store whether the titles are free; the answer goes on in OnTitleCheckReply.
    void SendTitleCheck();
    void OnTitleCheckReply(const CZM_TalvoOnlineAccountReply& reply);
    /// Writes the upload archive into the run's folder, emptied first; false when the run ended.
    [[nodiscard]] bool BuildUploadPackage();
    /// Sends the archive; the answer ends the run in OnUploadReply.
    void SendUpload();
    void OnUploadReply(const CZM_TalvoOnlineAccountReply& reply, const CZM_FilePath& archive);
    void Finish(CZM_PublishRunStatus finalStatus, int finalResult = 0);
    bool Cancelled() const;
    /// The items the run writes: the upload list's, or null for the whole set.
    std::vector<CZM_TalvoPublishItem*>* ChosenItems(std::vector<CZM_TalvoPublishItem*>& out) const;
};

/// Empties an output folder of what publishing writes: ".talvo", ".talvoz" and ".zip" files,
/// letter case ignored, in subfolders too; other files stay. The folder itself goes when that left
/// it empty. Links are never followed: a link is an entry of its own and is left alone.
void CleanOutputFolder(const CZM_FilePath& folder);
