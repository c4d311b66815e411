/*
 * Composes the picture, the traced outlines and the crop frame in an off-screen view, and turns
 * mouse input into scrolling, colour picking and crop edits. SetImage fills image_ at picture
 * size, Render draws it into view_ with the current zoom and scroll, and Paint copies view_ to the
 * widget. Render also sets origin_, from which ToImage converts view pixels to picture pixels, so
 * hit tests go by the last rendering. A drag runs from press through moves to release or cancel,
 * and writes its crop edits straight into the owner's rectangle.
 */
#include "imaging/views/talvo_control_trace4_preview.h"

#include "foundation/images/image.h"
#include "foundation/images/packed_image.h"
#include "objects/draw/draw_flags.h"
#include "objects/object.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;  // packed 0x00BBGGRR
constexpr std::uint32_t kVeilGrey = 0x404040;
constexpr double kVeilAlpha = 0.5;
constexpr std::uint32_t kCropLine = 0x888888;
constexpr std::uint32_t kHandle = 0x111111;
constexpr std::uint32_t kActiveHandle = 0xFF0000;  // blue
constexpr double kFitSlack = 0.02;
// The smallest zoom a fit gives, so that a view smaller than its margins still shows something.
constexpr double kMinFitZoom = 0.01;
// A press must leave these zones (view pixels) before it scrolls or moves a handle.
constexpr int kScrollSlackX = 5;
constexpr int kScrollSlackY = 6;
constexpr int kHandleSlackX = 3;
constexpr int kHandleSlackY = 4;

constexpr auto kOutlineFlags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents | CZM_DrawFlags::Preview
    | CZM_DrawFlags::Hairline | CZM_DrawFlags::DrawHidden;
constexpr auto kOutlineWithNodes = kOutlineFlags | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::SmallMarkers;

// Cuts towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
int Trunc(double value)
{
    return static_cast<int>(value);
}

}  // namespace

/// Routes the widget's paint, resize and mouse events to the preview.
class TracePreviewFilter final : public QObject {
public:
    explicit TracePreviewFilter(CZM_TalvoControlTrace4Preview& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // Returning true ends the event here, so the widget's own paint handler does not run
            // after the copy.
            control_.Paint();
            return true;
        case QEvent::Resize:
            control_.Redraw(true);
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint at = mouse->position().toPoint();
                control_.OnMouseDown(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            control_.OnMouseMoved(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                control_.OnMouseUp();
            }
            return true;
        case QEvent::UngrabMouse:
        case QEvent::FocusOut:
        case QEvent::Hide:
            // Once the mouse grab, the focus or the visibility is lost, the release may never
            // arrive, so the drag is ended now. The widget still gets the event.
            control_.OnDragCancelled();
            return false;
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlTrace4Preview& control_;
};

CZM_TalvoControlTrace4Preview::CZM_TalvoControlTrace4Preview(CZM_TracePreviewOwner& owner)
    : owner_(owner)
{ }

CZM_TalvoControlTrace4Preview::~CZM_TalvoControlTrace4Preview()
{
    // The filter holds a reference to this control, so it is taken off a widget that is still
    // there before the control goes.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlTrace4Preview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    ResetView();
    if (!filter_) {
        filter_ = std::make_unique<TracePreviewFilter>(*this);
    }
    // Removing a filter that is not installed does nothing, so the first attach can pass here too;
    // a later attach uses the same filter object again.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    // Hovering reports colours while the dialog picks one.
    widget->setMouseTracking(true);
    NotifyContentChanged();
    return true;
}

bool CZM_TalvoControlTrace4Preview::GetClientRect(ZM_RECT& rect) const
{
    const QWidget* widget = GetWidget();
    if (widget == nullptr) {
        rect = {};
        return false;
    }
    rect = {0, 0, widget->width(), widget->height()};
    return true;
}

QSize CZM_TalvoControlTrace4Preview::FrameSize() const
{
    const CZM_ControlScrollView* view = GetScrollView();
    // Prefers the scroll view's own widget, whose size stays the same when scroll bars take room
    // from the preview. Render compares this size to tell a resized window from bars coming and
    // going.
    const QWidget* frame = view != nullptr && view->GetWidget() != nullptr ? view->GetWidget() : GetWidget();
    return frame != nullptr ? frame->size() : QSize();
}

void CZM_TalvoControlTrace4Preview::ViewSize(int& width, int& height) const
{
    ZM_RECT rect;
    GetClientRect(rect);
    // At least 1 x 1, also without a widget, so that a surface can be made and the fit has a size
    // to work with.
    width = std::max(rect.Width(), 1);
    height = std::max(rect.Height(), 1);
}

void CZM_TalvoControlTrace4Preview::GetContentSize(int& width, int& height) const
{
    // The margins are scaled along with the picture: 400 pixels with margins of, say, 10 count as
    // (400 + 20) * 0.5 = 210 at zoom 0.5.
    width = Trunc((imageRect_.Width() + 2 * marginX_) * zoom_);
    height = Trunc((imageRect_.Height() + 2 * marginY_) * zoom_);
}

void CZM_TalvoControlTrace4Preview::OnScrollChanged(bool)
{
    Render();
    Invalidate();
}

void CZM_TalvoControlTrace4Preview::Redraw(bool redraw)
{
    GetClientRect(bounds_);
    Render();
    if (redraw) {
        Invalidate();
    }
}

void CZM_TalvoControlTrace4Preview::NotifyContentChanged()
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();  // renders and repaints through OnScrollChanged
        return;
    }
    Render();
    Invalidate();
}

