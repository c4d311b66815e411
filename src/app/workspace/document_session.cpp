#include "app/workspace/document_session.h"

#include "app/workspace/commands/canvas_actions.h"
#include "app/workspace/object_placement.h"
#include "app/workspace/save_error_message.h"
#include "document/page.h"
#include "document/workspace_documents.h"
#include "exchange/dialogs/import_progress.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/project_lock.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/readable_name.h"
#include "foundation/system/let_go.h"
#include "legacy/drelm_older.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "objects/text/font_manager.h"
#include "objects/text/font_substitutions.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/older_versions.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/readable_file.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace {

/// The extensions of this version's project files, which Save writes in place.
constexpr std::array<std::string_view, 4> kCurrentProjectExtensions {"drelm4", "mq4", "pvx4", "pvy4"};

bool IsCurrentProjectFile(const CZM_FilePath& path)
{
    std::string extension = path.GetExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return std::find(kCurrentProjectExtensions.begin(), kCurrentProjectExtensions.end(), extension)
        != kCurrentProjectExtensions.end();
}

/// The name Save As proposes for the project of that file: its own, when it is short enough. A
/// file of an older version's name keeps its name under this version's extension: the project is
/// saved in this version's format, beside the older file, which stays as it is.
std::string ProposedName(const CZM_FilePath& path)
{
    std::string name = path.GetFileName();
    if (!IsCurrentProjectFile(path))
        name = path.GetFsPath().stem().string() + std::string(CZM_DocumentSession::kProjectExtension);
    return name.size() <= CZM_DocumentSession::kMaxProposedNameLength
        ? name
        : std::string(CZM_DocumentSession::kUntitledName);
}

/// The project reader's flags for the open flags: inserting pages into the open document, with
/// the caller's choice of keeping them apart; an untitled copy is told as well.
std::uint32_t ReaderFlags(CZM_OpenFlags flags)
{
    std::uint32_t reader = 0;
    if (Has(flags, CZM_OpenFlags::IntoCurrent)) {
        reader |= static_cast<std::uint32_t>(CZM_DrelmLoadFlags::Insert);
        if (Has(flags, CZM_OpenFlags::KeepPagesApart))
            reader |= static_cast<std::uint32_t>(CZM_DrelmLoadFlags::ReplaceLoneEmptyPage);
    }
    if (Has(flags, CZM_OpenFlags::Untitled))
        reader |= static_cast<std::uint32_t>(CZM_DrelmLoadFlags::KeepPagesApart);
    return reader;
}

CZM_OpenFlags Without(CZM_OpenFlags flags, CZM_OpenFlags bit)
{
    return static_cast<CZM_OpenFlags>(static_cast<std::uint32_t>(flags) & ~static_cast<std::uint32_t>(bit));
}

/// The fonts in use become those of the document's texts.
void CountDocumentFonts(const CZM_TalvoDocument& document)
{
    CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent();
    if (!fonts)
        return;
    fonts->ClearUsedFonts();
    document.ApplyToAllRoots(*fonts);
}

std::string ErrorNumber(int code)
{
    std::array<char, 16> digits {};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), code).ptr;
    return std::string(digits.data(), end);
}

/// The version of an older project that the codec refused; none for any other failure.
std::optional<int> RefusedOlderVersion(const CZM_TalvoDrelm* codec)
{
    if (codec == nullptr || codec->Error() != CZM_DrelmError::OlderVersion)
        return std::nullopt;
    const auto* older = dynamic_cast<const CZM_TalvoDrelmOlder*>(codec);
    return older ? older->FileVersion() : codec->ProbeVersionMajor();
}

}  // namespace

/// What the session keeps for each open document.
struct CZM_DocumentSession::DocumentRecord {
    std::unique_ptr<CZM_UndoManager_Talvo> undo;
    /// Changed by an edit that made no undo step (hide, lock, a page move, the mat size).
    bool changedOutsideUndo = false;
    /// The document matches a file: the step on top of the undo stack when it was saved or
    /// loaded (null for an empty stack). Undoing or redoing away from that step, or adding one,
    /// changes the document again. The pointer is only compared, never followed.
    bool matchesFile = false;
    const CZM_UndoAction* savedTop = nullptr;
    /// The project file as it was when opened or last saved here, and the lock beside it.
    std::filesystem::path stampedFile;
    std::optional<CZM_FileStamp> fileStamp;
    std::filesystem::path lockedFile;  // the lock was taken (or found held) for this file
    std::unique_ptr<CZM_ProjectLock> lock;

    DocumentRecord() = default;
    DocumentRecord(const DocumentRecord&) = delete;
    DocumentRecord& operator=(const DocumentRecord&) = delete;
    ~DocumentRecord() { LetGoOfProject(); }
    /// The document no longer stands for its project file. A save killed a moment before the
    /// project opened left a side file too young then to tell from a save just begun; it goes now.
    void LetGoOfProject()
    {
        if (!lockedFile.empty())
            (void)CZM_SafeFileWriter::RemoveStaleSideFiles(lockedFile);
        lockedFile.clear();
        lock.reset();
    }
};

CZM_DocumentSession::CZM_DocumentSession(CZM_TalvoWorkspaceDocuments& documents, CZM_ViewHost& view,
                                         CZM_DocumentWindowServices& window, const CZM_FilePath& undoRoot)
    : documents_(documents)
    , view_(view)
    , window_(window)
    , undoRoot_(undoRoot)
    , undoTitle_(strings::EditUndoLabel)
    , redoTitle_(strings::EditRedoLabel)
{ }

CZM_DocumentSession::~CZM_DocumentSession() = default;

CZM_DocumentSession::DocumentRecord* CZM_DocumentSession::RecordOf(const CZM_TalvoDocument* document) const
{
    if (!document)
        return nullptr;
    auto& record = records_[document->GetDocumentNumber()];
    if (!record) {
        record = std::make_unique<DocumentRecord>();
        // The stacks belong to the session, not to the documents it hands out as const.
        auto& editable = const_cast<CZM_TalvoDocument&>(*document);
        record->undo = std::make_unique<CZM_UndoManager_Talvo>(editable, 0, undoRoot_);
        record->undo->SetMaxDepth(CZM_UndoManager_Talvo::kWorkspaceDepth);
        record->undo->SetAutosaveWake(autosaveWake_);
        // A recovery folder that refused the new document is told by the next check.
        if (autosaveWake_)
            autosaveWake_();
    }
    return record.get();
}

