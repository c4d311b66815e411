// CZM_TalvoFxDialog: the base of the shape-effect dialogs. It opens one undo step over the whole
// page when it is made (CZM_EffectDialog), captures the selection into its effect, shows the effect's
// parameters, previews the result over the canvas (on opening, then on every accepted change when live
// preview is on, else on Update), and on OK puts the refitted result into the page as that one step,
// made with the current settings and the random draws of the last preview: with the settings it
// showed, the outline it showed. Cancel, Esc and the close box leave page and history as they were.
//
// Ownership: the dialog owns its effect and the undo step until OK hands the step to the
// document; the preview objects belong to the overlay.
#pragma once

#include "properties/dialogs/canvas_overlay.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoFx;
class CZM_TalvoWorkspaceUI;

/// The effect kinds by which the runner picks a dialog's window.
enum class CZM_FxKind : int {
    None = 0,
    Rotate3d = 1,
    Arch = 2,
    BarrelDistortion = 3,
    Bulge = 5,
    Perspective = 8,
    RandomEdge = 10,
    SphericalMap = 11,
    TitleCrawl = 12,
    TunaCan = 13,
    Wave = 14,
    Wrapper = 15,
};

class CZM_TalvoFxDialog : public CZM_EffectDialog {
public:
    static constexpr std::int32_t kDialogNumber = 2982;

    /// The window of an effect kind; empty for a kind that has none.
    static std::string_view WindowName(CZM_FxKind kind);

    ~CZM_TalvoFxDialog() override;

    CZM_FxKind GetEffectKind() const { return kind_; }
    /// Runs the dialog over the main window from its kind's window: its result code, -1 without a
    /// current page or a window.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// A typed field takes its value when it loses the focus.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

protected:
    /// Opens the undo step on the current page; without one the dialog does nothing. The preview
    /// goes to `overlay` (not owned; none previews nothing).
    CZM_TalvoFxDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay, CZM_FxKind kind);

    /// The effect the subclass made; valid from InitValues on.
    virtual CZM_TalvoFx& Effect() = 0;
    /// Binds the subclass's controls.
    virtual bool BindControls() = 0;
    /// Field set-up (input kinds, spin arrows); the effect has captured the selection.
    virtual void SetUpFields() = 0;
    /// Fills the controls from the settings.
    virtual void ShowSettings() = 0;
    /// Reads every field into the settings; false when a value is refused.
    virtual bool ReadSettings() = 0;
    /// One changed field into the settings: 1 accepted, 0 refused or not a field of the dialog.
    virtual int OnValueChanged(std::uint32_t control) = 0;
    /// Unit code 1 inches, 2 millimetres, 3 centimetres, for the fields that show lengths.
    virtual void UpdateUnitLabels(int /*unitCode*/) { }
    /// In a millimetre or centimetre document, before the settings first show: the lengths the
    /// effect starts with become round metric ones instead of its inch values converted.
    virtual void StartFromMetricValues() { }

    /// Document units 0 inches, 1 millimetres, 2 centimetres: the unit factor, then the labels.
    void SetUnits(int units);
    /// SetUnits with the current document's units.
    void SetDocumentUnits();
    double UnitFactor() const { return unitFactor_; }
    /// Tab notifies, and the spin arrows report as a value change.
    void WatchField(CZM_ControlEditBox& field);
    /// A watched field's value changed: the value-changed handler with its id.
    void OnControlChanged(CZM_ControlEditBox& control);
    /// Shows the preview when live preview is on.
    void PreviewIfLive();
    void ShowPreview();

private:
    bool Update();
    bool CommitEdit() override;
    /// The live-preview box into the preferences.
    void ReadAutoUpdate();
    void CloseWithResult(std::int32_t result) override;
    void ClearPreview() override;

    CZM_CanvasOverlay* overlay_;  // not owned
    CZM_FxKind kind_;
    CZM_ControlCheckBox liveUpdate_;
    double unitFactor_ = 1.0;
};

/// Measure field units by document unit code.
int FxMeasureUnit(int unitCode);
