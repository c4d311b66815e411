// CZM_TalvoLineFillDialog: hatches every selected object with parallel lines inside its outline:
// their spacing in the document's unit, their angle, further cross-hatch sets, lines that run in
// alternating directions and the outline kept beside them. Preview, or live preview while it is
// on, builds the lines on the page; OK keeps them as one undo step; Cancel puts the selection back.
#pragma once

#include "objects/decorations/line_fill_settings.h"
#include "properties/dialogs/talvo_decoration_dialog.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box_measure.h"

#include <string_view>

class CZM_TalvoLineFillDialog : public CZM_TalvoDecorationDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_LINE_FILL";
    static constexpr std::int32_t kDialogNumber = 2992;

    explicit CZM_TalvoLineFillDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoDecorationDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// The spacing that was left shows its value again; any field previews while live preview
    /// is on.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply() override;

    /// Reads the fields into the settings: an empty field keeps its setting, a spacing of 0 or
    /// less fails, an angle of 360 or more is taken modulo 360.
    bool ReadValues();
    const CZM_TalvoLineFillSettings& GetSettings() const { return settings_; }

private:
    bool CanCommit() override { return ReadValues(); }
    void PreviewIfLive();

    CZM_TalvoLineFillSettings settings_;
    CZM_ControlEditBoxMeasure spacing_;
    CZM_ControlEditBox angle_;
    CZM_ControlEditBox hatches_;
    CZM_ControlCheckBox alternate_;
    CZM_ControlCheckBox keepOutline_;
    CZM_ControlCheckBox livePreview_;
    double unitFactor_ = 1.0;
};
