/*
 * Measures a button's drawable face, puts a finished picture on it and runs the colour dialog.
 * Callers take size and scale from FaceOf, draw a picture to match and hand it to ShowOn.
 */
#include "properties/appearance/swatch_face.h"

#include "properties/appearance/swatch_pictures.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace swatch {

void FaceOf(const QWidget* button, int& width, int& height, double& scale)
{
    // These values stand when there is no widget, so a picture can still be drawn.
    width = 40;
    height = 20;
    scale = 1.0;
    if (button == nullptr) {
        return;
    }
    width = std::max(button->width() - 8, 4);
    height = std::max(button->height() - 8, 4);
    scale = std::max(button->devicePixelRatioF(), 1.0);
}

void ShowOn(QWidget* widget, const QImage& picture, bool repaintNow)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr) {
        return;
    }
    // The icon size is in logical units, not device pixels: an 80 x 40 picture at scale 2 gives 40
    // x 20.
    button->setIconSize(picture.deviceIndependentSize().toSize());
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    if (repaintNow && button->isVisible()) {
        button->repaint();
    }
}

std::optional<std::uint32_t> PickColor(QWidget* button, std::uint32_t color)
{
    QColor current;
    // Qt takes 16-bit channels here, so each byte is widened first; 65535 makes the colour opaque.
    current.setRgba64(QRgba64::fromRgba64(quint16(Widen(color, 0)), quint16(Widen(color, 8)),
                                          quint16(Widen(color, 16)), 65535));
    const QColor chosen
        = QColorDialog::getColor(current, button != nullptr ? button->window() : nullptr, "Choose a color");
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    const QRgba64 wide = chosen.rgba64();
    return ColorWordFrom16(wide.red(), wide.green(), wide.blue());
}

}  // namespace swatch
