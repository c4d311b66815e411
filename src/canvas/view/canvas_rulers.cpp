// The view rulers along the top and left edges and the pointer markers on them. The strips are
// painted in their own surfaces (scrolled with the view) and copied onto the composed view with
// the markers; only the ticks and numbers inside the strip's visible length are drawn.
#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr const char* kRulerFont = "Helvetica";
constexpr int kRulerFontSize = 8;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBandColor = 0x888888;
constexpr std::uint32_t kMarkerColor = 0x0000FF;  // red

std::string NumberText(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

/// Every how many units a ruler numbers: the least of 1, 2, 5, 10, 20, 50, ... that leaves each
/// number `room` pixels when a unit is `spacing` pixels long, so that zoomed out the numbers
/// thin out instead of running into each other.
int LabelStride(double spacing, double room)
{
    constexpr int kLargest = 1'000'000;
    if (!(spacing > 0)) {
        return kLargest;
    }
    for (int decade = 1; decade < kLargest; decade *= 10) {
        for (const int step : {1, 2, 5}) {
            if (step * decade * spacing >= room) {
                return step * decade;
            }
        }
    }
    return kLargest;
}

}  // namespace

void CZM_TalvoControlMatUI::DrawRulers()
{
    const int rw = rulerWidth_;
    const ScaleUnit unit = CurrentScaleUnit();
    const double u = unit.length;
    const int t = unit.ticks;
    const double x0 = originX_;
    const double y0 = originY_;
    const double wn = contentWidth_ * unit.perInch;
    const double hn = contentHeight_ * unit.perInch;

    CZM_DrawContext& top = horizontalRuler_;
    CZM_DrawContext& left = verticalRuler_;
    top.PaintColor(kWhite);
    left.PaintColor(kWhite);
    for (CZM_DrawContext* strip : {&top, &left}) {
        strip->SetLineWidth(1);
        strip->SetColor(kBlack);
    }
    top.MoveTo(0, rw - 0.5);
    top.LineTo(top.GetWidth(), rw - 0.5);
    top.Stroke();
    left.MoveTo(rw - 0.5, 0);
    left.LineTo(rw - 0.5, left.GetHeight());
    left.Stroke();

    // The square where the strips meet stays clear: each strip's numbers and ticks end at it,
    // whatever the scroll brings next to it.
    top.Save();
    left.Save();
    top.ClipToRect(rw, 0, std::max(0, top.GetWidth() - rw), rw);
    left.ClipToRect(0, rw, rw, std::max(0, left.GetHeight() - rw));
    top.Translate(-scrollX_, 0);
    left.Translate(0, -scrollY_);
    top.SetFont(kRulerFont, kRulerFontSize);
    left.SetFont(kRulerFont, kRulerFontSize);

    // Only what lies inside the strips' visible length, in unscrolled pixels.
    const double visibleLeft = scrollX_ - u;
    const double visibleRight = scrollX_ + top.GetWidth() + u;
    const double visibleTop = scrollY_ - u;
    const double visibleBottom = scrollY_ + left.GetHeight() + u;

    // Each number needs the room of the widest with two pixels between, across the top ruler,
    // and down the left ruler the height of its digits with two pixels between.
    const int lastColumn = static_cast<int>(wn);
    const std::string widest = NumberText(lastColumn * unit.numberStep);
    const int columnStride = LabelStride(u, top.TextWidth(widest) + 2);
    const int rowStride = LabelStride(u, kRulerFontSize * 0.75 + 2);
    for (int j = std::max(0, static_cast<int>((visibleLeft - x0) / u)); j <= lastColumn; ++j) {
        const double x = x0 - u / 2 + j * u;
        if (x > visibleRight) {
            break;
        }
        if (j % columnStride != 0) {
            continue;
        }
        top.ShowTextInRect(NumberText(j * unit.numberStep),
                           {static_cast<int>(x), 0, static_cast<int>(static_cast<int>(x) + u), rw / 2 - 2},
                           CZM_TextAlign::Centre);
    }
    const int lastRow = static_cast<int>(hn);
    for (int j = std::max(0, static_cast<int>((visibleTop - y0) / u)); j <= lastRow; ++j) {
        const double y = y0 - 4 + j * u;
        if (y > visibleBottom) {
            break;
        }
        if (j % rowStride != 0) {
            continue;
        }
        // A box of no width centred on a quarter of the ruler's width.
        left.ShowTextInRect(NumberText(j * unit.numberStep),
                            {rw / 2, static_cast<int>(y), 0, static_cast<int>(y) + 8}, CZM_TextAlign::Centre);
    }

    top.MoveTo(x0 + 0.5, rw / 2);
    top.LineTo(x0 + 0.5, rw);
    top.Stroke();
    const int columns = static_cast<int>(wn * t);
    for (int i = std::max(1, static_cast<int>((visibleLeft - x0) * t / u)); i <= columns; ++i) {
        const double x = static_cast<int>(x0 + i * u / t) + 0.5;
        if (x > visibleRight) {
            break;
        }
        top.MoveTo(x, i % t == 0 ? rw / 2 : static_cast<int>(0.75 * rw));
        top.LineTo(x, rw);
        top.Stroke();
    }

    left.MoveTo(rw / 2, y0 + 0.5);
    left.LineTo(rw, y0 + 0.5);
    const int rows = static_cast<int>(hn * t);
    for (int i = std::max(1, static_cast<int>((visibleTop - y0) * t / u)); i <= rows; ++i) {
        const double y = static_cast<int>(y0 + i * u / t) + 0.5;
        if (y > visibleBottom) {
            break;
        }
        left.MoveTo(i % t == 0 ? rw / 2 : static_cast<int>(0.75 * rw), y);
        left.LineTo(rw, y);
    }
    left.Stroke();

    top.Restore();
    left.Restore();
}

