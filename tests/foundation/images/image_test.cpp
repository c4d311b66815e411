/*
 * Pins down the behaviour of CZM_Image: creation, pixel access, resampling, drawing, conversion,
 * copying and the exchange with QImage. Pictures are a few pixels in size where the result can be
 * worked out by hand, and the expected bytes are written out or computed in place. Larger ones
 * serve the hash test of the filter and the memory test of drawing. MakeImage builds a picture
 * from literal bytes and Pixel reads one back, both relying on rows that follow each other without
 * padding.
 */
#include "foundation/images/image.h"
#include "support/memory_use.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes the pixels by value and moves them into the picture. The check is an EXPECT because ASSERT
// returns without a value and does not compile in a function that returns one.
CZM_Image MakeImage(int width, int height, int bits, std::vector<std::uint8_t> pixels)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(width, height, bits, std::move(pixels)));
    return image;
}

// Copies the bytes of one pixel, one per channel. With no row padding the offset is (y * width +
// x) * step: pixel (1, 1) of a 2 x 2 picture at 32 bits starts at byte 12. The coordinates are not
// checked, so they must lie inside the picture.
std::vector<std::uint8_t> Pixel(const CZM_Image& image, int x, int y)
{
    const int step = image.GetBytesPerPixel();
    const auto start
        = image.GetPixels().begin() + (static_cast<std::ptrdiff_t>(y) * image.GetWidth() + x) * step;
    return {start, start + step};
}

TEST(ImageTest, NewImageIsEmptyAt72Dpi)
{
    CZM_Image image;
    EXPECT_EQ(image.GetXResolution(), 72);
    EXPECT_EQ(image.GetYResolution(), 72);
    EXPECT_EQ(image.GetBitsPerPixel(), 0);
    EXPECT_FALSE(image.HasData());
    EXPECT_FALSE(image.HasAlpha());
}

TEST(ImageTest, CreateSizesTheBlockWithoutPadding)
{
    CZM_Image image;
    ASSERT_TRUE(image.Create(3, 2, 24));
    // 3 pixels x 3 bytes make a row of 9, not rounded up to 12 as BMP rows would be, and two rows
    // make 18.
    EXPECT_EQ(image.GetByteSize(), 18u);
    EXPECT_EQ(image.GetRowBytes(), 9);
    ASSERT_TRUE(image.Create(3, 2, 32));
    EXPECT_EQ(image.GetByteSize(), 24u);
    EXPECT_EQ(image.GetRowBytes(), 12);
}

TEST(ImageTest, CreateRefusesSizesAndBlocksThatDoNotFit)
{
    CZM_Image image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    EXPECT_FALSE(image.Create(0, 5, 24));
    EXPECT_FALSE(image.Create(-3, 5, 24));
    EXPECT_FALSE(image.Create(65536, 65536, 32));  // 2^32 pixels: beyond any mat
    EXPECT_FALSE(image.Create(2, 2, 16));
    // 2 x 2 at 24 bits takes 12 bytes, so a block of 11 is one short. The vector and the span go
    // to separate overloads, and both must refuse it.
    EXPECT_FALSE(image.Create(2, 2, 24, std::vector<std::uint8_t>(11)));
    EXPECT_FALSE(image.Create(2, 2, 24, std::span<const std::uint8_t>(std::vector<std::uint8_t>(11))));
    EXPECT_EQ(image.GetWidth(), 2);  // a refused Create leaves the picture as it was
    EXPECT_EQ(image.GetByteSize(), 12u);
}

TEST(ImageTest, GetPixelPacksRedLowAndRefusesOutside)
{
    const CZM_Image image = MakeImage(2, 1, 24, {10, 20, 30, 1, 2, 3});
    std::uint32_t packed = 0;
    ASSERT_TRUE(image.GetPixel(0, 0, packed));
    // 10, 20, 30 are 0x0A, 0x14, 0x1E: red is in the lowest byte, then green, then blue. The top
    // byte is 0xFF because a 24-bit pixel counts as opaque.
    EXPECT_EQ(packed, 0xFF1E140Au);
    // Width and height are exclusive bounds: x = 2 is already outside a picture two pixels wide.
    EXPECT_FALSE(image.GetPixel(2, 0, packed));
    EXPECT_FALSE(image.GetPixel(-1, 0, packed));
    EXPECT_FALSE(image.GetPixel(0, 1, packed));
}

