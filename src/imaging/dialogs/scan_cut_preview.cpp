/*
 * Renders a picture with four draggable points into an off-screen surface that can be zoomed and
 * scrolled, and feeds a second control that shows the spot being dragged at actual size. Setting a
 * picture, zooming, scrolling, resizing and dragging end in Redraw, which repaints that surface;
 * Paint then copies it to the widget. Redraw also records where the picture's corner lies in the
 * view, and the mouse handlers use that origin with the zoom to turn view pixels into picture
 * pixels. The points are kept in picture pixels, so zooming and scrolling leave them unchanged.
 * Press, move and release share the held point, and a new picture drops it.
 */
#include "imaging/dialogs/scan_cut_preview.h"

#include "foundation/images/image.h"
#include "imaging/dialogs/scroll_frame_size.h"
#include "ui/controls/paint_resize_filter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
// The fitted zoom leaves a thin white margin around the picture.
constexpr double kFitMargin = 0.02;
// A fitted zoom never reaches zero, however small the view.
constexpr double kSmallestFit = 0.01;

// The indices of the point and colour arrays. They run row by row, not around the outline, so code
// that walks the outline must take BottomRight before BottomLeft.
enum PointIndex { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

int Truncate(double value)
{
    // Converting a double outside int's range is undefined behaviour, so the value is clamped
    // first. The cast drops the fraction towards zero: 7.9 gives 7 and -7.9 gives -7.
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

/// Copies a drawing surface to a widget at the top left.
void PaintSurface(const CZM_DrawContext& surface, QWidget& widget, QImage::Format format)
{
    auto& writable = const_cast<CZM_DrawContext&>(surface);
    const std::span<std::uint8_t> pixels = writable.GetPixels();
    if (pixels.empty()) {
        return;
    }
    // QImage wraps these pixels without copying them, so the surface must keep its buffer until
    // drawImage returns.
    QImage image(pixels.data(), surface.GetPixelWidth(), surface.GetPixelHeight(), writable.GetStride(),
                 format);
    // The surface holds device pixels while the widget is painted in logical units. At a ratio of
    // 2, a buffer 400 pixels wide covers 200 units; without this it would be drawn at twice its
    // size.
    image.setDevicePixelRatio(surface.GetDeviceScale());
    QPainter painter(&widget);
    painter.drawImage(QPoint(0, 0), image);
}

bool MakeScreenSurface(CZM_DrawContext& surface, const QWidget& widget)
{
    const int width = std::max(widget.width(), 1);
    const int height = std::max(widget.height(), 1);
    // A surface that already has the widget's size is kept along with its contents. A widget with
    // no area counts as one unit wide or high, so a surface is never requested with a zero side.
    if (surface.IsValid() && surface.GetWidth() == width && surface.GetHeight() == height) {
        return true;
    }
    const double scale = std::max(widget.devicePixelRatioF(), 1.0);
    return surface.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale);
}

}  // namespace

void CZM_TalvoScanCutPoints::ResetCurrent(int width, int height)
{
    // The inset is a quarter of the shorter side, in whole pixels, and applies to both axes. For
    // 800 by 600 it is 150, which puts the points at (150, 150), (650, 150), (150, 450) and (650,
    // 450).
    const double d = std::trunc(0.25 * std::min(width, height));
    Current() = {CZM_PointD {d, d}, CZM_PointD {width - d, d}, CZM_PointD {d, height - d},
                 CZM_PointD {width - d, height - d}};
}

