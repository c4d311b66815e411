#include "projectfile/undo/undo_manager_talvo.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/object.h"
#include "projectfile/undo/undo_files.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kAutosaveEvery = 15;  // actions added since the last autosave before the next one

/// The names CleanWorkingFolder removes: snapshots, item files, the autosave index and pages.
constexpr std::array<std::string_view, 5> kUndoPrefixes {"_undo", "_redo", "_talvoauto", "_sa_", "cp_"};
constexpr std::array<std::string_view, 3> kStepPrefixes {"_undo", "_redo", "cp_"};  // the set's files aside

fs::path Plain(const CZM_FilePath& path)
{
    fs::path plain = path.GetFsPath();
    if (plain.has_filename())
        return plain;
    return plain.parent_path();
}

/// A leftover folder of an earlier run that had this process id is moved aside, so that it
/// stays recoverable and this run starts with a folder of its own.
void SetAsideStaleFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(folder, error) || undo_files::HoldsFolderLock(folder)
        || undo_files::IsFolderLocked(folder))
        return;
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path aside = folder;
        aside += "." + std::to_string(random());
        if (!fs::exists(aside, error)) {
            fs::rename(folder, aside, error);
            return;
        }
    }
}

}  // namespace

CZM_FilePath CZM_UndoManager_Talvo::DefaultRootFolder()
{
    return CZM_FilePath(CZM_FilePath::GetUserStateFolder() / "marlo" / "ru");
}

CZM_String CZM_UndoManager_Talvo::MenuTitle(std::string_view command, const CZM_UndoAction* action)
{
    if (!action)
        return CZM_String(command);
    std::string title(command);
    title += " (";
    title += std::string_view(action->GetName());
    title += ")";
    return CZM_String(std::move(title));
}

CZM_UndoManager_Talvo::CZM_UndoManager_Talvo(CZM_TalvoDocument& document, int processId,
                                             const CZM_FilePath& rootFolder)
    : document_(document)
{
    const fs::path root = rootFolder.IsEmpty() ? Plain(DefaultRootFolder()) : Plain(rootFolder);
    rootFolder_ = CZM_FilePath(root);
    const bool ownProcess = processId <= 0 || processId == ::getpid();
    const int pid = processId > 0 ? processId : ::getpid();
    errno = 0;
    usable_ = OpenFolders(root, pid, ownProcess);
    if (!usable_ && ownProcess) {
        // A recovery folder that refuses writes (read-only, full, not ours) turns recovery off,
        // never undo: the steps keep their files in the run's scratch folder, which no later run
        // recovers from.
        recoveryError_ = errno != 0 ? errno : EIO;
        CZM_FilePath scratch;
        (void)scratch.SetToTempFile("undo", true);
        usable_ = OpenFolders(Plain(scratch), pid, ownProcess);
    }
    autosave_.Init(*this);
}

bool CZM_UndoManager_Talvo::OpenFolders(const fs::path& root, int pid, bool ownProcess)
{
    fs::path processFolder = root / std::to_string(pid);
    bool opened = false;
    if (ownProcess) {
        SetAsideStaleFolder(processFolder);
        opened = undo_files::CreatePrivateFolders(processFolder) && undo_files::HoldFolderLock(processFolder);
        // Another live copy holds a folder of this process id: this run takes one of its own.
        std::random_device random;
        for (int attempt = 0; !opened && errno != EROFS && attempt < 8; ++attempt) {
            processFolder = root / (std::to_string(pid) + "." + std::to_string(random()));
            opened = undo_files::CreatePrivateFolders(processFolder)
                && undo_files::HoldFolderLock(processFolder);
        }
    } else {
        opened = undo_files::CreatePrivateFolders(processFolder);
    }
    processFolder_ = CZM_FilePath(processFolder);
    document_.SetAutosaveFolder(processFolder_);
    workingFolder_ = CZM_FilePath(Plain(document_.GetAutosaveFolder()));
    return opened && undo_files::CreatePrivateFolders(workingFolder_.GetFsPath());
}