// ---- CZM_DocumentHost

CZM_TalvoDocument* CZM_DocumentSession::GetDocument() const
{
    return documents_.GetCurrent();
}

CZM_TalvoPage* CZM_DocumentSession::GetCurrentPage() const
{
    CZM_TalvoDocument* document = GetDocument();
    return document ? document->GetCurrentPage() : nullptr;
}

CZM_UndoManager_Talvo* CZM_DocumentSession::GetUndoManager() const
{
    DocumentRecord* record = RecordOf(GetDocument());
    return record ? record->undo.get() : nullptr;
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_DocumentSession::NewUndoAction(const CZM_String& name, int flags)
{
    CZM_UndoManager_Talvo* undo = GetUndoManager();
    if (!undo)
        return nullptr;
    return undo->NewAction(std::string_view(name), flags);
}

void CZM_DocumentSession::AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    CZM_UndoManager_Talvo* undo = GetUndoManager();
    // A step the stack could not keep (its files could not be written) still changed the
    // document: the unsaved mark and the save prompt must know.
    if (undo && action && !undo->AddAction(std::move(action)))
        SetDocumentModified();
    UpdateUndoRedoTitles();
}

void CZM_DocumentSession::UpdateUndoRedoTitles()
{
    RetitleUndoRedo();
    view_.UpdateMenus();
}

void CZM_DocumentSession::RetitleUndoRedo()
{
    const CZM_String undoLabel(strings::EditUndoLabel);
    const CZM_String redoLabel(strings::EditRedoLabel);
    const CZM_UndoManager_Talvo* undo = GetUndoManager();
    undoTitle_ = CZM_UndoManager_Talvo::MenuTitle(undoLabel, undo ? undo->GetUndoAction() : nullptr);
    redoTitle_ = CZM_UndoManager_Talvo::MenuTitle(redoLabel, undo ? undo->GetRedoAction() : nullptr);
}

bool CZM_DocumentSession::CanUndo() const
{
    const CZM_UndoManager_Talvo* undo = GetUndoManager();
    return undo && undo->CanUndo();
}

bool CZM_DocumentSession::CanRedo() const
{
    const CZM_UndoManager_Talvo* undo = GetUndoManager();
    return undo && undo->CanRedo();
}

void CZM_DocumentSession::SetDocumentModified()
{
    DocumentRecord* record = RecordOf(GetDocument());
    if (!record)
        return;
    record->changedOutsideUndo = true;
    // No step holds the change, so the autosave is told of it here.
    if (const CZM_TalvoPage* page = GetCurrentPage())
        record->undo->NoteChangeOutsideUndo(page->GetId());
}

void CZM_DocumentSession::ForgetUndoHistory()
{
    if (CZM_TalvoDocument* document = GetDocument()) {
        // The recovery files stay: until the next write, they hold the work as it was before.
        RecordOf(document)->undo->ForgetSteps();
        ForgetUndoRecord(*document);
        SetDocumentModified();
    }
}

void CZM_DocumentSession::ForgetDocument(const CZM_TalvoDocument& document)
{
    records_.erase(document.GetDocumentNumber());
    // Its trouble, if it had any, ends with it.
    if (autosaveWake_)
        autosaveWake_();
}

bool CZM_DocumentSession::HasUnsavedChanges() const
{
    const DocumentRecord* record = RecordOf(GetDocument());
    return record && HasUnsavedChanges(*record);
}

bool CZM_DocumentSession::HoldsUnsavedWorkOf(const std::filesystem::path& project) const
{
    const CZM_TalvoDocument* document = GetDocument();
    if (!document || document->GetFilePath().IsEmpty() || !HasUnsavedChanges())
        return false;
    std::error_code error;
    return std::filesystem::equivalent(document->GetFilePath().GetFsPath(), project, error);
}

bool CZM_DocumentSession::HasUnsavedChanges(const DocumentRecord& record)
{
    if (record.changedOutsideUndo || record.undo->HasFurtherChanges())
        return true;
    if (record.matchesFile) {
        if (record.undo->GetUndoAction() != record.savedTop)
            return true;
        // The file it matches was deleted or moved away meanwhile: the window holds the only copy
        // of this work where the user knows it.
        std::error_code error;
        return !record.stampedFile.empty() && !std::filesystem::exists(record.stampedFile, error) && !error;
    }
    return record.undo->CanUndo();
}

void CZM_DocumentSession::KeepUnsavedWorkForRecovery()
{
    for (const auto& [number, record] : records_)
        if (record && record->undo && HasUnsavedChanges(*record))
            (void)record->undo->KeepForRecovery();
}

void CZM_DocumentSession::MarkSaved(CZM_TalvoDocument& document)
{
    DocumentRecord* record = RecordOf(&document);
    record->changedOutsideUndo = false;
    record->undo->SetFurtherChanges(false);
    record->undo->MarkSaved();
    record->matchesFile = true;
    record->savedTop = record->undo->GetUndoAction();
}

namespace {

/// A drawing nested deeper than a page holds would make a project that never opens again.
bool NestsTooDeep(const CZM_TalvoObject& object)
{
    return object.GetTreeHeight() > kMaxObjectNesting;
}

}  // namespace

