// CZM_TalvoFooterSectionUI_ToolTextPath: the section of the option bar for the text-on-a-path
// tool: how far along its path the selected text starts, a length in the document's units.
// A change is one undo step; a negative length, or no text on a path selected, is refused.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_edit_box_measure.h"

class CZM_TalvoFooterSectionUI_ToolTextPath : public CZM_TalvoFooterSectionUI {
public:
    explicit CZM_TalvoFooterSectionUI_ToolTextPath(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolTextPath() override;

    bool InitControls() override;
    bool InitValues() override;
    /// Leaving the field commits it; an empty field commits nothing.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromDocument() override;
    void OnTextOptionChanged(CZM_TalvoSelection* selection) override;

    CZM_ControlEditBoxMeasure& OffsetField() { return offset_; }

private:
    void Commit();

    CZM_ControlEditBoxMeasure offset_;
    double unitFactor_ = 1.0;  // display units per inch
};
