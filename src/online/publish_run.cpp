#include "online/publish_run.h"

#include "online/account.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "string_ids/publish_runs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

/// Every way a run ends: status and result are written before the window hears of it.
void Finish(CZM_TalvoPublishRun& run, CZM_PublishRunStatus status, int result = 0)
{
    run.status = status;
    run.result = result;
    if (run.progress != nullptr) {
        run.progress->SetFinished(true);
    }
}

bool Cancelled(const CZM_TalvoPublishRun& run)
{
    return run.progress != nullptr && run.progress->IsCancelled();
}

std::vector<CZM_TalvoPublishItem*>* ChosenItems(const CZM_TalvoPublishRun& run,
                                                std::vector<CZM_TalvoPublishItem*>& storage)
{
    if (run.items == nullptr) {
        return nullptr;
    }
    storage = run.items->GetItems();
    return &storage;
}

/// A failed write always reports a code: a set that names none counts as a write failure.
int WriteError(const CZM_TalvoPublishSet& set)
{
    const auto error = set.GetError();
    return error == CZM_PublishError::None ? static_cast<int>(CZM_PublishError::WriteFailed)
                                           : static_cast<int>(error);
}

void SendTitleCheck(CZM_TalvoPublishRun& run);
void BuildAndSendUpload(CZM_TalvoPublishRun& run);

void OnSignInAgainReply(CZM_TalvoPublishRun& run, const CZM_TalvoOnlineAccountReply& reply)
{
    if (reply.result != 0) {
        Finish(run, CZM_PublishRunStatus::SignInNeeded);
    } else if (Cancelled(run)) {
        Finish(run, CZM_PublishRunStatus::Cancelled);
    } else if ((run.mode & PublishRunMode::Replace) != 0) {
        // A replace run was confirmed after its own title check; it does not ask again.
        BuildAndSendUpload(run);
    } else {
        SendTitleCheck(run);
    }
}

void SendTitleCheck(CZM_TalvoPublishRun& run)
{
    if (run.progress != nullptr) {
        run.progress->SetStatusTextById(strings::PublishCheckingTitles);
    }
    CZM_TalvoOnlineAccountSession& session = run.account->GetSession();
    session.UploadCheckEvent().Subscribe([&run](const CZM_TalvoOnlineAccountReply& reply) {
        if (reply.result != 0) {
            Finish(run, CZM_PublishRunStatus::TitlesRefused, reply.result);
        } else if (Cancelled(run)) {
            Finish(run, CZM_PublishRunStatus::Cancelled);
        } else {
            BuildAndSendUpload(run);
        }
    });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::TitleCheck, 0);
    if (!session.RequestUploadCheck(*run.set, run.items, std::move(reply))) {
        session.UploadCheckEvent().RemoveSubscribers();
        Finish(run, CZM_PublishRunStatus::TitleCheckNotSent);
    }
}

void BuildAndSendUpload(CZM_TalvoPublishRun& run)
{
    CleanOutputFolder(run.folder);
    std::error_code error;
    std::filesystem::create_directories(run.folder.GetFsPath(), error);
    std::vector<CZM_TalvoPublishItem*> chosen;
    if (!run.set->WriteOutput(run.folder, PublishRunMode::Upload, ChosenItems(run, chosen), run.progress)) {
        // Sending half a set, or an archive of an earlier run, is worse than sending nothing.
        Finish(run, CZM_PublishRunStatus::WriteFailed, WriteError(*run.set));
        return;
    }
    if (Cancelled(run)) {
        Finish(run, CZM_PublishRunStatus::Cancelled);
        return;
    }
    const CZM_FilePath archive = run.set->GetUploadArchivePath();
    if (run.progress != nullptr) {
        run.progress->SetStatusTextById(strings::PublishUploading);
    }
    CZM_TalvoOnlineAccountSession& session = run.account->GetSession();
    session.UploadEvent().Subscribe([&run, archive](const CZM_TalvoOnlineAccountReply& reply) {
        std::error_code ignored;
        std::filesystem::remove(archive.GetFsPath(), ignored);
        Finish(run,
               reply.result == ToCode(CZM_AccountError::UploadCancelled) ? CZM_PublishRunStatus::Cancelled
                                                                         : CZM_PublishRunStatus::Done,
               reply.result);
    });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::Upload, 0);
    if (!session.RequestUpload(archive, run.upload, run.progress, std::move(reply))) {
        session.UploadEvent().RemoveSubscribers();
        Finish(run, CZM_PublishRunStatus::UploadNotSent);
    }
}

void RunOnline(CZM_TalvoPublishRun& run)
{
    CZM_TalvoOnlineAccountSession& session = run.account->GetSession();
    run.upload.replace = (run.mode & PublishRunMode::Replace) != 0;
    if (session.IsSignedIn()) {
        if (run.upload.replace) {
            BuildAndSendUpload(run);
        } else {
            SendTitleCheck(run);
        }
        return;
    }
    session.SignInEvent().Subscribe(
        [&run](const CZM_TalvoOnlineAccountReply& reply) { OnSignInAgainReply(run, reply); });
    auto reply = std::make_unique<CZM_TalvoOnlineAccountReply>(CZM_AccountReplyKind::SignInAgain, 0);
    if (!session.SignInAgain(std::move(reply))) {
        session.SignInEvent().RemoveSubscribers();
        Finish(run, CZM_PublishRunStatus::SignInNeeded);
    }
}

bool IsPublishOutput(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".talvo" || extension == ".talvoz" || extension == ".zip";
}

void CleanFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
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
    if (std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))
        && std::filesystem::is_empty(folder, error)) {
        std::filesystem::remove(folder, error);
    }
}

}  // namespace

std::thread StartPublishRun(CZM_TalvoPublishRun& run)
{
    run.result = 0;
    return std::thread([&run] { RunPublishWorker(run); });
}

void RunPublishWorker(CZM_TalvoPublishRun& run)
{
    run.result = 0;
    run.status = CZM_PublishRunStatus::Done;
    if (run.progress != nullptr) {
        run.progress->SetCancelEnabled(true);
    }
    if (run.online) {
        RunOnline(run);
        return;
    }
    std::vector<CZM_TalvoPublishItem*> chosen;
    if (!run.set->WriteOutput(run.folder, run.mode, ChosenItems(run, chosen), run.progress)) {
        Finish(run, CZM_PublishRunStatus::WriteFailed, WriteError(*run.set));
        return;
    }
    Finish(run, Cancelled(run) ? CZM_PublishRunStatus::Cancelled : CZM_PublishRunStatus::Done);
}

void CleanOutputFolder(const CZM_FilePath& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(folder.GetFsPath(), error))) {
        CleanFolder(folder.GetFsPath());
    }
}
