// CZM_DocumentSession: the document side of the main window. It keeps the window's open documents
// with their undo stacks, creates, opens and saves projects, stands the save-changes prompt in
// front of every action that would drop unsaved work, and is the one place through which edits
// become undo steps and new objects reach the page (CZM_DocumentHost).
//
// The window owns the session and forwards its CZM_DocumentHost calls to it. The session talks to
// the user only through CZM_DocumentWindowServices (prompts, error boxes, file choosers, the title)
// and redraws and notifies through the CZM_ViewHost it is given, so tests drive it without a
// display.
//
// Ownership: the document set belongs to the caller; the session owns one undo stack per open
// document and the recent-files list.
#pragma once

#include "app/workspace/object_placement.h"
#include "foundation/files/file_path.h"
#include "foundation/files/file_stamp.h"
#include "foundation/preferences/recent_file_list.h"
#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"
#include "geometry/math/point.h"
#include "workspace/document_host.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZM_CanvasActions;
struct CZM_Bounds;
class CZM_ImportProgress;
class CZM_TalvoDrelmReader;
class CZM_TalvoWorkspaceDocuments;
struct CZM_FileDialogOptions;
class CZM_ViewHost;
class CZM_UndoManager_Talvo;
enum class CZM_RecoveryTrouble : int;

/// How the user answered the save-changes prompt.
enum class CZM_SaveChangesAnswer : std::uint32_t {
    Save = 0x6F6B2020,  // 'ok  '
    DontSave = 0x4E6F2121,  // 'No!!'
    Cancel = 0x6E6F7421,  // 'not!'
};

/// How the user answered the question whether a save may replace a project changed on disk.
enum class CZM_ChangedFileAnswer : int { Replace = 0, SaveAs = 1, Cancel = 2 };

/// Flags of OpenPath and LoadProjectFile.
enum class CZM_OpenFlags : std::uint32_t {
    None = 0,
    Untitled = 0x1,  // keep no file path: the document opens as an untitled copy, no autosave
    IntoCurrent = 0x2,  // add the project's pages to the current document without taking it over
    AskToSave = 0x4,  // ask to save the current document first
    KeepPagesApart = 0x8,  // with IntoCurrent: each page of the file becomes a page of its own
};

template <> struct CZM_IsFlagSet<CZM_OpenFlags> : std::true_type { };

/// What waits behind the save-changes prompt.
enum class CZM_DocumentAction : int {
    None = 0,
    ChooseAndOpen = 1,
    OpenPendingPath = 2,
    Quit = 3,
    New = 4,
};

/// What the session needs of the window to talk to the user. The window answers with message
/// boxes and file choosers; tests answer from a script.
class CZM_DocumentWindowServices {
public:
    virtual ~CZM_DocumentWindowServices() = default;

