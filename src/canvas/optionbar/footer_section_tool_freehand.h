// CZM_TalvoFooterSectionUI_ToolFreehand: the option bar's section of the freehand tool: how smooth
// the fitted stroke is, a whole number from 0 (one cubic between every pair of kept points) to
// 100. The value is the preference `freehand_smooth`, read by the tool when a stroke ends.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_edit_box.h"

class CZM_TalvoFooterSectionUI_ToolFreehand : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kSmoothness = 0x65536D74;  // 'eSmt'
    static constexpr int kMaxSmoothness = 100;

    explicit CZM_TalvoFooterSectionUI_ToolFreehand(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    /// Leaving the field stores a whole number from 0 to 100; anything else shows the stored one.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_ControlEditBox& SmoothnessField() { return smoothness_; }

private:
    CZM_ControlEditBox smoothness_;
};