bool CZM_DocumentSession::PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                                      double y)
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!object || !page)
        return false;
    if (NestsTooDeep(*object)) {
        window_.ShowError(strings::AlertTitleError, strings::PlaceNestsTooDeep,
                          {std::to_string(kMaxObjectNesting)});
        return false;
    }
    if (Has(flags, CZM_PlaceFlags::Clone)) {
        object = object->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        if (!object)
            return false;
        object->RefreshGeometry(CZM_TransformFlags::None);
    }
    const CZM_PointD newObjectPosition = canvas_ ? canvas_->GetNewObjectPosition() : newObjectPosition_;
    PositionNewObject(*object, flags, {x, y}, newObjectPosition, placementBox_);

    CZM_TalvoObject* added = object.get();
    bool placed = false;
    if (Has(flags, CZM_PlaceFlags::NoUndo)) {
        placed = page->AddLayer(std::move(object), CZM_LayerFlags::NextColor, nullptr);
        if (placed && !Has(flags, CZM_PlaceFlags::InStep))
            SetDocumentModified();
    } else {
        CZM_UndoBracket undo(*this, CZM_String(strings::UndoPlaceObject), CZM_UndoMode::Items);
        placed = page->AddLayer(std::move(object), CZM_LayerFlags::NextColor, undo.Recorder());
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    if (placed) {
        selection.Clear();
        selection.Add(added, false, false);
    }
    if (!Has(flags, CZM_PlaceFlags::NoRedraw)) {
        view_.RedrawCanvas(false);
        (void)view_.OnSelectionChanged(&selection, 0);
    }
    return true;
}

int CZM_DocumentSession::PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags flags,
                                  double gap)
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!page)
        return 0;
    // What cannot be placed goes before the step begins, so that the step names only objects
    // that stand on the page.
    const auto refused
        = std::erase_if(objects, [](const auto& object) { return object && NestsTooDeep(*object); });
    std::erase(objects, nullptr);
    if (refused > 0)
        window_.ShowError(strings::AlertTitleError, strings::PlaceNestsTooDeep,
                          {std::to_string(kMaxObjectNesting)});
    if (objects.empty())
        return 0;
    std::vector<CZM_TalvoObject*> arriving;
    arriving.reserve(objects.size());
    for (const std::unique_ptr<CZM_TalvoObject>& object : objects)
        arriving.push_back(object.get());
    const CZM_PointD newObjectPosition = canvas_ ? canvas_->GetNewObjectPosition() : newObjectPosition_;
    CZM_TalvoSelection& selection = page->GetSelection();
    // The step's record of a long row (the pages of a manual) takes a moment to write.
    window_.SetBusy(true);
    {
        CZM_UndoBracket undo(*this, CZM_String(strings::UndoPlaceObject), CZM_UndoMode::Items);
        undo.RecordObjects(*page, {}, arriving);
        // The first goes where the flags say; each further one starts a row at its point, as a
        // placement at a point does, so the row's box is the last one's.
        CZM_PlaceFlags where = flags;
        CZM_PointD next;
        for (std::unique_ptr<CZM_TalvoObject>& object : objects) {
            CZM_TalvoObject& placed = *object;
            PositionNewObject(placed, where, next, newObjectPosition, placementBox_);
            (void)page->AddLayer(std::move(object), CZM_LayerFlags::NextColor, nullptr);
            where = CZM_PlaceFlags::AtPoint;
            next = {placed.GetLeft() + placed.GetWidth() + gap, placed.GetTop()};
        }
        // Within the step, which gives this selection back on a redo.
        selection.Clear();
        selection.Add(arriving.back(), false, false);
    }
    window_.SetBusy(false);
    view_.RedrawCanvas(false);
    (void)view_.OnSelectionChanged(&selection, 0);
    return static_cast<int>(arriving.size());
}

bool CZM_DocumentSession::DeleteSelection()
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return false;
    // The page is drawn again only where the deleted objects were, when the canvas shows the
    // page as it is and each of them paints within its box.
    std::optional<CZM_Bounds> area;
    if (canvas_ && canvas_->ShowsPageAsItIs())
        area = PaintReachOf(page->GetSelection().Objects());
    const std::uint64_t revisionBefore = page->GetRoot().GetTreeRevision();
    const std::size_t removing = static_cast<std::size_t>(page->GetSelection().GetCount());
    bool deleted = false;
    bool recorded = false;
    {
        CZM_UndoBracket undo(*this, CZM_String(strings::UndoDelete), CZM_UndoMode::Items);
        deleted = page->DeleteSelected(undo.Recorder());
        recorded = undo.Commit();
    }
    if (!deleted || !area)
        view_.RedrawCanvas(false);
    else if (!recorded || !RedrawRemoved(*area, revisionBefore, removing))
        view_.RedrawCanvasArea(*area);
    // The selection's refresh refreshes the panels too.
    (void)view_.OnSelectionChanged(&page->GetSelection(), 0);
    return deleted;
}

bool CZM_DocumentSession::RedrawRemoved(const CZM_Bounds& area, std::uint64_t revisionBefore,
                                        std::size_t removed)
{
    constexpr std::size_t kFewestRemovedPictured = 256;
    const CZM_UndoManager_Talvo* manager = GetUndoManager();
    const CZM_UndoAction* step = manager != nullptr ? manager->GetUndoAction() : nullptr;
    return canvas_ != nullptr && step != nullptr && removed >= kFewestRemovedPictured
        && canvas_->RedrawRemoved(area, revisionBefore, step);
}

// ---- The save-changes prompt

bool CZM_DocumentSession::RequestDocumentAction(CZM_DocumentAction action, const std::filesystem::path* path,
                                                CZM_OpenFlags flags)
{
    promptResult_ = CZM_SaveChangesAnswer::DontSave;
    pendingAction_ = action;
    pendingFlags_ = flags;
    if (path)
        pendingPath_ = CZM_FilePath(*path);
    if (!GetDocument() || !HasUnsavedChanges()) {
        OnSaveChangesAnswer(CZM_SaveChangesAnswer::DontSave);
        return false;
    }
    OnSaveChangesAnswer(window_.AskToSaveChanges());
    return true;
}

void CZM_DocumentSession::OnSaveChangesAnswer(CZM_SaveChangesAnswer answer)
{
    switch (answer) {
    case CZM_SaveChangesAnswer::Cancel:
        // The user kept the document: the action is dropped, so a later plain Save does not
        // suddenly quit or open.
        promptResult_ = CZM_SaveChangesAnswer::Cancel;
        pendingAction_ = CZM_DocumentAction::None;
        return;
    case CZM_SaveChangesAnswer::Save:
        (void)CmdSave();
        return;
    case CZM_SaveChangesAnswer::DontSave:
        promptResult_ = CZM_SaveChangesAnswer::Save;
        RunPendingAction();
        return;
    }
}

