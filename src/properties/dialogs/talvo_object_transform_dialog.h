// CZM_TalvoObjectTransformDialog: what the move, scale and rotate dialogs share. Opening starts a
// transform of the current selection and an undo step; Apply previews the values on the canvas,
// always from the state at opening; OK applies once more and keeps the result as one undo step;
// Cancel, or closing the window any other way, puts every object back and leaves the history as it
// was.
#pragma once

#include "workspace/edited_area.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <optional>
#include <string_view>

class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoObjectTransformDialog : public CZM_EffectDialog {
public:
    /// Begins the transform and opens the undo step named `title`. Without a current page the
    /// dialog does nothing.
    CZM_TalvoObjectTransformDialog(CZM_TalvoWorkspaceUI& workspace, StringId title,
                                   std::uint32_t applyCommand);
    /// A dialog that never closed with OK puts the selection back.
    ~CZM_TalvoObjectTransformDialog() override;

    /// Runs the dialog over the main window; its result code.
    std::int32_t Run(std::string_view windowName, std::int32_t dialogNumber);

    /// Previews the dialog's values from the state at opening. False when a value is unreadable:
    /// then nothing changes. `refresh` redraws and refreshes the panels.
    virtual bool Apply(bool refresh) = 0;
    /// OK keeps what changed as one undo step; anything else restores the selection.
    void CloseWithResult(std::int32_t result) override;

protected:
    /// Redraws the canvas and lets the panels follow the previewed selection.
    void ShowPreview();
    /// A field the user just left previews its value without rewriting the fields still being
    /// edited.
    void PreviewQuietly();
    /// Set while PreviewQuietly runs: Apply leaves the fields alone.
    bool IsQuiet() const { return quiet_; }
    /// Apply previews.
    bool OnOwnCommand(std::uint32_t command) override;
    /// OK applies once more, from the fields as they are.
    bool CommitEdit() override;
    /// The work done before the OK step is recorded: the scale dialog's other pages.
    virtual void BeforeCommit(CZM_TalvoUndoRecorder& /*undo*/) { }

private:
    void Restore();

    std::uint32_t applyCommand_;
    bool quiet_ = false;
    // Where the canvas shows the selection now: each preview, and the close, draw again only
    // there and where the selection is drawn after it.
    std::optional<CZM_EditedArea> shown_;
};
