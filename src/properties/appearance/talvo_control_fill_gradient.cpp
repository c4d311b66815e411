/*
 * Draws a gradient inside a sunken frame and keeps the controls for the stop being edited in step
 * with it. The gradient is held by reference, so it must outlive this control, and edits made
 * through Gradient() appear at the next refresh. The slider reads the stops and the current index
 * from here, which is why Refresh repaints it too.
 */
#include "properties/appearance/talvo_control_fill_gradient.h"

#include "foundation/images/image.h"
#include "objects/styles/gradient.h"
#include "properties/appearance/talvo_control_fill_gradient_slider.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_edit_box.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x828282;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLight = 0xC3C3C3;

// Joins the points into one open line. The half unit moves whole coordinates to pixel centres, so
// lines one unit wide stay sharp at scale 1.
void Polyline(CZM_DrawContext& context, std::uint32_t color,
              std::initializer_list<std::pair<double, double>> points)
{
    context.SetColor(color);
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) {
            context.MoveTo(x + 0.5, y + 0.5);
        } else {
            context.LineTo(x + 0.5, y + 0.5);
        }
        first = false;
    }
    context.Stroke();
}

}  // namespace

CZM_TalvoControlFillGradient::CZM_TalvoControlFillGradient(CZM_TalvoGradient& gradient,
                                                           CZM_TalvoControlFillGradientSlider* slider,
                                                           CZM_ControlColorButton* colorButton,
                                                           CZM_ControlEditBox* position,
                                                           CZM_TalvoControlFillGradient* linked)
    : gradient_(gradient)
    , slider_(slider)
    , colorButton_(colorButton)
    , position_(position)
    , linked_(linked)
{ }

bool CZM_TalvoControlFillGradient::OnAttach()
{
    currentStop_ = -1;
    if (colorButton_ != nullptr) {
        colorButton_->Enable(false);
    }
    if (position_ != nullptr) {
        position_->Enable(false);
    }
    return CZM_TalvoSurfaceControl::OnAttach();
}

void CZM_TalvoControlFillGradient::Render()
{
    CZM_DrawContext& surface = Surface();
    // Two units on each side are left for the frame: at width 100, right is 98, and the right-hand
    // frame lines fall on columns 98 and 99.
    const int left = 2;
    const int top = 2;
    const int right = SurfaceWidth() - 2;
    const int bottom = SurfaceHeight() - 2;
    surface.PaintColor(kWhite);
    surface.SetLineWidth(1.0);
    // The dark top and left edges go first and the light bottom and right edges are drawn over
    // their ends, so the order decides the corner colours.
    Polyline(surface, kShadow, {{right + 1, top - 2}, {left - 2, top - 2}, {left - 2, bottom + 1}});
    Polyline(surface, kBlack, {{right - 1, top - 1}, {left - 1, top - 1}, {left - 1, bottom - 1}});
    Polyline(surface, kWhite, {{left - 2, bottom}, {right, bottom}, {right, top - 2}});
    Polyline(surface, kLight, {{left - 2, bottom + 1}, {right + 1, bottom + 1}, {right + 1, top - 2}});

    // The ramp is drawn from a copy, so the editor's gradient keeps its kind and placement.
    CZM_TalvoGradient shown(gradient_);
    if (drawAsLinear_) {
        shown.SetType(CZM_GradientType::Linear);
    }
    shown.DrawSwatch(surface, ZM_ImageRect {left, top, right, bottom}, true);
}

void CZM_TalvoControlFillGradient::Refresh()
{
    CZM_TalvoSurfaceControl::Refresh();
    if (slider_ != nullptr) {
        slider_->Repaint();
    }
}

// Each linked preview runs its own chain first, so the links must not form a ring, or the calls
// would not end.
void CZM_TalvoControlFillGradient::RefreshChain()
{
    if (linked_ != nullptr) {
        linked_->RefreshChain();
    }
    Refresh();
}

void CZM_TalvoControlFillGradient::SetCurrentStop(int index)
{
    const auto& stops = gradient_.GetStops();
    // An index outside the stops means no selection: with three stops, 2 is kept and 3 becomes -1.
    currentStop_ = index >= 0 && index < int(stops.size()) ? index : -1;
    const bool has = currentStop_ >= 0;
    if (colorButton_ != nullptr) {
        // Without a stop the controls are only disabled; they keep the last colour and number they
        // showed.
        if (has) {
            colorButton_->SetColor(stops[std::size_t(currentStop_)].color, true);
        }
        colorButton_->Enable(has);
    }
    if (position_ != nullptr) {
        if (has) {
            // The percentage is cut, not rounded: an offset of 0.25 shows 25 and 0.999 shows 99.
            position_->SetInt(int(stops[std::size_t(currentStop_)].offset * 100.0f), true);
        }
        position_->Enable(has);
    }
}
