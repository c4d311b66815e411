/*
 * Checks the dithering that the black and white, grayscale and halftone filters offer, then the
 * rule by which each filter, and the closest colour filter, picks its output values. A typical
 * test sets properties on a filter, passes a small picture through ApplyTo into a destination
 * already created at the size of the region, and compares single bytes. Tests that read pattern
 * cells or the shade table directly call Prepare or PrepareShades after the setters, while those
 * that use ApplyTo do not. Filters are often reused within a test, so settings made earlier still
 * hold further down.
 */
#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/closest_color_filter.h"
#include "imaging/filters/grayscale_filter.h"
#include "imaging/filters/halftone_filter.h"

#include "filter_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

using namespace marlo::test;

namespace {

// Takes channel 0 alone, which stands for the whole pixel only where the output is grey or has 8
// bits.
std::vector<int> Row(const CZM_Image& image, int y)
{
    std::vector<int> row;
    for (int x = 0; x < image.GetWidth(); ++x) {
        row.push_back(PixelAt(image, x, y)[0]);
    }
    return row;
}

}  // namespace

TEST(DitherBase, EveryPatternRunsFromNoCellToAllCells)
{
    struct Pair {
        int pattern;
        int size;
    };
    const Pair pairs[] = {{0, 2}, {0, 7}, {0, 8}, {1, 2}, {1, 6}, {1, 8}, {2, 3}, {2, 8}, {3, 4}, {3, 10}};
    for (const Pair& pair : pairs) {
        CZM_ImageFilterBlackWhite filter;
        filter.SetDitherType(1);
        filter.SetPattern(pair.pattern);
        filter.SetPatternSize(pair.size);
        filter.Prepare();
        const int levels = filter.PatternLevels();
        // Levels include the empty one, hence the + 1. Side 4 gives 17 levels when each step adds
        // one cell, but 4 * 4 / 2 + 1 = 9 for pattern 3.
        ASSERT_EQ(levels, pair.pattern == 3 ? pair.size * pair.size / 2 + 1 : pair.size * pair.size + 1);
        int setAtTop = 0;
        for (int j = 0; j < pair.size; ++j) {
            for (int i = 0; i < pair.size; ++i) {
                EXPECT_FALSE(filter.PatternCell(0, i, j));
                setAtTop += filter.PatternCell(levels - 1, i, j) ? 1 : 0;
                // Once set, a cell stays set at every higher level (the one dot exception aside).
                if (!(pair.pattern == 0 && pair.size == 7)) {
                    for (int k = 1; k < levels; ++k) {
                        // Compares booleans as 0 and 1, so the only failing combination is a cell
                        // that was set at k - 1 and is clear at k.
                        EXPECT_LE(filter.PatternCell(k - 1, i, j), filter.PatternCell(k, i, j));
                    }
                }
            }
        }
        // Holds for pattern 3 too: with side 4 its top level is 8, yet all 16 cells must be set,
        // an average of two per level.
        EXPECT_EQ(setAtTop, pair.size * pair.size) << pair.pattern << " " << pair.size;
    }
}

TEST(DitherBase, CornerOrderAndDotSevenException)
{
    CZM_ImageFilterGrayscale filter;
    filter.SetDitherType(1);
    filter.SetPattern(2);
    filter.SetPatternSize(3);
    filter.Prepare();
    // Ranks 1 3 6 / 2 5 8 / 4 7 9: at level 2 the cells (0,0) and (0,1) are set.
    EXPECT_TRUE(filter.PatternCell(2, 0, 1));
    // The arguments are level, column, row. Column 1 of row 0 has rank 3, so it is still clear at
    // level 2 and becomes set at level 3.
    EXPECT_FALSE(filter.PatternCell(2, 1, 0));
    EXPECT_TRUE(filter.PatternCell(3, 1, 0));

    filter.SetPattern(0);
    filter.SetPatternSize(7);
    filter.Prepare();
    // This cell is set, cleared and set again as the level rises, which is why the rising check in
    // the test above skips pattern 0 with side 7.
    EXPECT_TRUE(filter.PatternCell(27, 5, 5));
    EXPECT_FALSE(filter.PatternCell(29, 5, 5));
    EXPECT_TRUE(filter.PatternCell(31, 5, 5));
}

