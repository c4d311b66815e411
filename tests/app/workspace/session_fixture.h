// A document session over a real document set, with a view that counts what it was asked to do
// and a window that answers prompts and choosers from a script.
#pragma once

#include "app/workspace/commands/canvas_actions.h"
#include "app/workspace/document_session.h"
#include "document/document.h"
#include "document/page.h"
#include "document/workspace_documents.h"
#include "objects/object_shape.h"
#include "string_ids/doc_commands.h"
#include "support/temp_dir.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/file_dialog.h"
#include "workspace/view_host.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlo::test {

// Counters only grow and nothing resets them, so a test that cares about one action compares the
// values before and after it. Calls with an empty body leave no trace.
class CountingView final : public CZM_ViewHost {
public:
    CZM_Dialog& GetMainDialog() override { return dialog; }
    // The conditional picks which counter to increment, so a relayout is not also counted as a
    // redraw.
    void RedrawCanvas(bool relayout) override { ++(relayout ? relayouts : redraws); }
    void RefreshProperties(bool) override { ++propertyRefreshes; }
    void RefreshPageBar() override { ++pageBarRefreshes; }
    void UpdateMenus() override { ++menuUpdates; }
    // The selection and the second argument are ignored, and the answer is true whatever they are.
    bool OnSelectionChanged(CZM_TalvoSelection*, int) override
    {
        ++selectionNotices;
        return true;
    }
    // Shares its counter with UpdateMenus, so menuUpdates is the sum of both kinds of call.
    void UpdateMenuItems(CZM_Menu&) override { ++menuUpdates; }
    void ShowSelectionPosition(double, double) override { }
    void SetStatusMessage(std::string_view text) override { status = std::string(text); }
    void ShowPointerPosition(double, double) override { }
    void ClearPointerPosition() override { }
    void SetZoomAt(double, double, double) override { }
    void SelectToolById(CZM_ToolKind kind) override { tool = kind; }
    // Code run against this view gets no mat control and has to cope with null.
    CZM_TalvoControlMatUI* GetMatControl() const override { return nullptr; }

    CZM_Dialog dialog;
    int redraws = 0;
    int relayouts = 0;
    int propertyRefreshes = 0;
    int pageBarRefreshes = 0;
    int menuUpdates = 0;
    int selectionNotices = 0;
    std::string status;
    // Holds the last tool asked for. A request for DrawBezier cannot be told from no request at
    // all, because that is also the starting value.
    CZM_ToolKind tool = CZM_ToolKind::DrawBezier;
};

