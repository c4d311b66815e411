/*
 * Checks the conversion from CMYK inks to RGB along its two paths: through an installed press
 * profile, and by plain arithmetic when the profile file is missing. Both tests call the byte
 * overload, which takes a pixel count, and the overload for fractions from 0 to 1, so the two have
 * to agree.
 */
#include "foundation/color/cmyk_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

namespace {

using Inks = std::array<std::uint8_t, 4>;
using Rgb = std::array<std::uint8_t, 3>;

TEST(CmykConversion, InksLookAsThePressProfilePrintsThem)
{
    const CZM_CmykConversion& system = CZM_CmykConversion::System();
    // Only a missing file skips the test; a profile that is present but not in use fails at the
    // assertion below.
    if (!std::filesystem::exists(CZM_CmykConversion::kSystemProfile))
        GTEST_SKIP() << "the CMYK profile is not installed";
    ASSERT_TRUE(system.UsesProfile());
    // What Ghostscript shows for the same inks through the same profile.
    struct Case {
        Inks inks;
        Rgb rgb;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255}}, {{255, 0, 0, 0}, {0, 174, 239}}, {{0, 255, 0, 0}, {236, 0, 140}},
        {{0, 0, 255, 0}, {255, 242, 0}}, {{0, 0, 0, 255}, {35, 31, 32}},
    };
    for (const Case& c : cases) {
        Rgb bytes {};
        system.Convert(c.inks.data(), bytes.data(), 1);
        const double inks[4] = {c.inks[0] / 255.0, c.inks[1] / 255.0, c.inks[2] / 255.0, c.inks[3] / 255.0};
        double numbers[3] = {};
        system.Convert(inks, numbers);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(bytes[i], c.rgb[i], 1) << int(c.inks[0]) << " " << int(c.inks[3]) << " channel " << i;
            // The fraction is not rounded to a byte first, so it gets half a step more room.
            EXPECT_NEAR(numbers[i] * 255.0, c.rgb[i], 1.5) << "as numbers, channel " << i;
        }
    }
}

TEST(CmykConversion, WithoutTheProfileEachInkPassesTheLightItLeaves)
{
    // A path with no file behind it selects the arithmetic path.
    const CZM_CmykConversion plain(std::filesystem::path("/nonexistent/cmyk.icc"));
    EXPECT_FALSE(plain.UsesProfile());
    // Black takes its share of what the colour inks leave: 155 × 55 / 255 of a channel under
    // 100 of ink and 200 of black, not 155 − 200.
    struct Case {
        Inks inks;
        Rgb rgb;
    };
    // In the last case green is 205 × 55 / 255 = 44.2, stored as 44.
    const Case cases[] = {{{0, 0, 0, 0}, {255, 255, 255}},
                          {{255, 0, 0, 0}, {0, 255, 255}},
                          {{0, 0, 0, 200}, {55, 55, 55}},
                          {{100, 50, 0, 200}, {33, 44, 55}}};
    for (const Case& c : cases) {
        Rgb rgb {};
        plain.Convert(c.inks.data(), rgb.data(), 1);
        EXPECT_EQ(rgb, c.rgb);
    }
    // Red is (1 − 0.5) × (1 − 0.5) = 0.25; the ink of 2.0 counts as full and leaves no blue.
    const double inks[4] = {0.5, 0.0, 2.0, 0.5};  // clamped to 1
    double rgb[3] = {};
    plain.Convert(inks, rgb);
    EXPECT_DOUBLE_EQ(rgb[0], 0.25);
    EXPECT_DOUBLE_EQ(rgb[1], 0.5);
    EXPECT_DOUBLE_EQ(rgb[2], 0.0);
}

}  // namespace
