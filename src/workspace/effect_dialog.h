// CZM_EffectDialog: the base of the effect dialogs (shape effects and picture effects). Made over
// the current page, it opens one whole-page undo step named "FX" that the effect's edits go into;
// the subclass's close keeps the step on OK and takes it back on any other answer. The close box
// ends the dialog as Cancel does.
//
// Ownership: the dialog owns the undo step until the close hands it to the document; a step still
// open when the dialog goes is dropped. The workspace and its page belong to the caller.
#pragma once

#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;
class CZM_UndoBracket;

class CZM_EffectDialog : public CZM_Dialog {
public:
    ~CZM_EffectDialog() override;

protected:
    /// Opens the undo step on the current page; without a page or a document the dialog is never
    /// open and does nothing.
    explicit CZM_EffectDialog(CZM_TalvoWorkspaceUI& workspace);

    /// Runs the window over the main window: its result code, -1 when the dialog is not open or
    /// there is no window.
    std::int32_t RunWindow(std::string_view window, std::int32_t dialogNumber);
    /// Ends the dialog with the answer: keeps or takes back the undo step, then EndDialog.
    virtual void CloseWithResult(std::uint32_t result) = 0;

    bool IsOpen() const { return open_; }
    /// From now on the dialog takes no command; the close calls it first.
    void MarkClosed() { open_ = false; }
    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }
    /// The page the dialog edits; null when it never opened.
    CZM_TalvoPage* Page() const { return page_; }
    /// The open undo step; null once the close handed it on or dropped it.
    std::unique_ptr<CZM_UndoBracket>& UndoStep() { return undo_; }

private:
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoPage* page_ = nullptr;  // not owned
    std::unique_ptr<CZM_UndoBracket> undo_;
    bool open_ = false;
};
