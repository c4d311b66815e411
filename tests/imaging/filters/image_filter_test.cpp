/*
 * Checks what filters share, namely cloning, the change event and writing attributes, and then the
 * arithmetic of the sharpening and brightness filters. Sharpening is tested through pictures with
 * one bright spike in an even field, so each expected byte follows from a single kernel weight.
 * Brightness and contrast are tested on the lookup table first, then through ApplyTo and Apply on
 * pictures with alpha.
 */
#include "imaging/filters/brightness_filter.h"
#include "imaging/filters/image_filter.h"

#include "filter_test_support.h"
#include "foundation/xml/xml_writer_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace marlo::test;

TEST(ImageFilter, BaseCloneIsAPlainFilterThatChangesNothing)
{
    CZM_ImageFilter base;
    base.SetName("Something");
    const auto clone = base.Clone();
    // The name set on the original is not carried over.
    EXPECT_EQ(clone->GetName(), "");
    CZM_Image image = UniformImage(2, 2, 24, {10, 20, 30});
    EXPECT_TRUE(clone->Apply(image));
    EXPECT_EQ(PixelAt(image, 1, 1)[2], 30);
}

TEST(ImageFilter, ChangedEventFiresOncePerRealChangeAndNotFromItsOwnHandler)
{
    CZM_ImageFilterBrightness filter;
    int raised = 0;
    filter.Changed().Subscribe([&](CZM_ImageFilter*) {
        ++raised;
        // Calls a setter from inside the handler. If this change raised the event as well, the
        // count after SetBrightness(10) would be 2 instead of 1.
        filter.SetContrast(40);  // stored, but raises nothing while the event runs
    });
    // A new filter already has brightness 0, so nothing changes and no event is due.
    filter.SetBrightness(0);
    EXPECT_EQ(raised, 0);
    filter.SetBrightness(10);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(filter.GetContrast(), 40);
    filter.SetBrightness(10);
    EXPECT_EQ(raised, 1);
}

TEST(ImageFilter, AttributesContinueTheOpenValueAndReadBack)
{
    CZM_ImageFilterBrightness filter;
    filter.SetBrightness(-30);
    filter.SetContrast(25);
    CZM_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(CZM_XmlWriterOptions {.writeHeader = false}));
    // The name value is left without its closing quote on purpose. WriteAttributes closes it, adds
    // its own attributes and leaves the last value open in turn, so the caller's closing text
    // starts with a quote.
    writer.WriteText("<filter name=\"x");
    ASSERT_TRUE(filter.WriteAttributes(writer));
    writer.WriteText("\"/>");
    ASSERT_TRUE(writer.Close());
    // The text is built from the block and its size, so no terminating zero is needed.
    const std::string text(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize());
    EXPECT_NE(text.find("<filter name=\"x\" brightness=\"-30\" contrast=\"25\"/>"), std::string::npos)
        << text;
}

// ---- Sharpen

TEST(SharpenFilter, SpikeInGreyFieldMatchesTheKernel)
{
    CZM_Image image = UniformImage(9, 9, 24, {128});
    SetPixel(image, 4, 4, {255, 255, 255});
    CZM_ImageFilterSharpen sharpen;
    ASSERT_TRUE(sharpen.Apply(image));
    // The weights add up to 1 and those around the centre are negative, so the centre weight
    // exceeds 1 and pushes the spike past 255, where it is capped.
    EXPECT_EQ(PixelAt(image, 4, 4)[0], 255);
    // The spike is 127 above the field. A direct neighbour has weight of about -0.0888, giving 128
    // - 11.3 = 116.7, and a diagonal one about -0.0327, giving 123.8; both are rounded to the
    // nearest integer.
    EXPECT_EQ(PixelAt(image, 3, 4)[0], 117);
    EXPECT_EQ(PixelAt(image, 4, 5)[1], 117);
    EXPECT_EQ(PixelAt(image, 5, 5)[2], 124);
    // The edge repeats its pixels, so a uniform field stays uniform right up to the border.
    EXPECT_EQ(PixelAt(image, 0, 0)[0], 128);
}

TEST(SharpenFilter, SmallAndEvenPicturesAndOtherDepths)
{
    CZM_ImageFilterSharpen sharpen;
    CZM_Image tiny = UniformImage(1, 1, 24, {77});
    EXPECT_TRUE(sharpen.Apply(tiny));
    EXPECT_EQ(PixelAt(tiny, 0, 0)[0], 77);

    // The kernel side follows the height when there are few rows, so four rows ask for an even
    // side. Apply still returns true in that case.
    CZM_Image fourHigh = UniformImage(10, 4, 24, {50});
    SetPixel(fourHigh, 5, 2, {250, 250, 250});
    EXPECT_TRUE(sharpen.Apply(fourHigh));
    EXPECT_EQ(PixelAt(fourHigh, 4, 2)[0], 50);  // even kernel side: refused, unchanged

    CZM_Image rgba = UniformImage(6, 6, 32, {90});
    SetPixel(rgba, 3, 3, {200, 200, 200, 10});
    EXPECT_TRUE(sharpen.Apply(rgba));
    // Alpha is left out of the convolution: the spike keeps its 10 and the field its 200.
    EXPECT_EQ(PixelAt(rgba, 3, 3)[3], 10);
    EXPECT_EQ(PixelAt(rgba, 0, 0)[3], 200);
    EXPECT_GT(PixelAt(rgba, 3, 3)[0], 200);
}