TEST(ImageTest, FillAndFillAlpha)
{
    CZM_Image image;
    ASSERT_TRUE(image.Create(2, 2, 32));
    // The colour is packed with red lowest, as GetPixel returns it. Its top byte is 0 here, yet
    // the filled pixels have alpha 0xFF, so Fill does not take alpha from the argument.
    image.Fill(0x00332211);
    EXPECT_EQ(Pixel(image, 1, 1), (std::vector<std::uint8_t> {0x11, 0x22, 0x33, 0xFF}));
    // 0.5 x 255 = 127.5 is cut down to 127, and the colour bytes keep their values.
    image.FillAlpha(0.5);
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<std::uint8_t> {0x11, 0x22, 0x33, 127}));
}

TEST(ImageTest, ResizeKeepingAspectFitsTheBox)
{
    struct Case {
        int width, height, boxWidth, boxHeight, expectWidth, expectHeight;
    };
    // The smaller of the two side ratios decides: 300 x 300 in a 90 x 60 box gives 0.3 and 0.2, so
    // the result is 60 x 60. For 1000 x 1 the ratio 0.01 would leave a height of 0, which is
    // raised to 1.
    const Case cases[] = {
        {200, 100, 100, 100, 100, 50},  // wide
        {100, 200, 100, 100, 50, 100},  // tall
        {300, 300, 90, 60, 60, 60},  // a square in a wide box
        {1000, 1, 10, 10, 10, 1},  // a sliver keeps one pixel across
        {1, 1000, 10, 10, 1, 10},  // and so does a standing one
    };
    for (const Case& c : cases) {
        CZM_Image image;
        ASSERT_TRUE(image.Create(c.width, c.height, 24));
        EXPECT_TRUE(image.Resize(c.boxWidth, c.boxHeight, true));
        EXPECT_EQ(image.GetWidth(), c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetHeight(), c.expectHeight) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetByteSize(), static_cast<std::size_t>(c.expectWidth) * c.expectHeight * 3);
    }
}

TEST(ImageTest, ResizeRefusesAnEmptyBox)
{
    CZM_Image image;
    ASSERT_TRUE(image.Create(1000, 1, 24));
    // A zero side is refused with and without the kept aspect, and the picture keeps its size. In
    // the last check it is the picture that has no data, while the box is valid.
    EXPECT_FALSE(image.Resize(0, 5, false));
    EXPECT_FALSE(image.Resize(0, 5, true));
    EXPECT_EQ(image.GetWidth(), 1000);
    CZM_Image empty;
    EXPECT_FALSE(empty.Resize(5, 5, false));
}

TEST(ImageTest, ShrinkToInchesResamplesOnlyAPictureOverTheLimit)
{
    // Pictures at 100 dpi against a 2-inch limit shown at 50 dpi: a 100-pixel square.
    struct Case {
        int width, height, expectWidth, expectHeight;
        int dpi = 100;
    };
    // The limit decides whether to shrink, the square decides how far: 400 pixels at 100 dpi are 4
    // inches, over the limit, and fit the 100-pixel square as 100 x 50. For 100 x 300 the ratio is
    // 1/3, so the width 33.3 becomes 33.
    const Case cases[] = {
        {200, 150, 200, 150},  // 2 x 1.5 inches: it fits and stays as it is
        {400, 200, 100, 50},  // 4 inches wide
        {100, 300, 33, 100},  // 3 inches high
        {1000, 1, 100, 1},  // a 10-inch strip: a line across the square
        {100, 60, 100, 60, 40},  // 2.5 inches wide, and already as wide as the square
    };
    for (const Case& c : cases) {
        CZM_Image image;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 3);
        // The bytes vary from pixel to pixel, so the comparisons of contents below would notice a
        // shifted or differently filtered result.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 31 % 253);
        ASSERT_TRUE(image.Create(c.width, c.height, 24, std::span<const std::uint8_t>(pixels)));
        image.SetResolution(c.dpi, c.dpi);
        // The copy leaves the picture as it is and holds what shrinking it in place makes.
        CZM_Image copy;
        const bool exceeds = image.ExceedsInches(2.0);
        // Size alone cannot tell whether a case is over the limit: the 40 dpi picture is 100 / 40
        // = 2.5 inches wide but keeps its 100 x 60 pixels. It is the one case with another dpi,
        // hence the second condition.
        EXPECT_EQ(exceeds, c.width != c.expectWidth || c.dpi != 100) << c.width << "x" << c.height;
        if (exceeds) {
            EXPECT_TRUE(image.CopyShrunkToInches(2.0, 50, copy));
        }
        EXPECT_TRUE(std::ranges::equal(image.GetPixels(), pixels));
        // Success is also expected for the picture that already fits, where there is nothing to
        // shrink.
        EXPECT_TRUE(image.ShrinkToInches(2.0, 50));
        EXPECT_EQ(image.GetWidth(), c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetHeight(), c.expectHeight) << c.width << "x" << c.height;
        if (exceeds) {
            EXPECT_EQ(copy.GetWidth(), image.GetWidth());
            // The copy keeps the dpi of the original although it has fewer pixels, so its size in
            // inches goes down.
            EXPECT_EQ(copy.GetXResolution(), c.dpi);
            EXPECT_TRUE(std::ranges::equal(copy.GetPixels(), image.GetPixels()));
        }
    }
}

