/*
 * Converts colours between components from 0 to 1 and packed bytes, and mixes CMYK inks into RGB.
 * ToPacked reads only the RGB triple, so SetCMYK refreshes that triple at once. SetRGB leaves the
 * inks alone, after which the two sets may describe different colours. Neither setter touches
 * model or alpha.
 */
#include "foundation/color/color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct CornerRgb {
    double r, g, b;
};

// Corner colours of the CMYK cube, indexed by the bits C << 3 | M << 2 | Y << 1 | K.
constexpr std::array<CornerRgb, 16> kCmykCorners = {{
    {1.0, 1.0, 1.0},  // 0000 paper
    {0.1373, 0.1216, 0.1255},  // 0001 K
    {1.0, 0.949, 0.0},  // 0010 Y
    {0.1098, 0.102, 0.0},  // 0011 YK
    {0.9255, 0.0, 0.549},  // 0100 M
    {0.1412, 0.0, 0.0},  // 0101 MK
    {0.9294, 0.1098, 0.1412},  // 0110 MY
    {0.1333, 0.0, 0.0},  // 0111 MYK
    {0.0, 0.6784, 0.9373},  // 1000 C
    {0.0, 0.0588, 0.1412},  // 1001 CK
    {0.0, 0.651, 0.3137},  // 1010 CY
    {0.0, 0.0745, 0.0},  // 1011 CYK
    {0.1804, 0.1922, 0.5725},  // 1100 CM
    {0.0, 0.0, 0.0078},  // 1101 CMK
    {0.2118, 0.2119, 0.2235},  // 1110 CMY
    {0.0, 0.0, 0.0},  // 1111 CMYK
}};

// Adding a half before floor rounds to nearest: 0.5 becomes 127.5, then 128. The clamp must come
// before the cast, since the component fields are public and a double outside the byte range has
// no defined conversion.
std::uint8_t ToByte(double component)
{
    const double scaled = std::floor(component * 255.0 + 0.5);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

CZM_Color::CZM_Color(CZM_ColorPreset preset)
{
    switch (preset) {
    case CZM_ColorPreset::White:
        SetRGB(1.0, 1.0, 1.0);
        break;
    case CZM_ColorPreset::Red:
        SetRGB(1.0, 0.0, 0.0);
        break;
    case CZM_ColorPreset::Green:
        SetRGB(0.0, 1.0, 0.0);
        break;
    case CZM_ColorPreset::Blue:
        SetRGB(0.0, 0.0, 1.0);
        break;
    case CZM_ColorPreset::Grey:
        // Written as a fraction of 255 so that ToPacked gives back exactly 128 in each channel.
        SetRGB(128.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0);
        break;
    case CZM_ColorPreset::Black:
    // Black and unknown values need no work, as the member defaults are already 0.
    default:
        break;
    }
}

CZM_Color::CZM_Color(std::uint32_t packed)
    : red(PackedRed(packed) / 255.0)
    , green(PackedGreen(packed) / 255.0)
    , blue(PackedBlue(packed) / 255.0)
{ }

void CZM_Color::SetRGB(double r, double g, double b)
{
    red = std::clamp(r, 0.0, 1.0);
    green = std::clamp(g, 0.0, 1.0);
    blue = std::clamp(b, 0.0, 1.0);
}

void CZM_Color::GetRGB(double& r, double& g, double& b) const
{
    r = red;
    g = green;
    b = blue;
}

void CZM_Color::SetCMYK(double c, double m, double y, double k)
{
    // The inks are kept exactly as given, even outside 0 to 1; only the derived RGB is limited.
    cyan = c;
    magenta = m;
    yellow = y;
    black = k;
    CmykToRgb(c, m, y, k, red, green, blue);
}

std::uint32_t CZM_Color::ToPacked() const
{
    return PackRgbBytes(ToByte(red), ToByte(green), ToByte(blue));
}

bool CmykToRgb(double c, double m, double y, double k, double& r, double& g, double& b)
{
    const std::array<double, 4> on = {c, m, y, k};
    double sumR = 0.0;
    double sumG = 0.0;
    double sumB = 0.0;
    // A corner's weight is the product of four factors, the ink where its bit is set and 1 minus
    // the ink where it is clear, so the sixteen weights add up to 1. With C = 0.5 alone, paper and
    // C weigh 0.5 each: red is 0.5 and green (1.0 + 0.6784) / 2 = 0.8392.
    for (unsigned corner = 0; corner < kCmykCorners.size(); ++corner) {
        double weight = 1.0;
        for (unsigned axis = 0; axis < 4; ++axis) {
            // Axis 0 is C, the highest of the four bits, so the shift runs from 3 down to 0 to
            // match the table's order.
            const bool set = (corner >> (3 - axis) & 1u) != 0;
            weight *= set ? on[axis] : 1.0 - on[axis];
        }
        sumR += weight * kCmykCorners[corner].r;
        sumG += weight * kCmykCorners[corner].g;
        sumB += weight * kCmykCorners[corner].b;
    }
    // NaN inputs give NaN sums; the clamp below keeps them, fmax maps them to 0 first.
    r = std::clamp(std::fmax(sumR, 0.0), 0.0, 1.0);
    g = std::clamp(std::fmax(sumG, 0.0), 0.0, 1.0);
    b = std::clamp(std::fmax(sumB, 0.0), 0.0, 1.0);
    return true;
}