// Leaves the view white with the fitting zoom and does not draw the picture; OnAttach gets that
// done afterwards through NotifyContentChanged.
void CZM_TalvoControlTrace4Preview::ResetView()
{
    GetClientRect(bounds_);
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    if (view_.Create(width, height, CZM_SurfaceKind::Rgb24Screen)) {
        view_.PaintColor(kWhite);
        view_.Flush();
    }
    zoom_ = FitZoom();
}

double CZM_TalvoControlTrace4Preview::FitZoom() const
{
    if (imageRect_.Width() == 0) {
        return 1.0 - kFitSlack;
    }
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    // The smaller of the two ratios lets the whole picture fit. For 1000 x 1000 with its margins
    // in a view of 800 x 600, that is min(0.8, 0.6) - 0.02 = 0.58.
    const double across = static_cast<double>(width) / (imageRect_.Width() + 2 * marginX_);
    const double down = static_cast<double>(height) / (imageRect_.Height() + 2 * marginY_);
    return std::max(std::min(across, down) - kFitSlack, kMinFitZoom);
}

bool CZM_TalvoControlTrace4Preview::MakeImageSurface(int width, int height)
{
    // Keeps the true size, even 0, because a width of 0 is how Render and FitZoom recognise that
    // there is no picture. Only the surface is widened to at least 1 x 1.
    imageRect_ = {0, 0, width, height};
    marginX_ = kImageMargin;
    marginY_ = kImageMargin;
    return image_.Create(std::max(width, 1), std::max(height, 1), CZM_SurfaceKind::Argb32);
}

// Null keeps the picture shown so far. Nothing is rendered here, so the new picture shows only
// after a Refresh or NotifyContentChanged.
bool CZM_TalvoControlTrace4Preview::SetImage(const CZM_Image* image)
{
    if (image == nullptr) {
        return true;
    }
    if (MakeImageSurface(image->GetWidth(), image->GetHeight())) {
        (void)image_.DrawImage(*image, 0, 0, false);
        image_.Flush();
    }
    return true;
}

bool CZM_TalvoControlTrace4Preview::SetImage(const CZM_PackedImage* image)
{
    if (image == nullptr) {
        return true;
    }
    if (MakeImageSurface(image->GetWidth(), image->GetHeight())) {
        (void)image_.DrawImage(*image, 0, 0);
        image_.Flush();
    }
    return true;
}

bool CZM_TalvoControlTrace4Preview::SetImageWithOverlay(const CZM_PackedImage* base, const CZM_Image* overlay,
                                                        int x, int y)
{
    // The base goes first because it sets the size of the surface and covers the old picture.
    // Without a base the overlay is left out, as it would land on the previous picture.
    SetImage(base);
    if (base != nullptr && overlay != nullptr && image_.IsValid()) {
        (void)image_.DrawImage(*overlay, x, y, false);
        image_.Flush();
    }
    return true;
}

