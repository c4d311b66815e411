/*
 * Carries a publishing run from its start to a final status, offline in one pass or online as a
 * chain of store requests. Online, each step subscribes a handler, sends its request and returns;
 * the handler then starts the next step or ends the run. The order is sign-in if needed, title
 * check unless replacing, packing, upload. Finish is the common end, so each branch must either
 * hand over to another step or reach Finish, directly or through BuildUploadPackage.
 */
#include "online/publish_run.h"

#include "foundation/strings/ascii_case.h"
#include "online/account.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "string_ids/publish_runs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

/// A failed write always reports a code: a set that names none counts as a write failure.
int WriteError(const CZM_TalvoPublishSet& set)
{
    const auto error = set.GetError();
    return error == CZM_PublishError::None ? static_cast<int>(CZM_PublishError::WriteFailed)
                                           : static_cast<int>(error);
}

// Only the last extension counts: "Set.ZIP" is publishing output, "set.zip.bak" is not. A file
// called just ".zip" has no extension to the filesystem library, so it stays.
bool IsPublishOutput(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension == ".talvo" || extension == ".talvoz" || extension == ".zip";
}

void CleanFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The entries are gathered before anything is deleted, because whether a directory iterator
    // notices changes made during the walk is unspecified.
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        // symlink_status looks at the entry itself, so a link to a folder is neither a directory
        // nor a regular file here and is passed over.
        const auto status = std::filesystem::symlink_status(entry, error);
        if (error) {
            continue;
        }
        if (std::filesystem::is_directory(status)) {
            CleanFolder(entry);
        } else if (std::filesystem::is_regular_file(status) && IsPublishOutput(entry)) {
            std::filesystem::remove(entry, error);
        }
    }
    // Subfolders have been handled by now, so a folder that held nothing but emptied subfolders is
    // empty too and goes with them. A subfolder that was empty from the start is removed as well.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))
        && std::filesystem::is_empty(folder, error)) {
        std::filesystem::remove(folder, error);
    }
}

}  // namespace

std::thread CZM_TalvoPublishRun::StartWorker()
{
    result = 0;
    return std::thread([this] { WorkerMain(); });
}

void CZM_TalvoPublishRun::WorkerMain()
{
    result = 0;
    status = CZM_PublishRunStatus::Done;
    if (progress != nullptr) {
        progress->SetCancelEnabled(true);
    }
    // RunOnline may return with a request still under way, so the thread can end before the run
    // does. Calling Finish here would report the end too early.
    if (online) {
        RunOnline();
        return;
    }
    std::vector<CZM_TalvoPublishItem*> chosen;
    // The chosen vector is declared outside the call because ChosenItems returns a pointer to it,
    // which must stay valid while WriteOutput runs. A failed write is reported as WriteFailed even
    // if the user has cancelled too.
    if (!set->WriteOutput(folder, mode, ChosenItems(chosen), progress)) {
        Finish(CZM_PublishRunStatus::WriteFailed, WriteError(*set));
        return;
    }
    Finish(Cancelled() ? CZM_PublishRunStatus::Cancelled : CZM_PublishRunStatus::Done);
}

void CZM_TalvoPublishRun::Finish(CZM_PublishRunStatus finalStatus, int finalResult)
{
    // Every way a run ends: status and result are written before the window hears of it.
    status = finalStatus;
    result = finalResult;
    if (progress != nullptr) {
        progress->SetFinished(true);
    }
}

bool CZM_TalvoPublishRun::Cancelled() const
{
    return progress != nullptr && progress->IsCancelled();
}

// Null and empty differ: without a selection the result is null and the whole set is meant, while
// an empty selection gives a pointer to an empty list. The mode's Selected bit is not looked at
// here.
std::vector<CZM_TalvoPublishItem*>*
CZM_TalvoPublishRun::ChosenItems(std::vector<CZM_TalvoPublishItem*>& out) const
{
    if (items == nullptr) {
        return nullptr;
    }
    out = items->GetItems();
    return &out;
}

void CZM_TalvoPublishRun::RunOnline()
{
    CZM_TalvoOnlineAccountSession& session = account->GetSession();
    // Mode 6 gives false and starts with the title check; mode 38, which is 6 + 32, gives true and
    // goes straight to packing.
    upload.replace = (mode & PublishRunMode::Replace) != 0;
    if (session.IsSignedIn()) {
        if (!upload.replace) {
            SendTitleCheck();
        } else if (BuildUploadPackage()) {
            SendUpload();
        }
        return;
    }
    // The handler is subscribed before the request is sent, so an answer that comes at once still
    // finds it. If the request cannot be sent no answer is expected, so the subscription is taken
    // back before the run is finished. The title check and the upload follow the same pattern.
    session.SignInEvent().Subscribe(
        [this](const CZM_TalvoOnlineAccountReply& reply) { OnSignInAgainReply(reply); });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::SignInAgain, 0);
    if (!session.SignInAgain(std::move(reply))) {
        session.SignInEvent().RemoveSubscribers();
        Finish(CZM_PublishRunStatus::SignInNeeded);
    }
}