TEST(DitherBase, OrderedBayerAndFloydSteinbergOnMidGrey)
{
    const CZM_Image source = UniformImage(10, 4, 24, {128});
    CZM_ImageFilterBlackWhite filter;
    filter.SetDitherType(1);
    filter.SetPattern(1);
    filter.SetPatternSize(2);
    CZM_Image ordered = Blank(10, 4, 8);
    ASSERT_TRUE(filter.ApplyTo(source, ordered, std::nullopt));
    // Mid grey sets two of the four cells in the 2 x 2 pattern, and they lie on a diagonal, so the
    // next row shows the same alternation shifted by one pixel.
    EXPECT_EQ(Row(ordered, 0), (std::vector<int> {255, 0, 255, 0, 255, 0, 255, 0, 255, 0}));
    EXPECT_EQ(Row(ordered, 1), (std::vector<int> {0, 255, 0, 255, 0, 255, 0, 255, 0, 255}));

    filter.SetDitherType(2);
    CZM_Image diffused = Blank(10, 4, 8);
    ASSERT_TRUE(filter.ApplyTo(source, diffused, std::nullopt));
    // The first pixel, 128, turns white and overshoots by 127. Floyd-Steinberg hands 7/16 of that
    // to the right, so the neighbour drops to about 72 and turns black; its own error then lifts
    // the third pixel back over the threshold.
    EXPECT_EQ(Row(diffused, 0), (std::vector<int> {255, 0, 255, 0, 255, 0, 255, 0, 255, 0}));
    // Half the pixels come out white over the picture, give or take the border.
    int white = 0;
    for (int y = 0; y < 4; ++y) {
        for (const int v : Row(diffused, y)) {
            white += v == 255;
        }
    }
    EXPECT_NEAR(white, 20, 2);

    for (const int kernel : {3, 4}) {
        filter.SetDitherType(kernel);
        CZM_Image other = Blank(10, 4, 8);
        ASSERT_TRUE(filter.ApplyTo(source, other, std::nullopt));
        // Only the first two pixels are compared, because they do not depend on the exact weights:
        // 128 turns white, and any share of the -127 error that takes off 1 or more puts the
        // neighbour below 128.
        EXPECT_EQ(PixelAt(other, 0, 0)[0], 255);
        EXPECT_EQ(PixelAt(other, 1, 0)[0], 0);
    }
}

TEST(DitherBase, UnsupportedPatternFallsBackToNoDithering)
{
    // 45 degrees exists only for even sides from 4: with 2 the picture is thresholded plainly.
    const CZM_Image source = UniformImage(4, 4, 24, {128});
    CZM_ImageFilterBlackWhite filter;
    filter.SetDitherType(1);
    filter.SetPattern(3);
    filter.SetPatternSize(2);
    CZM_Image out = Blank(4, 4, 8);
    ASSERT_TRUE(filter.ApplyTo(source, out, std::nullopt));
    // All white is what tells plain thresholding from dithering here, since a pattern would leave
    // part of a mid grey row black.
    EXPECT_EQ(Row(out, 2), (std::vector<int> {255, 255, 255, 255}));
    // Type 9 is expected to behave like the missing pattern: ApplyTo still succeeds and the
    // threshold alone decides.
    filter.SetDitherType(9);
    ASSERT_TRUE(filter.ApplyTo(source, out, std::nullopt));
    EXPECT_EQ(Row(out, 3), (std::vector<int> {255, 255, 255, 255}));
}