// Answers are set before the code under test runs. Save prompts and busy-file questions take
// theirs from queues, one per question, while the other questions repeat a single stored answer
// however often they are asked. Questions and messages are recorded as counts or texts for the
// test to check afterwards.
class ScriptedWindow final : public CZM_DocumentWindowServices {
public:
    CZM_SaveChangesAnswer AskToSaveChanges() override
    {
        ++prompts;
        // An exhausted script answers Cancel: with one queued answer, the first prompt gets it and
        // the second gets Cancel. The empty check is needed because front and pop_front on an
        // empty deque are undefined.
        const CZM_SaveChangesAnswer answer
            = answers.empty() ? CZM_SaveChangesAnswer::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    CZM_ChangedFileAnswer AskToReplaceChangedFile(std::string_view fileName) override
    {
        changedFiles.emplace_back(fileName);
        return changedFileAnswer;
    }
    bool AskToRetrySaveBusyElsewhere(std::string_view fileName) override
    {
        busyFiles.emplace_back(fileName);
        // An empty queue means no retry, which also ends a caller that keeps asking while the file
        // stays busy.
        const bool retry = !busyRetries.empty() && busyRetries.front();
        if (!busyRetries.empty())
            busyRetries.pop_front();
        // The callback runs after this question's answer has been taken and before it is returned.
        // It can change files or state as if during the question, but an answer it queues serves
        // the next question, not this one.
        if (onBusyQuestion)
            onBusyQuestion();
        return retry;
    }
    void ShowError(StringId, StringId message, std::initializer_list<std::string_view> arguments) override
    {
        errors.push_back(message);
        // The views are copied into strings because the text they point to need not outlive the
        // call. Both vectors grow together, so errors[i] belongs to errorArguments[i]; the first
        // argument, an id, is dropped.
        errorArguments.emplace_back(arguments.begin(), arguments.end());
    }
    std::optional<std::string> ChooseFontReplacement(std::string_view missingName) override
    {
        missingFonts.emplace_back(missingName);
        return fontReplacement;
    }
    bool AskToTurnObjectsWithMat() override
    {
        ++turnQuestions;
        return turnAnswer;
    }
    bool AskToDeletePage(std::string_view) override
    {
        ++deleteQuestions;
        return deleteAnswer;
    }
    bool AskToForgetMissingRecent(std::string_view) override
    {
        ++forgetQuestions;
        return forgetAnswer;
    }
    bool AskToRecoverWork() override
    {
        ++recoveryQuestions;
        return recoverAnswer;
    }
    void ShowNote(StringId, StringId message, std::initializer_list<std::string_view> arguments) override
    {
        // Recorded the same way as errors, with notes[i] matching noteArguments[i].
        notes.push_back(message);
        noteArguments.emplace_back(arguments.begin(), arguments.end());
    }
    void ShowErrorText(StringId, std::string_view message) override { errorTexts.emplace_back(message); }
    void ShowWarningText(StringId, std::string_view message) override { warningTexts.emplace_back(message); }
    std::optional<std::filesystem::path> ChooseFileToOpen(const CZM_FileDialogOptions& options) override
    {
        NoteTitle(options);
        // Clearing first ensures that lastFilters describes the latest chooser alone, even if
        // filling the array appends to it.
        lastFilters.clear();
        options.filters.FillNameArray(lastFilters);
        return fileChoice;
    }
    std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& startFolder,
                                                          std::string_view proposedName) override
    {
        // The options are built by the export dialog's own function, so the recorded title,
        // filters, name and folder are what that function made of the arguments, not the raw
        // arguments.
        const CZM_FileDialogOptions options = CZM_ExportFileDialog::Options(
            CZM_FilePath(startFolder), proposedName, CZM_String(strings::ExportChooserTitle));
        NoteTitle(options);
        lastFilters.clear();
        options.filters.FillNameArray(lastFilters);
        proposedNames.emplace_back(std::string_view(options.fileName));
        // The folder counts only when its flag is set. Otherwise an empty path is stored, which
        // keeps one entry per export chooser.
        const bool hasStart = (options.flags & FileDialogFlag::StartFolder) != 0;
        startFolders.push_back(hasStart ? options.startFolder.GetFsPath() : std::filesystem::path());
        return saveChoice;
    }
    // Answers from openChoice, not from the fileChoice that ChooseFileToOpen returns, so a test
    // can script the two separately.
    std::optional<std::filesystem::path> ChooseProjectToOpen() override
    {
        ++openChoosers;
        return openChoice;
    }
    std::optional<std::filesystem::path>
    ChooseProjectSavePath(std::string_view proposedName, const std::filesystem::path& startFolder) override
    {
        // Export choosers add to this same list, so when a test uses both kinds, positions here no
        // longer match those in projectStartFolders or startFolders. The returned saveChoice is
        // shared between them too.
        proposedNames.emplace_back(proposedName);
        projectStartFolders.push_back(startFolder);
        return saveChoice;
    }
    // Called by ChooseFileToOpen and ChooseExportFile; the two project choosers add no title. An
    // untitled chooser stores an empty string so that later entries keep their place.
    void NoteTitle(const CZM_FileDialogOptions& options)
    {
        chooserTitles.emplace_back((options.flags & FileDialogFlag::Title) ? std::string_view(options.title)
                                                                           : "");
    }
    void SetWindowTitle(std::string_view text) override { title = std::string(text); }
    void Quit() override { ++quits; }
    // Keeps the size of the latest list, not its entries.
    void RecentFilesChanged(const CZM_RecentFileList& files) override { recentCount = files.GetCount(); }
    // Only the latest state is kept, so work that turned busy on and off again leaves this false.
    void SetBusy(bool busy) override { busyNow = busy; }
    void RefreshLibraryWindow() override { ++libraryRefreshes; }
    void AddFileToLibrary(const std::filesystem::path& path) override { addedToLibrary.push_back(path); }
    void AddFileToLibraryAlt(const std::filesystem::path& path) override
    {
        exportedToLibrary.push_back(path);
    }
    void FileImported() override { ++imports; }

