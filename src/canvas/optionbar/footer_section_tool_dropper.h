// CZM_TalvoFooterSectionUI_ToolEyeDropper: the eyedropper's section of the option bar: what the
// eyedropper picks up, the fill and the stroke, the fill only or the stroke only
// (`dropper_sample`).
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_drop_list.h"

class CZM_TalvoFooterSectionUI_ToolEyeDropper : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kSample = 0x6D536D70;  // 'mSmp'

    explicit CZM_TalvoFooterSectionUI_ToolEyeDropper(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    bool OnCommand(std::uint32_t command) override;

    CZM_ControlDropList& SampleList() { return sample_; }

private:
    CZM_ControlDropList sample_;
};
