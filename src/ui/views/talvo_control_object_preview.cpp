/*
 * Renders a grid and a fitted set of drawing objects into an off-screen surface, which painting
 * then copies to the widget. SetObjects rebuilds the scene and the surface's content; a size
 * change noticed while painting renders it again with the fit flags stored last. An event filter
 * on the widget routes paint and mouse events here, so the widget itself needs no subclass. The
 * stored width and height must match the surface, since grid, fit and resize check all rely on
 * them.
 */
#include "ui/views/talvo_control_object_preview.h"

#include "objects/draw/draw_flags.h"
#include "objects/object.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrid = 0xEEEEEE;
constexpr double kU = CZM_TalvoObject::kUnitsPerInch;

// The two fit flags are tested as independent bits, one for each half of the result: 0 gives
// 0x20205, 1 gives 0x203C5, 2 gives 0x20007 and 3 gives 0x201C7.
CZM_DrawFlags RenderFlags(int fitFlags)
{
    const std::uint32_t look = (fitFlags & 2) != 0 ? 0x20002 : 0x20200;
    const std::uint32_t kind = (fitFlags & 1) != 0 ? 453 : 5;
    return static_cast<CZM_DrawFlags>(look | kind);
}

}  // namespace

/// Copies the rendered picture on paint and passes clicks to the preview.
class ObjectPreviewFilter final : public QObject {
public:
    explicit ObjectPreviewFilter(CZM_TalvoControlObjectPreview& preview)
        : preview_(preview)
    { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            preview_.Paint();
            // Consumes the event, so the widget's own painting does not run over the picture.
            return true;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            preview_.OnClick(at.x(), at.y(), std::uint32_t(mouse->modifiers()));
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // The held button alone decides between drag and plain move; moves without a button
            // arrive because OnAttach turns on mouse tracking.
            if (mouse->buttons() & Qt::LeftButton) {
                preview_.OnMouseDragged(at.x(), at.y());
            } else {
                preview_.OnMouseMoved(at.x(), at.y(), false);
            }
            return true;
        }
        default:
            // Anything else, a button release for example, goes on to the widget as usual.
            return false;
        }
    }

private:
    CZM_TalvoControlObjectPreview& preview_;
};

CZM_TalvoControlObjectPreview::CZM_TalvoControlObjectPreview() = default;

CZM_TalvoControlObjectPreview::~CZM_TalvoControlObjectPreview()
{
    // The filter refers back to this object, so it is taken off a widget that is still there
    // before the members go.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlObjectPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // At least one pixel each way, so that a control not yet laid out still asks for a surface of
    // valid size.
    width_ = std::max(widget->width(), 1);
    height_ = std::max(widget->height(), 1);
    ResizeSurface(width_, height_);
    context_.PaintColor(kWhite);
    if (!filter_) {
        filter_ = std::make_unique<ObjectPreviewFilter>(*this);
    }
    // Removed before it is installed, so that attaching again to the same widget leaves it there
    // once.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    widget->setMouseTracking(true);
    return true;
}

bool CZM_TalvoControlObjectPreview::ResizeSurface(int width, int height)
{
    return context_.Create(width, height, CZM_SurfaceKind::Rgb24Screen);
}

bool CZM_TalvoControlObjectPreview::SetObjects(const std::vector<CZM_TalvoObject*>* objects, int flags)
{
    fitFlags_ = flags;
    ZM_RECT client;
    GetClientRect(client);
    // The surface is created anew only when the control's size differs from the stored one;
    // otherwise it is painted over.
    if (client.Width() != width_ || client.Height() != height_) {
        ResizeSurface(std::max(client.Width(), 1), std::max(client.Height(), 1));
        width_ = std::max(client.Width(), 1);
        height_ = std::max(client.Height(), 1);
    }
    // The scene starts afresh: objects shown before may be gone.
    view_.ClearObjects();
    if (objects != nullptr) {
        view_.AddObjectList(*objects, false);
    }
    // Keeps the caller's pointer, not a copy: the vector and its objects have to outlive their use
    // here, as GetObjectsSize reads them later.
    objects_ = objects;
    if (context_.IsValid()) {
        context_.PaintColor(kWhite);
        context_.SetLineWidth(1.0);
        DrawGrid();
        FitToObjects(flags);
        DrawOverlay();
        // Only asks for a repaint; the finished surface is copied when the paint event arrives.
        Invalidate();
    }
    return true;
}