    std::deque<CZM_SaveChangesAnswer> answers;
    std::vector<std::string> changedFiles;  // the project files a save found changed on disk
    CZM_ChangedFileAnswer changedFileAnswer = CZM_ChangedFileAnswer::Cancel;
    std::vector<std::string> busyFiles;  // the project files another copy's save kept busy
    std::deque<bool> busyRetries;  // the answers to those questions, then Cancel
    std::function<void()> onBusyQuestion;  // what happens elsewhere while the question is up
    std::vector<std::string> missingFonts;  // asked about, in order
    std::optional<std::string> fontReplacement;  // the answer to each of them
    // An empty choice, the starting value of all three chooser results, stands for a chooser
    // closed without picking a file.
    std::optional<std::filesystem::path> openChoice;
    std::optional<std::filesystem::path> fileChoice;
    std::vector<std::string> lastFilters;
    std::vector<std::string> errorTexts;
    std::vector<std::string> warningTexts;
    std::optional<std::filesystem::path> saveChoice;
    std::vector<StringId> errors;
    std::vector<std::vector<std::string>> errorArguments;  // beside each of errors
    std::vector<StringId> notes;
    std::vector<std::vector<std::string>> noteArguments;  // beside each of notes
    std::vector<std::string> proposedNames;
    std::vector<std::string> chooserTitles;  // of every file chooser, "" for one without a title
    std::vector<std::filesystem::path> startFolders;  // beside each chooser of ChooseExportFile
    std::vector<std::filesystem::path> projectStartFolders;  // beside each of ChooseProjectSavePath
    std::string title;
    int prompts = 0;
    int imports = 0;  // files Import brought in
    int recoveryQuestions = 0;
    int turnQuestions = 0;
    // Unless a test says otherwise, turning, deleting and recovering are agreed to, while
    // forgetting a missing recent file is declined.
    bool turnAnswer = true;
    int deleteQuestions = 0;
    int forgetQuestions = 0;
    bool forgetAnswer = false;
    bool deleteAnswer = true;
    bool recoverAnswer = true;
    int openChoosers = 0;
    int quits = 0;
    std::size_t recentCount = 0;
    bool busyNow = false;
    int libraryRefreshes = 0;
    std::vector<std::filesystem::path> addedToLibrary;
    std::vector<std::filesystem::path> exportedToLibrary;
};

/// A canvas that counts what the commands ask of it.
class RecordingCanvas final : public CZM_CanvasActions {
public:
    void ReleaseCurrentTools() override { ++releases; }
    // Counted together with ReleaseCurrentTools, so releases does not show which of the two was
    // called. No bounds are returned.
    std::optional<CZM_Bounds> ReleaseCurrentToolsBefore(const CZM_UndoAction*, bool) override
    {
        ++releases;
        return std::nullopt;
    }
    CZM_ToolKind GetChosenToolKind() const override { return chosenTool; }
    bool IsChosenToolCurrent() const override { return chosenToolCurrent; }
    bool HasTemporaryTool() const override { return false; }
    void HoldViewThroughToolChoice(bool) override { }
    bool ShowsPageAsItIs() const override { return false; }
    void RedrawArea(const CZM_Bounds&) override { }
    void RedrawSelectionChange() override { ++selectionRedraws; }
    // This and the other picture shortcuts below report false and count nothing, so a test cannot
    // see from this canvas that they were tried.
    bool RedrawAdded(std::span<CZM_TalvoObject* const>, std::uint64_t, const CZM_UndoAction*) override
    {
        return false;
    }
    bool RedrawRemoved(const CZM_Bounds&, std::uint64_t, const CZM_UndoAction*) override { return false; }
    bool ArmPictureAcross(const CZM_UndoAction*, bool) override { return false; }
    void PlacePictureAcross() override { }
    bool ShowPictureAcross(const CZM_UndoAction*, bool) override { return false; }
    bool PicturesPageAsItIs() const override { return false; }
    bool ShowPageMoved(CZM_PointD, std::size_t) override { return false; }
    void SelectAll() override { ++selectAlls; }
    void DeselectAll() override { ++deselectAlls; }
    void DeleteThroughTool() override { ++deletes; }
    CZM_PointD GetNewObjectPosition() const override { return newObjectPosition; }
    CZM_PointD GetVisibleMatCenter() const override { return {6.0, 6.0}; }
    // Both zoom calls store the factor and drop the point. The starting 0.0 means that neither has
    // been called.
    void ZoomAtPoint(double zoom, double, double) override { zoomedTo = zoom; }
    void ZoomAtPointBeforeRepaint(double zoom, double, double) override { zoomedTo = zoom; }
    // A fixed factor that a test can recognise. Neither this nor ZoomToRect, which gives 2.0,
    // changes zoomedTo.
    double ZoomToFitMat() const override { return 0.5; }
    void HoldFit() override { ++fitsHeld; }
    double ZoomToRect(double, double, double, double) override { return 2.0; }
    void RelayoutMat(bool) override { ++relayouts; }

