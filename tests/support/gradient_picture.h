// A small picture for the tests of pictures and pattern fills.
#pragma once

#include "foundation/images/image.h"

#include <gtest/gtest.h>

namespace marlo::test {

/// A 6 x 4 picture at 32 bits whose pixels all differ.
inline CZM_Image GradientPicture()
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(6, 4, 32));
    auto pixels = image.GetPixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<std::uint8_t>(i * 5);
        pixels[i + 1] = static_cast<std::uint8_t>(255 - i);
        pixels[i + 2] = 40;
        pixels[i + 3] = 255;
    }
    return image;
}

}  // namespace marlo::test
