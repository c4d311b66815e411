/*
 * Checks drawing into an off-screen surface and loading, registering and plotting icons, by
 * reading single pixels back. Colours are numbers with red in the lowest byte, while Qt's colours
 * name red first, so the same colour is written differently on the two sides.
 */
#include "ui/resources/draw_surface.h"
#include "ui/resources/icon.h"
#include "ui/resources/interface_file.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

TEST(DrawSurface, ColoursAndRectanglesLandWhereTheySayFromTheTopLeft)
{
    CZM_DrawSurface surface;
    // An empty size is raised to one pixel each way, so the surface still exists.
    ASSERT_TRUE(surface.Create(0, 0, 24));
    int width = 0;
    int height = 0;
    surface.GetSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);

    ASSERT_TRUE(surface.Create(40, 30, 24));
    surface.Clear(kRed);
    EXPECT_EQ(surface.PixelAt(39, 29), kRed);
    // The right and bottom edges are exclusive: the fill covers 0 to 9 each way and leaves pixel
    // 10, 10 red.
    surface.FillRect({0, 0, 10, 10}, kBlue);
    EXPECT_EQ(surface.PixelAt(0, 0), kBlue);
    EXPECT_EQ(surface.PixelAt(9, 9), kBlue);
    EXPECT_EQ(surface.PixelAt(10, 10), kRed);

    // Copied to a painter, the top-left corner stays the top-left corner.
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&target);
        surface.DrawRegion({0, 0, 10, 10}, painter, {20, 10, 30, 20});
    }
    EXPECT_EQ(target.pixelColor(20, 10), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(30, 20), QColor(Qt::white)) << "clipped to the destination";
}

TEST(DrawSurface, MeasuresTextInTheDefaultFontWhateverFontItDrawsWith)
{
    CZM_DrawSurface surface;
    ASSERT_TRUE(surface.Create(200, 40));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(surface.MeasureText("Cut 12 in", width, height));
    EXPECT_GT(width, 30);
    EXPECT_GT(height, 5);
    CZM_Font big;
    big.SetSize(30);
    surface.SetFont(big);
    int after = 0;
    int afterHeight = 0;
    surface.MeasureText("Cut 12 in", after, afterHeight);
    EXPECT_EQ(after, width);
    EXPECT_EQ(afterHeight, height);

    surface.Clear(0xFFFFFF);
    surface.DrawTextInRect("Cut", {2, 2, 200, 40});
    bool inked = false;
    for (int x = 0; x < 60 && !inked; ++x) {
        for (int y = 0; y < 40 && !inked; ++y) {
            // Glyph shapes differ between fonts, so one pixel that is no longer white is proof
            // enough that text was drawn.
            inked = surface.PixelAt(x, y) != 0xFFFFFF;
        }
    }
    EXPECT_TRUE(inked);
}

TEST(Icon, PngFilesBecomeImagesOtherFilesRegisteredIconsUnderFreshIds)
{
    CZM_Icon png(1);
    ASSERT_TRUE(png.LoadFromFile("tool.png", 0));
    EXPECT_TRUE(png.HasImage());
    EXPECT_FALSE(png.HasIconRef());

    // Both icons start with id 1; loading must give each its own id, or one would replace the
    // other in the registry.
    CZM_Icon first(1);
    CZM_Icon second(1);
    ASSERT_TRUE(first.LoadFromFile("tool.icns", 0));  // found by base name as tool.svg
    ASSERT_TRUE(second.LoadFromFile("tool.icns", 0));
    EXPECT_TRUE(first.HasIconRef());
    EXPECT_FALSE(first.HasImage());
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_FALSE(RegisteredIcon(first.Id()).isNull());
    // Kept before Release, so that the registry can still be asked for the old id.
    const std::uint32_t id = first.Id();
    first.Release();
    EXPECT_TRUE(RegisteredIcon(id).isNull());

    CZM_Icon missing(1);
    EXPECT_FALSE(missing.LoadFromFile("no_such_icon.icns", 0));
    EXPECT_FALSE(TakeMissingIcons().empty());
}

TEST(Icon, SwatchIsFilledWithItsColourAndDrawsCentred)
{
    const auto swatch = CreateColorSwatchIcon(kRed, 16);
    EXPECT_EQ(swatch->Width(), 16);
    EXPECT_EQ(swatch->IconRef().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
    CZM_DrawSurface surface;
    ASSERT_TRUE(surface.Create(32, 32));
    surface.Clear(0xFFFFFF);
    surface.PlotIcon(*swatch, {0, 0, 32, 32});
    // The 16 pixel swatch is centred in 32 pixels, so it starts at (32 - 16) / 2 = 8. Pixel 8, 8
    // is its first corner and 2, 2 is still background.
    EXPECT_EQ(surface.PixelAt(8, 8), kRed);
    EXPECT_EQ(surface.PixelAt(2, 2), 0xFFFFFFu);
}

}  // namespace
