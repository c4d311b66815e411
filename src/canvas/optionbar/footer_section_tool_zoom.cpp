/*
 * Keeps a slider, a percentage field and four buttons in step with the document's zoom. The
 * buttons pass commands to the workspace, while the slider and the field meet in ZoomToPercent,
 * which applies an accepted factor and then calls RefreshZoom. That last call makes the document's
 * zoom the final word, whatever the controls showed in between.
 */
#include "canvas/optionbar/footer_section_tool_zoom.h"

#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <string>

namespace {

namespace Control {
constexpr std::uint32_t ZoomIn = FourCharCode("bFZi");
constexpr std::uint32_t ZoomOut = FourCharCode("bFZo");
constexpr std::uint32_t ZoomSelection = FourCharCode("bFZs");
constexpr std::uint32_t ZoomPage = FourCharCode("bFZp");
constexpr std::uint32_t Slider = FourCharCode("slZm");
constexpr std::uint32_t Percent = FourCharCode("eZmm");
}  // namespace Control

std::string PercentText(int percent)
{
    return std::to_string(percent) + " %";
}

}  // namespace

CZM_TalvoFooterSectionUI_ToolZoom::CZM_TalvoFooterSectionUI_ToolZoom(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolZoom::~CZM_TalvoFooterSectionUI_ToolZoom() = default;

bool CZM_TalvoFooterSectionUI_ToolZoom::InitControls()
{
    // The chain stops at the first control that fails to attach, leaving the later ones
    // unattached. The icons are set either way, and the result tells whether all six were bound.
    const bool bound = AttachControl(Control::ZoomIn, zoomIn_) && AttachControl(Control::ZoomOut, zoomOut_)
        && AttachControl(Control::ZoomSelection, zoomSelection_)
        && AttachControl(Control::ZoomPage, zoomPage_) && AttachControl(Control::Slider, slider_)
        && AttachControl(Control::Percent, percent_);
    (void)zoomIn_.SetIcon("footer_zoomin.icns", 0);
    (void)zoomOut_.SetIcon("footer_zoomout.icns", 0);
    (void)zoomSelection_.SetIcon("footer_zoomselect.icns", 0);
    (void)zoomPage_.SetIcon("footer_zoompage.icns", 0);
    return bound;
}

bool CZM_TalvoFooterSectionUI_ToolZoom::InitValues()
{
    (void)slider_.SetRange(kMinPercent, kMaxPercent, false);
    percent_.SetInputType(EditInputType::UnsignedInteger);
    percent_.SetTabNotify(*this, 0xFFFF);
    (void)percent_.AttachSpinArrows(kMinPercent, kMaxPercent, 10);
    KeepArrowsBesideField(percent_);
    // Arrow clicks take the same path as leaving the field, by way of OnValueEntered and
    // OnFocusChange.
    percent_.StepEvent().Subscribe([this](CZM_ControlEditBox* field) { OnValueEntered(field); });
    RefreshZoom();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolZoom::RefreshZoom()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    // Without a document there is no zoom to show, so both controls keep what they have.
    if (document == nullptr) {
        return;
    }
    // The cast drops the fraction: a zoom of 1.255 shows as 125 %.
    const int percent = static_cast<int>(document->GetZoom() * 100.0);
    (void)slider_.SetValue(percent, true);
    (void)percent_.SetText(PercentText(percent), true);
}

bool CZM_TalvoFooterSectionUI_ToolZoom::OnCommand(std::uint32_t command)
{
    switch (command) {
    case Control::ZoomIn:
        (void)Workspace().OnCommand(cmd::ZoomIn);
        return true;
    case Control::ZoomOut:
        (void)Workspace().OnCommand(cmd::ZoomOut);
        return true;
    case Control::ZoomPage:
        (void)Workspace().OnCommand(cmd::ZoomFit);
        return true;
    case Control::ZoomSelection:
        (void)Workspace().OnCommand(cmd::ZoomSelection);
        return true;
    case Control::Slider: {
        // The field follows the slider at once; ZoomToPercent then sets both again from the
        // document.
        const int value = slider_.GetValue();
        (void)percent_.SetText(PercentText(value), true);
        ZoomToPercent(value);
        return true;
    }
    default:
        return false;
    }
}

void CZM_TalvoFooterSectionUI_ToolZoom::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != Control::Percent) {
        return;
    }
    // "250 %" reads as 250; an empty field as 0, which no zoom accepts.
    const int value = percent_.GetInt();
    (void)percent_.SetText(PercentText(value), true);
    (void)slider_.SetValue(value, true);
    ZoomToPercent(value);
}

void CZM_TalvoFooterSectionUI_ToolZoom::OnValueEntered(CZM_ControlEditBox* field)
{
    // A null field gives 0, which is not the percentage field's code, so nothing is committed.
    OnFocusChange(0, field != nullptr ? field->GetSignature() : 0);
}

void CZM_TalvoFooterSectionUI_ToolZoom::ZoomToPercent(int percent)
{
    // Dividing by 100.0 keeps the fraction: 150 gives 1.5, where whole-number division would give
    // 1.
    const double factor = percent / 100.0;
    CZM_TalvoControlMatUI* canvas = Workspace().GetMatControl();
    // Both bounds are exclusive, so a factor equal to either limit is refused.
    if (factor > CZM_TalvoControlMatUI::kMinZoom && factor < CZM_TalvoControlMatUI::kMaxZoom
        && canvas != nullptr) {
        double x = 0.0;
        double y = 0.0;
        // The centre is read before the zoom changes and handed over as the point to zoom about.
        canvas->GetVisibleMatCenter(x, y);
        Workspace().SetZoomAt(factor, x, y);
    }
    // Runs after a refusal too. An emptied field that briefly read "0 %" goes back to the
    // document's percentage here, and the slider with it.
    RefreshZoom();
}
