// CZM_TalvoImageFxDialog: the base of the image effect dialogs. It opens one undo step over the
// whole page when it is made (CZM_EffectDialog), shows the effect's result in its preview (on every change
// when automatic update is on, else on Update), and on OK gives every selected picture its filtered pixels as
// that one step. Cancel, Esc and the close box leave page and history as they were.
//
// Ownership: the dialog owns its effect and the undo step until OK hands the step to the
// document; the selection and the workspace belong to the caller.
#pragma once

#include "imaging/dialogs/image_fx_preview.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_ControlEditBox;
class CZM_TalvoImageFx;
class CZM_TalvoWorkspaceUI;
class QObject;

/// The effect kinds by which the runner picks a dialog's window.
enum class CZM_ImageFxKind : int {
    None = 0,
    BlackWhite = 1,
    Brightness = 2,
    Grayscale = 3,
    Halftone = 4,
};

class CZM_TalvoImageFxDialog : public CZM_EffectDialog {
public:
    static constexpr std::int32_t kDialogNumber = 2215;
    static constexpr double kZoomStep = 0.1;

    /// The window of a kind; empty for a kind that has none.
    static std::string_view WindowName(CZM_ImageFxKind kind);

    ~CZM_TalvoImageFxDialog() override;

    CZM_ImageFxKind GetEffectKind() const { return kind_; }
    /// Runs the dialog over the main window from its kind's window: its result code, -1 without a
    /// current page or a window.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Tab out of a field takes its value.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// The effect the subclass made; null before InitValues.
    CZM_TalvoImageFx* GetEffect() const { return effect_.get(); }
    CZM_TalvoControlImageFxPreview& Preview() { return preview_; }
    bool IsAutoUpdate() const { return autoUpdate_.IsChecked(); }
    /// Filters every selected picture with the present settings and shows the result.
    void UpdatePreview();
    /// UpdatePreview when automatic update is on.
    void UpdatePreviewIfAuto();
    /// UpdatePreviewIfAuto once the events already queued are handled, so that the ticks of one
    /// slider drag filter the pictures once rather than once per tick.
    void SchedulePreviewIfAuto();

protected:
    /// Opens the undo step on the current page; without one the dialog does nothing.
    CZM_TalvoImageFxDialog(CZM_TalvoWorkspaceUI& workspace, CZM_ImageFxKind kind);

    /// Takes the effect and gives it the page's selection.
    void SetEffect(std::unique_ptr<CZM_TalvoImageFx> effect);
    /// Fills the controls from the settings; subclasses call the base first.
    virtual void LoadValues();
    virtual bool Validate() { return true; }
    /// One typed field into the settings; true when it was a field of the dialog and accepted.
    virtual bool OnFieldChanged(std::uint32_t /*control*/) { return false; }
    /// Tab reports the field, and every edit of its text takes the value at once.
    void WatchField(CZM_ControlEditBox& field);

private:
    /// OK: the settings are valid and every selected picture takes its result.
    bool CommitEdit() override;
    bool ApplyToPage();
    void CloseWithResult(std::int32_t result) override;

    CZM_ImageFxKind kind_;
    std::unique_ptr<CZM_TalvoImageFx> effect_;
    CZM_TalvoControlImageFxPreview preview_;
    CZM_TalvoControlImageFxPreviewScrollView scrollView_;
    CZM_ControlButton zoomIn_;
    CZM_ControlButton zoomOut_;
    CZM_ControlButton zoomFit_;
    CZM_ControlCheckBox autoUpdate_;
    bool previewPending_ = false;
    std::unique_ptr<QObject> previewTimer_;  // context of the scheduled preview; goes with the dialog
};
