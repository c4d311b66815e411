/*
 * Draws the effect's entries into an offscreen surface at the preview's own zoom and copies that
 * surface to the widget. Render fills the surface; Paint only copies it, rendering first when the
 * view's size no longer matches. Whatever changes the content or the zoom sets the zoom first,
 * then updates the scroll bars, then sets the scroll position, because the position is clamped to
 * a content size that GetContentSize derives from the zoom. Scrolling and panning come back
 * through OnScrollChanged, which renders again.
 */
#include "imaging/dialogs/image_fx_preview.h"

#include "imaging/dialogs/scroll_frame_size.h"
#include "imaging/effects/image_fx.h"
#include "objects/object.h"
#include "ui/controls/paint_resize_filter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The fitted zoom leaves a thin white margin around the content.
constexpr double kFitMargin = 0.02;

}  // namespace

CZM_TalvoControlImageFxPreview::CZM_TalvoControlImageFxPreview() = default;

CZM_TalvoControlImageFxPreview::~CZM_TalvoControlImageFxPreview() = default;

bool CZM_TalvoControlImageFxPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The left button pans.
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { Render(); },
        CZM_PaintResizeFilter::LeftDrag {[this](int x, int y) { OnMouseDown(x, y); },
                                         [this](int x, int y, bool) { TrackMouse(x, y); },
                                         [this](int, int) { OnMouseUp(); }});
    widget->setCursor(Qt::OpenHandCursor);
    // The view is reset only now, since the surface takes its size and pixel ratio from the
    // widget.
    ResetView();
    return true;
}

void CZM_TalvoControlImageFxPreview::ViewSize(int& width, int& height) const
{
    // Neither side falls below 1, even without a widget, so the surface and the fitted zoom never
    // work with a zero size.
    const QWidget* widget = GetWidget();
    width = widget != nullptr ? std::max(widget->width(), 1) : 1;
    height = widget != nullptr ? std::max(widget->height(), 1) : 1;
}

void CZM_TalvoControlImageFxPreview::GetContentSize(int& width, int& height) const
{
    // The product is cut to whole pixels: an extent of 960 at zoom 0.98 is 940.8 and gives 940.
    width = static_cast<int>(ExtentWidth() * zoom_);
    height = static_cast<int>(ExtentHeight() * zoom_);
}

void CZM_TalvoControlImageFxPreview::FitZoom()
{
    // Render compares this frame size with the present one to tell a resized window from scroll
    // bars coming or going.
    fittedFrame_ = ScrollFrameSize(*this);
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    if (ExtentWidth() > 0.0 && ExtentHeight() > 0.0) {
        // The tighter side decides, and the margin is taken from the zoom itself. A view of 400 by
        // 300 on content of 960 by 1056 gives the smaller of 0.417 and 0.284, less 0.02, so about
        // 0.264.
        zoom_ = std::min(width / ExtentWidth(), height / ExtentHeight()) - kFitMargin;
    } else {
        zoom_ = 1.0 - kFitMargin;
    }
    // A view smaller than the margin still shows something.
    zoom_ = std::max(zoom_, kMinimumZoom);
}

void CZM_TalvoControlImageFxPreview::ScrollOrigin(int& x, int& y) const
{
    GetScrollOrigin(x, y);
}

void CZM_TalvoControlImageFxPreview::ScrollBy(int dx, int dy)
{
    int x = 0;
    int y = 0;
    ScrollOrigin(x, y);
    // The view clamps the origin to the content and has the preview render.
    SetScrollPosition(x + dx, y + dy);
}

void CZM_TalvoControlImageFxPreview::UpdateScrollBars()
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
}

void CZM_TalvoControlImageFxPreview::ResetView()
{
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    const QWidget* widget = GetWidget();
    const double scale = widget != nullptr ? std::max(widget->devicePixelRatioF(), 1.0) : 1.0;
    if (surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale)) {
        surface_.PaintColor(kWhite);
        surface_.Flush();
    }
    FitZoom();
    UpdateScrollBars();
    SetScrollPosition(0, 0);
}

void CZM_TalvoControlImageFxPreview::SetContent(bool redraw)
{
    if (effect_ != nullptr) {
        minX_ = effect_->GetMinX() * CZM_TalvoObject::kUnitsPerInch;
        minY_ = effect_->GetMinY() * CZM_TalvoObject::kUnitsPerInch;
        maxX_ = effect_->GetMaxX() * CZM_TalvoObject::kUnitsPerInch;
        maxY_ = effect_->GetMaxY() * CZM_TalvoObject::kUnitsPerInch;
    } else {
        // Without an effect the extent is zero, so FitZoom falls back to 0.98 and Render leaves
        // the surface white.
        minX_ = minY_ = maxX_ = maxY_ = 0.0;
    }
    FitZoom();
    UpdateScrollBars();
    SetScrollPosition(0, 0);
    if (redraw) {
        Refresh();
    }
}

void CZM_TalvoControlImageFxPreview::Refresh()
{
    Render();
    Invalidate();
}

