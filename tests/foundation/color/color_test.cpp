/*
 * Checks how a colour moves between its packed 32-bit form, its RGB fractions and its CMYK inks.
 * Setting inks also computes RGB, while setting RGB leaves the stored inks as they were, so the
 * order of the two calls matters.
 */
#include "foundation/color/color.h"

#include <gtest/gtest.h>

#include <array>

TEST(Color, PackedColoursRoundTripAndRoundToNearest)
{
    // Red sits in the lowest byte, then green, then blue; packing again writes 0xFF on top instead
    // of the 0x12 given here.
    const CZM_Color orange(std::uint32_t {0x120080FF});  // top byte is not read
    EXPECT_DOUBLE_EQ(orange.red, 1.0);
    EXPECT_DOUBLE_EQ(orange.green, 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(orange.blue, 0.0);
    EXPECT_EQ(orange.ToPacked(), 0xFF0080FFu);

    struct Case {
        double red;
        std::uint32_t packed;
    };
    // 0.998 × 255 is 254.49 and gives 0xFE; 0.999 × 255 is 254.75 and gives 0xFF, which truncation
    // would miss.
    for (const Case c : {Case {0.998, 0xFF0000FE}, Case {0.999, 0xFF0000FF}, Case {0.0, 0xFF000000}}) {
        CZM_Color color;
        color.SetRGB(c.red, 0.0, 0.0);
        EXPECT_EQ(color.ToPacked(), c.packed) << c.red;
    }
    EXPECT_EQ(PackRgbBytes(1, 2, 3), 0xFF030201u);
}

TEST(Color, PresetsAndClampedRgb)
{
    struct Case {
        unsigned preset;
        std::uint32_t packed;
    };
    for (const Case c :
         {Case {0, 0xFFFFFFFF}, Case {1, 0xFF000000}, Case {2, 0xFF0000FF}, Case {3, 0xFF00FF00},
          Case {4, 0xFFFF0000}, Case {5, 0xFF808080}, Case {7, 0xFF000000}}) {
        const CZM_Color color(static_cast<CZM_ColorPreset>(c.preset));
        EXPECT_EQ(color.ToPacked(), c.packed) << c.preset;
        EXPECT_EQ(color.model, CZM_ColorModel::Rgb);
        EXPECT_DOUBLE_EQ(color.alpha, 1.0);
    }
    CZM_Color color;
    // The inks are set first so that the last check can see them survive SetRGB.
    color.SetCMYK(0.1, 0.2, 0.3, 0.4);
    color.SetRGB(1.5, -0.2, 0.5);
    double r = 0, g = 0, b = 0;
    color.GetRGB(r, g, b);
    EXPECT_EQ((std::array {r, g, b}), (std::array {1.0, 0.0, 0.5}));
    EXPECT_DOUBLE_EQ(color.cyan, 0.1);  // RGB leaves CMYK alone
}

TEST(Color, CmykInterpolatesBetweenPressColours)
{
    struct Case {
        std::array<double, 4> cmyk;
        std::array<double, 3> rgb;
    };
    // Half cyan lies midway between white and full cyan: green is (1 + 0.6784) / 2 = 0.8392.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0, 1}, {0.1373, 0.1216, 0.1255}},
        {{0.5, 0, 0, 0}, {0.5, 0.8392, 0.96865}},
        {{1, 1, 1, 1}, {0, 0, 0}},
        {{-1, 0, 0, 0}, {1, 1, 1}},  // outside the cube: extrapolated, then clamped
    };
    for (const Case& c : cases) {
        CZM_Color color;
        color.SetCMYK(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]);
        EXPECT_NEAR(color.red, c.rgb[0], 1e-9);
        EXPECT_NEAR(color.green, c.rgb[1], 1e-9);
        EXPECT_NEAR(color.blue, c.rgb[2], 1e-9);
        EXPECT_DOUBLE_EQ(color.black, c.cmyk[3]);
    }
}