void CZM_DocumentSession::RunPendingAction()
{
    const CZM_DocumentAction action = pendingAction_;
    pendingAction_ = CZM_DocumentAction::None;
    switch (action) {
    case CZM_DocumentAction::None:
        return;
    case CZM_DocumentAction::ChooseAndOpen:
        if (const std::optional<std::filesystem::path> chosen = window_.ChooseProjectToOpen())
            (void)OpenPath(*chosen, CZM_OpenFlags::None);
        return;
    case CZM_DocumentAction::OpenPendingPath:
        (void)LoadProjectFile(pendingPath_, pendingFlags_);
        return;
    case CZM_DocumentAction::Quit:
        window_.Quit();
        return;
    case CZM_DocumentAction::New:
        (void)NewDocument();
        return;
    }
}

// ---- Commands

bool CZM_DocumentSession::CmdNew()
{
    (void)RequestDocumentAction(CZM_DocumentAction::New, nullptr, CZM_OpenFlags::None);
    return true;
}

bool CZM_DocumentSession::CmdOpen()
{
    (void)RequestDocumentAction(CZM_DocumentAction::ChooseAndOpen, nullptr, CZM_OpenFlags::None);
    return true;
}

bool CZM_DocumentSession::RequestQuit()
{
    (void)RequestDocumentAction(CZM_DocumentAction::Quit, nullptr, CZM_OpenFlags::None);
    return promptResult_ == CZM_SaveChangesAnswer::Save;
}

bool CheckReadableFile(CZM_DocumentWindowServices& window, const std::filesystem::path& path)
{
    const std::optional<StringId> message = UnreadableFileMessage(path);
    if (!message)
        return true;
    // Several files may be opened at once (the command line, a drop): each error names its file.
    window.ShowError(strings::AlertTitleError, *message, {path.filename().string()});
    return false;
}

bool CZM_DocumentSession::OpenPath(const std::filesystem::path& path, CZM_OpenFlags flags)
{
    // Asking to save the open project first is no use when the chosen one cannot be read.
    if (!CheckReadableFile(window_, path))
        return false;
    if (Has(flags, CZM_OpenFlags::AskToSave)) {
        (void)RequestDocumentAction(CZM_DocumentAction::OpenPendingPath, &path, flags);
        return true;
    }
    return LoadProjectFile(path, flags);
}

bool CZM_DocumentSession::CmdSave()
{
    CZM_TalvoDocument* document = GetDocument();
    if (!document)
        return false;
    const CZM_FilePath path = document->GetFilePath();
    if (!path.IsEmpty() && path.Exists() && IsCurrentProjectFile(path)) {
        // Another copy, another program or a sync tool wrote the file since: never replace
        // their work without asking. The file is checked now, before it is written, and once
        // more at the rename, where no other copy's save can come between the check and the
        // replace: a save that ends while this one writes is found there.
        std::optional<CZM_FileStamp> basedOn = ProjectBasedOn(*document);
        bool changed = ProjectChangedOnDisk(*document);
        for (;;) {
            if (changed) {
                switch (window_.AskToReplaceChangedFile(path.GetFileName())) {
                case CZM_ChangedFileAnswer::Replace:
                    basedOn.reset();
                    break;
                case CZM_ChangedFileAnswer::SaveAs:
                    (void)SaveProjectAsDialog(path.GetFileName(), path.GetFsPath().parent_path());
                    return true;
                case CZM_ChangedFileAnswer::Cancel:
                    promptResult_ = CZM_SaveChangesAnswer::Cancel;
                    pendingAction_ = CZM_DocumentAction::None;
                    return false;
                }
            }
            const ProjectWrite written = WriteProject(path.GetFsPath(), basedOn);
            if (written == ProjectWrite::Saved)
                break;
            if (written == ProjectWrite::Cancelled) {
                promptResult_ = CZM_SaveChangesAnswer::Cancel;
                pendingAction_ = CZM_DocumentAction::None;
                return false;
            }
            if (written == ProjectWrite::Failed) {
                promptResult_ = CZM_SaveChangesAnswer::DontSave;
                pendingAction_ = CZM_DocumentAction::None;
                return false;
            }
            changed = true;
        }
        promptResult_ = CZM_SaveChangesAnswer::Save;
        RunPendingAction();
        return true;
    }
    // A project whose file or folder went (deleted, renamed or moved by another program) is still
    // that project: the chooser offers its name where it was, or as near as the folders still are.
    // So is one whose file bears an older version's name, which Save does not write in this
    // version's format: the chooser offers its name with this version's extension beside it.
    if (!path.IsEmpty() && (path.Exists() || IsCurrentProjectFile(path)))
        (void)SaveProjectAsDialog(ProposedName(path), path.GetFsPath().parent_path());
    else
        (void)SaveProjectAsDialog(kUntitledName);
    return true;
}

bool CZM_DocumentSession::CmdSaveAs()
{
    CZM_TalvoDocument* document = GetDocument();
    if (!document)
        return false;
    // A copy of a saved project starts beside it; an untitled one in the projects folder.
    const CZM_FilePath& path = document->GetFilePath();
    if (!path.IsEmpty() && path.Exists())
        (void)SaveProjectAsDialog(ProposedName(path), path.GetFsPath().parent_path());
    else
        (void)SaveProjectAsDialog(kUntitledName);
    return true;
}

bool CZM_DocumentSession::SaveProjectAsDialog(std::string_view proposedName,
                                              const std::filesystem::path& startFolder)
{
    const std::optional<std::filesystem::path> chosen
        = window_.ChooseProjectSavePath(proposedName, startFolder);
    if (!chosen) {
        promptResult_ = CZM_SaveChangesAnswer::Cancel;
        pendingAction_ = CZM_DocumentAction::None;
        return false;
    }
    bool cancelled = false;
    if (!SaveProjectTo(*chosen, &cancelled)) {
        promptResult_ = cancelled ? CZM_SaveChangesAnswer::Cancel : CZM_SaveChangesAnswer::DontSave;
        pendingAction_ = CZM_DocumentAction::None;
        return false;
    }
    promptResult_ = CZM_SaveChangesAnswer::Save;
    RunPendingAction();
    return true;
}

