/*
 * Renders pictures of a cutting mat and checks their size, single pixels and the PNG made from
 * them. All tests draw at factor 0.5, where an inch takes 48 pixels and the grid starts 44 pixels
 * from the edge, and every sampled position is worked out from these two numbers. PixelAt and Rgb
 * bring the surface's bytes and the picture's colour constants into one form so they can be
 * compared.
 */
#include "foundation/images/png_image.h"
#include "projectfile/mat_picture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using marlo::test::HasProgram;
using marlo::test::RunProgram;
using marlo::test::TempDir;

namespace {

/// The pixel's colour packed as the drawing context packs it (0x00BBGGRR).
std::uint32_t PixelAt(CZM_DrawContext& surface, int x, int y)
{
    // Drawing may still be pending on the surface, so it is flushed before the bytes are read.
    surface.Flush();
    const std::uint8_t* p
        = surface.GetPixels().data() + static_cast<std::size_t>(y) * surface.GetStride() + 4 * x;
    // A pixel takes four bytes, blue first, and the fourth is ignored. Bytes 10 20 30 in hex give
    // 0x102030, with red in the lowest byte.
    return static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[0]) << 16);
}

// Clears the top byte of a colour constant, which PixelAt leaves at zero, so that only the colour
// is compared.
constexpr std::uint32_t Rgb(std::uint32_t packed)
{
    return packed & 0xFFFFFF;
}

TEST(MatPicture, SizesFollowTheMatAndTheFactor)
{
    struct Case {
        double width;
        double height;
        bool landscape;
        int columns;
        int rows;
        int pictureWidth;
        int pictureHeight;
    };
    // Each side is 48 pixels per whole inch plus 2 * 44 for the borders: 12 inches give 576 + 88 =
    // 664. Fractions are dropped, so 8.5 inches make 8 columns and 472 pixels, and half an inch
    // leaves the borders alone, 88. Without landscape the sides swap, and 12 by 24 becomes 24
    // columns by 12 rows.
    const Case cases[] = {
        {12, 12, true, 12, 12, 664, 664},
        {12, 24, false, 24, 12, 1240, 664},
        {8.5, 11, true, 8, 11, 472, 616},
        {0.5, 3, true, 0, 3, 88, 232},
    };
    for (const Case& c : cases) {
        CZM_TalvoMatPicture picture;
        picture.SetFactor(0.5);
        ASSERT_TRUE(picture.Render(c.width, c.height, c.landscape, {})) << c.width << "x" << c.height;
        EXPECT_EQ(picture.GetColumns(), c.columns);
        EXPECT_EQ(picture.GetRows(), c.rows);
        EXPECT_EQ(picture.Surface().GetWidth(), c.pictureWidth);
        EXPECT_EQ(picture.Surface().GetHeight(), c.pictureHeight);
    }
}

TEST(MatPicture, ArrowAndCornerFollowTheOrientation)
{
    // Factor 0.5: bands 18, 20 and 6, 48 pixels per inch; the grid starts at 44.
    CZM_TalvoMatPicture vertical;
    vertical.SetFactor(0.5);
    ASSERT_TRUE(vertical.Render(12, 24, false, {0, 0, true}));
    CZM_DrawContext& v = vertical.Surface();
    const int gridBottom = v.GetHeight() - 44;
    EXPECT_EQ(Rgb(PixelAt(v, v.GetWidth() / 2, 28)), Rgb(CZM_TalvoMatPicture::kMarks));  // arrow, apex at 16
    EXPECT_EQ(Rgb(PixelAt(v, 44 + 3, gridBottom - 3)), Rgb(CZM_TalvoMatPicture::kMarks));  // bottom left
    // The corner mark sits at one end only, so the opposite corner is tested for its absence; the
    // horizontal mat below has them the other way round.
    EXPECT_NE(Rgb(PixelAt(v, v.GetWidth() - 44 - 3, gridBottom - 3)), Rgb(CZM_TalvoMatPicture::kMarks));

    CZM_TalvoMatPicture horizontal;
    horizontal.SetFactor(0.5);
    ASSERT_TRUE(horizontal.Render(12, 12, true, {}));
    CZM_DrawContext& h = horizontal.Surface();
    EXPECT_EQ(Rgb(PixelAt(h, h.GetWidth() - 44 - 3, h.GetHeight() - 44 - 3)),
              Rgb(CZM_TalvoMatPicture::kMarks));
    EXPECT_NE(Rgb(PixelAt(h, 44 + 3, h.GetHeight() - 44 - 3)), Rgb(CZM_TalvoMatPicture::kMarks));
    EXPECT_EQ(Rgb(PixelAt(h, 0, 0)), Rgb(CZM_TalvoMatPicture::kBackground));
}