void DrawScanCutPoints(CZM_DrawContext& context, const CZM_TalvoScanCutPoints& points, double scale,
                       double squareSide, double crossHalf)
{
    const std::array<CZM_PointD, 4>& p = points.Current();
    // The context is expected to be scaled to picture pixels already, so sizes meant for the
    // screen are divided by the scale. At 0.5 the line is 2 picture pixels wide and shows as one
    // on screen.
    context.SetLineWidth(1.0 / scale);
    if (points.step == CZM_TalvoScanCutPoints::Corners) {
        context.SetColor(kScanCutPointColors[TopRight]);
        context.MoveTo(p[TopLeft].x, p[TopLeft].y);
        context.LineTo(p[TopRight].x, p[TopRight].y);
        context.LineTo(p[BottomRight].x, p[BottomRight].y);
        context.LineTo(p[BottomLeft].x, p[BottomLeft].y);
        context.ClosePath();
        context.Stroke();
        // Each corner in its key's colour, so a mat photographed upside down is set right.
        const double side = squareSide / scale;
        for (int i = 0; i < 4; ++i) {
            context.SetColor(kScanCutPointColors[i]);
            context.AddRect(p[i].x - side / 2.0, p[i].y - side / 2.0, side, side);
            context.Stroke();
        }
        return;
    }
    const double half = crossHalf / scale;
    for (int i = 0; i < 4; ++i) {
        context.SetColor(kScanCutPointColors[i]);
        context.MoveTo(p[i].x - half, p[i].y);
        context.LineTo(p[i].x + half, p[i].y);
        context.MoveTo(p[i].x, p[i].y - half);
        context.LineTo(p[i].x, p[i].y + half);
        context.Stroke();
    }
}

// ---- The magnifier

CZM_TalvoControlScanCutZoomPreview::CZM_TalvoControlScanCutZoomPreview() = default;

CZM_TalvoControlScanCutZoomPreview::~CZM_TalvoControlScanCutZoomPreview() = default;

bool CZM_TalvoControlScanCutZoomPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { ResizeSurface(); });
    ResizeSurface();
    return true;
}

void CZM_TalvoControlScanCutZoomPreview::ResizeSurface()
{
    const QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    // A surface that has just been created has no picture yet, so it is made white until the next
    // Update draws into it.
    const bool resized = !surface_.IsValid() || surface_.GetWidth() != std::max(widget->width(), 1)
        || surface_.GetHeight() != std::max(widget->height(), 1);
    if (resized && MakeScreenSurface(surface_, *widget)) {
        surface_.PaintColor(kWhite);
        surface_.Flush();
    }
    Invalidate();
}

void CZM_TalvoControlScanCutZoomPreview::Update(const CZM_DrawContext* picture,
                                                const CZM_TalvoScanCutPoints& points, CZM_PointD at)
{
    // The widget may have changed size since the last update, and the centring below relies on the
    // surface's current size.
    ResizeSurface();
    if (!surface_.IsValid()) {
        return;
    }
    surface_.Save();
    surface_.PaintColor(kWhite);
    if (picture != nullptr && picture->IsValid()) {
        // Puts the point of interest at the middle of the view. The offset is a whole number, so
        // the picture is not shifted by a fraction of a unit and blurred: a width of 200 and x of
        // 40.3 give 59, not 59.7.
        surface_.Translate(std::floor(surface_.GetWidth() / 2.0 - at.x),
                           std::floor(surface_.GetHeight() / 2.0 - at.y));
        picture->PaintOnto(0.0, 0.0, surface_);
        // The marks are twice the size they have in the preview, for both the corner squares and
        // the crosses.
        DrawScanCutPoints(surface_, points, 1.0, 2.0 * CZM_TalvoControlScanCutPreview::kMarkSize,
                          CZM_TalvoControlScanCutPreview::kMarkSize);
    }
    surface_.Restore();
    surface_.Flush();
    Invalidate();
}

void CZM_TalvoControlScanCutZoomPreview::Paint()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && surface_.IsValid()) {
        PaintSurface(surface_, *widget, QImage::Format_RGB32);
    }
}

// ---- The preview

CZM_TalvoControlScanCutPreview::CZM_TalvoControlScanCutPreview() = default;

CZM_TalvoControlScanCutPreview::~CZM_TalvoControlScanCutPreview() = default;

