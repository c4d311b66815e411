/*
 * Lets the user add, move and remove gradient stops by means of triangular markers on a track. A
 * press on a marker selects it and starts tracking, and a press elsewhere adds a stop; drags move
 * the tracked stop, and letting go below the surface asks for its removal. The slider keeps no
 * stops itself: it edits the preview's gradient, sets the preview's current index and redraws
 * through RefreshChain.
 */
#include "properties/appearance/talvo_control_fill_gradient_slider.h"

#include "objects/styles/gradient.h"
#include "properties/appearance/talvo_control_fill_gradient.h"
#include "ui/controls/control_edit_box.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOutline = 0x888888;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kHalfMarker = 4;
constexpr int kDragThreshold = 3;

}  // namespace

CZM_TalvoControlFillGradientSlider::CZM_TalvoControlFillGradientSlider(CZM_TalvoControlFillGradient& preview)
    : preview_(preview)
{ }

int CZM_TalvoControlFillGradientSlider::MarkerX(float offset) const
{
    // The position is cut to a whole pixel: on a track 200 wide, offset 0.333 lies 66 from the
    // left end.
    return TrackLeft() + int(float(TrackRight() - TrackLeft()) * offset);
}

float CZM_TalvoControlFillGradientSlider::OffsetAt(int x) const
{
    // The minimum of 1 prevents a division by zero on a track without width, and the clamp holds
    // positions beyond either end at 0 or 1.
    const int span = std::max(TrackRight() - TrackLeft(), 1);
    return std::clamp(float(x - TrackLeft()) / float(span), 0.0f, 1.0f);
}

void CZM_TalvoControlFillGradientSlider::DrawMarker(float offset, std::uint32_t color, bool selected)
{
    CZM_DrawContext& surface = Surface();
    const double x = MarkerX(offset) + 0.5;
    const double d = MarkerBottom();
    surface.MoveTo(x - kHalfMarker, d);
    surface.LineTo(x, 0.5);
    surface.LineTo(x + kHalfMarker, d);
    surface.ClosePath();
    surface.SetColor(color & 0xFFFFFF);
    surface.Fill(true);
    surface.SetColor(kOutline);
    surface.SetLineWidth(1.0);
    surface.Stroke();
    if (selected) {
        surface.FillRectD(x - kHalfMarker, d + 2, x + kHalfMarker, d + 7, kBlack);
    }
}

void CZM_TalvoControlFillGradientSlider::Render()
{
    Surface().PaintColor(kWhite);
    const auto& stops = preview_.Gradient().GetStops();
    const int current = preview_.GetCurrentStop();
    for (int i = 0; i < int(stops.size()); ++i) {
        // A stop dragged below the surface is still in the gradient; only its marker is hidden
        // until the release decides.
        if (i == current && dragOut_) {
            continue;
        }
        DrawMarker(stops[std::size_t(i)].offset, stops[std::size_t(i)].color, i == current);
    }
}

void CZM_TalvoControlFillGradientSlider::OnPress(int x, int y, bool primary)
{
    if (!primary) {
        return;
    }
    clickX_ = x;
    dragOut_ = false;
    moved_ = false;
    tracking_ = false;
    CZM_TalvoGradient& gradient = preview_.Gradient();
    const auto& stops = gradient.GetStops();
    if (!stops.empty() && y >= 0 && y <= MarkerBottom()) {
        // The first match wins, so of overlapping markers the one with the lowest index is picked.
        // A marker at 50 takes presses from 46 to 54.
        for (int i = 0; i < int(stops.size()); ++i) {
            const int m = MarkerX(stops[std::size_t(i)].offset);
            if (x >= m - kHalfMarker && x <= m + kHalfMarker) {
                preview_.SetCurrentStop(i);
                tracking_ = true;
                Repaint();
                return;
            }
        }
    }
    // tracking_ stays false on this path, so the press that adds a stop does not also drag it.
    const int added = gradient.AddStopAt(OffsetAt(x));
    preview_.SetCurrentStop(added);
    preview_.RefreshChain();
}

void CZM_TalvoControlFillGradientSlider::OnDrag(int x, int y)
{
    if (!tracking_) {
        return;
    }
    // Set afresh on each drag, so moving back up shows the marker again.
    dragOut_ = y > SurfaceHeight();
    // Small shifts during a click must not move the stop: after a press at 50, 48 to 52 change
    // nothing and 53 starts the move. Once moved_ is set, positions close to the start count as
    // well.
    if (!moved_ && std::abs(x - clickX_) < kDragThreshold) {
        Repaint();
        return;
    }
    moved_ = true;
    const float offset = OffsetAt(x);
    preview_.Gradient().MoveStop(preview_.GetCurrentStop(), offset);
    if (CZM_ControlEditBox* position = preview_.PositionField()) {
        position->SetInt(int(offset * 100.0f), true);
    }
    preview_.RefreshChain();
}

void CZM_TalvoControlFillGradientSlider::OnRelease(int, int y)
{
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    // The release point is tested too, since the last drag may have been reported while still
    // inside.
    dragOut_ = dragOut_ || y > SurfaceHeight();
    if (dragOut_) {
        // Cleared before the refresh, or Render would hide the marker of the newly picked stop.
        dragOut_ = false;
        // A gradient keeps two stops: removing one of the last two leaves it and picks the first.
        const int before = preview_.Gradient().RemoveStop(preview_.GetCurrentStop());
        preview_.SetCurrentStop(before);
        preview_.RefreshChain();
    }
    moved_ = false;
    Repaint();
}
