// CZM_UndoManager_Talvo: the undo manager of one document: the bounded stack of its actions,
// the working folder their files live in, and the document's autosave.
//
// Folders: the undo root "ru" lies in the user's private state folder (XDG_STATE_HOME, else
// ~/.local/state, then "marlo"), which outlives a reboot. Each running copy of the program has
// its process folder there, named with its process id and locked while it runs; each document
// has its working folder inside that. A clean close (the manager's destruction) removes the
// working folder whole, so only a run that ended abnormally leaves a set to recover.
//
// How the main window uses it, for every command:
//
//     auto action = manager.NewAction(CZM_String(StringId::UndoMove), CZM_UndoMode::Items);
//     selection.BeginTransform();
//     ... edit, passing action.get() as the document's CZM_TalvoUndoRecorder ...
//     selection.AddTransformUndoItems(*action);
//     if (!manager.FinishAction(std::move(action)))   // kept only when the edit changed anything
//         ... tell the user the step cannot be undone ...
//
// and for the Edit menu: CanUndo/CanRedo, Undo/Redo, and MenuTitle("Undo", GetUndoAction()).
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager.h"

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

class CZM_TalvoDocument;

enum class CZM_RecoveryTrouble : int { None = 0, FolderRefused = 1, WriteFailed = 2 };

class CZM_UndoManager_Talvo : public CZM_UndoManager {
public:
    static constexpr int kWorkspaceDepth = 50;

    /// The undo root of this user: <state folder>/marlo/ru.
    static CZM_FilePath DefaultRootFolder();
    /// "%s (%s)": the command's title and the action's name; the title alone without an action.
    static CZM_String MenuTitle(std::string_view command, const CZM_UndoAction* action);

    /// Creates the root, process and working folders (0700) and binds the autosave. A process
    /// id of 0 or less means this process; an empty root means DefaultRootFolder().
    explicit CZM_UndoManager_Talvo(CZM_TalvoDocument& document, int processId = 0,
                                   const CZM_FilePath& rootFolder = CZM_FilePath());
    /// A clean close: the actions go, then the working folder with everything in it (unless
    /// KeepForRecovery was called).
    ~CZM_UndoManager_Talvo() override;

    CZM_TalvoDocument& GetDocument() const { return document_; }
    const CZM_FilePath& GetRootFolder() const { return rootFolder_; }
    const CZM_FilePath& GetProcessFolder() const { return processFolder_; }
    const CZM_FilePath& GetWorkingFolder() const { return workingFolder_; }
    CZM_TalvoAutosave& GetAutosave() { return autosave_; }
    /// False when no working folder could be made, not even in the scratch folder: nothing can
    /// be undone then.
    bool IsUsable() const { return usable_; }
    /// Whether a crash would lose the work: the recovery folder refused the working folder (the
    /// steps then keep their files in the run's scratch folder), or the last autosave could not
    /// be written (it is tried again). None while the work is saved for recovery.
    CZM_RecoveryTrouble GetRecoveryTrouble() const;
    /// The errno of that trouble, 0 without one.
    int GetRecoveryError() const;

    // ---- Building actions
    /// A new action of this document writing into the working folder.
    std::unique_ptr<CZM_UndoAction_Talvo> NewAction(std::string_view name, int creatorFlags);
    /// Opens a command: resets the object change counter, makes the action and saves the before
    /// state in the mode (for whole-page mode the current page's snapshot).
    std::unique_ptr<CZM_UndoAction_Talvo> NewAction(std::string_view name, CZM_UndoMode mode,
                                                    int creatorFlags = 0);
    /// Closes a command: when the object change counter moved since NewAction, writes the items,
    /// saves the after state and adds the action; else drops it. False only when a change could
    /// not be stored for undo.
    [[nodiscard]] bool FinishAction(std::unique_ptr<CZM_UndoAction_Talvo> action);