void CZM_TalvoPublishRun::OnSignInAgainReply(const CZM_TalvoOnlineAccountReply& reply)
{
    // A failed sign-in is tested before the cancel, so it is reported as SignInNeeded even when
    // the user has stopped the run.
    if (reply.result != 0) {
        Finish(CZM_PublishRunStatus::SignInNeeded);
    } else if (Cancelled()) {
        Finish(CZM_PublishRunStatus::Cancelled);
    } else if ((mode & PublishRunMode::Replace) == 0) {
        SendTitleCheck();
    } else if (BuildUploadPackage()) {
        // A replace run was confirmed after its own title check; it does not ask again.
        SendUpload();
    }
}

void CZM_TalvoPublishRun::SendTitleCheck()
{
    if (progress != nullptr) {
        progress->SetStatusTextById(strings::PublishCheckingTitles);
    }
    CZM_TalvoOnlineAccountSession& session = account->GetSession();
    session.UploadCheckEvent().Subscribe(
        [this](const CZM_TalvoOnlineAccountReply& reply) { OnTitleCheckReply(reply); });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::TitleCheck, 0);
    if (!session.RequestUploadCheck(*set, items, std::move(reply))) {
        session.UploadCheckEvent().RemoveSubscribers();
        Finish(CZM_PublishRunStatus::TitleCheckNotSent);
    }
}

void CZM_TalvoPublishRun::OnTitleCheckReply(const CZM_TalvoOnlineAccountReply& reply)
{
    // The store's code goes into the result along with TitlesRefused, so the window can tell the
    // reasons apart.
    if (reply.result != 0) {
        Finish(CZM_PublishRunStatus::TitlesRefused, reply.result);
    } else if (Cancelled()) {
        Finish(CZM_PublishRunStatus::Cancelled);
    } else if (BuildUploadPackage()) {
        SendUpload();
    }
}

bool CZM_TalvoPublishRun::BuildUploadPackage()
{
    // Cleaning may remove the folder itself once it is empty, so the folder has to be created
    // again before the set is written.
    CleanOutputFolder(folder);
    std::error_code error;
    std::filesystem::create_directories(folder.GetFsPath(), error);
    std::vector<CZM_TalvoPublishItem*> chosen;
    // The Upload constant is passed instead of the run's mode, so the other bits do not reach the
    // writer: mode 102, which is 64 + 32 + 6, still packs with 6.
    if (!set->WriteOutput(folder, PublishRunMode::Upload, ChosenItems(chosen), progress)) {
        // Sending half a set, or an archive of an earlier run, is worse than sending nothing.
        Finish(CZM_PublishRunStatus::WriteFailed, WriteError(*set));
        return false;
    }
    // Packing can take a while, so a cancel made during it is caught here, before anything is
    // sent. Finish has been called whenever this method returns false, and callers must not call
    // it again.
    if (Cancelled()) {
        Finish(CZM_PublishRunStatus::Cancelled);
        return false;
    }
    return true;
}

void CZM_TalvoPublishRun::SendUpload()
{
    const CZM_FilePath archive = set->GetUploadArchivePath();
    if (progress != nullptr) {
        progress->SetStatusTextById(strings::PublishUploading);
    }
    CZM_TalvoOnlineAccountSession& session = account->GetSession();
    // The archive path is captured by value because this function has returned by the time the
    // answer may arrive; the handler deletes exactly the file that was sent.
    session.UploadEvent().Subscribe(
        [this, archive](const CZM_TalvoOnlineAccountReply& reply) { OnUploadReply(reply, archive); });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::Upload, 0);
    if (!session.RequestUpload(archive, upload, progress, std::move(reply))) {
        session.UploadEvent().RemoveSubscribers();
        Finish(CZM_PublishRunStatus::UploadNotSent);
    }
}

void CZM_TalvoPublishRun::OnUploadReply(const CZM_TalvoOnlineAccountReply& reply, const CZM_FilePath& archive)
{
    std::error_code ignored;
    std::filesystem::remove(archive.GetFsPath(), ignored);
    // Done means only that the store answered. Any code other than UploadCancelled, failures
    // included, ends as Done with that code in the result, so both fields must be read.
    Finish(reply.result == ToCode(CZM_AccountError::UploadCancelled) ? CZM_PublishRunStatus::Cancelled
                                                                     : CZM_PublishRunStatus::Done,
           reply.result);
}

void CleanOutputFolder(const CZM_FilePath& folder)
{
    std::error_code error;
    // A missing folder, or a path that is itself a link, is not a directory to symlink_status, and
    // nothing is cleaned.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(folder.GetFsPath(), error))) {
        CleanFolder(folder.GetFsPath());
    }
}
