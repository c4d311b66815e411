/*
 * Keeps an offscreen surface at the control's size and paints the widget from it. An event filter
 * on the widget drives this: a resize rebuilds the surface and fires the resized event, a paint
 * copies the surface out. SetImage draws a rendered context, scaled, into that surface, and
 * Invalidate then schedules the paint that makes it visible.
 */
#include "exchange/dialogs/image_export_preview.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

/// Copies the picture on paint and notices size changes.
class ControlPreviewFilter final : public QObject {
public:
    explicit ControlPreviewFilter(CZM_TalvoControlPreview& preview)
        : preview_(preview)
    { }
    // A resize is passed on after it is noticed, so the widget still handles it. A paint is
    // consumed, because the widget's own painting would otherwise run after the copy and could
    // cover it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            preview_.UpdateIfResized();
        } else if (event->type() == QEvent::Paint) {
            preview_.BlitToView();
            return true;
        }
        return false;
    }

private:
    CZM_TalvoControlPreview& preview_;
};

CZM_TalvoControlPreview::CZM_TalvoControlPreview() = default;

CZM_TalvoControlPreview::~CZM_TalvoControlPreview()
{
    // The filter refers back to this control, so it comes off a widget that may still be alive
    // before the members go.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_)
        widget->removeEventFilter(filter_.get());
}

bool CZM_TalvoControlPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    filter_ = std::make_unique<ControlPreviewFilter>(*this);
    widget->installEventFilter(filter_.get());
    (void)ResizeSurface();
    surface_.PaintColor(0xFFFFFFFF);
    return true;
}

ZM_ImageRect CZM_TalvoControlPreview::FitRect(int imageWidth, int imageHeight, int viewWidth, int viewHeight)
{
    if (imageWidth < 1 || imageHeight < 1)
        return {};
    int width = imageWidth;
    int height = imageHeight;
    // Example: 300 × 600 in a view of 200 × 100 first becomes 200 × 400, then 50 × 100, and lands
    // at left 75, top 0. Both steps start from the original size, so the first step's truncation
    // does not reach the second. The casts can give 0 for a very thin picture, which SetImage
    // checks for.
    if (width > viewWidth) {
        width = viewWidth;
        height = static_cast<int>(static_cast<double>(viewWidth) * imageHeight / imageWidth);
    }
    if (height > viewHeight) {
        height = viewHeight;
        width = static_cast<int>(static_cast<double>(viewHeight) * imageWidth / imageHeight);
    }
    const int left = (viewWidth - width) / 2;
    const int top = (viewHeight - height) / 2;
    return {left, top, left + width, top + height};
}

bool CZM_TalvoControlPreview::ResizeSurface()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    // An unchanged size keeps the surface and its picture: UpdateIfResized then neither paints the
    // ground nor fires the event.
    if (surface_.IsValid() && surface_.GetWidth() == width && surface_.GetHeight() == height)
        return false;
    return surface_.Create(width, height, CZM_SurfaceKind::Argb32, widget->devicePixelRatioF());
}

void CZM_TalvoControlPreview::UpdateIfResized()
{
    if (!ResizeSurface())
        return;
    // The ground comes before the event, so a listener may call SetImage at once without its
    // picture being painted over.
    PaintGround();
    resized_.Fire(this);
    (void)Invalidate();
}

void CZM_TalvoControlPreview::PaintGround()
{
    surface_.PaintColor(kGround);
    DrawGrid();
}

void CZM_TalvoControlPreview::DrawGrid()
{
    const int width = surface_.GetWidth();
    const int height = surface_.GetHeight();
    // Counting starts at 1, so no line lies on the edge at 0: a width of 50 gives lines at x = 16,
    // 32 and 48.
    for (int i = 1; i <= width / kGridStep; ++i)
        surface_.FillRect({i * kGridStep, 0, i * kGridStep + 1, height}, kGridLine);
    for (int i = 1; i <= height / kGridStep; ++i)
        surface_.FillRect({0, i * kGridStep, width, i * kGridStep + 1}, kGridLine);
}

void CZM_TalvoControlPreview::SetImage(CZM_DrawContext& image)
{
    (void)ResizeSurface();
    PaintGround();
    const ZM_ImageRect fit
        = FitRect(image.GetWidth(), image.GetHeight(), surface_.GetWidth(), surface_.GetHeight());
    if (fit.Width() > 0 && fit.Height() > 0) {
        image.Flush();
        surface_.Save();
        surface_.Translate(fit.left, fit.top);
        // The factors come from the whole-pixel rectangle, so they can differ slightly: 300 × 200
        // in a 100 × 100 view lands in 100 × 66, scaled by 0.333 and 0.33.
        surface_.Scale(static_cast<double>(fit.Width()) / image.GetWidth(),
                       static_cast<double>(fit.Height()) / image.GetHeight());
        image.PaintOnto(0.0, 0.0, surface_);
        surface_.Restore();
    }
    (void)Invalidate();
}

void CZM_TalvoControlPreview::Clear()
{
    (void)ResizeSurface();
    surface_.PaintColor(0xFFFFFFFF);
    (void)Invalidate();
}

bool CZM_TalvoControlPreview::Invalidate()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    // This only queues a paint; the filter calls BlitToView when the event arrives.
    widget->update();
    return true;
}

void CZM_TalvoControlPreview::BlitToView()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid())
        return;
    surface_.Flush();
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // QImage wraps the surface's memory without copying it, so the surface must not be recreated
    // before drawImage is done.
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(surface_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}