bool CZM_DocumentSession::SaveProjectTo(const std::filesystem::path& path, bool* cancelled)
{
    // The user chose to replace whatever the file holds; another copy's save still cannot come
    // between the rename and that copy's own check.
    const ProjectWrite written = WriteProject(path, std::nullopt);
    if (cancelled != nullptr)
        *cancelled = written == ProjectWrite::Cancelled;
    return written == ProjectWrite::Saved;
}

CZM_DocumentSession::ProjectWrite
CZM_DocumentSession::WriteProject(const std::filesystem::path& path,
                                  const std::optional<CZM_FileStamp>& basedOn)
{
    CZM_TalvoDocument* document = GetDocument();
    if (!document)
        return ProjectWrite::Failed;
    CZM_TalvoDrelmWriter writer;
    writer.GuardReplace(basedOn);
    // A copy stopped in the middle of its save holds the file's lock until it goes on or ends:
    // the user keeps a live window and decides whether to wait for it.
    bool saved = writer.Save(path, *document, 1);
    while (!saved && writer.Error() == CZM_DrelmError::SavingElsewhere) {
        if (!window_.AskToRetrySaveBusyElsewhere(path.filename().string()))
            return ProjectWrite::Cancelled;
        saved = writer.Save(path, *document, 1);
    }
    if (!saved) {
        if (writer.Error() == CZM_DrelmError::ChangedOnDisk)
            return ProjectWrite::ChangedOnDisk;
        if (const std::optional<int> version = RefusedOlderVersion(writer.GetCodec()))
            window_.ShowError(strings::AlertTitleError, strings::DocumentOlderVersionSave,
                              {ErrorNumber(*version)});
        else {
            const CZM_SaveErrorMessage why = DescribeSaveError(writer.GetCodec(), writer.Error(), path);
            window_.ShowError(strings::AlertTitleError, why.message, {why.first, why.second});
        }
        return ProjectWrite::Failed;
    }
    MarkSaved(*document);
    document->SetFilePath(CZM_FilePath(path));
    // The file as this save left it: a save by another copy right after is a change to ask about.
    TakeProjectFile(*document, path, writer.GetCodec()->SavedStamp());
    // The recovery files name the project from now on, so work lost after this save comes back
    // under its name.
    if (CZM_UndoManager_Talvo* undo = GetUndoManager())
        (void)undo->GetAutosave().Write(*document, CZM_AutosaveFlags::CurrentPage);
    (void)AddRecentFile(CZM_FilePath(path));
    window_.AddFileToLibrary(path);
    window_.RefreshLibraryWindow();
    view_.UpdateMenus();
    return ProjectWrite::Saved;
}

// ---- Loading

bool CZM_DocumentSession::ReadProject(const std::filesystem::path& path, CZM_OpenFlags flags,
                                      CZM_TalvoDrelmReader& reader, CZM_TalvoDocument& scratch)
{
    // Pages inserted into the open document are read into a scratch document first as well,
    // so that a file that fails half-way leaves the open document untouched.
    return reader.Load(path, scratch, ReaderFlags(Without(flags, CZM_OpenFlags::IntoCurrent)));
}

bool CZM_DocumentSession::LoadProjectFile(const std::filesystem::path& path, CZM_OpenFlags flags)
{
    CZM_ImportProgress progress(view_.GetMainDialog().GetWindowRef());
    return LoadProjectFile(path, flags, progress);
}

bool CZM_DocumentSession::LoadProjectFile(const std::filesystem::path& path, CZM_OpenFlags flags,
                                          CZM_ImportProgress& progress)
{
    CZM_TalvoDocument* current = GetDocument();
    if (!current)
        return false;
    // The file may have gone, or been replaced, behind the save-changes prompt.
    if (!CheckReadableFile(window_, path))
        return false;
    const std::string name = path.filename().string();
    // Side files that a save killed half-way left beside the project go now.
    (void)CZM_SafeFileWriter::RemoveStaleSideFiles(path);
    // The file as it is before the read: a save elsewhere that replaces it while the read runs
    // then counts as a change, which the next save here asks about.
    const std::optional<CZM_FileStamp> readFrom = CZM_FileStamp::Of(path);
    window_.SetBusy(true);
    ReleaseCanvasTools();
    CZM_TalvoDrelmReader firstReader;
    // The scratch document is made here, so that only the reading runs on the worker.
    auto loaded = std::make_unique<CZM_TalvoDocument>();
    bool read = false;
    // The recovery forms of a document that the read replaces wait until it is done: made now,
    // they would go with the document, and a read long enough to show the progress window would
    // spend the window's idle time beside the worker making them. A read that fails or is
    // cancelled leaves the document, and the window's next check starts its forms again.
    formsHeld_ = !Has(flags, CZM_OpenFlags::IntoCurrent);
    const bool ran = progress.Run([&] { read = ReadProject(path, flags, firstReader, *loaded); });
    formsHeld_ = false;
    if (!ran) {
        // Cancelled: the open document stays as it was, and there is nothing to report.
        window_.SetBusy(false);
        return false;
    }
    if (!read)
        loaded.reset();
    bool ok = loaded != nullptr;
    // What the replaced document hands over to be freed on a thread (its recovery forms) waits
    // until the open is shown: this thread frees the document's objects and draws the page
    // meanwhile, and two threads freeing into one heap wait for each other's locks.
    std::optional<CZM_LetGo::Pause> lettingGo;
    if (ok && Has(flags, CZM_OpenFlags::IntoCurrent)) {
        // The file reads whole: now add its pages to the open document.
        CZM_TalvoDrelmReader reader;
        ok = reader.Load(path, *current, ReaderFlags(flags));
        if (ok)
            SetDocumentModified();
    } else if (ok) {
        // The arrow is chosen while the canvas still shows the page it has drawn: chosen on the
        // opened page, it would draw the whole page once more before the layout below draws it.
        view_.SelectToolById(CZM_ToolKind::Arrow);
        (void)loaded->SetZoom(current->GetZoom());
        loaded->SetCutterFamily(current->GetCutterFamily());
        loaded->SetFilePath(CZM_FilePath(path));
        CZM_TalvoDocument* replaced = current;
        CZM_TalvoDocument* taken = loaded.get();
        (void)documents_.AddDocument(std::move(loaded));
        lettingGo.emplace();
        ForgetDocument(*replaced);
        (void)documents_.RemoveDocument(replaced->GetDocumentNumber());
        for (int i = 0; i < documents_.GetCount(); ++i)
            if (documents_.GetDocumentAt(i) == taken)
                (void)documents_.SelectDocument(i);
    }
    window_.SetBusy(false);
    if (!ok) {
        if (const std::optional<int> version = RefusedOlderVersion(firstReader.GetCodec()))
            window_.ShowError(strings::AlertTitleError, strings::DocumentOlderVersionOpen,
                              {name, ErrorNumber(*version)});
        else if (firstReader.GetCodec() && firstReader.GetCodec()->Error() == CZM_DrelmError::TooDeep)
            window_.ShowError(strings::AlertTitleError, strings::DocumentOpenTooDeep,
                              {name, ErrorNumber(kMaxObjectNesting)});
        else if (firstReader.GetCodec()
                 && firstReader.GetCodec()->Error() == CZM_DrelmError::PictureNotKept) {
            // The file is good: the disk of the working copies is what failed.
            const int why = firstReader.GetCodec()->SystemError();
            if (why == EDQUOT)
                window_.ShowError(strings::AlertTitleError, strings::DocumentPicturesNotKeptQuotaFull,
                                  {name});
            else if (why == ENOSPC)
                window_.ShowError(strings::AlertTitleError, strings::DocumentPicturesNotKeptDiskFull, {name});
            else
                window_.ShowError(strings::AlertTitleError, strings::DocumentPicturesNotKept,
                                  {name, ErrorNumber(why)});
        } else
            window_.ShowError(strings::AlertTitleError, strings::DocumentReadFailed, {name});
        return false;
    }
    return FinishProjectLoad(flags, readFrom);
}

