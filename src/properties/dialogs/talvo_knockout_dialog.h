// CZM_TalvoKnockoutDialog: cuts a gap around the front-most selected object out of every object
// behind it, and keeps the front object's overlap as a piece of its own, so that layered vinyl
// fits together. The preview shows over the canvas; OK replaces the selected objects by the
// "<Knockout>" folder as one undo step; Cancel and the close box leave page and history alone.
#pragma once

#include "properties/dialogs/canvas_overlay.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoKnockoutDialog : public CZM_EffectDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_KNOCKOUT";
    static constexpr std::int32_t kDialogNumber = 2996;
    static constexpr std::uint32_t kDistance = FourCharCode("eSpc");
    static constexpr std::uint32_t kPreview = FourCharCode("bPrv");

    /// Works on the current page's selection; the preview goes to `overlay` (not owned; none
    /// previews nothing).
    CZM_TalvoKnockoutDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay);
    ~CZM_TalvoKnockoutDialog() override;

    /// 'ok  ' or 'not!'; -1 without a page.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// The gap, inches.
    double GetDistance() const { return distance_; }
    /// The knockout of the selection at the distance; null with fewer than two objects.
    std::unique_ptr<CZM_TalvoObject> Build(double distance, bool preview) const;

private:
    void SetUnits();
    /// The typed distance in inches; nothing when the field cannot be read.
    std::optional<double> ReadDistance() const;
    void UpdatePreview();
    /// True when the page took the result; without one (fewer than two objects) the dialog stays
    /// open and the page as it is.
    bool CommitEdit() override;
    bool OnOwnCommand(std::uint32_t command) override;
    void ClearPreview() override;

    CZM_CanvasOverlay* overlay_;
    std::unique_ptr<CZM_TalvoObject> preview_;  // the last preview's result, built at previewDistance_
    double previewDistance_ = 0.0;
    double distance_ = 0.0;
    double unitFactor_ = 1.0;
    CZM_ControlEditBoxMeasure distanceBox_;
};