void CZM_TalvoControlMatUI::DrawRulerMarkers(bool invalidate)
{
    // A zoom, a scroll or a new layout brings another page point under a pointer that kept still.
    const bool viewMoved = !pointerShown_ || pointerShown_->placement != CurrentPlacement();
    const std::optional<CZM_Point<int>> pointer
        = rulersVisible_ || viewMoved ? GetMouseOverView() : std::nullopt;
    if (viewMoved) {
        FollowPointerInStatusBar(pointer);
    }
    DrawRulerMarkersAt(pointer, invalidate);
}

void CZM_TalvoControlMatUI::DrawRulerMarkersAt(std::optional<CZM_Point<int>> pointer, bool invalidate)
{
    rulerMarks_.reset();
    if (!rulersVisible_) {
        return;
    }
    const int rw = rulerWidth_;
    horizontalRuler_.PaintOnto(0, 0, composedView_);
    verticalRuler_.PaintOnto(0, 0, composedView_);

    composedView_.Save();
    const int dragMode = tools_ != nullptr ? GetDragState().mode : 0;
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (dragMode >= 2 && dragMode <= 8 && page != nullptr && !page->GetSelection().IsEmpty()) {
        // A move under way has not moved the objects yet: the marks follow where it shows them.
        const CZM_MovingSelection& moving = tools_->moving;
        const CZM_CornerRect r
            = moving.IsActive() ? CZM_CornerRect {} : page->GetSelection().GetBoundsInUnits();
        const CZM_Bounds box = moving.IsActive() ? moving.Box() : CZM_Bounds {r.x1, r.y1, r.x2, r.y2};
        double ax = 0;
        double ay = 0;
        double bx = 0;
        double by = 0;
        DocumentToView(box.left, box.top, ax, ay);
        DocumentToView(box.right, box.bottom, bx, by);
        composedView_.FillRectAlpha({static_cast<int>(ax), 0, static_cast<int>(bx), rw}, kBandColor, 0.5);
        composedView_.FillRectAlpha({0, static_cast<int>(ay), rw, static_cast<int>(by)}, kBandColor, 0.5);
    }
    composedView_.Restore();

    if (pointer) {
        // Over a ruler itself the pointer is marked at the ruler's inner edge.
        const int px = std::max(rw, pointer->x + pointerDx_);
        const int py = std::max(rw, pointer->y + pointerDy_);
        composedView_.Save();
        composedView_.SetLineWidth(1);
        composedView_.SetDotted(1);
        composedView_.SetColor(kMarkerColor);
        composedView_.MoveTo(px + 0.5, 0);
        composedView_.LineTo(px + 0.5, rw);
        composedView_.MoveTo(0, py + 0.5);
        composedView_.LineTo(rw, py + 0.5);
        composedView_.Stroke();
        composedView_.SetDotted(0);
        composedView_.Restore();
        CZM_PointD marks;
        ViewToDocument(px, py, marks.x, marks.y);
        rulerMarks_ = marks;
    }
    if (invalidate) {
        InvalidateAll();
    }
}

void CZM_TalvoControlMatUI::FollowPointer()
{
    if (view_ == nullptr || !view_->isVisible()) {
        return;
    }
    const std::optional<CZM_Point<int>> pointer = GetMouseOverView();
    FollowPointerInStatusBar(pointer);
    const std::optional<CZM_PointD> before = rulerMarks_;
    DrawRulerMarkersAt(pointer, false);
    if (rulerMarks_ != before) {
        InvalidateRect(nullptr, true);
    }
}

void CZM_TalvoControlMatUI::FollowPointerInStatusBar(std::optional<CZM_Point<int>> pointer)
{
    const PointerShown now {pointer, CurrentPlacement()};
    // Where nothing moved under the pointer the field keeps what an edit wrote there since, and
    // so it does while the pointer stays off the view, however the view moves. A drag's tool
    // writes the field at each of its steps (the moving selection's place, a band's corner), and
    // goes on doing so wherever the pointer goes until the release.
    const bool unmoved = pointerShown_ && pointerShown_->place == pointer
        && (!pointer || pointerShown_->placement == now.placement);
    if (unmoved || (tools_ != nullptr && GetDragState().dragging)) {
        pointerShown_ = now;
        return;
    }
    ShowPointerPosition(pointer);
}

void CZM_TalvoControlMatUI::ShowPointerPosition(std::optional<CZM_Point<int>> pointer)
{
    pointerShown_ = PointerShown {pointer, CurrentPlacement()};
    if (workspace_ == nullptr) {
        return;
    }
    if (!pointer) {
        workspace_->ClearPointerPosition();
        return;
    }
    CZM_PointD at;
    ViewToDocument(pointer->x, pointer->y, at.x, at.y);
    const double factor = GetUnitFactor();
    workspace_->ShowPointerPosition(at.x * factor, at.y * factor);
}
