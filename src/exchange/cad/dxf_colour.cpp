#include "exchange/cad/dxf_colour.h"

#include "foundation/color/color.h"

#include <array>
#include <cmath>

namespace {

/// The colour of a hue (degrees) at full saturation between `low` and `high`.
std::uint32_t HueColour(double hue, double high, double low)
{
    // Red, green and blue rise and fall in sixths of the circle.
    const auto channel = [&](double centre) {
        double d = std::fmod(std::abs(hue - centre), 360.0);
        d = d > 180.0 ? 360.0 - d : d;
        const double t = d <= 60.0 ? 1.0 : d >= 120.0 ? 0.0 : (120.0 - d) / 60.0;
        return static_cast<std::uint8_t>(std::lround(low + (high - low) * t));
    };
    return PackRgbBytes(channel(0.0), channel(120.0), channel(240.0));
}

}  // namespace

std::uint32_t DxfIndexedColour(int index)
{
    constexpr std::array<std::uint32_t, 10> kFirst {
        PackRgbBytes(0, 0, 0),       PackRgbBytes(255, 0, 0),     PackRgbBytes(255, 255, 0),
        PackRgbBytes(0, 255, 0),     PackRgbBytes(0, 255, 255),   PackRgbBytes(0, 0, 255),
        PackRgbBytes(255, 0, 255),   PackRgbBytes(0, 0, 0),  // 7: white on dark, black on light
        PackRgbBytes(128, 128, 128), PackRgbBytes(192, 192, 192),
    };
    if (index >= 1 && index <= 9) {
        return kFirst[static_cast<std::size_t>(index)];
    }
    if (index >= 10 && index <= 249) {
        // 24 hues, 15 degrees apart, each in five shades, full and half saturated.
        constexpr std::array<double, 5> kShade {255.0, 165.0, 127.0, 76.0, 38.0};
        const double hue = (index / 10 - 1) * 15.0;
        const double high = kShade[static_cast<std::size_t>(index % 10 / 2)];
        return HueColour(hue, high, index % 2 == 1 ? high / 2.0 : 0.0);
    }
    if (index >= 250 && index <= 255) {
        constexpr std::array<std::uint8_t, 6> kGrey {51, 91, 132, 173, 214, 255};
        const std::uint8_t g = kGrey[static_cast<std::size_t>(index - 250)];
        return PackRgbBytes(g, g, g);
    }
    return PackRgbBytes(0, 0, 0);
}

std::uint32_t DxfTrueColour(std::uint32_t rgb)
{
    return PackRgbBytes(static_cast<std::uint8_t>(rgb >> 16 & 0xFF),
                        static_cast<std::uint8_t>(rgb >> 8 & 0xFF), static_cast<std::uint8_t>(rgb & 0xFF));
}