TEST(BlackWhiteFilter, ThresholdRegionAlphaAndDepths)
{
    CZM_Image source = UniformImage(20, 2, 32, {127});
    // The two greys sit on either side of the switch, 127 giving black and 128 giving white. Alpha
    // 7 differs from the 200 elsewhere, so its origin can be recognised.
    for (int x = 10; x < 20; ++x) {
        SetPixel(source, x, 0, {128, 128, 128, 7});
    }
    CZM_ImageFilterBlackWhite filter;
    CZM_Image out = Blank(5, 1, 32);
    // The right and bottom edges are exclusive: 15 - 10 by 1 - 0 matches the 5 x 1 destination,
    // and output pixel 0 comes from source column 10.
    ASSERT_TRUE(filter.ApplyTo(source, out, ZM_ImageRect {10, 0, 15, 1}));
    EXPECT_EQ(PixelAt(out, 0, 0)[0], 255);
    EXPECT_EQ(PixelAt(out, 0, 0)[3], 7);  // the picture keeps its transparency

    CZM_Image grey = Blank(20, 2, 8);
    ASSERT_TRUE(filter.ApplyTo(source, grey, std::nullopt));
    EXPECT_EQ(PixelAt(grey, 9, 0)[0], 0);
    EXPECT_EQ(PixelAt(grey, 10, 0)[0], 255);

    // A region outside the picture or a destination of the wrong size is refused, not read.
    CZM_Image wrong = Blank(5, 5, 8);
    // The region measures 5 x 5 like the destination, so size is no reason to refuse it; it
    // reaches column 23 and row 5 of a 20 x 2 picture.
    EXPECT_FALSE(filter.ApplyTo(source, wrong, ZM_ImageRect {18, 0, 23, 5}));
    EXPECT_FALSE(filter.ApplyTo(source, wrong, ZM_ImageRect {30, 0, 35, 1}));

    CZM_Image inPlace = UniformImage(2, 1, 24, {128});
    SetPixel(inPlace, 1, 0, {127, 127, 127});
    EXPECT_TRUE(filter.Apply(inPlace));
    EXPECT_EQ(Row(inPlace, 0), (std::vector<int> {255, 0}));
}

TEST(BlackWhiteFilter, ALargePictureSharedAmongThreadsGivesWhatEachRowGivesAlone)
{
    // Over four megapixels, so the rows of the region are split between threads.
    constexpr int kWidth = 2111;
    constexpr int kHeight = 2105;
    CZM_Image source = Blank(kWidth, kHeight, 32);
    std::span<std::uint8_t> pixels = source.GetPixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Spreads the index over the byte range in a fixed way, so neighbouring pixels differ and
        // a failing run can be repeated exactly.
        pixels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    }
    // Starts away from the left and top edges, so a wrong row or column offset shows. It still
    // covers 2102 x 2101 pixels, about 4.4 million.
    const ZM_ImageRect region {7, 3, kWidth - 2, kHeight - 1};
    CZM_ImageFilterBlackWhite filter;
    filter.SetThreshold(101);
    for (const int bits : {8, 32}) {
        CZM_Image whole = Blank(region.Width(), region.Height(), bits);
        ASSERT_TRUE(filter.ApplyTo(source, whole, region)) << bits;
        CZM_Image row = Blank(region.Width(), 1, bits);
        const std::size_t rowBytes = static_cast<std::size_t>(row.GetRowBytes());
        for (int y = 0; y < region.Height(); ++y) {
            const ZM_ImageRect line {region.left, region.top + y, region.right, region.top + y + 1};
            ASSERT_TRUE(filter.ApplyTo(source, row, line));
            // Cuts row y out of the whole result. The length comes from the one-row picture, so
            // std::equal, which takes no end for its second range, stays inside that picture.
            const auto got
                = whole.GetPixels().subspan(static_cast<std::size_t>(y) * whole.GetRowBytes(), rowBytes);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), row.GetPixels().begin()))
                << bits << " bits, row " << y;
        }
    }
}