void CZM_TalvoControlImageFxPreview::SetZoom(ZoomMode mode, double step, bool redraw)
{
    int x = 0;
    int y = 0;
    ScrollOrigin(x, y);
    if (mode == ZoomMode::Fit) {
        FitZoom();
        x = 0;
        y = 0;
    } else {
        // The content point at the view's top left stays there.
        const double contentX = x / zoom_;
        const double contentY = y / zoom_;
        // At zoom 0.5 with the origin at 100, the content point is 200; a step in of 0.25 gives
        // zoom 0.75 and a new origin of 150. Zooming out from 0.3 by 0.25 would give 0.05 and
        // stops at 0.1.
        zoom_ = mode == ZoomMode::In ? zoom_ + step : std::max(kMinimumZoom, zoom_ - step);
        x = static_cast<int>(contentX * zoom_);
        y = static_cast<int>(contentY * zoom_);
    }
    // The bars take the new content size before the origin is clamped to it.
    UpdateScrollBars();
    SetScrollPosition(x, y);
    if (redraw) {
        Refresh();
    }
}

void CZM_TalvoControlImageFxPreview::OnScrollChanged(bool redraw)
{
    Render();
    if (redraw) {
        Invalidate();
    }
}

void CZM_TalvoControlImageFxPreview::Render()
{
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    if (!surface_.IsValid() || surface_.GetWidth() != width || surface_.GetHeight() != height) {
        const QWidget* widget = GetWidget();
        const double scale = widget != nullptr ? std::max(widget->devicePixelRatioF(), 1.0) : 1.0;
        if (!surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale)) {
            return;
        }
        // A new window size shows the whole content again, from the origin; the room that scroll
        // bars take when they come and go is no new window size.
        if (ScrollFrameSize(*this) != fittedFrame_) {
            // SetScrollPosition can lead back into Render. The surface is already created and
            // FitZoom records the frame size before anything else, so the inner call does not fit
            // the zoom again.
            FitZoom();
            UpdateScrollBars();
            SetScrollPosition(0, 0);
        }
    }
    surface_.PaintColor(kWhite);
    if (ExtentWidth() <= 0.0 || effect_ == nullptr) {
        surface_.Flush();
        return;
    }
    int scrollX = 0;
    int scrollY = 0;
    ScrollOrigin(scrollX, scrollY);
    // Content narrower than the view is centred; wider content starts at the scroll origin.
    const int spareX = static_cast<int>(width - ExtentWidth() * zoom_);
    const int spareY = static_cast<int>(height - ExtentHeight() * zoom_);
    // Content 240 wide in a view of 400 leaves 160 spare and starts at 80. Content wider than the
    // view has negative spare room and starts at minus the scroll position.
    originX_ = (spareX > 0 ? static_cast<int>(spareX * 0.5) : 0) - scrollX;
    originY_ = (spareY > 0 ? static_cast<int>(spareY * 0.5) : 0) - scrollY;

    surface_.Save();
    const double previousScale = surface_.GetScale();
    surface_.SetScale(zoom_);
    // The transforms act on a point from the last to the first: minX_ moves to 0, is scaled by the
    // zoom, and lands at originX_. In another order the origin would be scaled as well.
    surface_.Translate(originX_, originY_);
    surface_.Scale(zoom_, zoom_);
    surface_.Translate(-minX_, -minY_);
    effect_->DrawEntries(surface_);
    surface_.SetScale(previousScale);
    surface_.Restore();
    surface_.Flush();
}

void CZM_TalvoControlImageFxPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    if (!surface_.IsValid() || surface_.GetWidth() != width || surface_.GetHeight() != height) {
        Render();
    }
    // Render gives up when the surface cannot be created, so it is checked again before its pixels
    // are used.
    if (!surface_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // QImage wraps these pixels without copying them, so the surface must not be created anew
    // while the picture is in use.
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_RGB32);
    // With a ratio of 2, a picture 800 pixels wide covers 400 widget units, matching the size
    // ViewSize reports.
    picture.setDevicePixelRatio(surface_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}

void CZM_TalvoControlImageFxPreview::OnMouseDown(int x, int y)
{
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    pan_ = Pan::Pressed;
}

void CZM_TalvoControlImageFxPreview::TrackMouse(int x, int y)
{
    if (pan_ == Pan::Idle) {
        return;
    }
    if (pan_ == Pan::Pressed) {
        // After a press at 100, a move to 105 does nothing and a move to 106 starts the pan. The
        // last position is still the press point then, so the first scroll step makes up the whole
        // 6 pixels.
        if (std::abs(x - pressX_) <= kPanSlop && std::abs(y - pressY_) <= kPanSlop) {
            return;
        }
        pan_ = Pan::Panning;
        if (QWidget* widget = GetWidget()) {
            widget->setCursor(Qt::ClosedHandCursor);
        }
    }
    // The difference is old minus new: dragging right lowers the scroll origin, so the content
    // follows the pointer.
    ScrollBy(lastX_ - x, lastY_ - y);
    lastX_ = x;
    lastY_ = y;
}

void CZM_TalvoControlImageFxPreview::OnMouseUp()
{
    pan_ = Pan::Idle;
    if (QWidget* widget = GetWidget()) {
        widget->setCursor(Qt::OpenHandCursor);
    }
}
