/*
 * Makes a drawing surface at a widget's pixel ratio and paints it back onto the widget, calling
 * the owner's render callback when the surface no longer fits.
 */
#include "ui/controls/screen_surface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

bool CreateScreenSurface(CZM_DrawContext& surface, const QWidget* widget, int width, int height,
                         CZM_SurfaceKind kind)
{
    const double scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    return surface.Create(width, height, kind, scale);
}

void PaintSurface(QPainter& painter, CZM_DrawContext& surface)
{
    if (!surface.IsValid()) {
        return;
    }
    surface.Flush();
    const std::span<std::uint8_t> pixels = surface.GetPixels();
    // The image borrows the surface's pixels, so the surface must stay unchanged until drawImage
    // returns.
    QImage picture(pixels.data(), surface.GetPixelWidth(), surface.GetPixelHeight(), surface.GetStride(),
                   QImage::Format_RGB32);
    // At a ratio of 2, a picture 400 pixels wide covers 200 units.
    picture.setDevicePixelRatio(surface.GetDeviceScale());
    painter.drawImage(QPoint(0, 0), picture);
}

void PaintSurfaceOnWidget(QWidget* widget, CZM_DrawContext& surface, const std::function<void()>& render)
{
    if (widget == nullptr) {
        return;
    }
    if (!surface.IsValid() || surface.GetWidth() != widget->width()
        || surface.GetHeight() != widget->height()) {
        // If rendering leaves no valid surface, PaintSurface draws nothing.
        render();
    }
    QPainter painter(widget);
    PaintSurface(painter, surface);
}