bool CZM_DocumentSession::ReplaceMissingFonts(CZM_TalvoDocument& document)
{
    CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent();
    if (!fonts)
        return false;
    std::vector<std::string> missing;
    for (const auto& font : fonts->GetFontList(FontListKind::InUse))
        if (!fonts->Resolve(std::string_view(font->GetName())))
            missing.emplace_back(std::string_view(font->GetName()));
    CZM_FontSubstitutions table;
    for (const std::string& name : missing) {
        if (const std::optional<std::string> chosen = window_.ChooseFontReplacement(name))
            if (const CZM_TalvoFont* font = fonts->FindByName(*chosen, FontListKind::All))
                table.emplace(name, font);
    }
    if (!document.ReplaceFontsInAllPages(table))
        return false;
    CountDocumentFonts(document);
    return true;
}

bool CZM_DocumentSession::FinishProjectLoad(CZM_OpenFlags flags, const std::optional<CZM_FileStamp>& readFrom)
{
    CZM_TalvoDocument* document = GetDocument();
    CountDocumentFonts(*document);
    const bool fontsReplaced = ReplaceMissingFonts(*document);
    if (!Has(flags, CZM_OpenFlags::IntoCurrent)) {
        if (Has(flags, CZM_OpenFlags::Untitled)) {
            document->ClearFilePath();
            UpdateWindowTitle();
        } else {
            (void)AddRecentFile(document->GetFilePath());
            TakeProjectFile(*document, document->GetFilePath().GetFsPath(), readFrom);
        }
        ClearUndo(*document);
        // The opened pages' recovery forms are made in the window's idle time; the file holds
        // the pages until the first change, which writes them all.
        if (!Has(flags, CZM_OpenFlags::Untitled))
            GetUndoManager()->MakeAutosaveForms();
        // The window chose the arrow before the document was taken.
        document->SetCurrentTool(CZM_ToolKind::Arrow);
    }
    // The stand-ins change the texts from what the file holds.
    if (fontsReplaced)
        SetDocumentModified();
    // A material larger than its mat is cut down to the mat.
    const CZM_SizePair<int> mat = document->GetMatSizeMilliWH();
    const CZM_SizePair<int> material = document->GetMaterialSizeMilli();
    if (material.first > mat.first || material.second > mat.second)
        (void)document->SetMaterialSizeMilli(std::min(material.first, mat.first),
                                             std::min(material.second, mat.second));
    document->UpdateCutArea();
    AfterDocumentChanged();
    return true;
}

// ---- The project file on disk

void CZM_DocumentSession::TakeProjectFile(CZM_TalvoDocument& document, const std::filesystem::path& path,
                                          const std::optional<CZM_FileStamp>& stamp)
{
    DocumentRecord* record = RecordOf(&document);
    record->stampedFile = path;
    record->fileStamp = stamp;
    if (record->undo)
        record->undo->GetAutosave().SetProjectStamp(record->fileStamp);
    // Saving again where the project was opened: the lock is held, or the user was told who
    // holds it.
    if (record->lockedFile == path)
        return;
    record->LetGoOfProject();
    record->lockedFile = path;
    std::optional<CZM_ProjectLockOwner> heldBy;
    record->lock = CZM_ProjectLock::Take(path, heldBy);
    if (heldBy)
        window_.ShowNote(strings::ProjectOpenElsewhereTitle, strings::ProjectOpenElsewhereMessage,
                         {path.filename().string(), std::to_string(heldBy->processId), heldBy->host});
}

void CZM_DocumentSession::ForgetProjectFile(CZM_TalvoDocument& document)
{
    DocumentRecord* record = RecordOf(&document);
    record->fileStamp.reset();
    if (record->undo)
        record->undo->GetAutosave().SetProjectStamp(std::nullopt);
    record->LetGoOfProject();
}

std::optional<CZM_FileStamp> CZM_DocumentSession::ProjectBasedOn(const CZM_TalvoDocument& document) const
{
    const DocumentRecord* record = RecordOf(&document);
    if (document.GetFilePath().GetFsPath() != record->stampedFile)
        return std::nullopt;
    return record->fileStamp;
}

