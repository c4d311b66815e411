#include "imaging/filters/image_palette.h"
#include "imaging/filters/quantize_filter.h"

#include "filter_test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace marlo::test;

namespace {

// Vertical bands of the given colours, each `band` pixels wide.
CZM_Image Bands(const std::vector<std::uint32_t>& colours, int band, int height, int bitsPerPixel)
{
    CZM_Image image = UniformImage(band * static_cast<int>(colours.size()), height, bitsPerPixel, {0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint32_t c = colours[static_cast<std::size_t>(x / band)];
            SetPixel(image, x, y, {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        }
    }
    return image;
}

std::set<std::uint32_t> ColoursOf(const CZM_Image& image)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t* p = PixelAt(image, x, y);
            colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
        }
    }
    return colours;
}

}  // namespace

TEST(QuantizeFilter, OneColourAndFewerColoursThanAsked)
{
    CZM_ImageFilterQuantize2 filter;
    CZM_Image out;
    ASSERT_TRUE(filter.ApplyTo(UniformImage(9, 9, 24, {10, 120, 240}), out, std::nullopt));
    EXPECT_EQ(out.GetPalette(), (std::vector<std::uint32_t> {0xF0780A}));
    EXPECT_EQ(ColoursOf(out), (std::set<std::uint32_t> {0xF0780A}));

    // Three wide bands: the blur makes blends at the two seams, but the reduction keeps at most
    // five colours, every pixel carries one of them, and the palette runs dark to light.
    const CZM_Image bands = Bands({0x0000FF, 0x00FF00, 0xFFFFFF}, 20, 10, 32);
    ASSERT_TRUE(filter.ApplyTo(bands, out, std::nullopt));
    EXPECT_EQ(out.GetBitsPerPixel(), 24);
    const std::vector<std::uint32_t>& palette = out.GetPalette();
    ASSERT_LE(palette.size(), 5u);
    ASSERT_GE(palette.size(), 3u);
    const auto sum = [](std::uint32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
    for (std::size_t i = 1; i < palette.size(); ++i) {
        EXPECT_LE(sum(palette[i - 1]), sum(palette[i]));
    }
    for (const std::uint32_t colour : ColoursOf(out)) {
        EXPECT_NE(std::find(palette.begin(), palette.end(), colour), palette.end());
    }
}

TEST(QuantizeFilter, CountOneRegionsAndRefusals)
{
    CZM_ImageFilterQuantize2 filter;
    filter.SetColorCount(1);
    CZM_Image out;
    ASSERT_TRUE(filter.ApplyTo(Bands({0x000000, 0xFFFFFF}, 10, 6, 24), out, std::nullopt));
    EXPECT_EQ(out.GetPalette().size(), 1u);
    EXPECT_EQ(ColoursOf(out).size(), 1u);

    filter.SetColorCount(5);
    const CZM_Image bands = Bands({0x102030, 0x405060}, 4, 4, 24);
    ASSERT_TRUE(filter.ApplyTo(bands, out, ZM_ImageRect {5, 1, 6, 2}));
    EXPECT_EQ(out.GetWidth(), 1);
    EXPECT_EQ(out.GetPalette(), (std::vector<std::uint32_t> {0x405060}));

    CZM_Image untouched = UniformImage(2, 2, 24, {1});
    filter.SetColorCount(0);
    EXPECT_FALSE(filter.ApplyTo(bands, untouched, std::nullopt));
    EXPECT_EQ(untouched.GetWidth(), 2);
    filter.SetColorCount(5);
    EXPECT_FALSE(filter.ApplyTo(UniformImage(2, 2, 8, {1}), untouched, std::nullopt));
    EXPECT_FALSE(filter.ApplyTo(bands, untouched, ZM_ImageRect {3, 3, 3, 4}));

    CZM_Image same = UniformImage(2, 2, 24, {5});
    EXPECT_TRUE(filter.Apply(same));
    EXPECT_EQ(PixelAt(same, 0, 0)[0], 5);
}

TEST(QuantizeFilter, NearColoursMergeFirstAndLargeAreasSurvive)
{
    // Four colours for a count of 3: the two that differ only in the lowest bit of red meet under
    // the finest node and merge; the far colours stay. Each colour covers 65,537 pixels, so a far
    // colour's weight (pixels × 4^8) wraps to 65,536 in 32 bits and would be pruned before the
    // near pair (pixels × 4).
    const int band = 65537;
    CZM_Image image = Bands({0x000080, 0x000081, 0x00FF00, 0xFF0000}, band, 1, 24);
    const std::vector<std::uint32_t> matrix
        = CZM_ImageFilterQuantize2::BuildPixelMatrix(image, {0, 0, 4 * band, 1});
    const auto indexed = CZM_ImageFilterQuantize2::ReduceColors(matrix, 4 * band, 1, 3);
    ASSERT_TRUE(indexed);
    std::set<std::uint32_t> palette(indexed->palette.begin(), indexed->palette.end());
    EXPECT_EQ(palette, (std::set<std::uint32_t> {0x000080, 0x00FF00, 0xFF0000}));

    // A picture past the size where colours are counted in a table gives the same palette.
    const CZM_Image large = Bands({0x000080, 0x000081, 0x00FF00, 0xFF0000}, 300, 1000, 24);
    const auto indexedLarge = CZM_ImageFilterQuantize2::ReduceColors(
        CZM_ImageFilterQuantize2::BuildPixelMatrix(large, {0, 0, 1200, 1000}), 1200, 1000, 3);
    ASSERT_TRUE(indexedLarge);
    EXPECT_EQ(indexedLarge->palette, indexed->palette);
    EXPECT_EQ(indexedLarge->palette[indexedLarge->indices[1199]], 0xFF0000u);

    EXPECT_FALSE(CZM_ImageFilterQuantize2::ReduceColors(matrix, 4 * band, 1, 0));
    EXPECT_FALSE(CZM_ImageFilterQuantize2::ReduceColors(matrix, 4 * band, 1, 257));
}

TEST(QuantizeFilter, BlurWeightsEachChannelAndKeepsTheBorder)
{
    // A spike of 159 spreads as the weights themselves; the blue channel as a second check.
    std::vector<std::uint32_t> matrix(9 * 7, 0);
    matrix[3 * 9 + 4] = 159 | (159u << 16);
    matrix[0] = 0x0A0B0C;
    const std::vector<std::uint32_t> blurred = CZM_ImageFilterQuantize2::Blur(matrix, 9, 7);
    const auto red = [&](int x, int y) { return blurred[static_cast<std::size_t>(y) * 9 + x] & 0xFF; };
    EXPECT_EQ(red(4, 3), 15u);
    EXPECT_EQ(red(3, 3), 12u);
    EXPECT_EQ(red(5, 2), 9u);
    EXPECT_EQ(red(2, 2), 4u);  // two columns left, one row up
    EXPECT_EQ(red(6, 4), 4u);
    EXPECT_EQ(red(6, 1), 0u);  // a border row: copied unchanged
    EXPECT_EQ(blurred[3 * 9 + 3] >> 16, 12u);
    EXPECT_EQ((blurred[3 * 9 + 3] >> 8) & 0xFF, 0u);
    EXPECT_EQ(blurred[0], 0x0A0B0Cu);
    EXPECT_EQ(CZM_ImageFilterQuantize2::Blur(std::vector(matrix.begin(), matrix.begin() + 36), 9, 4),
              std::vector(matrix.begin(), matrix.begin() + 36));
}

TEST(ImagePalette, AssignAndBoundedReads)
{
    CZM_ImagePalette palette;
    const std::uint8_t quads[] = {1, 2, 3, 99, 4, 5, 6, 99};
    palette.Assign(quads, 2);
    EXPECT_EQ(palette.GetAt(0), 0x030201u);
    EXPECT_EQ(palette.GetAt(1), 0x060504u);
    EXPECT_FALSE(palette.GetAt(-1));
    EXPECT_FALSE(palette.GetAt(2));
    CZM_Image image;
    palette.AttachTo(image);
    EXPECT_EQ(CZM_ImagePalette(image).GetCount(), 2);
    palette.Clear();
    EXPECT_EQ(palette.GetCount(), 0);
}