bool CZM_TalvoControlScanCutPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The left button drags the points.
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { Redraw(); },
        CZM_PaintResizeFilter::LeftDrag {[this](int x, int y) { TrackMark(x, y); },
                                         [this](int x, int y, bool shift) { DragMark(x, y, shift); },
                                         [this](int, int) { OnMouseUp(); }});
    widget->setCursor(Qt::CrossCursor);
    zoom_ = FitZoom();
    Redraw();
    return true;
}

void CZM_TalvoControlScanCutPreview::ViewSize(int& width, int& height) const
{
    const QWidget* widget = GetWidget();
    width = widget != nullptr ? std::max(widget->width(), 1) : 1;
    height = widget != nullptr ? std::max(widget->height(), 1) : 1;
}

void CZM_TalvoControlScanCutPreview::GetContentSize(int& width, int& height) const
{
    // Without a picture there is nothing to scroll, not even the margins.
    if (!picture_.IsValid()) {
        width = height = 0;
        return;
    }
    width = Truncate(2.0 * kMargin + PictureWidth() * zoom_);
    height = Truncate(2.0 * kMargin + PictureHeight() * zoom_);
}

double CZM_TalvoControlScanCutPreview::FitZoom() const
{
    if (!picture_.IsValid()) {
        return 1.0 - kFitMargin;
    }
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    // The tighter of the two directions decides, with the margins counted in picture pixels. The
    // fit margin is subtracted from the zoom itself: a ratio of 0.5 becomes 0.48, and one of 0.025
    // would become 0.005 and is raised to 0.01.
    const double fit
        = std::min(width / (PictureWidth() + 2.0 * kMargin), height / (PictureHeight() + 2.0 * kMargin))
        - kFitMargin;
    return std::max(fit, kSmallestFit);
}

void CZM_TalvoControlScanCutPreview::FitToFrame()
{
    // Remembers the frame this zoom was made for; Redraw compares against it to tell a new window
    // size from scroll bars coming or going. Scrolling and repainting are left to the caller.
    fittedFrame_ = ScrollFrameSize(*this);
    zoom_ = FitZoom();
}

void CZM_TalvoControlScanCutPreview::NotifyScrollInfoChanged()
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
}

void CZM_TalvoControlScanCutPreview::SnapScrollPosition()
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    // The picture pixel the origin lies in, back in view pixels; the small allowance keeps an origin
    // that is already on a pixel's edge from falling into the pixel before it.
    const auto snap = [this](int coordinate) {
        // At a zoom of 2.5, an origin of 7 lies in picture pixel 2, which starts at view pixel 5,
        // so the view moves back to 5.
        return static_cast<int>(std::lround(std::floor(coordinate / zoom_ + 1e-9) * zoom_));
    };
    MoveView(snap(x), snap(y));
    Refresh();
}

void CZM_TalvoControlScanCutPreview::MoveView(int x, int y)
{
    // Updating the bars and the position can call back into OnScrollChanged, which does nothing
    // while this is set. That avoids drawing with a half-updated view, and it means the caller has
    // to redraw afterwards. The zoom must be final before this call, because the content size
    // depends on it.
    movingView_ = true;
    NotifyScrollInfoChanged();
    SetScrollPosition(x, y);
    movingView_ = false;
}

void CZM_TalvoControlScanCutPreview::SetImage(const CZM_Image* picture)
{
    held_ = 0;
    dragging_ = false;
    picture_.Release();
    // Assumed until the picture has been drawn completely. A null or empty picture therefore
    // counts as failed too and shows black; ClearImage resets the flag to show white.
    failed_ = true;
    if (picture != nullptr && picture->HasData()
        && picture_.Create(picture->GetWidth(), picture->GetHeight(), CZM_SurfaceKind::Argb32)) {
        // Transparent parts of the picture show white, because it is drawn over this.
        picture_.PaintColor(kWhite);
        if (picture_.DrawImage(*picture, 0, 0, false)) {
            picture_.MarkDirty();
            failed_ = false;
        } else {
            picture_.Release();
        }
    }
    SetZoom(ZoomMode::Fit, 0.0, true);
}