bool CZM_DocumentSession::ProjectChangedOnDisk(const CZM_TalvoDocument& document) const
{
    const DocumentRecord* record = RecordOf(&document);
    // A document recovered after a crash never saw its file: nothing to compare.
    const std::filesystem::path& path = document.GetFilePath().GetFsPath();
    if (!record->fileStamp || path != record->stampedFile)
        return false;
    const std::optional<CZM_FileStamp> now = CZM_FileStamp::Of(path);
    return now && *now != *record->fileStamp;
}

// ---- New and reset

void CZM_DocumentSession::ReleaseCanvasTools()
{
    if (canvas_)
        canvas_->ReleaseCurrentTools();
}

void CZM_DocumentSession::ClearUndo(CZM_TalvoDocument& document)
{
    RecordOf(&document)->undo->Clear();
    ForgetUndoRecord(document);
}

void CZM_DocumentSession::ForgetUndoRecord(CZM_TalvoDocument& document)
{
    DocumentRecord* record = RecordOf(&document);
    record->changedOutsideUndo = false;
    record->undo->SetFurtherChanges(false);
    record->matchesFile = false;
    record->savedTop = nullptr;
    UpdateUndoRedoTitles();
}

void CZM_DocumentSession::AfterDocumentChanged()
{
    view_.RefreshPageBar();
    view_.RefreshProperties(true);
    if (canvas_) {
        // The canvas takes the document's mat, scrolled to its top-left corner; it is drawn once,
        // with its layout, below.
        canvas_->RelayoutMat(false);
        CZM_TalvoDocument* document = GetDocument();
        if (ThePreferences().autoScaleMatToFitWindow && document
            && document->SetZoom(canvas_->ZoomToFitMat())) {
            canvas_->ZoomAtPointBeforeRepaint(document->GetZoom(), 0.0, 0.0);
            canvas_->HoldFit();
        }
    }
    view_.RedrawCanvas(true);
    if (CZM_TalvoPage* page = GetCurrentPage())
        (void)view_.OnSelectionChanged(&page->GetSelection(), 0);
    view_.UpdateMenus();
}

bool CZM_DocumentSession::NewDocument()
{
    CZM_TalvoDocument* document = GetDocument();
    if (!document)
        return false;
    ReleaseCanvasTools();
    // The pen's path in progress goes with the pages.
    document->GetToolData().Reset();
    view_.SelectToolById(CZM_ToolKind::Arrow);
    document->Clear();
    (void)document->AppendPage(document->CreatePage());
    CountDocumentFonts(*document);
    document->ClearFilePath();
    ForgetProjectFile(*document);
    UpdateWindowTitle();
    ClearUndo(*document);
    AfterDocumentChanged();
    return true;
}

bool CZM_DocumentSession::ResetDocumentView(bool emptyDocument)
{
    CZM_TalvoDocument* document = GetDocument();
    if (!document)
        return false;
    ReleaseCanvasTools();
    if (emptyDocument) {
        document->GetToolData().Reset();
        document->Clear();
        (void)document->AppendPage(document->CreatePage());
    }
    CountDocumentFonts(*document);
    document->ClearFilePath();
    ForgetProjectFile(*document);
    UpdateWindowTitle();
    ClearUndo(*document);
    view_.SelectToolById(CZM_ToolKind::Arrow);
    AfterDocumentChanged();
    return true;
}

// ---- Crash recovery

bool CZM_DocumentSession::OfferCrashRecovery()
{
    CZM_TalvoDocument* document = GetDocument();
    CZM_UndoManager_Talvo* undo = GetUndoManager();
    if (!document || !undo)
        return false;
    std::vector<CZM_FilePath> sets;
    if (!undo->GetAutosave().FindRecoverable(sets))
        return false;
    // A set that did not read when the user asked for it back, who was told then, is offered
    // again only once it reads (a disk that came back); its files stay either way.
    std::erase_if(sets, [](const CZM_FilePath& set) {
        return CZM_TalvoAutosave::WasFoundUnreadable(set) && !CZM_TalvoAutosave::Reads(set);
    });
    if (sets.empty())
        return false;
    return OnRecoveryAnswer(window_.AskToRecoverWork(), sets);
}

void CZM_DocumentSession::TellUnreadableSet(const CZM_FilePath& set)
{
    const std::filesystem::path folder = set.GetFsPath().parent_path();
    std::string kept;
    struct stat info { };
    std::tm local {};
    if (::stat(set.GetFsPath().c_str(), &info) == 0 && ::localtime_r(&info.st_mtime, &local) != nullptr) {
        std::array<char, 32> text {};
        kept.assign(text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local));
    }
    if (const std::filesystem::path project = CZM_TalvoAutosave::ProjectOfSet(set); !project.empty())
        window_.ShowNote(strings::RecoveryUnreadableTitle, strings::RecoveryUnreadableProject,
                         {project.filename().string(), kept, folder.string()});
    else
        window_.ShowNote(strings::RecoveryUnreadableTitle, strings::RecoveryUnreadableUntitled,
                         {kept, folder.string()});
    // Not offered again until it reads; a folder that takes no note offers it at the next start.
    (void)CZM_TalvoAutosave::NoteUnreadable(set);
}