// At a scale of 2 the tent reaches two source pixels to each side, and output sample i is centred
// on source pixel 2i. Sample 0 weighs a with 1 and b with 1/2; what falls off the left edge is
// dropped and the rest divided by the remaining sum, hence the 3.
TEST(ImageTest, ShrinkingUsesTheWidenedTent)
{
    // a, b, c, d shrunk to two samples: (2a + b) / 3 and (b + 2c + d) / 4, rounded.
    CZM_Image image = MakeImage(4, 1, 8, {30, 60, 90, 200});
    ASSERT_TRUE(image.Resize(2, 1, false));
    EXPECT_EQ(image.GetPixels()[0], 40);  // (60 + 60) / 3
    EXPECT_EQ(image.GetPixels()[1], 110);  // (60 + 180 + 200) / 4
}

TEST(ImageTest, ResamplingGivesTheSameBytesAtEveryDepth)
{
    // Display copies and previews are made by this filter: any change to its arithmetic, even in
    // the last bit of a rounding, changes pictures already shown and saved. The hashes are those
    // of the filter as it has always summed its taps, one channel at a time in tap order; the
    // large case shares its lines among threads.
    struct Case {
        int width, height, bits, toWidth, toHeight;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {301, 157, 8, 47, 29, 6393382769729587921ull},
        {301, 157, 24, 47, 29, 2209578316407394294ull},
        {301, 157, 32, 47, 29, 8887737457813373859ull},
        {13, 9, 24, 40, 31, 11708236323886394930ull},  // enlarged
        {13, 9, 32, 13, 31, 104487683394183943ull},  // one axis only
        {64, 9, 32, 20, 9, 25355883842293032ull},
        {1500, 1100, 32, 300, 220, 13565907252659322690ull},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * (c.bits / 8));
        std::uint32_t noise = 12345;
        // The unsigned arithmetic wraps at 32 bits, so the noise is the same on each platform and
        // run, which the stored hashes need. The top byte is taken because the low bits of such a
        // generator repeat after short periods.
        for (std::uint8_t& v : pixels) {
            noise = noise * 1664525u + 1013904223u;
            v = static_cast<std::uint8_t>(noise >> 24);
        }
        const std::vector<std::uint8_t> out
            = ResampleImage(pixels, c.width, c.height, c.toWidth, c.toHeight, c.bits);
        // The size is checked before hashing, so that a wrong length is reported as such: 47 x 29
        // at 24 bits must give 4089 bytes.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.toWidth) * c.toHeight * (c.bits / 8));
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const std::uint8_t v : out)
            hash = (hash ^ v) * 1099511628211ull;
        EXPECT_EQ(hash, c.hash) << c.width << "x" << c.height << " at " << c.bits << " to " << c.toWidth
                                << "x" << c.toHeight;
    }
}