bool CZM_TalvoControlTrace4Preview::SetImageWithOverlay(const CZM_PackedImage* base,
                                                        const CZM_PackedImage* overlay, int x, int y)
{
    SetImage(base);
    if (base != nullptr && overlay != nullptr && image_.IsValid()) {
        (void)image_.DrawImage(*overlay, x, y);
        image_.Flush();
    }
    return true;
}

bool CZM_TalvoControlTrace4Preview::SetTraceResult(std::unique_ptr<CZM_TalvoObject> object, bool redraw)
{
    // Replaces the previous outlines; null leaves Render with none to draw.
    traced_ = std::move(object);
    if (redraw) {
        Refresh();
    }
    return true;
}

void CZM_TalvoControlTrace4Preview::Refresh()
{
    Render();
    Invalidate();
}

void CZM_TalvoControlTrace4Preview::Render()
{
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    // The surface is made anew only when the size changed, so scrolling and dragging reuse it.
    if (!view_.IsValid() || view_.GetWidth() != width || view_.GetHeight() != height) {
        if (!view_.Create(width, height, CZM_SurfaceKind::Rgb24Screen)) {
            return;
        }
        // A new window size shows the whole picture again; the room that scroll bars take when
        // they come and go is no new window size.
        const QSize frame = FrameSize();
        if (frame != fittedFrame_) {
            fittedFrame_ = frame;
            zoom_ = FitZoom();
        }
    }
    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    view_.PaintColor(kWhite);
    if (imageRect_.Width() == 0) {
        view_.Flush();
        return;
    }
    // Centred while the picture is smaller than the view, else from the margin, less the scroll.
    const double freeX = width - (2 * marginX_ + imageRect_.Width() * zoom_);
    const double freeY = height - (2 * marginY_ + imageRect_.Height() * zoom_);
    // origin_ is where the picture's top-left corner falls in the view. With 200 free pixels and
    // no scroll it is 100; without free room it is the margin less the scroll.
    origin_.x = Trunc((freeX > 0 ? freeX * 0.5 : marginX_) - sx);
    origin_.y = Trunc((freeY > 0 ? freeY * 0.5 : marginY_) - sy);

    view_.Save();
    view_.SetScale(zoom_);
    // Translating before scaling keeps origin_ in view pixels. From here to Restore everything is
    // drawn in picture pixels.
    view_.Translate(origin_.x, origin_.y);
    view_.Scale(zoom_, zoom_);
    image_.PaintOnto(0, 0, view_);
    // White over the picture fades it towards the background: blend_ 0.3 covers it with opacity
    // 0.7, and 1 leaves it as it is. The outlines and the crop are drawn later and so keep their
    // full strength.
    view_.FillRectAlpha(imageRect_, kWhite, 1.0 - blend_);
    if (traced_) {
        traced_->Draw(view_, owner_.ShowNodes() ? kOutlineWithNodes : kOutlineFlags, 0, 0);
    }
    if (owner_.IsCropOn()) {
        DrawCropOverlay();
    }
    view_.Restore();
    view_.SetScale(1.0);
    view_.Flush();
}

void CZM_TalvoControlTrace4Preview::DrawCropOverlay()
{
    const ZM_TraceRect& crop = owner_.CropRect();
    const int w = imageRect_.Width();
    const int h = imageRect_.Height();
    // The strips left and right take the full height, those above and below only the width between
    // them. No pixel is covered twice, which would show as a darker corner.
    const std::array<ZM_ImageRect, 4> outside {{
        {0, 0, crop.left, h},
        {crop.right, 0, w, h},
        {crop.left, 0, crop.right, crop.top},
        {crop.left, crop.bottom, crop.right, h},
    }};
    for (const ZM_ImageRect& part : outside) {
        view_.FillRectAlpha(part, kVeilGrey, kVeilAlpha);
    }

    view_.Save();
    const std::array<double, 2> dash {2.0, 2.0};
    view_.SetDash(dash);
    // The context is scaled by zoom_, so dividing by it gives a line one view pixel wide at any
    // zoom.
    view_.SetLineWidth(1.0 / zoom_);
    view_.SetColor(kCropLine);
    view_.MoveTo(crop.left, crop.top);
    view_.LineTo(crop.right, crop.top);
    view_.LineTo(crop.right, crop.bottom);
    view_.LineTo(crop.left, crop.bottom);
    view_.LineTo(crop.left, crop.top);
    view_.Stroke();
    view_.Restore();

    // Keeps the handles the same size in the view: at zoom 0.5 the side is twice kHandleSize in
    // picture pixels.
    const double side = kHandleSize / zoom_;
    for (int i = 0; i < 8; ++i) {
        const Point at = HandlePoint(i);
        // Needs the eight handle states of DragState to be consecutive from TopLeft, in the order
        // of HandlePoint. OnMouseDown relies on the same order when it makes a state from an
        // index.
        const bool active = static_cast<int>(drag_) == static_cast<int>(DragState::TopLeft) + i;
        view_.FillRectD(at.x - side * 0.5, at.y - side * 0.5, at.x + side * 0.5, at.y + side * 0.5,
                        active ? kActiveHandle : kHandle);
    }
}

