// CZM_TalvoFxExtrudeDialog: gives the selected shapes depth. The direction and depth of the
// extrusion (or a vanishing point with perspective) are previewed behind the selection; OK inserts
// one object "3D Extrude" directly below the first selected object as one undo step. Cancel, Esc
// and the close box leave page and history as they were.
#pragma once

#include "properties/dialogs/canvas_overlay.h"
#include "properties/dialogs/effects/fx_extrude_maker.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoFxExtrudeDialog : public CZM_EffectDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_FX_EXTRUDE";
    static constexpr std::int32_t kDialogNumber = 2920;
    static constexpr std::string_view kResultName = "3D Extrude";

    /// Opens the undo step on the current page; without one the dialog does nothing. The preview
    /// goes to `overlay` (not owned; none previews nothing).
    explicit CZM_TalvoFxExtrudeDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);
    ~CZM_TalvoFxExtrudeDialog() override;

    /// Runs the dialog over the main window; its result code, -1 without a page.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// Document units 0 inches, 1 millimetres, 2 centimetres.
    void SetUnits(int units);

private:
    void ShowParams();
    /// The fields into the parameters; false, nothing stored, when a field is empty or unreadable.
    bool ReadParams(bool showAgain);
    void Preview();
    void PreviewIfOn();
    bool CommitEdit() override;
    bool OnOwnCommand(std::uint32_t command) override;
    void ClearPreview() override;

    CZM_CanvasOverlay* overlay_;  // not owned
    ZM_EXTRUDE_PARAMS params_;
    bool previewOn_ = true;
    double unitFactor_ = 1.0;

    CZM_ControlEditBoxMeasure xOffset_;
    CZM_ControlEditBoxMeasure yOffset_;
    CZM_ControlEditBox zValue_;
    CZM_ControlEditBoxMeasure depth_;
    CZM_ControlCheckBox previewBox_;
    CZM_ControlCheckBox perspective_;
    CZM_ControlCheckBox removeFront_;
};
