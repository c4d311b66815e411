// The option bar's sections of the arrow (selection) tool. CZM_TalvoFooterSectionUI_ToolArrow
// switches the tool's arrow option through commands; the main window's version,
// CZM_TalvoFooterSectionUI4_ToolArrow, offers the choice of grips instead: basic grips outside
// the selection frame, or advanced ones on it for rotating and skewing. The choice is the
// preference `grip_mode` and takes effect on the canvas at once.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"

class CZM_TalvoFooterSectionUI_ToolArrow : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kArrowOptionOn = 0x62464170;  // 'bFAp'
    static constexpr std::uint32_t kArrowOptionOff = 0x6246416E;  // 'bFAn'

    explicit CZM_TalvoFooterSectionUI_ToolArrow(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolArrow() override;

    bool InitControls() override { return true; }
    /// 'bFAp' and 'bFAn' set the document's arrow option to 1 and 0.
    bool OnCommand(std::uint32_t command) override;

private:
    // The base section's two buttons, which no window binds.
    CZM_ControlButton first_;
    CZM_ControlButton second_;
};

class CZM_TalvoFooterSectionUI4_ToolArrow : public CZM_TalvoFooterSectionUI_ToolArrow {
public:
    static constexpr std::uint32_t kGripMode = 0x6D486E64;  // 'mHnd'

    explicit CZM_TalvoFooterSectionUI4_ToolArrow(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI4_ToolArrow() override;

    bool InitControls() override;
    /// The two grip styles.
    bool InitValues() override;
    void UpdateFromDocument() override;
    /// Only the grip list: its choice becomes the grip mode of the preferences and the canvas.
    bool OnCommand(std::uint32_t command) override;

    CZM_ControlDropList& GripList() { return gripMode_; }

private:
    CZM_ControlDropList gripMode_;
};