CZM_TalvoControlTrace4Preview::Point CZM_TalvoControlTrace4Preview::HandlePoint(int index) const
{
    const ZM_TraceRect& crop = owner_.CropRect();
    // The middle is cut to a whole pixel: edges at 10 and 25 give 17. The points below run
    // clockwise from the top-left corner, and the index must be 0 to 7.
    const int mx = Trunc(crop.left + (crop.right - crop.left) * 0.5);
    const int my = Trunc(crop.top + (crop.bottom - crop.top) * 0.5);
    const std::array<Point, 8> handles {{
        {crop.left, crop.top},
        {mx, crop.top},
        {crop.right, crop.top},
        {crop.right, my},
        {crop.right, crop.bottom},
        {mx, crop.bottom},
        {crop.left, crop.bottom},
        {crop.left, my},
    }};
    return handles[static_cast<std::size_t>(index)];
}

CZM_TalvoControlTrace4Preview::Point CZM_TalvoControlTrace4Preview::ToImage(int x, int y) const
{
    // Undoes the transform of Render: with origin_.x at 50 and zoom 0.5, view x 150 is picture x
    // 200.
    return {Trunc((x - origin_.x) / zoom_), Trunc((y - origin_.y) / zoom_)};
}

bool CZM_TalvoControlTrace4Preview::InsideSource(Point p) const
{
    // Tests against the owner's source picture, since that is where the picked colour is read, and
    // not against the picture on show.
    const CZM_PackedImage* source = owner_.GetSourceImage();
    return source != nullptr && p.x >= 0 && p.y >= 0 && p.x < source->GetWidth() && p.y < source->GetHeight();
}

void CZM_TalvoControlTrace4Preview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    // Catches a size that has not been rendered yet, so that the copy fills the widget.
    if (!view_.IsValid() || view_.GetWidth() != widget->width() || view_.GetHeight() != widget->height()) {
        Render();
    }
    if (!view_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = view_.GetPixels();
    // Qt reads the pixels in place, so view_ must not be made anew before drawImage is done.
    const QImage picture(pixels.data(), view_.GetPixelWidth(), view_.GetPixelHeight(), view_.GetStride(),
                         QImage::Format_RGB32);
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}

void CZM_TalvoControlTrace4Preview::Zoom(ZoomKind kind, double step, bool redraw)
{
    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    switch (kind) {
    case ZoomKind::Fit:
        zoom_ = FitZoom();
        SetScrollPosition(0, 0);
        break;
    case ZoomKind::In:
    case ZoomKind::Out: {
        const double next = kind == ZoomKind::In ? zoom_ + step : std::max(kMinZoom, zoom_ - step);
        // Keeps the view's top-left corner over the same image point.
        const int x = Trunc(sx / zoom_ * next);
        // A scroll of 100 at zoom 0.5 stands for 200 picture pixels and becomes 150 at zoom 0.75.
        const int y = Trunc(next * (sy / zoom_));
        // The content size follows zoom_, so the zoom changes first, then the scroll info, and
        // last the position, which is meant for the new range.
        zoom_ = next;
        if (CZM_ControlScrollView* view = GetScrollView()) {
            view->UpdateScrollInfo();
        }
        SetScrollPosition(x, y);
        break;
    }
    }
    if (redraw) {
        Refresh();
    }
}