TEST(HalftoneFilter, ModesThresholdAndDiffusedRender)
{
    const CZM_Image source = UniformImage(8, 8, 24, {101});
    CZM_ImageFilterHalftone filter;
    CZM_Image untouched = UniformImage(8, 8, 8, {42});
    EXPECT_TRUE(filter.ApplyTo(source, untouched, std::nullopt));
    // Before SetMode the filter succeeds without writing, so the marker 42 survives.
    EXPECT_EQ(PixelAt(untouched, 3, 3)[0], 42);
    filter.SetMode(2);
    EXPECT_FALSE(filter.ApplyTo(source, untouched, std::nullopt));

    filter.SetMode(1);
    CZM_Image mask = Blank(8, 8, 8);
    ASSERT_TRUE(filter.ApplyTo(source, mask, std::nullopt));
    EXPECT_EQ(PixelAt(mask, 4, 4)[0], 255);  // 101 is above the default threshold 100

    const CZM_Image rgba = UniformImage(4, 4, 32, {50});
    CZM_Image rgbaOut = Blank(4, 4, 32);
    ASSERT_TRUE(filter.ApplyTo(rgba, rgbaOut, std::nullopt));
    EXPECT_EQ(PixelAt(rgbaOut, 1, 1)[0], 0);
    // 50 is under the threshold and gives black, while alpha 200 has to come from the source
    // because the destination starts blank.
    EXPECT_EQ(PixelAt(rgbaOut, 1, 1)[3], 200);

    // Colour to colour: black and white dots whose density follows the grey level.
    CZM_Image dots = Blank(8, 8, 24);
    ASSERT_TRUE(filter.ApplyTo(source, dots, std::nullopt));
    int white = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = PixelAt(dots, x, y)[0];
            ASSERT_TRUE(v == 0 || v == 255);
            white += v == 255;
        }
    }
    // Multiplying first matters in integer arithmetic: 6464 / 255 = 25, whereas 101 / 255 alone
    // would be 0. Between 22 and 28 white dots pass.
    EXPECT_NEAR(white, 64 * 101 / 255, 3);
    // The split lies between 127 and 128, not at the mask threshold of 100: 127 is above 100 and
    // still maps to black.
    EXPECT_EQ(filter.FindNearestColor(0x7F7F7F), 0x000000u);
    EXPECT_EQ(filter.FindNearestColor(0x808080), 0xFFFFFFu);
}

TEST(GrayscaleFilter, MethodsOnKnownColours)
{
    struct Case {
        int method;
        std::uint8_t r, g, b;
        int grey;
    };
    // Results are cut, not rounded: with method 4 pure green gives 0.587 * 255 = 149.7, so 149.
    // The three primaries add up to 254 while white gives 255, so the weighted parts must be
    // summed before the cut. Method 0 averages: (10 + 200 + 30) / 3 = 80.
    const Case cases[] = {
        {4, 255, 255, 255, 255}, {4, 255, 0, 0, 76},    {4, 0, 255, 0, 149},   {4, 0, 0, 255, 29},
        {4, 128, 128, 128, 128}, {3, 255, 0, 0, 127},   {1, 10, 200, 30, 200}, {2, 10, 200, 30, 10},
        {5, 10, 200, 30, 10},    {6, 10, 200, 30, 200}, {7, 10, 200, 30, 30},  {0, 10, 200, 30, 80},
    };
    for (const Case& c : cases) {
        CZM_ImageFilterGrayscale filter;
        filter.SetMethod(c.method);
        CZM_Image source = UniformImage(1, 1, 32, {c.r, c.g, c.b});
        CZM_Image out = Blank(1, 1, 32);
        ASSERT_TRUE(filter.ApplyTo(source, out, std::nullopt));
        EXPECT_EQ(PixelAt(out, 0, 0)[0], c.grey) << "method " << c.method;
        EXPECT_EQ(PixelAt(out, 0, 0)[3], 200) << "alpha kept by method " << c.method;
    }
    CZM_ImageFilterGrayscale filter;
    filter.SetMethod(8);
    CZM_Image source = UniformImage(1, 1, 24, {1});
    CZM_Image out = Blank(1, 1, 24);
    EXPECT_FALSE(filter.ApplyTo(source, out, std::nullopt));
}