    /// Brings the window to the front and asks whether to save the changes of the document.
    virtual CZM_SaveChangesAnswer AskToSaveChanges() = 0;
    /// The project file of that name changed on disk since it was opened or saved here: asks
    /// whether to replace it, save under another name, or not save.
    virtual CZM_ChangedFileAnswer AskToReplaceChangedFile(std::string_view fileName) = 0;
    /// Another copy of the program is in the middle of saving the project file of that name and
    /// has not finished (it may be stopped or hung): asks whether to try the save again (true)
    /// or to leave it and keep working (false).
    virtual bool AskToRetrySaveBusyElsewhere(std::string_view fileName) = 0;
    /// Asks which installed font stands in for a font the opened project uses that is not
    /// installed; its name, or nothing to keep the missing font.
    virtual std::optional<std::string> ChooseFontReplacement(std::string_view missingName) = 0;
    /// An error box with the texts of the ids; the message's conversions take the arguments.
    virtual void ShowError(StringId title, StringId message,
                           std::initializer_list<std::string_view> arguments)
        = 0;
    /// Asks whether the objects on the mat turn with it when its orientation changes.
    virtual bool AskToTurnObjectsWithMat() = 0;
    /// Asks whether to delete the page of that name with everything on it.
    virtual bool AskToDeletePage(std::string_view pageName) = 0;
    /// Asks whether to restore the work that a run which ended abnormally left behind.
    virtual bool AskToRecoverWork() = 0;
    /// Says that the project chosen from Open Recent is missing and asks whether to take it off
    /// the list.
    virtual bool AskToForgetMissingRecent(std::string_view fileName) = 0;
    /// A note with one OK button, as a sheet of the window.
    virtual void ShowNote(StringId title, StringId message, std::initializer_list<std::string_view> arguments)
        = 0;
    /// An error box with the title's text and a message an importer or exporter gave.
    virtual void ShowErrorText(StringId title, std::string_view message) = 0;
    /// A caution box with the title's text and what an importer left out of the file it read.
    virtual void ShowWarningText(StringId title, std::string_view message) = 0;
    /// An open chooser with the options; nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseFileToOpen(const CZM_FileDialogOptions& options) = 0;
    /// The export chooser, whose format list switches the name's extension, starting in the
    /// folder and proposing the name (without its extension); nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& startFolder,
                                                                  std::string_view proposedName)
        = 0;
    /// The open chooser for projects; nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseProjectToOpen() = 0;
    /// The save chooser for projects, proposing the name, starting in the folder (or the nearest
    /// one above it that is there; empty: the projects folder); nothing when the user cancelled.
    virtual std::optional<std::filesystem::path>
    ChooseProjectSavePath(std::string_view proposedName, const std::filesystem::path& startFolder) = 0;
    virtual void SetWindowTitle(std::string_view title) = 0;
    /// Ends the program (the pending quit has been allowed).
    virtual void Quit() = 0;
    /// The list changed: store it in the preferences and rebuild the recent-files menu.
    virtual void RecentFilesChanged(const CZM_RecentFileList& files) = 0;
    /// Shows the busy cursor while a project loads (false: the arrow again).
    virtual void SetBusy(bool busy) = 0;
    /// A project was written: the library window draws its designs again.
    virtual void RefreshLibraryWindow() = 0;
    /// A project was written there: it joins the library of projects when it lies in its folders.
    virtual void AddFileToLibrary(const std::filesystem::path& path) = 0;
    /// An export was written there: a drawing joins the designs library the same way.
    virtual void AddFileToLibraryAlt(const std::filesystem::path& path) = 0;
    /// Import brought a file in: the Hints section turns to its import page.
    virtual void FileImported() = 0;
};

/// Whether the path names a plain file; otherwise the window says that it is missing or cannot
/// be read (a folder, a pipe, a device) and this is false. Every file the user opens, imports or
/// installs passes here before any reader opens it, since opening a pipe waits for ever.
[[nodiscard]] bool CheckReadableFile(CZM_DocumentWindowServices& window, const std::filesystem::path& path);

class CZM_DocumentSession final : public CZM_DocumentHost {
public:
    /// The name Save As proposes for a project without a file of its own.
    static constexpr std::string_view kUntitledName = "Untitled.mq4";
    static constexpr std::string_view kProjectExtension = ".mq4";
    static constexpr std::size_t kMaxProposedNameLength = 30;

    /// `undoRoot` is where the undo stacks keep their files; empty: the user's own state folder.
    CZM_DocumentSession(CZM_TalvoWorkspaceDocuments& documents, CZM_ViewHost& view,
                        CZM_DocumentWindowServices& window, const CZM_FilePath& undoRoot = CZM_FilePath());
    ~CZM_DocumentSession() override;
    CZM_DocumentSession(const CZM_DocumentSession&) = delete;
    CZM_DocumentSession& operator=(const CZM_DocumentSession&) = delete;