void CZM_TalvoControlScanCutPreview::ClearImage()
{
    SetImage(nullptr);
    failed_ = false;
    Refresh();
}

void CZM_TalvoControlScanCutPreview::SetZoom(ZoomMode mode, double step, bool redraw)
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    const double old = zoom_;
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    switch (mode) {
    case ZoomMode::FitWidth:
        zoom_ = picture_.IsValid() ? std::max(width / PictureWidth(), kSmallestFit) : 1.0;
        break;
    case ZoomMode::Actual:
        zoom_ = 1.0;
        break;
    case ZoomMode::Fit:
        FitToFrame();
        x = y = 0;
        break;
    case ZoomMode::In:
        zoom_ += step;
        break;
    case ZoomMode::Out:
        // The lower limit is the smaller of the usual minimum and the fitted zoom, so a very large
        // picture can still be zoomed out until all of it shows.
        zoom_ = std::max(std::min(kMinimumZoom, FitZoom()), zoom_ - step);
        // Never zooms in.
        zoom_ = std::min(zoom_, old);
        break;
    }
    if (mode == ZoomMode::In || mode == ZoomMode::Out) {
        // The origin grows with the zoom, so about the same part of the picture stays at the top
        // left. Going from 0.5 to 1.0 moves an origin of 100 to 200.
        x = Truncate(x / old * zoom_);
        y = Truncate(y / old * zoom_);
    }
    // The bars take the new content size before the origin is clamped to it.
    MoveView(x, y);
    if (redraw) {
        Refresh();
    }
}

void CZM_TalvoControlScanCutPreview::OnScrollChanged(bool redraw)
{
    if (movingView_) {
        return;
    }
    Redraw();
    if (redraw) {
        Invalidate();
    }
}

void CZM_TalvoControlScanCutPreview::Refresh()
{
    Redraw();
    Invalidate();
}

void CZM_TalvoControlScanCutPreview::Redraw()
{
    const QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    const bool resized = !surface_.IsValid() || surface_.GetWidth() != std::max(widget->width(), 1)
        || surface_.GetHeight() != std::max(widget->height(), 1);
    if (resized) {
        if (!MakeScreenSurface(surface_, *widget)) {
            return;
        }
        // A new window size shows the whole picture again; the room that scroll bars take when
        // they come and go is no new window size.
        if (ScrollFrameSize(*this) != fittedFrame_) {
            FitToFrame();
            MoveView(0, 0);
        }
    }
    // Black marks a picture that could not be shown, white that none is set.
    if (!picture_.IsValid()) {
        surface_.PaintColor(failed_ ? kBlack : kWhite);
        surface_.Flush();
        return;
    }
    surface_.PaintColor(kWhite);
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    int scrollX = 0;
    int scrollY = 0;
    GetScrollOrigin(scrollX, scrollY);
    // A picture smaller than the view is centred; a larger one starts a margin in and scrolls.
    const int spareX = Truncate(width - (PictureWidth() * zoom_ + 2.0 * kMargin));
    const int spareY = Truncate(height - (PictureHeight() * zoom_ + 2.0 * kMargin));
    // With a view 500 wide and content 300 wide, 200 are spare and the picture starts 100 past the
    // margin. ToPicture reads this origin, so it must match what was last drawn.
    originX_ = kMargin + (spareX > 0 ? spareX / 2 : 0) - scrollX;
    originY_ = kMargin + (spareY > 0 ? spareY / 2 : 0) - scrollY;

    surface_.Save();
    surface_.Translate(originX_, originY_);
    surface_.Scale(zoom_, zoom_);
    picture_.PaintOnto(0.0, 0.0, surface_);
    if (points_ != nullptr) {
        DrawScanCutPoints(surface_, *points_, zoom_, kMarkSize, kMarkSize / 2.0);
    }
    surface_.Restore();
    surface_.Flush();
}

