// CZM_TalvoDecorationDialog: what the rhinestone, line fill, pierce and lattice dialogs share.
// Opening records the appearance of every selected object in an undo step; previews build the
// decoration on the page for real; OK builds it once more from the fields and keeps everything
// as one undo step; Cancel, or closing the window any other way, puts every object back and
// leaves the history as it was.
#pragma once

#include "workspace/edited_area.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <optional>
#include <string_view>

class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoDecorationDialog : public CZM_EffectDialog {
public:
    /// Opens the undo step named `title` over the current page's selection; without a page or
    /// with nothing selected the dialog does nothing.
    CZM_TalvoDecorationDialog(CZM_TalvoWorkspaceUI& workspace, StringId title);
    /// A dialog that never closed with OK puts the selection back.
    ~CZM_TalvoDecorationDialog() override;

    /// Runs the dialog over the main window; its result code, -1 when it could not open.
    std::int32_t Run(std::string_view windowName, std::int32_t dialogNumber);

    /// Builds the decoration of the fields on the selection. False when a field is unreadable
    /// or nothing can be built: then nothing changes.
    virtual bool Apply() = 0;
    /// OK keeps what changed as one undo step; anything else restores the selection.
    void CloseWithResult(std::int32_t result) override;

protected:
    void SetPreviewCommand(std::uint32_t command) { previewCommand_ = command; }
    /// Draws the canvas again where the selected objects were shown and are now, and lets the
    /// panels follow the changed selection.
    void ShowPreview();
    /// Called by OK before it applies: false keeps the dialog open (a field is unreadable).
    virtual bool CanCommit() { return true; }
    /// OK applies once more when CanCommit allows.
    bool CommitEdit() override;
    /// The preview command previews.
    bool OnOwnCommand(std::uint32_t command) override;

private:
    void Restore();

    std::uint32_t previewCommand_ = 0;
    // Where the selected objects were shown when the dialog opened or last showed them; nothing
    // once Cancel gave back what they were, which draws the whole canvas.
    std::optional<CZM_EditedArea> shown_;
};