CZM_UndoManager_Talvo::~CZM_UndoManager_Talvo()
{
    (void)autosave_.FinishWrite(true);  // the worker writes into the folder about to go
    CZM_UndoManager::Clear();
    if (!keepForRecovery_)
        (void)undo_files::RemoveTree(workingFolder_.GetFsPath());
    const fs::path processFolder = processFolder_.GetFsPath();
    if (undo_files::HoldsFolderLock(processFolder)) {
        undo_files::ReleaseFolderLock(processFolder);
        // The last document of the run closes the run's folder too.
        if (!undo_files::HoldsFolderLock(processFolder)) {
            std::error_code error;
            bool onlyLock = true;
            for (const auto& entry : fs::directory_iterator(processFolder, error))
                onlyLock = onlyLock && entry.path().filename() == "lock";
            if (onlyLock && !error)
                (void)undo_files::RemoveTree(processFolder);
        }
    }
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_UndoManager_Talvo::NewAction(std::string_view name,
                                                                       int creatorFlags)
{
    return std::make_unique<CZM_UndoAction_Talvo>(document_, name, workingFolder_, creatorFlags);
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_UndoManager_Talvo::NewAction(std::string_view name,
                                                                       CZM_UndoMode mode, int creatorFlags)
{
    CZM_TalvoObject::ResetChangeCount();
    std::unique_ptr<CZM_UndoAction_Talvo> action = NewAction(name, creatorFlags);
    (void)action->SaveUndoSnapshot(mode);  // a failure is remembered: the action will be refused
    return action;
}

bool CZM_UndoManager_Talvo::FinishAction(std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    if (!action || CZM_TalvoObject::GetChangeCount(true) == 0)
        return true;
    const CZM_UndoMode mode = action->GetMode();
    if (mode == CZM_UndoMode::Items || action->GetItemCount() > 0)
        (void)action->FinishItems();
    (void)action->SaveRedoSnapshot(mode);
    return AddAction(std::move(action));
}

bool CZM_UndoManager_Talvo::AddAction(std::unique_ptr<CZM_UndoAction> action)
{
    auto* talvo = dynamic_cast<CZM_UndoAction_Talvo*>(action.get());
    if (!CZM_UndoManager::AddAction(std::move(action)))
        return false;
    // The stack keeps at least the newest action, so the pointer is still good.
    const bool typing = talvo && talvo->IsTyping();
    if (talvo) {
        ForgetKeptBut(*talvo);
        talvo->NoteChangesAfterStep();
        NoteActionForAutosave(*talvo);
        // The forms of the objects the step added, as its file wrote them: the slices need not
        // make them again.
        talvo->HandFormsTo(autosave_);
    }
    const int added = addedSinceAutosave_++;
    // Before the first change of an opened project, its file holds everything: that change's
    // write (every page, the whole file again) waits for the quiet spell as any later one does,
    // rather than falling beside the step's own drawing. A kill before it loses that change
    // alone, as a kill before any write does. An untitled document, or one changed already
    // outside the stack, has nothing else holding its work: its first change is written by the
    // window's next check, however recent the step, rather than within the step's own event,
    // where gathering the page's forms held a nudge of 10,000 objects up by most of a
    // millisecond. The check ticks every quarter of a second, so the set holds the change that
    // much later at most.
    const bool fileHoldsTheRest = !autosaveStarted_ && !autosaveDue_ && !HasFurtherChanges()
        && !document_.GetFilePath().GetFsPath().empty();
    NoteChangeForAutosave();
    if (fileHoldsTheRest) {
        autosaveStarted_ = true;
        return true;
    }
    // A run of many steps comes due every sixteenth, from the window's next check too. The
    // others wait for the timer, which writes them within kAutosaveLongest.
    if (!autosaveStarted_ || (added >= kAutosaveEvery && !typing)) {
        autosaveStarted_ = true;
        AutosaveAtNextCheck();
    }
    return true;
}

void CZM_UndoManager_Talvo::AutosaveAtNextCheck()
{
    addedSinceAutosave_ = 0;
    if (recoveryError_ != 0) {
        autosaveDue_ = false;  // nowhere to write: the window has told the user
        return;
    }
    writeWaiting_ = true;
    WakeAutosaveCheck();
}

void CZM_UndoManager_Talvo::Autosave(std::chrono::steady_clock::time_point now)
{
    addedSinceAutosave_ = 0;
    autosaveStarted_ = true;
    if (recoveryError_ != 0) {
        autosaveDue_ = false;  // nowhere to write: the window has told the user
        return;
    }
    // The worker writes while the window goes on; a write still running leaves this one due
    // for the next tick.
    (void)TakeAutosaveOutcome(now);
    if (autosave_.IsWriting())
        return;
    writeWaiting_ = true;
    (void)StartWaitingWrite(now, SliceDeadline());
}

bool CZM_UndoManager_Talvo::StartWaitingWrite(std::chrono::steady_clock::time_point now,
                                              std::chrono::steady_clock::time_point deadline)
{
    // The saved forms are made in slices of the window's idle time first, so that no single
    // event makes a whole page's; the write then only gathers them. That gathering is itself
    // some milliseconds at 100,000 objects, so a slice that made forms to its end leaves the
    // write to the next.
    if (!autosave_.MakeForms(document_, waitingFlags_, deadline, true)
        || std::chrono::steady_clock::now() >= deadline) {
        formsWanted_ = true;
        return false;
    }
    formsWanted_ = false;
    if (autosave_.IsWriting())
        return false;  // the next tick starts it
    writeWaiting_ = false;
    const CZM_AutosaveFlags flags = std::exchange(waitingFlags_, CZM_AutosaveFlags::CurrentPage);
    autosaveDue_ = !autosave_.StartWrite(document_, flags);
    retryAt_ = autosaveDue_ ? now + kAutosaveRetry : now;
    firstChange_ = now;
    return !autosaveDue_;
}

bool CZM_UndoManager_Talvo::AutosaveSlice(std::chrono::steady_clock::time_point now)
{
    if (!formsWanted_)
        return false;
    (void)TakeAutosaveOutcome(now);
    const auto deadline = SliceDeadline();
    if (writeWaiting_)
        (void)StartWaitingWrite(now, deadline);
    else
        formsWanted_ = !autosave_.MakeForms(document_, waitingFlags_, deadline);
    return formsWanted_;
}

void CZM_UndoManager_Talvo::AutosaveAllPages()
{
    if (recoveryError_ != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    (void)TakeAutosaveOutcome(now);
    writeWaiting_ = true;
    waitingFlags_ = CZM_AutosaveFlags::AllPages;
    (void)StartWaitingWrite(now, SliceDeadline());
    WakeAutosaveCheck();
}

void CZM_UndoManager_Talvo::MakeAutosaveForms()
{
    if (recoveryError_ != 0)
        return;
    waitingFlags_ = CZM_AutosaveFlags::AllPages;
    formsWanted_ = true;
    WakeAutosaveCheck();
}

bool CZM_UndoManager_Talvo::TakeAutosaveOutcome(std::chrono::steady_clock::time_point now)
{
    if (!autosave_.IsWriting() || !autosave_.FinishWrite(false))
        return false;
    // The files that could not be written are due again, tried a little later.
    if (autosave_.GetLastError() != 0) {
        if (!autosaveDue_)
            firstChange_ = now;
        autosaveDue_ = true;
        retryAt_ = now + kAutosaveRetry;
    }
    return true;
}

CZM_RecoveryTrouble CZM_UndoManager_Talvo::GetRecoveryTrouble() const
{
    if (recoveryError_ != 0)
        return CZM_RecoveryTrouble::FolderRefused;
    return autosave_.GetLastError() != 0 ? CZM_RecoveryTrouble::WriteFailed : CZM_RecoveryTrouble::None;
}

int CZM_UndoManager_Talvo::GetRecoveryError() const
{
    return recoveryError_ != 0 ? recoveryError_ : autosave_.GetLastError();
}

void CZM_UndoManager_Talvo::NoteChangeForAutosave()
{
    const auto now = std::chrono::steady_clock::now();
    if (!autosaveDue_)
        firstChange_ = now;
    autosaveDue_ = true;
    lastChange_ = now;
    // The forms the change took away are made again before the write comes due.
    formsWanted_ = recoveryError_ == 0;
    WakeAutosaveCheck();
}

void CZM_UndoManager_Talvo::NoteChangeOutsideUndo(int pageId)
{
    autosave_.ForgetPageForms(pageId);
    NoteChangeForAutosave();
}

void CZM_UndoManager_Talvo::NoteFormsChangedOutsideUndo(int pageId, std::span<const int> topIds)
{
    if (topIds.empty())
        return;
    autosave_.MarkPageChanged(pageId);
    for (int id : topIds)
        autosave_.MarkMatrixPassedDown(id);
}

bool CZM_UndoManager_Talvo::AutosaveWhenDue(std::chrono::steady_clock::time_point now)
{
    (void)TakeAutosaveOutcome(now);
    if (writeWaiting_)
        return !autosave_.IsWriting() && StartWaitingWrite(now, SliceDeadline());
    // Typing never pauses for long, so the bound on the oldest change matters as much as the
    // pause after the latest.
    if (!autosaveDue_ || now < retryAt_
        || (now - lastChange_ < kAutosaveQuiet && now - firstChange_ < kAutosaveLongest))
        return false;
    Autosave(now);
    return !autosaveDue_;
}

void CZM_UndoManager_Talvo::ActionApplied(CZM_UndoAction& action, CZM_UndoState)
{
    ForgetKeptBut(action);
    if (auto* talvo = dynamic_cast<CZM_UndoAction_Talvo*>(&action)) {
        NoteActionForAutosave(*talvo);
        // A redo that put back what its undo took out gives the forms the step's file wrote.
        talvo->HandFormsTo(autosave_);
    }
    NoteChangeForAutosave();
}

void CZM_UndoManager_Talvo::ForgetKeptBut(const CZM_UndoAction& action)
{
    for (const std::unique_ptr<CZM_UndoAction>& each : Actions())
        if (each.get() != &action)
            if (auto* talvo = dynamic_cast<CZM_UndoAction_Talvo*>(each.get()))
                talvo->ForgetKept();
}

void CZM_UndoManager_Talvo::NoteActionForAutosave(const CZM_UndoAction_Talvo& action)
{
    // Done, undone or redone, a step changes the same objects.
    for (int id : action.GetChangedPageIds()) {
        if (action.ChangesUnknownObjects())
            autosave_.ForgetPageForms(id);
        else
            autosave_.MarkPageChanged(id);
    }
    // A moved object that another item changes otherwise is made again after all.
    autosave_.MarkObjectsMoved(action.GetMovedTopIds());
    for (int id : action.GetChangedTopIds())
        autosave_.MarkObjectChanged(id, action.NotesLargeTop());
}

void CZM_UndoManager_Talvo::Clear()
{
    CZM_UndoManager::Clear();
    autosave_.ResetIndex();  // waits for the write in flight, which the cleaning would race
    CleanWorkingFolder(false);
    addedSinceAutosave_ = 0;
    autosaveDue_ = false;
    autosaveStarted_ = false;
    writeWaiting_ = false;
    waitingFlags_ = CZM_AutosaveFlags::CurrentPage;
    formsWanted_ = false;
}

void CZM_UndoManager_Talvo::ForgetSteps()
{
    CZM_UndoManager::Clear();
    // The worker writes only the set's files, which stay: no wait for it.
    RemoveFiles(kStepPrefixes);
    addedSinceAutosave_ = 0;
    for (int i = 0; i < document_.GetPageCount(); ++i)
        autosave_.ForgetPageForms(document_.GetPageAt(i)->GetId());
    NoteChangeForAutosave();
}

void CZM_UndoManager_Talvo::CleanWorkingFolder(bool deleteFolder)
{
    if (deleteFolder) {
        (void)undo_files::RemoveTree(workingFolder_.GetFsPath());
        return;
    }
    RemoveFiles(kUndoPrefixes);
}

void CZM_UndoManager_Talvo::RemoveFiles(std::span<const std::string_view> prefixes)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(workingFolder_.GetFsPath(), error)) {
        const std::string name = entry.path().filename().string();
        for (std::string_view prefix : prefixes) {
            if (name.starts_with(prefix)) {
                std::error_code ignored;
                fs::remove(entry.path(), ignored);  // a folder goes only when empty
                break;
            }
        }
    }
}

bool CZM_UndoManager_Talvo::KeepForRecovery()
{
    keepForRecovery_ = true;
    if (recoveryError_ != 0)
        return false;
    document_.KeepAutosaveFolder();
    return autosave_.Write(document_, CZM_AutosaveFlags::AllPages);
}

bool CZM_UndoManager_Talvo::RecoverFrom(const CZM_FilePath& index)
{
    if (!autosave_.Recover(document_, index))
        return false;
    SetFurtherChanges(true);
    autosave_.ResetIndex();
    // The old set goes only once the recovered pages are safe in this run's own set.
    if (autosave_.Write(document_, CZM_AutosaveFlags::AllPages))
        (void)CZM_TalvoAutosave::DiscardSet(index);
    return true;
}
