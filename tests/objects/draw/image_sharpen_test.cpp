/*
 * Sharpens small grey images that hold one odd pixel and compares single channel values with known
 * results. GreyField builds the 24-bit images, and ConvolveImage is also called directly to see
 * which inputs it refuses.
 */
#include "objects/draw/image_sharpen.h"

#include "foundation/images/image.h"

#include <gtest/gtest.h>

using marlo::draw::ConvolveImage;
using marlo::draw::SharpenImage;

namespace {

std::unique_ptr<CZM_Image> GreyField(int width, int height, std::uint8_t grey)
{
    auto image = std::make_unique<CZM_Image>();
    EXPECT_TRUE(image->Create(width, height, 24));
    std::fill(image->GetPixels().begin(), image->GetPixels().end(), grey);
    return image;
}

int RedAt(const CZM_Image& image, int x, int y)
{
    // Three bytes a pixel with no padding between rows, even at a width of 11, where a row is 33
    // bytes.
    return image.GetPixels()[static_cast<std::size_t>((y * image.GetWidth() + x) * 3)];
}

}  // namespace

TEST(ImageSharpen, RaisesContrastAroundASpotAndKeepsFlatAreas)
{
    const std::unique_ptr<CZM_Image> owner = GreyField(11, 11, 128);
    CZM_Image& image = *owner;
    for (int k = 0; k < 3; ++k)
        image.GetPixels()[static_cast<std::size_t>((5 * 11 + 5) * 3 + k)] = 255;
    SharpenImage(image);
    EXPECT_EQ(RedAt(image, 5, 5), 255);  // clamped
    // A side neighbour loses 11 from 128 and a diagonal one 4, so the effect weakens with
    // distance.
    EXPECT_EQ(RedAt(image, 4, 5), 117);
    EXPECT_EQ(RedAt(image, 5, 6), 117);
    EXPECT_EQ(RedAt(image, 4, 4), 124);
    EXPECT_EQ(RedAt(image, 0, 0), 128);
    EXPECT_EQ(RedAt(image, 10, 3), 128) << "the border repeats the edge, so flat stays flat";
}

TEST(ImageSharpen, SmallOrEvenKernelsLeaveTheImage)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case {1, 1}, Case {7, 4}, Case {2, 9}}) {
        const std::unique_ptr<CZM_Image> owner = GreyField(c.width, c.height, 10);
        CZM_Image& image = *owner;
        image.GetPixels()[0] = 200;
        SharpenImage(image);
        EXPECT_EQ(RedAt(image, 0, 0), 200) << c.width << "x" << c.height;
    }
    const std::unique_ptr<CZM_Image> owner = GreyField(3, 100, 128);
    CZM_Image& thin = *owner;
    thin.GetPixels()[static_cast<std::size_t>((50 * 3 + 1) * 3)] = 0;
    SharpenImage(thin);  // a 3 x 3 kernel
    EXPECT_EQ(RedAt(thin, 1, 50), 0);
    // The brighter neighbour proves that the kernel ran; the dark pixel alone would read 0 either
    // way.
    EXPECT_GT(RedAt(thin, 1, 49), 128);

    CZM_Image mask;
    ASSERT_TRUE(mask.Create(5, 5, 8));
    const double kernel[] = {1};
    // One value is enough for a size of 1, so the 8-bit depth is what gets this refused.
    EXPECT_FALSE(ConvolveImage(mask, 1, kernel));
    EXPECT_FALSE(ConvolveImage(*GreyField(5, 5, 1), 3, kernel)) << "kernel shorter than 3 x 3";
}