    // ---- CZM_DocumentHost
    CZM_TalvoDocument* GetDocument() const override;
    CZM_TalvoPage* GetCurrentPage() const override;
    CZM_UndoManager_Talvo* GetUndoManager() const override;
    std::unique_ptr<CZM_UndoAction_Talvo> NewUndoAction(const CZM_String& name, int flags) override;
    void AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action) override;
    void UpdateUndoRedoTitles() override;
    /// The Undo and Redo titles of the step each would take, for the menus' next update.
    void RetitleUndoRedo();
    void SetDocumentModified() override;
    /// After a change to the current document that is no undo step and that the steps before it
    /// no longer describe: those steps go, and the document counts as changed.
    void ForgetUndoHistory();
    bool PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                     double y) override;
    int PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags flags,
                 double gap) override;
    bool DeleteSelection() override;
    /// After `step`, just recorded, took `removed` objects off the current page and changed
    /// nothing drawn outside `area` (1/96 inch), the canvas having shown the page at tree revision
    /// `revisionBefore`: draws that area again, the canvas keeping its picture of the page before
    /// the step for the undo, which would draw every one of them again. False, with nothing
    /// drawn, for a few objects, which are drawn again quicker than the picture is copied, or
    /// where the canvas keeps none: the caller draws as it would.
    bool RedrawRemoved(const CZM_Bounds& area, std::uint64_t revisionBefore, std::size_t removed);

    // ---- Document commands
    bool CmdNew();
    /// The save-changes prompt, then the project chooser; the choice opens as a project.
    bool CmdOpen();
    /// Writes the document in place when it came from a project file of this version, else asks
    /// for a name. True when it was written or the chooser ran.
    bool CmdSave();
    bool CmdSaveAs();
    /// The quit command and the window's close box: asks to save first. True when the program may
    /// end now (the quit went ahead), false when the user kept the window open.
    bool RequestQuit();
    /// The program is told to end and cannot ask: every document with unsaved work keeps it in
    /// its recovery files, offered at the next start; saved documents close cleanly.
    void KeepUnsavedWorkForRecovery();
    /// Opens the project; with AskToSave it waits for the save-changes prompt.
    bool OpenPath(const std::filesystem::path& path, CZM_OpenFlags flags);
    /// Loads the project, reading it on a worker under the import progress window. Nothing
    /// changes unless the whole file reads, nor when the user cancels the reading.
    bool LoadProjectFile(const std::filesystem::path& path, CZM_OpenFlags flags);
    /// The same under the caller's progress (its Cancel may come before the read).
    bool LoadProjectFile(const std::filesystem::path& path, CZM_OpenFlags flags,
                         CZM_ImportProgress& progress);
    /// Writes the project to the path, replacing whatever file is there; false when it was not
    /// written, with `cancelled` (when given) set when the user chose not to wait for another
    /// copy's save.
    bool SaveProjectTo(const std::filesystem::path& path, bool* cancelled = nullptr);
    /// The save chooser, then the write; false when cancelled or not written.
    bool SaveProjectAsDialog(std::string_view proposedName, const std::filesystem::path& startFolder = {});
    bool NewDocument();
    /// Empties the view state for a document the session did not load itself (start-up with
    /// `emptyDocument`, crash recovery without): no path, no undo history, the arrow tool.
    bool ResetDocumentView(bool emptyDocument);

    /// Start-up: when runs that ended abnormally left autosaved work, asks whether to restore it
    /// into the current document, which then counts as unsaved. Answered no, the sets are
    /// discarded. True when work was restored.
    bool OfferCrashRecovery();
    /// The answer to that question for the sets found: restoring brings back the newest set that
    /// reads (it moves into this run's autosave; the others stay for the next start), declining
    /// discards every set. True when work was restored.
    bool OnRecoveryAnswer(bool recover, const std::vector<CZM_FilePath>& sets);
    /// Autosaves every open document whose changes are due (a short pause, or the oldest change
    /// a couple of seconds old); the window calls it from a timer, so a crash loses only the
    /// work of the last moments, however steadily the user works. True when saved forms wait to
    /// be made: the window then calls AutosaveSlice from its idle time.
    bool AutosaveDueDocuments();
    /// One slice of saved forms for the first document that wants them; true while any document
    /// wants more. None, and false, while an open reads the project that replaces the document.
    bool AutosaveSlice();
    /// Whether the window's autosave check has anything to do: a document's autosave has work,
    /// or the user is yet to hear of a change in the trouble of saving for recovery.
    bool WantsAutosaveCheck() const;
    /// What every document's autosave calls when it has work for the window's check, and what
    /// a new or forgotten document calls, so that its trouble is told.
    void SetAutosaveWake(std::function<void()> wake);

    /// Asks to save unsaved work, then runs the action. True when the prompt was shown.
    bool RequestDocumentAction(CZM_DocumentAction action, const std::filesystem::path* path,
                               CZM_OpenFlags flags);
    /// The window is about to destroy the document: its undo stack and working files go first.
    void ForgetDocument(const CZM_TalvoDocument& document);
    /// True when closing the document would lose work.
    bool HasUnsavedChanges() const;
    /// Whether the current document stands for that project file and holds work not saved in it
    /// (at start-up, the work restored after a crash): opening the file again would replace it.
    bool HoldsUnsavedWorkOf(const std::filesystem::path& project) const;
    /// The answer of the last save-changes round; Cancel or DontSave stop a pending close.
    CZM_SaveChangesAnswer GetPromptResult() const { return promptResult_; }
    CZM_DocumentAction GetPendingAction() const { return pendingAction_; }

    // ---- Recent files and title
    bool AddRecentFile(const CZM_FilePath& path);
    /// Takes the path off the recent-files list; false when it was not on it.
    bool ForgetRecentFile(const CZM_FilePath& path);
    /// Takes the list stored in the preferences.
    void ReloadRecentFiles(const CZM_RecentFileList& stored);
    /// Removes from the folders of the recent projects, and from My Projects and My Designs, the
    /// side files of saves and copies that a kill cut short, in this run or another; those of
    /// saves still running stay.
    void RemoveSideFilesOfKilledSaves() const;
    const CZM_RecentFileList& GetRecentFiles() const { return recentFiles_; }
    void UpdateWindowTitle();

    // ---- Undo titles for the Edit menu: "Undo (Group)" or "Undo"
    const CZM_String& GetUndoTitle() const { return undoTitle_; }
    const CZM_String& GetRedoTitle() const { return redoTitle_; }
    bool CanUndo() const;
    bool CanRedo() const;
    /// While the windows catch up with a step just undone or redone: they show the page as it
    /// came back and record no step of their own, which would drop what is left to redo.
    bool IsShowingUndoneStep() const { return showingUndoneStep_; }
    void SetShowingUndoneStep(bool showing) { showingUndoneStep_ = showing; }

    CZM_DocumentWindowServices& GetWindow() const { return window_; }

    /// The canvas (not owned, may be null): its tools let go of their work before the document
    /// is replaced or emptied, and it says where new objects go.
    void SetCanvas(CZM_CanvasActions* canvas) { canvas_ = canvas; }
    /// Where PlaceObject puts objects with AtNewObjectPosition when there is no canvas, inches.
    void SetNewObjectPosition(CZM_PointD position) { newObjectPosition_ = position; }