// The weights of each output pixel must add up to one, also at the edges where part of the tent is
// cut off; otherwise a flat colour would drift. The sizes cover shrinking, enlarging and the
// collapse to a single pixel.
TEST(ImageTest, ResamplingKeepsAConstantColourAtEverySize)
{
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>> {{7, 3}, {1, 1}, {40, 25}, {13, 17}}) {
        CZM_Image image;
        ASSERT_TRUE(image.Create(10, 6, 32));
        image.Fill(0x00405060);
        ASSERT_TRUE(image.Resize(width, height, false));
        for (std::size_t i = 0; i < image.GetByteSize(); i += 4) {
            // 0x00405060 has red lowest, so byte 0 of a pixel is 0x60 and byte 2, blue, is 0x40.
            ASSERT_EQ(image.GetPixels()[i], 0x60);
            ASSERT_EQ(image.GetPixels()[i + 2], 0x40);
            ASSERT_EQ(image.GetPixels()[i + 3], 255);
        }
    }
}

TEST(ImageTest, DrawImageBlendsWithOpacityAndSourceAlpha)
{
    CZM_Image target;
    ASSERT_TRUE(target.Create(1, 1, 32, std::vector<std::uint8_t> {100, 100, 100, 77}));
    const CZM_Image opaque = MakeImage(1, 1, 24, {200, 0, 255});
    ASSERT_TRUE(target.DrawImage(opaque, {0, 0, 1, 1}, 1.0));
    // A 24-bit source at full opacity replaces the colour, but the target keeps its own alpha of
    // 77.
    EXPECT_EQ(Pixel(target, 0, 0), (std::vector<std::uint8_t> {200, 0, 255, 77}));

    ASSERT_TRUE(target.Create(1, 1, 24, std::vector<std::uint8_t> {100, 100, 100}));
    ASSERT_TRUE(target.DrawImage(opaque, {0, 0, 1, 1}, 0.5));  // a = 127
    // The blend is (source * a + target * (255 - a)) / 255 with the fraction dropped. Red: (200 *
    // 127 + 100 * 128) / 255 = 38200 / 255 = 149.
    EXPECT_EQ(Pixel(target, 0, 0),
              (std::vector<std::uint8_t> {(200 * 127 + 100 * 128) / 255, (0 * 127 + 100 * 128) / 255,
                                          (255 * 127 + 100 * 128) / 255}));

    const CZM_Image clear = MakeImage(1, 1, 32, {1, 2, 3, 0});
    const CZM_Image solid = MakeImage(1, 1, 32, {1, 2, 3, 255});
    ASSERT_TRUE(target.Create(1, 1, 32, std::vector<std::uint8_t> {9, 9, 9, 9}));
    // The source's own alpha counts besides the opacity: 0 leaves the target untouched and 255
    // replaces its colour. In both cases the target's alpha of 9 stays.
    ASSERT_TRUE(target.DrawImage(clear, {0, 0, 1, 1}, 1.0));
    EXPECT_EQ(Pixel(target, 0, 0), (std::vector<std::uint8_t> {9, 9, 9, 9}));
    ASSERT_TRUE(target.DrawImage(solid, {0, 0, 1, 1}, 1.0));
    EXPECT_EQ(Pixel(target, 0, 0), (std::vector<std::uint8_t> {1, 2, 3, 9}));
}