TEST(SharpenFilter, ThreeRowsUseTheThreeByThreeKernel)
{
    CZM_Image image = UniformImage(100, 3, 24, {100});
    SetPixel(image, 50, 1, {200, 200, 200});
    CZM_ImageFilterSharpen sharpen;
    ASSERT_TRUE(sharpen.Apply(image));
    // S = (1 + 2/e)², neighbour weight −e⁻¹ / (S + 1): 100 − 100 × 0.1452 ≈ 85.5.
    const double s = (1 + 2 / std::exp(1.0)) * (1 + 2 / std::exp(1.0));
    const double neighbour = -std::exp(-1.0) / (s + 1);
    // Here s is about 3.013 and the weight about -0.0917, so the value is 100 - 9.17 + 0.5, cut to
    // 91. Adding 0.5 before the cast mirrors the filter's rounding.
    EXPECT_EQ(PixelAt(image, 49, 1)[0], static_cast<int>(100 + neighbour * 100 + 0.5));
}

// ---- Brightness and contrast

TEST(BrightnessFilter, WorkedValues)
{
    struct Case {
        int brightness, contrast, level;
        std::vector<std::pair<int, int>> values;
    };
    // Brightness adds its percentage of the level, then contrast scales the distance from the
    // level; only the end result is limited to 0..255 and cut. For -90, -20, 255 and input 200:
    // 200 - 229.5 = -29.5, then (-29.5 - 255) * 0.8 + 255 = 27.4, so 27. Limiting the -29.5 to 0
    // in between would give 51.
    const Case cases[] = {
        {0, 0, 127, {{0, 0}, {99, 99}, {255, 255}}},
        {-90, -20, 255, {{255, 71}, {200, 27}, {128, 0}, {0, 0}}},
        {0, 50, 127, {{0, 0}, {100, 86}, {127, 127}, {200, 236}, {255, 255}}},
        {50, 0, 127, {{0, 63}, {100, 163}, {200, 255}}},
        {0, -100, 255, {{0, 255}, {90, 255}}},
        {0, -100, 127, {{0, 127}, {255, 127}}},
        {100, 0, 127, {{0, 127}}},
    };
    for (const Case& c : cases) {
        CZM_ImageFilterBrightness filter;
        filter.SetBrightness(c.brightness);
        filter.SetContrast(c.contrast);
        filter.SetMaximumLevel(c.level);
        const auto table = filter.BuildTable();
        for (const auto& [in, out] : c.values) {
            EXPECT_EQ(table[static_cast<std::size_t>(in)], out)
                << c.brightness << "/" << c.contrast << " at " << in;
        }
    }
}

TEST(BrightnessFilter, KeepsAlphaAndCloneResetsTheLevel)
{
    CZM_ImageFilterBrightness filter;
    filter.SetBrightness(50);
    filter.SetMaximumLevel(255);
    const CZM_Image source = UniformImage(3, 2, 32, {100});
    CZM_Image destination = Blank(3, 2, 32);
    ASSERT_TRUE(filter.ApplyTo(source, destination));
    // Half of 255 is added: 100 + 127.5, cut to 227.
    EXPECT_EQ(PixelAt(destination, 2, 1)[0], 227);
    EXPECT_EQ(PixelAt(destination, 2, 1)[3], 200);

    const auto clone = filter.Clone();
    auto& copy = static_cast<CZM_ImageFilterBrightness&>(*clone);
    EXPECT_EQ(copy.GetBrightness(), 50);
    // Brightness is copied but the level returns to 127, so the same input gives 100 + 63.5, cut
    // to 163, further down.
    EXPECT_EQ(copy.GetMaximumLevel(), 127);

    CZM_Image inPlace = UniformImage(2, 2, 32, {100});
    EXPECT_TRUE(copy.Apply(inPlace));
    EXPECT_EQ(PixelAt(inPlace, 0, 0)[0], 163);
    EXPECT_EQ(PixelAt(inPlace, 0, 0)[3], 200);

    CZM_Image wrongSize = Blank(2, 2, 32);
    EXPECT_FALSE(filter.ApplyTo(source, wrongSize));
}
