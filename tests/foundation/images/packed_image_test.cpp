/*
 * Checks that a picture packed at 1, 8 or 32 bits per pixel reads back exactly like the picture it
 * came from. The first test builds 32-bit pictures from colour functions, packs each in one call
 * and uses the source as the reference for whole copies, single pixels, cut-out parts and
 * resampled sizes. The second feeds a packer row by row, in the order Start, one TakeGreyRow per
 * row, Finish, and then tries input that has to be refused.
 */
#include "foundation/images/packed_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes PixelsOf(const CZM_Image& image)
{
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

/// A 32-bit picture whose pixel at (x, y) is colour(x, y), packed 0xAABBGGRR.
template <class Colour> CZM_Image Picture(int width, int height, Colour colour)
{
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // The lowest byte goes first, so 0xFF0000FF is stored as FF 00 00 FF, opaque red. Rows
            // follow each other without padding.
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)});
        }
    }
    CZM_Image image;
    EXPECT_TRUE(image.Create(width, height, 32, std::move(pixels)));
    return image;
}

TEST(PackedImageTest, PacksInTheFewestBitsAndReadsBackEveryPixelAsItCame)
{
    // Each picture brings its colours in its own order: a third colour or a 257th turns up in the
    // middle of a row, after rows already held at fewer bits, which are widened then.
    const std::uint32_t black = 0xFF000000;
    const std::uint32_t white = 0xFFFFFFFF;
    struct Case {
        const char* name;
        CZM_Image picture;
        int bits;
    };
    // Two colours fit in 1 bit, 3 to 256 need 8, and more stay at 32. The greys differ only in
    // alpha, x * 15 + y, which gives 102 values from 0 to 245, so alpha has to count as part of a
    // colour.
    Case cases[] = {
        {"one colour", Picture(9, 3, [&](int, int) { return white; }), 1},
        {"two colours, white first, a width that leaves part of a byte",
         Picture(13, 4, [&](int x, int y) { return (x * 7 + y) % 3 == 0 ? black : white; }), 1},
        {"a third colour on the last row",
         Picture(11, 5,
                 [&](int x, int y) { return y == 4 && x == 6 ? 0xFF0000FFu
                                         : (x + y) % 2       ? black
                                                             : white; }),
         8},
        {"see-through greys",
         Picture(17, 6,
                 [](int x, int y) { return static_cast<std::uint32_t>(x * 15 + y) << 24 | 0x808080u; }),
         8},
        {"a 257th colour in the middle of the third row",
         Picture(100, 5,
                 [](int x, int y) {
                     // The first 256 pixels all differ. Pixel 256, at column 56 of row 2, gets
                     // 512, the 257th colour; 40 new ones run up to n = 295, and after that n % 7
                     // only repeats old ones.
                     const int n = y * 100 + x;
                     return 0xFF000000u
                         | static_cast<std::uint32_t>(n < 256            ? n
                                                          : n < 256 + 40 ? 256 + n
                                                                         : n % 7);
                 }),
         32},
    };
    for (Case& c : cases) {
        c.picture.SetResolution(150, 300);
        c.picture.SetHasAlpha(true);
        CZM_PackedImage packed;
        ASSERT_TRUE(CZM_ImagePacker().Pack(c.picture, packed)) << c.name;
        EXPECT_EQ(packed.GetBitsPerPixel(), c.bits) << c.name;
        CZM_Image back;
        ASSERT_TRUE(packed.CopyToImage(back)) << c.name;
        EXPECT_EQ(PixelsOf(back), PixelsOf(c.picture)) << c.name;
        EXPECT_EQ(back.GetXResolution(), 150) << c.name;
        EXPECT_EQ(back.GetYResolution(), 300) << c.name;
        EXPECT_EQ(packed.HasTransparency(), c.picture.HasTransparency()) << c.name;
        // A pixel, a part and the picture resampled, as the 32-bit picture gives them.
        std::uint32_t expected = 0;
        std::uint32_t got = 0;
        ASSERT_TRUE(c.picture.GetPixel(5, 2, expected));
        ASSERT_TRUE(packed.GetPixel(5, 2, got));
        EXPECT_EQ(got, expected) << c.name;
        // Right and bottom are exclusive, so this is 5 by 2 pixels and fits even the smallest
        // picture, 9 by 3. Starting at column 3 puts the cut inside a byte when pixels take 1 bit.
        const ZM_ImageRect part {3, 1, 8, 3};
        CZM_Image cut;
        ASSERT_TRUE(packed.CopyToImage(cut, &part)) << c.name;
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                ASSERT_TRUE(c.picture.GetPixel(x, y, expected));
                ASSERT_TRUE(cut.GetPixel(x - part.left, y - part.top, got));
                EXPECT_EQ(got, expected) << c.name << " at " << x << ", " << y;
            }
        }
        // The sizes shrink both ways, change the height alone, and shrink the width while the
        // height grows.
        for (const auto& [width, height] :
             {std::pair {4, 2}, std::pair {c.picture.GetWidth(), 2}, std::pair {3, 9}}) {
            CZM_Image whole;
            // Resize works in place, so it gets a copy; the source is still needed for the next
            // size.
            whole.CopyFrom(c.picture);
            ASSERT_TRUE(whole.Resize(width, height, false));
            CZM_Image resampled;
            ASSERT_TRUE(packed.Resampled(width, height, resampled)) << c.name;
            EXPECT_EQ(PixelsOf(resampled), PixelsOf(whole)) << c.name << " at " << width << " x " << height;
        }
    }
    // The right edge, 20, lies beyond the 9 columns of the first picture. The copy must fail and
    // leave the target without data.
    const ZM_ImageRect outside {0, 0, 20, 1};
    CZM_PackedImage packed;
    ASSERT_TRUE(CZM_ImagePacker().Pack(cases[0].picture, packed));
    CZM_Image untouched;
    EXPECT_FALSE(packed.CopyToImage(untouched, &outside));
    EXPECT_FALSE(untouched.HasData());
}