TEST(GrayscaleFilter, ShadeTablesAndEightBitSources)
{
    CZM_ImageFilterGrayscale filter;
    filter.SetShadeCount(3);
    filter.PrepareShades();
    // Three shades need two steps of 255 / 2, cut to 127, so the top shade is 254. An input takes
    // the nearest shade, which puts the first switch between 63 and 64.
    EXPECT_EQ(filter.GetShadeTable()[63], 0);
    EXPECT_EQ(filter.GetShadeTable()[64], 127);
    EXPECT_EQ(filter.GetShadeTable()[255], 254);
    filter.SetShadeCount(1);
    filter.PrepareShades();
    // Counts out of range are pulled to a limit instead of refused: 1 becomes 2, and 1000 becomes
    // 255.
    EXPECT_EQ(filter.GetShadeCount(), 2);
    EXPECT_EQ(filter.GetShadeTable()[127], 0);
    EXPECT_EQ(filter.GetShadeTable()[128], 255);
    filter.SetShadeCount(1000);
    filter.PrepareShades();
    EXPECT_EQ(filter.GetShadeCount(), 255);

    filter.SetShadeCount(4);
    const CZM_Image grey = UniformImage(2, 2, 8, {100});
    CZM_Image out = UniformImage(2, 2, 8, {9});
    ASSERT_TRUE(filter.ApplyTo(grey, out, std::nullopt));
    // Four shades lie 85 apart, at 0, 85, 170 and 255, and 100 is nearest to 85.
    EXPECT_EQ(PixelAt(out, 1, 1)[0], 85);
    filter.SetMethod(1);
    ASSERT_TRUE(filter.ApplyTo(grey, out, std::nullopt));
    EXPECT_EQ(PixelAt(out, 1, 1)[0], 85);  // methods 1..7 need colour: nothing written

    CZM_Image colour = UniformImage(1, 1, 24, {90, 180, 45});
    EXPECT_TRUE(filter.Apply(colour));
    // Apply in place uses its own weights: 1080 / 9 = 120. Neither the method set above, which
    // would give the largest channel, 180, nor the four shades, which would give 85, takes part.
    EXPECT_EQ(PixelAt(colour, 0, 0)[1], (3 * 90 + 4 * 180 + 2 * 45) / 9);
}

TEST(ClosestColorFilter, WeightedDistanceToThePickedColour)
{
    struct Case {
        std::uint8_t r, g, b;
        int out;
    };
    // 0 means near the picked colour and 255 means far. Green counts for more than red or blue: at
    // full strength it alone crosses the threshold.
    const Case defaults[] = {{255, 0, 0, 0},   {0, 0, 255, 0},       {128, 128, 128, 0},
                             {0, 255, 0, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}};
    CZM_ImageFilterClosestColor filter;
    for (const Case& c : defaults) {
        const CZM_Image source = UniformImage(1, 1, 24, {c.r, c.g, c.b});
        CZM_Image out = Blank(1, 1, 8);
        ASSERT_TRUE(filter.ApplyTo(source, out, std::nullopt));
        EXPECT_EQ(PixelAt(out, 0, 0)[0], c.out) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }

    filter.SetThreshold(0);
    // Red is in the lowest byte, so this value is the pixel {0x10, 0x20, 0x30}.
    filter.SetColor(0x00302010);
    CZM_Image source = UniformImage(12, 1, 24, {0x10, 0x20, 0x30});
    SetPixel(source, 10, 0, {0x10, 0x20, 0x31});
    CZM_Image out = Blank(2, 1, 8);
    ASSERT_TRUE(filter.ApplyTo(source, out, ZM_ImageRect {9, 0, 11, 1}));
    // The region covers columns 9 and 10. With threshold 0 only an exact match gives 0, and one
    // step of blue in column 10 is enough for 255.
    EXPECT_EQ(Row(out, 0), (std::vector<int> {0, 255}));

    // The picked colour, 0x302010 at this point, does not pass to the clone.
    EXPECT_EQ(static_cast<CZM_ImageFilterClosestColor&>(*filter.Clone()).GetColor(), 0u);
}