    // ---- The stack
    /// Takes the action; autosaves when it is the first change since the manager began or was
    /// cleared and the document has no project file holding everything before it. When 15 or
    /// more actions were added since the last autosave and this one is not typing, the next
    /// AutosaveWhenDue writes, quiet spell or not. Every other change waits for AutosaveWhenDue.
    bool AddAction(std::unique_ptr<CZM_UndoAction> action) override;
    /// A change waits at most this long for its autosave, however the work goes on: a kill at
    /// any moment loses only the changes of the last couple of seconds, typing included.
    static constexpr std::chrono::steady_clock::duration kAutosaveLongest = std::chrono::seconds(2);
    /// A pause this long after a change writes it sooner, so a burst of edits costs one write.
    static constexpr std::chrono::steady_clock::duration kAutosaveQuiet = std::chrono::milliseconds(750);
    /// After a write that failed (a full disk, a folder that refuses writes), the next try.
    static constexpr std::chrono::steady_clock::duration kAutosaveRetry = std::chrono::seconds(5);
    /// Autosaves the changes (steps added, undone or redone, edits outside the stack) that no
    /// autosave holds yet, once `now` lies kAutosaveQuiet after the latest of them or
    /// kAutosaveLongest after the oldest; a worker writes the files, and a later call takes the
    /// outcome. The window calls it from a timer that ticks well within kAutosaveQuiet. True
    /// when a write started. A write whose saved forms are not all made yet (a page of many
    /// thousands after an open or a whole-page step) waits for the slices that make them.
    bool AutosaveWhenDue(std::chrono::steady_clock::time_point now);
    /// The longest the window waits for one slice of the autosave's saved forms.
    static constexpr std::chrono::steady_clock::duration kAutosaveSlice = std::chrono::milliseconds(8);
    /// Whether saved forms wait to be made: the window then calls AutosaveSlice from its idle
    /// time until this turns false.
    bool WantsAutosaveSlice() const { return formsWanted_; }
    /// How long one slice may make saved forms: kAutosaveSlice unless set. A slice makes at
    /// least one form however short it is.
    void SetAutosaveSliceLength(std::chrono::steady_clock::duration length) { sliceLength_ = length; }
    /// Makes saved forms for the autosave for about a slice's length, and starts the write that
    /// waited for them once they are all made. True while more slices are wanted.
    bool AutosaveSlice(std::chrono::steady_clock::time_point now);
    /// Saves every page for recovery (an opened project): the write starts as soon as their
    /// forms are made, at once on a page of ordinary size.
    void AutosaveAllPages();
    /// Makes the saved forms of every page in the window's idle time and writes nothing yet: an
    /// opened project's file holds its pages until the first change, whose write, in the quiet
    /// spell after it, then takes every page.
    void MakeAutosaveForms();
    /// Notes a change to the page that no undo step records (hide, lock, a page moved): the
    /// autosave writes it, its objects' forms made again, within the same bound as any other.
    void NoteChangeOutsideUndo(int pageId);
    /// Notes top-level objects of the page whose saved form changed with nothing drawn changing
    /// and no step to record it (a group's matrix handed down to its members): the next write
    /// takes them as they are now, and no write comes due for them alone.
    void NoteFormsChangedOutsideUndo(int pageId, std::span<const int> topIds);
    /// Whether a change waits for AutosaveWhenDue.
    bool IsAutosaveDue() const { return autosaveDue_; }
    /// Whether the window's check (AutosaveWhenDue, and the slices it starts) has work here: a
    /// change no autosave holds, a write waiting for its forms or still running, or forms to
    /// make. A document saved for recovery and left alone has none, and the check may sleep.
    bool WantsAutosaveCheck() const
    {
        return autosaveDue_ || writeWaiting_ || formsWanted_ || autosave_.IsWriting();
    }
    /// What is called, on the document's thread, whenever WantsAutosaveCheck may have turned
    /// true (a change, an opened project's forms to make): the window's check starts then.
    void SetAutosaveWake(std::function<void()> wake) { wake_ = std::move(wake); }
    /// Deletes every action and the undo and autosave files; the next autosave rewrites the set.
    void Clear() override;
    /// Deletes every action and its files, as Clear does, but keeps the autosave set: the
    /// document still holds the work, and every page changed with no step to say so (the objects
    /// turned with the mat). The set keeps the pages as they were until the next write, which
    /// comes within the usual bound and takes every page as it is then.
    void ForgetSteps();
    /// Deletes the undo and autosave files of the working folder and, when asked, the folder.
    void CleanWorkingFolder(bool deleteFolder);