bool CZM_DocumentSession::OnRecoveryAnswer(bool recover, const std::vector<CZM_FilePath>& sets)
{
    CZM_TalvoDocument* document = GetDocument();
    CZM_UndoManager_Talvo* undo = GetUndoManager();
    if (!document || !undo)
        return false;
    if (!recover) {
        for (const CZM_FilePath& set : sets)
            (void)CZM_TalvoAutosave::DiscardSet(set);
        return false;
    }
    // The window shows one document: the newest set that reads comes back into it. The others
    // stay on disk and are offered again at the next start, so nothing is lost unseen. A set
    // that does not read stays as well, and the user hears of it: the work shown, if any, is
    // not that set's.
    ReleaseCanvasTools();
    bool restored = false;
    for (auto set = sets.rbegin(); set != sets.rend() && !restored; ++set) {
        restored = undo->RecoverFrom(*set);
        if (!restored)
            TellUnreadableSet(*set);
    }
    if (!restored)
        return false;
    CountDocumentFonts(*document);
    // The recovered pages are in this run's autosave now; they count as unsaved work until the
    // user saves them.
    // The set names the project the work belongs to, so the title and Save take it up again.
    DocumentRecord* record = RecordOf(document);
    record->changedOutsideUndo = true;
    // The project is this copy's again: its lock, and a save that asks when another copy or
    // program wrote it since the work was last based on the file (a save made while the work
    // lay in recovery too), or writes it from now on. A save of it that the crash cut short left
    // its side file.
    if (!document->GetFilePath().IsEmpty()) {
        (void)CZM_SafeFileWriter::RemoveStaleSideFiles(document->GetFilePath().GetFsPath());
        const std::filesystem::path& project = document->GetFilePath().GetFsPath();
        const std::optional<CZM_FileStamp> basedOn = undo->GetAutosave().GetProjectStamp();
        TakeProjectFile(*document, project, basedOn ? basedOn : CZM_FileStamp::Of(project));
    }
    document->GetToolData().Reset();
    UpdateWindowTitle();
    UpdateUndoRedoTitles();
    view_.SelectToolById(CZM_ToolKind::Arrow);
    AfterDocumentChanged();
    return true;
}

bool CZM_DocumentSession::AutosaveDueDocuments()
{
    const auto now = std::chrono::steady_clock::now();
    bool slicesWanted = false;
    for (const auto& [number, record] : records_) {
        if (!record->undo)
            continue;
        (void)record->undo->AutosaveWhenDue(now);
        slicesWanted = slicesWanted || record->undo->WantsAutosaveSlice();
    }
    TellRecoveryTrouble(TroubledDocument());
    return slicesWanted;
}

const CZM_UndoManager_Talvo* CZM_DocumentSession::TroubledDocument() const
{
    for (const auto& [number, record] : records_)
        if (record->undo && record->undo->GetRecoveryTrouble() != CZM_RecoveryTrouble::None)
            return record->undo.get();
    return nullptr;
}

bool CZM_DocumentSession::WantsAutosaveCheck() const
{
    for (const auto& [number, record] : records_)
        if (record->undo && record->undo->WantsAutosaveCheck())
            return true;
    const CZM_UndoManager_Talvo* troubled = TroubledDocument();
    return (troubled ? troubled->GetRecoveryTrouble() : CZM_RecoveryTrouble::None) != toldTrouble_;
}

void CZM_DocumentSession::SetAutosaveWake(std::function<void()> wake)
{
    autosaveWake_ = std::move(wake);
    for (const auto& [number, record] : records_)
        if (record->undo)
            record->undo->SetAutosaveWake(autosaveWake_);
}

bool CZM_DocumentSession::AutosaveSlice()
{
    if (formsHeld_)
        return false;
    // One document a slice, so that a slice stays short however many are open.
    CZM_UndoManager_Talvo* first = nullptr;
    bool others = false;
    for (const auto& [number, record] : records_) {
        if (record->undo && record->undo->WantsAutosaveSlice()) {
            others = first != nullptr;
            first = first ? first : record->undo.get();
        }
    }
    return (first && first->AutosaveSlice(std::chrono::steady_clock::now())) || others;
}

void CZM_DocumentSession::TellRecoveryTrouble(const CZM_UndoManager_Talvo* troubled)
{
    // Once for each spell of trouble: a write that succeeds again ends it.
    const CZM_RecoveryTrouble trouble = troubled ? troubled->GetRecoveryTrouble() : CZM_RecoveryTrouble::None;
    if (trouble == toldTrouble_)
        return;
    toldTrouble_ = trouble;
    if (trouble == CZM_RecoveryTrouble::None)
        return;
    if (trouble == CZM_RecoveryTrouble::FolderRefused) {
        window_.ShowNote(
            strings::RecoveryOffTitle, strings::RecoveryFolderRefused,
            {troubled->GetRootFolder().GetFsPath().string(), std::strerror(troubled->GetRecoveryError())});
    } else {
        const CZM_SaveErrorMessage why = DescribeRecoveryWriteError(troubled->GetRecoveryError());
        window_.ShowNote(strings::RecoveryOffTitle, why.message, {why.first});
    }
}

// ---- Recent files and title

bool CZM_DocumentSession::AddRecentFile(const CZM_FilePath& path)
{
    (void)recentFiles_.Add(path);
    window_.RecentFilesChanged(recentFiles_);
    UpdateWindowTitle();
    return true;
}

bool CZM_DocumentSession::ForgetRecentFile(const CZM_FilePath& path)
{
    if (!recentFiles_.Remove(path))
        return false;
    window_.RecentFilesChanged(recentFiles_);
    return true;
}

void CZM_DocumentSession::ReloadRecentFiles(const CZM_RecentFileList& stored)
{
    recentFiles_ = stored;
    window_.RecentFilesChanged(recentFiles_);
}

void CZM_DocumentSession::RemoveSideFilesOfKilledSaves() const
{
    std::vector<std::filesystem::path> folders {ThePreferences().myProjectsFolder.GetFsPath()};
    if (const CZM_AppFolders* library = CZM_AppFolders::Get(0)) {
        folders.push_back(library->GetFolder(CZM_AppFolders::Folder::Projects).GetFsPath());
        folders.push_back(library->GetFolder(CZM_AppFolders::Folder::Designs).GetFsPath());
    }
    for (std::size_t i = 0; i < recentFiles_.GetVisibleCount(); ++i)
        folders.push_back(recentFiles_.GetAt(i)->GetFsPath().parent_path());
    std::erase(folders, std::filesystem::path());
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::filesystem::path& folder : folders)
        (void)CZM_SafeFileWriter::RemoveStaleSideFilesIn(folder);
}

void CZM_DocumentSession::UpdateWindowTitle()
{
    // The project's name first, as desktop windows are named: "Untitled - Marlo".
    const CZM_TalvoDocument* document = GetDocument();
    std::string title = document ? ReadableName(std::string_view(document->GetTitle())) : std::string();
    title += std::string_view(CZM_String(strings::WindowTitleSuffix));
    window_.SetWindowTitle(title);
}