void CZM_TalvoControlObjectPreview::Redraw()
{
    context_.PaintColor(kWhite);
    Invalidate();
}

// Only the new surface depends on a changed size; the content is rendered on every call. No
// repaint is requested, because Paint calls this just before it copies the surface.
void CZM_TalvoControlObjectPreview::UpdateIfResized()
{
    ZM_RECT client;
    GetClientRect(client);
    const int width = std::max(client.Width(), 1);
    const int height = std::max(client.Height(), 1);
    if (width != width_ || height != height_) {
        ResizeSurface(width, height);
    }
    width_ = width;
    height_ = height;
    if (context_.IsValid()) {
        context_.PaintColor(kWhite);
        context_.SetLineWidth(1.0);
        DrawGrid();
        FitToObjects(fitFlags_);
        DrawOverlay();
    }
}

void CZM_TalvoControlObjectPreview::DrawGrid()
{
    // Lines on pixel centres, so that each covers one whole column or row of pixels.
    context_.SetColor(kGrid);
    if (width_ >= 16) {
        // A width of 40 gives 40 / 16 = 2 lines, at 16.5 and 32.5; a width below 16 gives none.
        for (int i = 1; i <= width_ / 16; ++i) {
            context_.MoveTo(i * 16 + 0.5, 0);
            context_.LineTo(i * 16 + 0.5, height_);
        }
    }
    if (height_ >= 16) {
        for (int i = 1; i <= height_ / 16; ++i) {
            context_.MoveTo(0, i * 16 + 0.5);
            context_.LineTo(width_, i * 16 + 0.5);
        }
    }
    context_.Stroke();
}

void CZM_TalvoControlObjectPreview::FitToObjects(int flags)
{
    if (objects_ == nullptr || view_.Objects().empty()) {
        return;  // nothing to fit: the grid alone
    }
    // The margin is 5 % of the width and is used for the height too: a 200 x 100 control has a
    // margin of 10 and the target 10, 10, 190, 90.
    const double margin = 0.05 * width_;
    const int inset = int(margin);
    const ZM_ImageRect target {inset, inset, int(width_ - 2 * margin + inset),
                               int(height_ - 2 * margin + inset)};
    view_.Draw(context_, target, RenderFlags(flags), 0, 0);
}

void CZM_TalvoControlObjectPreview::GetObjectsSize(double& width, double& height) const
{
    // Set first, so that a null or empty list leaves the caller with 1 x 1 rather than zero sizes.
    width = 1.0;
    height = 1.0;
    if (objects_ == nullptr || objects_->empty()) {
        return;
    }
    if (objects_->size() == 1) {
        width = objects_->front()->GetWidth();
        height = objects_->front()->GetHeight();
        return;
    }
    // The starting values lie far out on the wrong side, so the first object's bounds replace
    // them.
    double minX = 999999.0;
    double minY = 999999.0;
    double maxX = -9999999.0;
    double maxY = -9999999.0;
    for (const CZM_TalvoObject* object : *objects_) {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        object->GetBoundsRaw(left, right, top, bottom);
        minX = std::min(minX, left);
        minY = std::min(minY, top);
        maxX = std::max(maxX, right);
        maxY = std::max(maxY, bottom);
    }
    // Raw bounds are in drawing units. Two objects spanning 0 to 2 kU and 1 kU to 3 kU have a
    // union of 3 kU, which gives a width of 3 inches.
    width = (maxX - minX) / kU;
    height = (maxY - minY) / kU;
}

void CZM_TalvoControlObjectPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !context_.IsValid()) {
        return;
    }
    // Checked at paint time, so a resized control is rendered at its new size before anything is
    // copied.
    if (widget->width() != width_ || widget->height() != height_) {
        UpdateIfResized();
    }
    QPainter painter(widget);
    DrawBackgroundLayer(painter);
}

void CZM_TalvoControlObjectPreview::DrawBackgroundLayer(QPainter& painter)
{
    // Has to come before the pixels are read, so that drawing still pending is in them.
    context_.Flush();
    const std::span<std::uint8_t> pixels = context_.GetPixels();
    // The image wraps the surface's memory without copying it, so it is valid only while the
    // surface stays as it is; it is drawn and dropped within this call.
    const QImage picture(pixels.data(), context_.GetWidth(), context_.GetHeight(), context_.GetStride(),
                         QImage::Format_RGB32);
    painter.drawImage(QPoint(0, 0), picture);
}
