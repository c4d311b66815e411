// CZM_EffectDialog: the base of the dialogs that preview an edit of the current page and keep it
// on OK: the shape and picture effects, the decorations, move, scale and rotate, duplicates,
// offsets, knockout, extrude, copies along a path and tracing. Made over the workspace, it is not
// open until the subclass opens it, most with one undo step on the page that the previews and the
// final edit go into; the subclass's close keeps the step on OK and takes it back on any other
// answer. The close box ends the dialog as Cancel does.
//
// Ownership: the dialog owns the undo step until the close hands it to the document; a step still
// open when the dialog goes is dropped. The workspace and its page belong to the caller.
#pragma once

#include "ui/dialogs/dialog.h"
#include "workspace/undo_bracket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CZM_String;
class CZM_TalvoPage;
class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_EffectDialog : public CZM_Dialog {
public:
    /// The undo step of the shape and picture effects: the effect family's own word, whatever the
    /// language.
    static constexpr std::string_view kEffectUndoName = "FX";

    ~CZM_EffectDialog() override;

    /// Whether the dialog takes commands: from its opening until its close.
    bool IsOpen() const { return open_; }

    /// Once closed the dialog takes no command. OK closes with OK when CommitEdit keeps the edit
    /// (a refusal leaves the dialog open), Cancel closes with Cancel; any other command goes to
    /// OnOwnCommand.
    bool OnCommand(std::uint32_t command) override;
    /// The window opens beside the selection and its preview.
    std::optional<ZM_RECT> AreaToKeepClear() const override;

protected:
    /// Works on the workspace's current page; closed until OpenUndoStep or OpenWithoutUndoStep.
    explicit CZM_EffectDialog(CZM_TalvoWorkspaceUI& workspace);

    /// Opens the undo step named `title` on the page, of the objects the dialog records, and with
    /// it the dialog; false, and the dialog stays closed, without a page or a document.
    bool OpenUndoStep(const CZM_String& title);
    /// OpenUndoStep for a step of the selected objects: they are recorded as they stand now, before
    /// the dialog bakes their transforms or OK replaces them.
    bool OpenSelectionUndoStep(const CZM_String& title);
    /// For a close without OK, before EndWithUndoStep: gives back the page as the step found it
    /// (the dialog may have baked transforms while it showed).
    void TakeBackUndoStep();
    /// Opens the dialog with no step: for a dialog whose OK places its result on its own.
    void OpenWithoutUndoStep() { open_ = true; }

    /// Runs the window over the main window: its result code, -1 when the dialog is not open or
    /// there is no window.
    std::int32_t RunWindow(std::string_view window, std::int32_t dialogNumber);
    /// Ends an open dialog with the answer: takes the preview off the canvas, keeps the undo step
    /// on OK and drops it on any other answer (EndWithUndoStep). A dialog that puts the page back
    /// in its own way replaces it.
    virtual void CloseWithResult(std::int32_t result);
    /// Makes the edit that OK keeps; false leaves the dialog open and the page as it is.
    virtual bool CommitEdit() { return true; }
    /// The commands of the dialog's own controls; true when handled.
    virtual bool OnOwnCommand(std::uint32_t /*command*/) { return false; }
    /// Takes the dialog's preview off the canvas.
    virtual void ClearPreview() { }

    /// From now on the dialog takes no command; the close calls it first.
    void MarkClosed() { open_ = false; }
    /// The usual end of a close: marks the dialog closed, keeps the undo step on OK and drops it
    /// on any other answer (the subclass has put the page back first), lets the canvas and the
    /// panels show the page as it now is, and ends the dialog with the answer.
    void EndWithUndoStep(std::int32_t result);

    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }
    /// The page the dialog edits; null without one.
    CZM_TalvoPage* Page() const { return page_; }
    /// The page's selection; null without a page.
    CZM_TalvoSelection* Selection() const;
    /// The open undo step; null once the close handed it on or dropped it.
    std::unique_ptr<CZM_UndoBracket>& UndoStep() { return undo_; }

private:
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoPage* page_ = nullptr;  // not owned
    std::unique_ptr<CZM_UndoBracket> undo_;
    bool open_ = false;
    // The canvas showed the page as it was when OK came, beside the part its preview was drawn
    // in: the close draws again only that part and where the step changed the page, when the
    // step knows that area.
    bool pageShownAtOk_ = false;
};