    // ---- Recovery
    /// Reads the set into this manager's document, writes the document's own autosave at once,
    /// and deletes the old set only when that succeeded. The document counts as unsaved.
    bool RecoverFrom(const CZM_FilePath& index);
    /// For a run told to end that cannot ask whether to save: writes every page to the autosave
    /// and leaves the working folder at the close, so the next start offers the work as after a
    /// crash. False, the folder still kept, when the autosave could not be written.
    bool KeepForRecovery();

protected:
    void ActionApplied(CZM_UndoAction& action, CZM_UndoState how) override;

private:
    /// When a slice begun now ends: a slice is real time, whatever time a caller says it is.
    std::chrono::steady_clock::time_point SliceDeadline() const
    {
        return std::chrono::steady_clock::now() + sliceLength_;
    }
    /// Makes the process and working folders under the root; false when the root refuses them.
    bool OpenFolders(const std::filesystem::path& root, int pid, bool ownProcess);
    /// Deletes the working folder's files whose names start with one of `prefixes`.
    void RemoveFiles(std::span<const std::string_view> prefixes);
    void Autosave(std::chrono::steady_clock::time_point now);
    /// Leaves the write to the window's next AutosaveWhenDue, which starts it however recent the
    /// last change.
    void AutosaveAtNextCheck();
    /// Starts the waiting write when its forms are made by `deadline`; true when it started.
    bool StartWaitingWrite(std::chrono::steady_clock::time_point now,
                           std::chrono::steady_clock::time_point deadline);
    /// Takes the outcome of a finished write: what failed is due again. True when one finished.
    bool TakeAutosaveOutcome(std::chrono::steady_clock::time_point now);
    void NoteActionForAutosave(const CZM_UndoAction_Talvo& action);
    void NoteChangeForAutosave();
    /// Tells the window when its check has work here.
    void WakeAutosaveCheck() const
    {
        if (wake_ && WantsAutosaveCheck())
            wake_();
    }
    /// After `action` was done, undone or redone: every other step lets go of what it kept in
    /// memory (a move, the objects an undo took out), which it can no longer vouch for, so that
    /// one step at most holds them.
    void ForgetKeptBut(const CZM_UndoAction& action);

    CZM_TalvoDocument& document_;
    CZM_FilePath rootFolder_;
    CZM_FilePath processFolder_;
    CZM_FilePath workingFolder_;
    CZM_TalvoAutosave autosave_;
    int addedSinceAutosave_ = 0;
    bool autosaveDue_ = false;  // a change since the last autosave
    bool autosaveStarted_ = false;  // an autosave tried, or the first change come, since the start or Clear
    bool writeWaiting_ = false;  // a write came due and waits for its saved forms
    CZM_AutosaveFlags waitingFlags_ = CZM_AutosaveFlags::CurrentPage;  // what it writes
    bool formsWanted_ = false;  // saved forms may be missing: the window's idle time makes them
    std::chrono::steady_clock::duration sliceLength_ = kAutosaveSlice;
    std::chrono::steady_clock::time_point firstChange_ {};  // the oldest change no autosave holds
    std::chrono::steady_clock::time_point lastChange_ {};
    std::chrono::steady_clock::time_point retryAt_ {};  // no write before this after a failure
    bool usable_ = false;
    int recoveryError_ = 0;  // why the recovery folder refused this run's working folder
    bool keepForRecovery_ = false;
    std::function<void()> wake_;  // see SetAutosaveWake
};