TEST(PackedImageTest, GreyRowsPackAsTheGreyPictureShowsAndAPictureIsWholeOnlyOnceEveryRowCame)
{
    // Rows are ten values long and do not follow the line breaks of the list: the second row
    // starts at the eleventh value, 255.
    CZM_Image grey;
    ASSERT_TRUE(
        grey.Create(10, 3, 8, Bytes {0, 255, 255, 0,   0,   0, 255, 0, 255, 255, 255, 255, 0,   0,   0,
                                     0, 0,   0,   255, 255, 0, 0,   0, 0,   255, 255, 255, 255, 255, 255}));
    CZM_ImagePacker packer;
    ASSERT_TRUE(packer.Start(10, 3, 72, 72));
    CZM_PackedImage packed;
    packer.TakeGreyRow(grey.GetPixels().data());
    // Only one of three rows has come. The refusal must also keep that row, because the same
    // packer carries on below.
    EXPECT_FALSE(packer.Finish(packed));
    packer.TakeGreyRow(grey.GetPixels().data() + 10);
    packer.TakeGreyRow(grey.GetPixels().data() + 20);
    ASSERT_TRUE(packer.Finish(packed));
    EXPECT_EQ(packed.GetBitsPerPixel(), 1);
    // Each row starts on a new byte: 10 pixels at 1 bit take 2 bytes, times 3 rows. Running the
    // rows together would need only 4.
    EXPECT_EQ(packed.GetByteSize(), 6u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 10; ++x) {
            std::uint32_t expected = 0;
            std::uint32_t got = 0;
            ASSERT_TRUE(grey.GetPixel(x, y, expected));
            ASSERT_TRUE(packed.GetPixel(x, y, got));
            EXPECT_EQ(got, expected) << x << ", " << y;
        }
    }
    EXPECT_FALSE(CZM_ImagePacker().Start(0, 3, 72, 72));
    // Two 1-bit pixels fit in the one byte given, so the empty colour list is what must be
    // refused. On the next line the colour is there, but two 8-bit pixels need two bytes.
    EXPECT_FALSE(CZM_PackedImage().Create(2, 1, 1, {}, Bytes {0}));
    EXPECT_FALSE(CZM_PackedImage().Create(2, 1, 8, {0xFF000000}, Bytes {0}));
}

}  // namespace
