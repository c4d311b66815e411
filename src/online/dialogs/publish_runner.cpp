/*
 * Drives a publishing command from the editor's panes to its final alert. PrepareRun fills the
 * upload list and validates the set, NewRun builds the record, and RunWithProgress blocks in the
 * progress window while a worker thread works on that record. Offline runs report at once; uploads
 * end in FinishUpload, which posts events that OnAccountEvent turns into alerts, a replace pass or
 * a restart. The record, the upload list and the two flags outlive a single run, so an upload can
 * be repeated without being prepared again.
 */
#include "online/dialogs/publish_runner.h"

#include "online/account.h"
#include "online/dialogs/publish_login_dialog.h"
#include "online/dialogs/publish_progress_dialog.h"
#include "online/dialogs/publish_replace_dialog.h"
#include "online/dialogs/publish_run_messages.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"
#include "string_ids/framework.h"
#include "string_ids/publish_runs.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <filesystem>
#include <system_error>

namespace {

// Creates the folder with its missing parents and replaces its permissions with access for the
// owner alone. The error code only keeps the calls from throwing; its value is not looked at.
void MakeFolder(const CZM_FilePath& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder.GetFsPath(), error);
    std::filesystem::permissions(folder.GetFsPath(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
}

}  // namespace

CZM_TalvoPublishRunner::CZM_TalvoPublishRunner(CZM_TalvoPublishSet& set, CZM_TalvoOnlineAccount& account,
                                               CZM_PublishRunHost& host)
    : CZM_TalvoOnlineAccountErrorHandler(kSignInKind, kErrorKind)
    , set_(set)
    , account_(account)
    , host_(host)
{
    Install();
}

CZM_TalvoPublishRunner::~CZM_TalvoPublishRunner()
{
    Uninstall();
    // The worker uses the run record, a member, so it has to end before the members go. Destroying
    // a joinable std::thread would also terminate the program.
    if (worker_.joinable()) {
        worker_.join();
    }
    // The session belongs to the account and not to the runner, so callbacks that captured the
    // runner are taken off it here.
    CZM_TalvoOnlineAccountSession& session = account_.GetSession();
    session.SignInEvent().RemoveSubscribers();
    session.UploadCheckEvent().RemoveSubscribers();
    session.UploadEvent().RemoveSubscribers();
}

QWidget* CZM_TalvoPublishRunner::GetAlertWindow() const
{
    return host_.GetRunWindow();
}

CZM_FilePath CZM_TalvoPublishRunner::TestFolder()
{
    CZM_FilePath folder;
    (void)folder.SetToTempFile("dtest", true);
    return folder;
}

bool CZM_TalvoPublishRunner::PrepareRun(bool selectedOnly)
{
    set_.SetBundle(false);
    // The panes' edits have to reach the set before the list is built and validated, otherwise the
    // run would use the old values.
    if (!host_.CommitPanesForRun()) {
        return false;
    }
    set_.MarkAllIndividualPurchase();
    // Takes back exclusions that an earlier replace dialog stored in the items.
    set_.SetIncludedAll(true);
    uploadList_.Reset();
    const CZM_TalvoPublishSelection* selection = host_.GetSelectedItems();
    if (selectedOnly) {
        // A null selection leaves the list empty, which ends in the "nothing to publish" alert
        // below.
        if (selection != nullptr) {
            uploadList_.CopyFrom(*selection);
        }
    } else {
        for (int i = 0; i < set_.GetItemCount(); ++i) {
            uploadList_.Add(set_.GetItem(i));
        }
    }
    // Both tests are needed: the set can have items to publish while the selection is empty.
    if (!set_.HasItemsToPublish() || uploadList_.GetCount() == 0) {
        (void)MessageBoxById(GetAlertWindow(), strings::AlertTitleError, strings::PublishNothing);
        return false;
    }
    if (!set_.ValidateAll()) {
        ShowValidationError(GetAlertWindow(), set_, static_cast<int>(set_.GetError()));
        return false;
    }
    return true;
}

void CZM_TalvoPublishRunner::RunWithProgress()
{
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker is joined first.
    if (worker_.joinable()) {
        worker_.join();
    }
    // The worker starts from the window's callback, because the record needs the address of a
    // window that exists only after this assignment.
    progress_ = std::make_unique<CZM_TalvoPublishProgressDialog>([this] {
        run_.set = &set_;
        run_.progress = progress_.get();
        worker_ = run_.StartWorker();
    });
    (void)progress_->Run();
    // The window can close before the thread has returned. Only after this join may the callers
    // read the status and result.
    if (worker_.joinable()) {
        worker_.join();
    }
}

// A fresh record keeps no status, result or online flag of the run before. It points at the upload
// list instead of copying it, so the list must not change while the run goes on; RunWithProgress
// adds the set and the window.
void CZM_TalvoPublishRunner::NewRun(unsigned mode, const CZM_FilePath& folder)
{
    run_ = CZM_TalvoPublishRun {};
    run_.items = &uploadList_;
    run_.mode = mode;
    run_.folder = folder;
    run_.account = &account_;
}

bool CZM_TalvoPublishRunner::RunOffline()
{
    RunWithProgress();
    // The result is passed on as a CZM_PublishError value here. Any other status except Done ends
    // the run without an alert.
    if (run_.status == CZM_PublishRunStatus::WriteFailed) {
        ShowValidationError(GetAlertWindow(), set_, run_.result);
        return false;
    }
    if (run_.status != CZM_PublishRunStatus::Done) {
        return false;
    }
    progress_.reset();
    return true;
}

void CZM_TalvoPublishRunner::TestPublish()
{
    if (!PrepareRun(false)) {
        return;
    }
    const CZM_FilePath folder = TestFolder();
    CleanOutputFolder(folder);
    MakeFolder(folder);
    // The artist must be in the set before the worker gets it. Uploads use the account's name too,
    // whereas Export uses a fixed one.
    set_.SetArtist(account_.GetUserName());
    NewRun(PublishRunMode::TestPublish, folder);
    if (RunOffline()) {
        host_.ShowLibraryFolder(folder);
    }
}

void CZM_TalvoPublishRunner::Export()
{
    if (!PrepareRun(false)) {
        return;
    }
    CZM_FilePath folder;
    // Asked only after validation, so nobody picks a folder for a set that cannot be published.
    // The folder is the user's own, so unlike the test and work folders it is neither cleaned nor
    // created.
    if (!host_.ChooseExportFolder(folder) || !folder.IsFolder()) {
        return;
    }
    selectedOnly_ = false;
    set_.SetArtist(CZM_String(kExportPublisherName));
    NewRun(PublishRunMode::Export, folder);
    (void)RunOffline();
}

void CZM_TalvoPublishRunner::UploadAll()
{
    if (PrepareRun(false)) {
        StartUpload(false, false);
    }
}

void CZM_TalvoPublishRunner::UploadSelected()
{
    if (PrepareRun(true)) {
        StartUpload(false, true);
    }
}

// UploadAll and UploadSelected call PrepareRun first; the replace pass and the restart after a
// sign-in do not, and rely on the upload list still being filled from the first attempt.
void CZM_TalvoPublishRunner::StartUpload(bool replace, bool selected)
{
    if (!account_.GetSession().HasStoreAddress()) {
        // Without a store there is nothing to sign in to; say so instead of asking for a password.
        ShowError(ToCode(CZM_AccountError::NoStoreAddress));
        return;
    }
    selectedOnly_ = selected;
    const CZM_FilePath& folder = GetPublishWorkFolder();
    CleanOutputFolder(folder);
    MakeFolder(folder);
    set_.SetArtist(account_.GetUserName());
    NewRun(PublishRunMode::Upload | (selected ? PublishRunMode::Selected : 0U)
               | (replace ? PublishRunMode::Replace : 0U),
           folder);
    run_.online = true;
    // FinishUpload shows the editor again before it looks at the outcome, so no path may return
    // between here and that call.
    host_.ShowEditorWindow(false);
    RunWithProgress();
    FinishUpload();
}

void CZM_TalvoPublishRunner::FinishUpload()
{
    host_.ShowEditorWindow(true);
    // Each outcome is queued: its alert shows once this command has returned to the event loop.
    switch (run_.status) {
    case CZM_PublishRunStatus::Done:
        PostEvent(kUploadResultKind, static_cast<std::uint32_t>(run_.result));
        break;
    case CZM_PublishRunStatus::TitlesRefused:
        // Among the refusals only 20 opens the replace dialog; any other, such as 12, is shown as
        // the store's reply.
        if (run_.result == 20) {
            PostEvent(kReplaceKind);
        } else {
            PostEvent(kUploadResultKind, static_cast<std::uint32_t>(run_.result));
        }
        break;
    case CZM_PublishRunStatus::SignInNeeded:
        // Set before the sign-in is requested, so that the restart event posted after a successful
        // one finds it.
        uploadPending_ = true;
        RequestSignIn(true);
        break;
    case CZM_PublishRunStatus::Cancelled:
        break;
    default:
        // The status number doubles as the kind for ShowRunError: 1, 7 and 8 have texts, other
        // values show nothing.
        PostEvent(kRunErrorKind, static_cast<std::uint32_t>(run_.status));
        break;
    }
}

// Returns true for the kinds handled here and false for the rest. Values travel unsigned and are
// cast back, so a result of -1 arrives as -1 again.
bool CZM_TalvoPublishRunner::OnAccountEvent(std::uint32_t kind, std::uint32_t value)
{
    switch (kind) {
    case kRunErrorKind:
        ShowRunError(GetAlertWindow(), static_cast<int>(value));
        return true;
    case kUploadResultKind:
        ShowUploadResult(GetAlertWindow(), static_cast<int>(value));
        return true;
    case kReplaceKind:
        ShowReplaceDialog();
        return true;
    case kGreetingKind:
        host_.OnGreetingChanged();
        return true;
    case kRestartKind:
        // A sign-in through the editor's link posts this event too, but with the flag cleared, so
        // no upload starts. The flag is cleared before StartUpload because that call runs the
        // whole upload and may set it again.
        if (uploadPending_) {
            uploadPending_ = false;
            StartUpload(false, selectedOnly_);
        }
        return true;
    default:
        return false;
    }
}

void CZM_TalvoPublishRunner::ShowReplaceDialog()
{
    CZM_TalvoPublishReplaceDialog dialog(set_, &uploadList_, account_);
    if (dialog.Run(GetAlertWindow()) == DialogResult::Ok) {
        // Goes straight to StartUpload: PrepareRun would mark every item as included again and
        // undo the choice made in the dialog.
        StartUpload(true, selectedOnly_);
    }
}

void CZM_TalvoPublishRunner::OnSignInRequired()
{
    ShowSignInDialog();
}

void CZM_TalvoPublishRunner::ShowSignInDialog()
{
    CZM_TalvoPublishLoginDialog dialog(account_, host_.GetSignInWorkspace());
    dialog.ResultEvent().Subscribe([this](int code) { OnSignInFinished(code); });
    (void)dialog.Run(GetAlertWindow());
}

void CZM_TalvoPublishRunner::OnSignInFinished(int code)
{
    account_.GetSession().SignInEvent().RemoveSubscribers();
    if (code != 0) {
        return;
    }
    PostEvent(kGreetingKind);
    // The upload starts again after the sign-in window has gone, not from inside it.
    PostEvent(kRestartKind);
}

void CZM_TalvoPublishRunner::OnSignInLinkClicked()
{
    uploadPending_ = false;
    RequestSignIn(true);
}
