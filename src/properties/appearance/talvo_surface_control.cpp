/*
 * Keeps a pixel surface in step with a widget and passes the widget's paint and mouse events to
 * the control. OnAttach installs an event filter and renders once; after that a resize or a
 * Refresh renders again and asks for a paint, which copies the finished pixels.
 */
#include "properties/appearance/talvo_surface_control.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

class SurfaceControlFilter final : public QObject {
public:
    explicit SurfaceControlFilter(CZM_TalvoSurfaceControl& control)
        : control_(control)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(static_cast<QWidget*>(watched));
            control_.Paint(painter);
            // True ends the event here, so the widget's own painting does not run over the
            // picture.
            return true;
        }
        case QEvent::Resize:
            control_.Refresh();
            // The widget already has its new size when this event arrives; false lets it do its
            // own resize work as well.
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            control_.OnPress(at.x(), at.y(), mouse->button() == Qt::LeftButton);
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Moves without the left button are swallowed unreported. Only OnPress hears of other
            // buttons, through its flag.
            if ((mouse->buttons() & Qt::LeftButton) != 0) {
                const QPoint at = mouse->position().toPoint();
                control_.OnDrag(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint at = mouse->position().toPoint();
                control_.OnRelease(at.x(), at.y());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoSurfaceControl& control_;
};

CZM_TalvoSurfaceControl::CZM_TalvoSurfaceControl() = default;

CZM_TalvoSurfaceControl::~CZM_TalvoSurfaceControl()
{
    // The filter holds a reference to this control, so it comes off the widget before the control
    // goes.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoSurfaceControl::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (!filter_) {
        filter_ = std::make_unique<SurfaceControlFilter>(*this);
    }
    // Removing a filter that is not installed does nothing, so a repeated attach needs no test.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    Refresh();
    return true;
}

bool CZM_TalvoSurfaceControl::EnsureSurface()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // An empty widget still gets a surface of at least 1 by 1.
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    const double scale = std::max(widget->devicePixelRatioF(), 1.0);
    if (surface_.IsValid() && width == width_ && height == height_ && scale == scale_) {
        return true;
    }
    width_ = width;
    height_ = height;
    scale_ = scale;
    return surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale);
}

void CZM_TalvoSurfaceControl::Refresh()
{
    if (!EnsureSurface()) {
        return;
    }
    Render();
    surface_.Flush();
    Invalidate();
}

void CZM_TalvoSurfaceControl::Paint(QPainter& painter)
{
    if (!EnsureSurface()) {
        return;
    }
    surface_.Flush();
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // QImage wraps the surface's memory without copying it, so the surface must stay unchanged
    // until drawImage returns.
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_RGB32);
    // At scale 2, a picture 400 pixels wide covers 200 logical pixels.
    picture.setDevicePixelRatio(scale_);
    painter.drawImage(QPoint(0, 0), picture);
}
