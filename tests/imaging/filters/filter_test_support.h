// Small pictures for the filter tests.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace marlo::test {

/// A picture of one colour at 8, 24 or 32 bits (alpha 200 at 32 bits, to see that it survives).
inline CZM_Image UniformImage(int width, int height, int bitsPerPixel,
                              std::initializer_list<std::uint8_t> rgb)
{
    CZM_Image image;
    const std::vector<std::uint8_t> channels(rgb);
    std::vector<std::uint8_t> pixels;
    const int step = bitsPerPixel / 8;
    for (int i = 0; i < width * height; ++i) {
        for (int c = 0; c < step; ++c) {
            pixels.push_back(c < 3 ? channels[static_cast<std::size_t>(c) % channels.size()] : 200);
        }
    }
    (void)image.Create(width, height, bitsPerPixel, std::move(pixels));
    return image;
}

inline const std::uint8_t* PixelAt(const CZM_Image& image, int x, int y)
{
    return image.GetPixels().data() + static_cast<std::size_t>(y) * image.GetRowBytes()
        + static_cast<std::size_t>(x) * image.GetBytesPerPixel();
}

inline void SetPixel(CZM_Image& image, int x, int y, std::initializer_list<std::uint8_t> channels)
{
    std::uint8_t* pixel = const_cast<std::uint8_t*>(PixelAt(image, x, y));
    for (const std::uint8_t value : channels) {
        *pixel++ = value;
    }
}

/// A blank destination of the given size and depth.
inline CZM_Image Blank(int width, int height, int bitsPerPixel)
{
    CZM_Image image;
    (void)image.Create(width, height, bitsPerPixel);
    return image;
}

}  // namespace marlo::test