void CZM_TalvoControlScanCutPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    // The surface may lag behind the widget's size. Otherwise the last drawing is reused, so a
    // change to the points or zoom shows only after Redraw.
    if (!surface_.IsValid() || surface_.GetWidth() != std::max(widget->width(), 1)
        || surface_.GetHeight() != std::max(widget->height(), 1)) {
        Redraw();
    }
    if (surface_.IsValid()) {
        PaintSurface(surface_, *widget, QImage::Format_RGB32);
    }
}

CZM_PointD CZM_TalvoControlScanCutPreview::ToPicture(double x, double y) const
{
    return {(x - originX_) / zoom_, (y - originY_) / zoom_};
}

void CZM_TalvoControlScanCutPreview::UpdateZoomPreview(CZM_PointD at)
{
    if (magnifier_ != nullptr && points_ != nullptr) {
        magnifier_->Update(&picture_, *points_, at);
    }
}

void CZM_TalvoControlScanCutPreview::TrackMark(int x, int y)
{
    held_ = 0;
    dragging_ = false;
    if (points_ == nullptr || !picture_.IsValid()) {
        return;
    }
    const CZM_PointD mouse = ToPicture(x, y);
    press_ = lastMouse_ = {x, y};
    // Half a mark's size on screen, converted to picture pixels, so a point is equally easy to
    // grab at any zoom.
    const double reach = (kMarkSize / 2.0) / zoom_;
    // Tried clockwise from the top left, so the first of two overlapping points wins.
    for (const int index : {TopLeft, TopRight, BottomRight, BottomLeft}) {
        const CZM_PointD& point = points_->Current()[index];
        if (std::abs(mouse.x - point.x) <= reach && std::abs(mouse.y - point.y) <= reach) {
            // Stored as index plus one, because zero means that no point is held.
            held_ = index + 1;
            // The offset between the mouse and the point is kept, so a point grabbed off-centre
            // does not jump to the mouse.
            grab_ = mouse - point;
            lastPoint_ = point;
            UpdateZoomPreview(mouse);
            return;
        }
    }
}

void CZM_TalvoControlScanCutPreview::DragMark(int x, int y, bool shift)
{
    if (held_ == 0 || points_ == nullptr) {
        return;
    }
    if (!dragging_) {
        // A press that wobbles within the slop leaves the point where it was. Once exceeded, the
        // slop no longer applies, so the point can be dragged back close to its start.
        if (std::abs(x - press_.x) <= kDragSlop && std::abs(y - press_.y) <= kDragSlop) {
            return;
        }
        dragging_ = true;
    }
    CZM_PointD point;
    if (shift) {
        // Fine placing: a screen pixel moves the point one picture pixel, whatever the zoom.
        point = {lastPoint_.x + (x - lastMouse_.x), lastPoint_.y + (y - lastMouse_.y)};
    } else {
        // A plain move follows the mouse and renews the base for fine moves. Fine moves leave that
        // base alone, so each is measured from it and they do not add up. At a zoom of 0.25, ten
        // screen pixels move the point 40 picture pixels here but 10 with shift.
        point = ToPicture(x, y) - grab_;
        lastMouse_ = {x, y};
        lastPoint_ = point;
    }
    points_->Current()[held_ - 1] = point;
    UpdateZoomPreview(point);
    Refresh();
}

void CZM_TalvoControlScanCutPreview::OnMouseUp()
{
    if (held_ != 0 && dragging_ && points_ != nullptr) {
        // The next plain move starts from where the fine moves left the point.
        lastPoint_ = points_->Current()[held_ - 1];
    }
    held_ = 0;
    dragging_ = false;
}