void CZM_TalvoControlTrace4Preview::OnMouseDown(int x, int y)
{
    if (pickMode_ == 1) {
        const Point p = ToImage(x, y);
        std::uint32_t color = 0;
        // Cleared before the owner is called, so that a new pick started from the callback is not
        // undone here.
        pickMode_ = 0;  // a click outside the picture ends the pick as well
        if (InsideSource(p) && owner_.GetSourceImage()->GetPixel(p.x, p.y, color)) {
            // The top byte is set to 0xFF whatever the pixel held. The false marks the final
            // choice; hovering in OnMouseMoved passes true.
            owner_.OnColorPicked((color & 0xFFFFFF) | 0xFF000000, false);
        } else {
            owner_.OnColorPickCancelled();
        }
        return;
    }
    if (drag_ != DragState::Idle) {
        OnDragCancelled();  // a release we never saw
    }
    press_ = {x, y};
    if (owner_.IsCropOn()) {
        const Point p = ToImage(x, y);
        // Half a handle, in picture pixels like p and h: 8 view pixels at zoom 0.5 would reach 8
        // picture pixels each way.
        const double reach = kHandleSize / zoom_ * 0.5;
        for (int i = 0; i < 8; ++i) {
            const Point h = HandlePoint(i);
            // On a small crop the handles can overlap; the first in the order of HandlePoint then
            // wins, beginning with the top-left one.
            if (std::abs(p.x - h.x) <= reach && std::abs(p.y - h.y) <= reach) {
                // Keeps the distance from the handle's point to the press. DragStep subtracts it,
                // so the edge does not jump to the pointer when the drag begins.
                TrackHandle(static_cast<DragState>(static_cast<int>(DragState::TopLeft) + i),
                            {p.x - h.x, p.y - h.y});
                return;
            }
        }
        const ZM_TraceRect& crop = owner_.CropRect();
        // Tested after the handles, so a press near an edge resizes instead of moving. While the
        // crop is on, a press outside it starts nothing, not even scrolling.
        if (crop.left < p.x && p.x < crop.right && crop.top < p.y && p.y < crop.bottom) {
            TrackHandle(DragState::MoveRect, {0, 0});
        }
        return;
    }
    // Not a scroll yet: OnMouseMoved makes it one when the pointer leaves the slack zone.
    drag_ = DragState::Pressed;
}

void CZM_TalvoControlTrace4Preview::TrackHandle(DragState state, Point grab)
{
    drag_ = state;
    grab_ = grab;
    // The crop stays as it is until DragStep sees the pointer leave its slack zone, so a plain
    // click does not shift an edge.
    dragStarted_ = false;
}

void CZM_TalvoControlTrace4Preview::OnMouseMoved(int x, int y)
{
    if (pickMode_ == 1) {
        const Point p = ToImage(x, y);
        std::uint32_t color = 0;
        // Outside the picture nothing is reported and the pick stays on.
        if (InsideSource(p) && owner_.GetSourceImage()->GetPixel(p.x, p.y, color)) {
            owner_.OnColorPicked((color & 0xFFFFFF) | 0xFF000000, true);
        }
        return;
    }
    switch (drag_) {
    case DragState::Idle:
        return;
    case DragState::Pressed:
        // The limit itself is inside the zone across but not down, so both directions allow 5
        // pixels and the sixth starts the scroll. The handle zone in DragStep works out at 3
        // pixels in the same way.
        if (std::abs(x - press_.x) <= kScrollSlackX && std::abs(y - press_.y) < kScrollSlackY) {
            return;
        }
        drag_ = DragState::Scrolling;
        [[fallthrough]];
    case DragState::Scrolling: {
        int sx = 0;
        int sy = 0;
        GetScrollOrigin(sx, sy);
        // The picture follows the pointer: 10 pixels to the right lower the horizontal scroll by
        // 10. Moving press_ along afterwards makes each event add only its own step.
        SetScrollPosition(sx + press_.x - x, sy + press_.y - y);
        press_ = {x, y};
        return;
    }
    default:
        DragStep(x, y);
        return;
    }
}

