// Shared pieces of the two swatch buttons: the face size of a tool button, putting a picture on
// it, and the colour picker they open.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

class QWidget;

namespace swatch {

/// The drawable face of the button: its size less the frame, at least 4 x 4; its screen scale.
void FaceOf(const QWidget* button, int& width, int& height, double& scale);
/// Puts the picture on the button (a tool button's icon).
void ShowOn(QWidget* button, const QImage& picture, bool repaintNow);
/// Runs the colour picker ("Choose a color") on the colour word; the chosen colour, 0xFF on top,
/// or nothing when cancelled.
std::optional<std::uint32_t> PickColor(QWidget* button, std::uint32_t color);

}  // namespace swatch