TEST(MatPicture, OddRowCountPutsTheLastEmphasisAnInchInside)
{
    CZM_TalvoMatPicture picture;
    picture.SetFactor(0.5);
    ASSERT_TRUE(picture.Render(8.5, 11, true, {}));
    CZM_DrawContext& s = picture.Surface();
    // Rows 11: emphasis lines at 0, 5 and 10 inches; a plain grid line at 11.
    const int x = 44 + 48 + 20;  // inside the second column, away from vertical lines
    EXPECT_EQ(Rgb(PixelAt(s, x, 44 + 10 * 48)), Rgb(CZM_TalvoMatPicture::kMarks));
    EXPECT_EQ(Rgb(PixelAt(s, x, 44 + 5 * 48)), Rgb(CZM_TalvoMatPicture::kMarks));
    // At 9 inches runs a plain grid line, drawn in the mat's colour and not in that of the marks.
    EXPECT_EQ(Rgb(PixelAt(s, x, 44 + 9 * 48)), Rgb(CZM_TalvoMatPicture::kMat));
}

TEST(MatPicture, CutAreaMarginsMoveTheDashedRectangle)
{
    CZM_TalvoMatPicture picture;
    picture.SetFactor(0.5);
    ASSERT_TRUE(picture.Render(12, 12, true, {0.5, 0.25, false}));
    CZM_DrawContext& s = picture.Surface();
    // The left edge of the cuttable area lies half an inch (24 pixels) inside the grid, on a
    // pixel boundary, so it tints the two pixel columns beside it; dashes of 2 leave gaps.
    const int x = 44 + 24;
    // Rows 100 to 107 below the grid's top lie between the grid lines at 96 and 144, and the
    // columns are half an inch from the nearest vertical one. Any tint found here comes from the
    // dashed rectangle.
    const int y = 44 + 100;
    int tinted = 0;
    for (int row = y; row < y + 8; ++row) {
        for (const int column : {x - 1, x}) {
            if (Rgb(PixelAt(s, column, row)) != Rgb(CZM_TalvoMatPicture::kGridArea))
                ++tinted;
        }
    }
    // Of the 16 pixels looked at, at least 4 must be tinted to show that the line is there, and
    // fewer than 16 to show that it has gaps.
    EXPECT_GE(tinted, 4);
    EXPECT_LT(tinted, 16);
    EXPECT_EQ(Rgb(PixelAt(s, x - 10, y)), Rgb(CZM_TalvoMatPicture::kGridArea));
}

TEST(MatPicture, WritesAPreviewFittedInto240)
{
    TempDir dir;
    CZM_TalvoMatPicture picture;
    picture.SetFactor(0.5);
    ASSERT_TRUE(picture.Render(12, 12, true, {}));
    const std::vector<std::uint8_t> bytes = picture.EncodePng(240, 240);
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "preview.png", std::string(bytes.begin(), bytes.end())));
    CZM_ImagePng png;
    ASSERT_TRUE(png.LoadFile(dir / "preview.png"));
    // The 664 pixel square is scaled down to fill the box exactly, as both have equal sides.
    EXPECT_EQ(png.GetWidth(), 240);
    EXPECT_EQ(png.GetHeight(), 240);
    if (HasProgram("pngcheck")) {
        EXPECT_EQ(RunProgram({"pngcheck", "-q", (dir / "preview.png").string()}), 0);
    }
    // A picture that was never rendered has nothing to encode and gives no bytes.
    CZM_TalvoMatPicture empty;
    EXPECT_TRUE(empty.EncodePng(240, 240).empty());
}

}  // namespace
