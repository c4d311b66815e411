// CZM_TalvoPierceDialog: puts pierce marks at a fixed spacing along the outline of every selected
// object. Preview builds them on the page; OK keeps them as one undo step; Cancel puts the
// selection back.
#pragma once

#include "objects/decorations/line_fill_settings.h"
#include "properties/dialogs/talvo_decoration_dialog.h"
#include "ui/controls/control_edit_box_measure.h"

#include <string_view>

class CZM_TalvoPierceDialog : public CZM_TalvoDecorationDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PIERCE";
    static constexpr std::int32_t kDialogNumber = 2993;

    explicit CZM_TalvoPierceDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoDecorationDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    /// The spacing that was left shows its value again, without a preview.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply() override;
    /// An empty spacing keeps the setting; 0 or less fails.
    bool ReadValues();
    const CZM_TalvoPierceSettings& GetSettings() const { return settings_; }

private:
    bool CanCommit() override { return ReadValues(); }

    CZM_TalvoPierceSettings settings_;
    CZM_ControlEditBoxMeasure spacing_;
    double unitFactor_ = 1.0;
};