void CZM_TalvoControlTrace4Preview::DragStep(int x, int y)
{
    if (!dragStarted_) {
        if (std::abs(x - press_.x) <= kHandleSlackX && std::abs(y - press_.y) < kHandleSlackY) {
            return;
        }
        // The crop now shows on the whole source picture, which is filtered again afterwards.
        SetImage(owner_.GetSourceImage());
        owner_.RequestRefilter();
        // Set once per drag, so the picture is not replaced on each move, and the drag goes on
        // when the pointer comes back into the slack zone.
        dragStarted_ = true;
    }
    if (drag_ == DragState::MoveRect) {
        MoveRect(x, y);
    } else {
        const Point p = ToImage(x, y);
        // The full width and height are allowed because right and bottom are exclusive. An edge
        // may pass the opposite one during the drag; EndTracking puts them in order.
        const int ix = std::clamp(p.x - grab_.x, 0, imageRect_.Width());
        const int iy = std::clamp(p.y - grab_.y, 0, imageRect_.Height());
        ZM_TraceRect& crop = owner_.CropRect();
        switch (drag_) {
        case DragState::TopLeft:
            crop.left = ix;
            crop.top = iy;
            break;
        case DragState::Top:
            crop.top = iy;
            break;
        case DragState::TopRight:
            crop.right = ix;
            crop.top = iy;
            break;
        case DragState::Right:
            crop.right = ix;
            break;
        case DragState::BottomRight:
            crop.right = ix;
            crop.bottom = iy;
            break;
        case DragState::Bottom:
            crop.bottom = iy;
            break;
        case DragState::BottomLeft:
            crop.left = ix;
            crop.bottom = iy;
            break;
        case DragState::Left:
            crop.left = ix;
            break;
        default:
            break;
        }
    }
    Refresh();
}

void CZM_TalvoControlTrace4Preview::MoveRect(int x, int y)
{
    ZM_TraceRect& crop = owner_.CropRect();
    // Converting both points before subtracting loses no fractions over many small steps. At zoom
    // 4 with origin_ 0, moving from 0 to 3 to 6 gives steps of 0 and 1, the same as going from 0
    // to 6 at once.
    const int dx = ToImage(x, y).x - ToImage(press_.x, press_.y).x;
    const int dy = ToImage(x, y).y - ToImage(press_.x, press_.y).y;
    // Taken before the shift, to restore the size at an edge: left 5 and right 105 moved by -20
    // end at 0 and 100.
    const int width = crop.right - crop.left;
    const int height = crop.bottom - crop.top;
    crop.left += dx;
    crop.right += dx;
    crop.top += dy;
    crop.bottom += dy;
    // Against an edge the rectangle stops there and keeps its size.
    if (crop.left < 0) {
        crop.left = 0;
        crop.right = width;
    } else if (crop.right > imageRect_.Width()) {
        crop.right = imageRect_.Width();
        crop.left = imageRect_.Width() - width;
    }
    if (crop.top < 0) {
        crop.top = 0;
        crop.bottom = height;
    } else if (crop.bottom > imageRect_.Height()) {
        crop.bottom = imageRect_.Height();
        crop.top = imageRect_.Height() - height;
    }
    // The next step counts from here even when an edge held the rectangle back, so moving the
    // other way shifts it at once.
    press_ = {x, y};
}

void CZM_TalvoControlTrace4Preview::OnMouseUp()
{
    switch (drag_) {
    case DragState::Idle:
        return;
    case DragState::Pressed:
    case DragState::Scrolling:
        // A press or a scroll leaves nothing to tidy up; only crop drags need EndTracking.
        drag_ = DragState::Idle;
        return;
    default:
        EndTracking();
        return;
    }
}

// Also reached when no drag is running, as when the widget is hidden; OnMouseUp then returns at
// Idle.
void CZM_TalvoControlTrace4Preview::OnDragCancelled()
{
    // Ending the drag as a release does keeps the crop in order and stops later moves from dragging.
    OnMouseUp();
}

void CZM_TalvoControlTrace4Preview::EndTracking()
{
    ZM_TraceRect& crop = owner_.CropRect();
    // A handle pulled across the opposite side leaves the edges reversed: left 300 and right 120
    // become 120 and 300.
    if (crop.left > crop.right) {
        std::swap(crop.left, crop.right);
    }
    if (crop.top > crop.bottom) {
        std::swap(crop.top, crop.bottom);
    }
    // Set before the refresh, because DrawCropOverlay colours the active handle by drag_.
    drag_ = DragState::Idle;
    Refresh();
}
