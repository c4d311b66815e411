// The size of the pictures the readers paint over an object's box.
#include "exchange/picture_tile_fill.h"

#include <gtest/gtest.h>

TEST(PicturePixels, PicturesKeepPrintResolutionUpToTheBoundAndAreCoarserPastIt)
{
    const struct {
        double width, height;  // inches
        int resolution;
    } cases[] = {
        {0.001, 0.001, 288},  // at least a pixel a side
        {8, 3, 288},  // far past 1,024 pixels a side, still at print resolution
        {24, 24, 288},  // the largest mat
        {40, 40, 177},  // past the bound: the finest whole resolution within it
        {1000, 0.5, 32},  // a surface's longest side
    };
    for (const auto& c : cases) {
        const CZM_PicturePixels pixels = PrintPicturePixels(c.width, c.height);
        EXPECT_EQ(pixels.resolution, c.resolution) << c.width << " x " << c.height;
        EXPECT_EQ(pixels.width, std::max(1, static_cast<int>(c.width * pixels.resolution))) << c.width;
        EXPECT_EQ(pixels.height, std::max(1, static_cast<int>(c.height * pixels.resolution))) << c.height;
        EXPECT_LE(static_cast<double>(pixels.width) * pixels.height, kMaxPicturePixels) << c.width;
    }
}