// The rectangles have the 2 x 2 size of the source, so nothing is resampled and each value shows
// which source pixel landed where. With {-1, 1, 1, 3} the source's left column falls off, and its
// right column, 2 and 4, lands in column 0 of rows 1 and 2.
TEST(ImageTest, DrawImageClipsOnEverySide)
{
    const CZM_Image source = MakeImage(2, 2, 24, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    struct Case {
        ZM_ImageRect rect;
        std::vector<std::uint8_t> expectRed;  // of the 3 × 3 target, row by row
    };
    const Case cases[] = {
        {{2, 2, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{-1, -1, 1, 1}, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{-1, 1, 1, 3}, {0, 0, 0, 2, 0, 0, 4, 0, 0}},
        {{5, 5, 7, 7}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CZM_Image target;
        ASSERT_TRUE(target.Create(3, 3, 24));
        // A rectangle wholly outside, as in the last case, also counts as success and draws
        // nothing.
        ASSERT_TRUE(target.DrawImage(source, c.rect, 1.0));
        std::vector<std::uint8_t> red;
        for (std::size_t i = 0; i < target.GetByteSize(); i += 3)
            red.push_back(target.GetPixels()[i]);
        EXPECT_EQ(red, c.expectRed) << c.rect.left << "," << c.rect.top;
    }
}

TEST(ImageTest, DrawImageResamplesTheSourceToTheRectangle)
{
    CZM_Image source;
    ASSERT_TRUE(source.Create(4, 4, 24));
    source.Fill(0x000000FF);
    CZM_Image target;
    ASSERT_TRUE(target.Create(4, 4, 24));
    // Right and bottom are exclusive: {1, 1, 3, 3} covers pixels 1 and 2 on both axes, so the 4 x
    // 4 source is halved and pixel (3, 3) keeps the 0 it was created with.
    ASSERT_TRUE(target.DrawImage(source, {1, 1, 3, 3}, 1.0));
    EXPECT_EQ(Pixel(target, 0, 0)[0], 0);
    EXPECT_EQ(Pixel(target, 1, 1)[0], 255);
    EXPECT_EQ(Pixel(target, 2, 2)[0], 255);
    EXPECT_EQ(Pixel(target, 3, 3)[0], 0);
    EXPECT_EQ(source.GetWidth(), 4);  // the caller's source is not touched
}

TEST(ImageTest, DrawImageOfALargePictureSmallTakesNoCopyOfIt)
{
    // A 36 MB picture drawn into a thumbnail, as the trace window draws its thumbnail of a scan.
    const CZM_Image picture = MakeImage(4000, 3000, 24, std::vector<std::uint8_t>(36'000'000, 0x80));
    CZM_Image thumbnail;
    ASSERT_TRUE(thumbnail.Create(100, 75, 24));
    // The target and the source are made beforehand, so the measurement covers just the drawing.
    const double peak = marlo::test::MemoryOf([&] {
                            ASSERT_TRUE(thumbnail.DrawImage(picture, {0, 0, 100, 75}, 1.0));
                        }).second;
    // One copy of the source would take about 35,000 kilobytes, so the limit of 8,192 leaves room
    // for working buffers but not for that.
    EXPECT_LT(peak, 8 * 1024.0) << "kilobytes at the peak of the drawing";
    EXPECT_EQ(Pixel(thumbnail, 50, 40), (std::vector<std::uint8_t> {0x80, 0x80, 0x80}));
}

TEST(ImageTest, CopyRectConvertedMakesAnInvertedAlphaMask)
{
    const CZM_Image image = MakeImage(4, 1, 32, {0, 0, 0, 255, 0, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0, 0});
    CZM_Image mask;
    // The mask is 255 - alpha, and an alpha below the threshold of 120 counts as clear: 255 gives
    // 0, 200 gives 55, while 100 gives 255 rather than 155.
    ASSERT_TRUE(image.CopyRectConverted(8, mask, nullptr, 120));
    EXPECT_EQ(std::vector<std::uint8_t>(mask.GetPixels().begin(), mask.GetPixels().end()),
              (std::vector<std::uint8_t> {0, 55, 255, 255}));

    const ZM_ImageRect middle {1, 0, 3, 1};
    // The rectangle picks columns 1 and 2. At 24 bits the mask value is repeated in the three
    // channels.
    ASSERT_TRUE(image.CopyRectConverted(24, mask, &middle, 120));
    EXPECT_EQ(std::vector<std::uint8_t>(mask.GetPixels().begin(), mask.GetPixels().end()),
              (std::vector<std::uint8_t> {55, 55, 55, 255, 255, 255}));
    ASSERT_TRUE(image.CopyRectConverted(8, mask, &middle, 120));
    EXPECT_EQ(std::vector<std::uint8_t>(mask.GetPixels().begin(), mask.GetPixels().end()),
              (std::vector<std::uint8_t> {55, 255}));

    // Column 5 lies past the width of 4. Unlike DrawImage, this call refuses such a rectangle
    // instead of clipping it.
    const ZM_ImageRect outside {2, 0, 5, 1};
    EXPECT_FALSE(image.CopyRectConverted(8, mask, &outside, 120));
    const CZM_Image opaque = MakeImage(2, 1, 24, {9, 9, 9, 9, 9, 9});
    // A source without an alpha channel counts as opaque throughout, so its mask is 0.
    ASSERT_TRUE(opaque.CopyRectConverted(8, mask, nullptr, 120));
    EXPECT_EQ(std::vector<std::uint8_t>(mask.GetPixels().begin(), mask.GetPixels().end()),
              (std::vector<std::uint8_t> {0, 0}));
}

TEST(ImageTest, CopyToBufferPlacesRowsAndRefusesWhatDoesNotFit)
{
    const CZM_Image small = MakeImage(1, 2, 24, {1, 2, 3, 4, 5, 6});
    CZM_Image target;
    ASSERT_TRUE(target.Create(3, 3, 24));
    ASSERT_TRUE(small.CopyToBuffer(target, 2, 1));
    EXPECT_EQ(Pixel(target, 2, 1), (std::vector<std::uint8_t> {1, 2, 3}));
    EXPECT_EQ(Pixel(target, 2, 2), (std::vector<std::uint8_t> {4, 5, 6}));
    // The source is two rows high: from row 2 it would need row 3 of a target with rows 0 to 2. It
    // is refused whole, not clipped.
    EXPECT_FALSE(small.CopyToBuffer(target, 2, 2));
    EXPECT_FALSE(small.CopyToBuffer(target, -1, 0));
}

TEST(ImageTest, CopyFromIsDeepAndDropsPaletteAndAlphaFlag)
{
    CZM_Image source = MakeImage(1, 1, 24, {7, 8, 9});
    source.SetResolution(300, 150);
    source.SetPalette({1, 2, 3});
    source.SetHasAlpha(true);
    CZM_Image copy;
    copy.SetPalette({4});
    copy.CopyFrom(source);
    // Writing to the source after the copy shows that the two do not share their pixels.
    source.GetPixels()[0] = 0;
    EXPECT_EQ(Pixel(copy, 0, 0), (std::vector<std::uint8_t> {7, 8, 9}));
    EXPECT_EQ(copy.GetXResolution(), 300);
    EXPECT_EQ(copy.GetYResolution(), 150);
    // The palette the copy had before is gone and the source's is not taken over; the resolution
    // is.
    EXPECT_TRUE(copy.GetPalette().empty());
    EXPECT_FALSE(copy.HasAlpha());

    const std::vector<std::uint8_t> taken = copy.DetachPixels();
    EXPECT_EQ(taken.size(), 3u);
    // Detaching moves the pixels out to the caller but leaves the dimensions, so a width above
    // zero does not prove that there is data.
    EXPECT_FALSE(copy.HasData());
    EXPECT_EQ(copy.GetWidth(), 1);
}

TEST(ImageTest, QImageBridgePremultipliesToDrawAndReadsBackStraight)
{
    const CZM_Image image = MakeImage(2, 1, 32, {200, 100, 50, 128, 10, 20, 30, 255});
    const QImage drawn = image.ToQImage();
    ASSERT_EQ(drawn.format(), QImage::Format_ARGB32_Premultiplied);
    // The stored word is read straight from the scan line, to see the premultiplied values
    // themselves.
    const QRgb stored = reinterpret_cast<const QRgb*>(drawn.constScanLine(0))[0];
    // Adding 127 before dividing by 255 rounds to nearest: (200 * 128 + 127) / 255 = 100. The
    // second pixel has alpha 255 and must come through unchanged.
    EXPECT_EQ(qRed(stored), (200 * 128 + 127) / 255);
    EXPECT_EQ(qBlue(stored), (50 * 128 + 127) / 255);
    EXPECT_EQ(qAlpha(stored), 128);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(drawn.constScanLine(0))[1], qRgba(10, 20, 30, 255));

    // The argument true turns the picture upside down, so the lower row with value 2 comes out on
    // top.
    const QImage flipped = MakeImage(1, 2, 24, {1, 1, 1, 2, 2, 2}).ToQImage(true);
    EXPECT_EQ(qRed(flipped.pixel(0, 0)), 2);

    QImage straight(1, 1, QImage::Format_RGBA8888);
    straight.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    straight.setDotsPerMeterX(11811);  // 300 dpi
    straight.setDotsPerMeterY(11811);
    CZM_Image back;
    ASSERT_TRUE(back.AssignFromQImage(straight));
    EXPECT_EQ(back.GetBitsPerPixel(), 32);
    EXPECT_EQ(Pixel(back, 0, 0), (std::vector<std::uint8_t> {200, 100, 50, 128}));
    // 11811 x 0.0254 = 299.9994, so the conversion has to round; cutting the fraction off would
    // give 299.
    EXPECT_EQ(back.GetXResolution(), 300);
}

}  // namespace