    CZM_PointD newObjectPosition {0.0, 0.0};
    CZM_ToolKind chosenTool = CZM_ToolKind::Arrow;
    bool chosenToolCurrent = false;
    int releases = 0;
    int selectAlls = 0;
    int deselectAlls = 0;
    int deletes = 0;
    int relayouts = 0;
    int selectionRedraws = 0;
    int fitsHeld = 0;
    double zoomedTo = 0.0;
};

/// An axis-aligned rectangle shape given in inches: a plain shape, or one of its kinds (a clip
/// outline).
template <typename Shape = CZM_TalvoObjectShape>
std::unique_ptr<CZM_TalvoObject> RectInches(double left, double top, double right, double bottom)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<Shape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    // The corners run clockwise from the top left, with top the smaller vertical value. For 1, 2,
    // 3, 4 the points are (1, 2), (3, 2), (3, 4) and (1, 4), each multiplied by k; closing the
    // path supplies the fourth side.
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo(right * k, top * k);
    paths.LineTo(right * k, bottom * k);
    paths.LineTo(left * k, bottom * k);
    paths.EndPath(CZM_PathEnd::Close);
    // The points were written straight into the path list, so the shape's geometry is refreshed
    // once the outline is complete and before anyone reads its bounds.
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// One document with one page in a set of its own, and the session over it.
class SessionFixture {
public:
    // Members are initialised in the order they are declared, not as listed here. The session
    // takes references to the view, the window and the document set and a path inside temp, so it
    // must stay declared after all four.
    SessionFixture()
        : documents(CZM_TalvoWorkspaceDocuments::Create(NextId()))
        , session(*documents, view, window, CZM_FilePath(temp / "undo"))
    {
        CZM_TalvoDocument& document = *documents->GetCurrent();
        (void)document.AppendPage(document.CreatePage());
    }

    CZM_TalvoDocument& Document() const { return *session.GetDocument(); }
    // Dereferenced without a check, so it may be called only while the session has a current page.
    // The same holds for Document and its current document.
    CZM_TalvoPage& Page() const { return *session.GetCurrentPage(); }
    /// Adds a rectangle as a layer, selected, without an undo step.
    CZM_TalvoObject& AddRect(double left, double top, double right, double bottom)
    {
        auto rect = RectInches(left, top, right, bottom);
        // The reference is taken before the pointer is moved away. Moving a unique_ptr does not
        // move the object, so the reference stays good for as long as the page keeps the layer.
        CZM_TalvoObject& added = *rect;
        (void)Page().AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr);
        return added;
    }

    // Declared first and so destroyed last, which keeps the folder in place while the session,
    // whose undo path lies inside it, is torn down.
    TempDir temp;
    CountingView view;
    ScriptedWindow window;
    // A plain pointer that the fixture does not delete.
    CZM_TalvoWorkspaceDocuments* documents;
    CZM_DocumentSession session;

private:
    static int NextId()
    {
        // One counter serves all fixtures in the process, giving 5001, then 5002 and so on, so two
        // fixtures do not ask for a document set under the same id.
        static int id = 5000;
        return ++id;
    }
};

}  // namespace marlo::test