private:
    struct DocumentRecord;
    DocumentRecord* RecordOf(const CZM_TalvoDocument* document) const;
    static bool HasUnsavedChanges(const DocumentRecord& record);
    void OnSaveChangesAnswer(CZM_SaveChangesAnswer answer);
    void RunPendingAction();
    /// `readFrom`: the project file as it was when its read began.
    bool FinishProjectLoad(CZM_OpenFlags flags, const std::optional<CZM_FileStamp>& readFrom);
    /// Asks for a stand-in for every font the document uses that is not installed and sets the
    /// chosen ones in every page; true when a text changed.
    bool ReplaceMissingFonts(CZM_TalvoDocument& document);
    /// Reads the file into the scratch document, touching nothing else, so that it may run on
    /// a worker; false when it could not be read, the reader then holding the codec that says why.
    static bool ReadProject(const std::filesystem::path& path, CZM_OpenFlags flags,
                            CZM_TalvoDrelmReader& reader, CZM_TalvoDocument& scratch);
    void ClearUndo(CZM_TalvoDocument& document);
    /// What the session notes of the document's steps, once they all went.
    void ForgetUndoRecord(CZM_TalvoDocument& document);
    /// How a write of the project ended.
    enum class ProjectWrite { Saved, Failed, ChangedOnDisk, Cancelled };
    /// Writes the document to the project file, which it replaces only while it is the file of
    /// `basedOn` (nothing: any file). A failure is told to the user; a file changed on disk
    /// is left to the caller to ask about. While another copy's save keeps the file, the user
    /// chooses between trying again and leaving the save (Cancelled); the file is untouched.
    ProjectWrite WriteProject(const std::filesystem::path& path, const std::optional<CZM_FileStamp>& basedOn);
    /// The document now stands for the project file (opened or saved there, as `stamp` says it
    /// was then): the stamp is noted and its lock taken, and the user told when another copy has
    /// it open.
    void TakeProjectFile(CZM_TalvoDocument& document, const std::filesystem::path& path,
                         const std::optional<CZM_FileStamp>& stamp);
    /// The document no longer stands for a file (new, untitled).
    void ForgetProjectFile(CZM_TalvoDocument& document);
    /// Whether the document's own file changed on disk since it was opened or saved here.
    bool ProjectChangedOnDisk(const CZM_TalvoDocument& document) const;
    /// The document's own file as it was when opened or saved here; nothing when this copy
    /// never saw it.
    std::optional<CZM_FileStamp> ProjectBasedOn(const CZM_TalvoDocument& document) const;
    /// Tells the user that the recovery set did not read (what it held, where its files stay),
    /// and notes it so that it is offered again only once it reads.
    void TellUnreadableSet(const CZM_FilePath& set);
    /// Tells the user once that work is not being saved for recovery, and why.
    void TellRecoveryTrouble(const CZM_UndoManager_Talvo* troubled);
    /// The first open document whose work is not saved for recovery; null when all of it is.
    const CZM_UndoManager_Talvo* TroubledDocument() const;
    void ReleaseCanvasTools();
    void AfterDocumentChanged();
    void MarkSaved(CZM_TalvoDocument& document);

    CZM_TalvoWorkspaceDocuments& documents_;
    CZM_ViewHost& view_;
    CZM_DocumentWindowServices& window_;
    CZM_FilePath undoRoot_;
    // By document number, which no later document takes again.
    mutable std::map<int, std::unique_ptr<DocumentRecord>> records_;
    CZM_RecentFileList recentFiles_;
    CZM_DocumentAction pendingAction_ = CZM_DocumentAction::None;
    CZM_FilePath pendingPath_;
    CZM_OpenFlags pendingFlags_ = CZM_OpenFlags::None;
    CZM_SaveChangesAnswer promptResult_ = CZM_SaveChangesAnswer::DontSave;
    CZM_String undoTitle_;
    CZM_String redoTitle_;
    CZM_CanvasActions* canvas_ = nullptr;
    bool showingUndoneStep_ = false;
    bool formsHeld_ = false;  // an open reads the document's replacement: see AutosaveSlice
    CZM_RecoveryTrouble toldTrouble_ {};  // the trouble the user was last told of
    std::function<void()> autosaveWake_;  // see SetAutosaveWake
    CZM_PointD newObjectPosition_ {0.0, 0.0};
    CZM_PlacementBox placementBox_;
};
