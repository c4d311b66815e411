// CZM_TalvoFooterSectionUI_ToolZoom: the zoom tool's section of the option bar: zoom in, zoom out,
// zoom to the selection and to the mat, and the zoom as a slider and a percentage field. It keeps
// no zoom of its own: the buttons run the window's zoom commands, the slider and the field zoom
// about the middle of the visible mat, and the section always ends showing the zoom in force.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_slider.h"

class CZM_TalvoFooterSectionUI_ToolZoom : public CZM_TalvoFooterSectionUI {
public:
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 1000;

    explicit CZM_TalvoFooterSectionUI_ToolZoom(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolZoom() override;

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override { RefreshZoom(); }
    /// The buttons send the window's zoom commands; the slider zooms to its value.
    bool OnCommand(std::uint32_t command) override;
    /// Leaving the percentage field zooms to the typed percentage.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// The field was committed (Tab or Return).
    void OnValueEntered(CZM_ControlEditBox* field);

    /// Zooms to percent / 100 about the visible middle of the mat; a zoom the document refuses
    /// (1 % or less, 10000 % or more) leaves the zoom as it is.
    void ZoomToPercent(int percent);
    /// The slider and the field show the document's zoom, in whole percent ("150 %").
    void RefreshZoom();

    CZM_ControlSlider& Slider() { return slider_; }
    CZM_ControlEditBox& PercentField() { return percent_; }

private:
    CZM_ControlButton zoomIn_;
    CZM_ControlButton zoomOut_;
    CZM_ControlButton zoomSelection_;
    CZM_ControlButton zoomPage_;
    CZM_ControlSlider slider_;
    CZM_ControlEditBox percent_;
};
