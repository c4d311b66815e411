// The pictures of the fill and stroke swatch buttons, drawn with cairo into a QImage of the
// button's face: a colour, a "none" mark (a red diagonal on white), the "mixed" mark (a grey line
// across white at half height), a pattern image fitted inside, or a gradient ramp.
#pragma once

#include <QImage>

#include <cstdint>

class CZM_Image;
class CZM_TalvoGradient;

namespace swatch {

/// 16-bit picker channels to a colour word: each channel / 257 (integer), red in the low byte and
/// 0xFF on top.
std::uint32_t ColorWordFrom16(int red, int green, int blue);
/// The other way: each 8-bit channel c as c × 257, at most 65535.
int Widen(std::uint32_t color, int shift);

QImage Colour(int width, int height, double scale, std::uint32_t color);
QImage None(int width, int height, double scale);
QImage Mixed(int width, int height, double scale);
QImage Gradient(int width, int height, double scale, const CZM_TalvoGradient& gradient);
/// The image scaled into the face keeping its proportions (width first, then height when the
/// height would not fit), drawn at the top left on white.
QImage Pattern(int width, int height, double scale, const CZM_Image& image);
/// The size the pattern takes in a width × height face.
void FitPattern(int imageWidth, int imageHeight, int width, int height, int& outWidth, int& outHeight);

}  // namespace swatch
