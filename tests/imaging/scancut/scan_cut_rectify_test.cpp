/*
 * Checks the straightening of a photographed mat: four points in the photo, ordered top-left,
 * top-right, bottom-left, bottom-right, are mapped to the corners of a new picture whose width and
 * height are given in inches. ScanCutRectifyPixels fills a picture passed by the caller and is
 * used for size, mapping and refusals. ScanCutRectifyImage takes the same parameters and saves the
 * result as a JPEG at their output path. Both report failure through their return value.
 */
#include "imaging/scancut/scan_cut_rectify.h"

#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Params = CZM_TalvoScanCutRectifyParams;

/// A white picture with a filled square of `side` pixels at each point, each in its own colour.
CZM_Image PictureWithSpots(int width, int height, const std::array<CZM_PointD, 4>& at, int side)
{
    CZM_Image picture;
    // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a picture.
    EXPECT_TRUE(picture.Create(width, height, 32));
    picture.Fill(0xFFFFFFFF);
    // The order follows that of the points: red top-left, green top-right, magenta bottom-left,
    // blue bottom-right. A swapped or mirrored corner therefore shows as a wrong colour.
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 255}, {0, 0, 255}};
    auto pixels = picture.GetPixels();
    for (int i = 0; i < 4; ++i) {
        // The bounds give exactly `side` steps for odd sides as well: 16 runs from -8 to 7, and 5
        // runs from -2 to 2.
        for (int dy = -side / 2; dy < side - side / 2; ++dy) {
            for (int dx = -side / 2; dx < side - side / 2; ++dx) {
                const int x = static_cast<int>(at[i].x) + dx;
                const int y = static_cast<int>(at[i].y) + dy;
                // Spots near an edge are clipped; without this the write below would land in
                // another row or outside the buffer.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                p[0] = colours[i][0];
                p[1] = colours[i][1];
                p[2] = colours[i][2];
                p[3] = 255;
            }
        }
    }
    return picture;
}

// Works at 24 and 32 bits because it asks the picture for its row and pixel sizes; alpha is left
// out.
std::array<std::uint8_t, 3> PixelAt(const CZM_Image& image, int x, int y)
{
    const std::uint8_t* p = image.GetPixels().data() + static_cast<std::size_t>(y) * image.GetRowBytes()
        + static_cast<std::size_t>(x) * image.GetBytesPerPixel();
    return {p[0], p[1], p[2]};
}

TEST(ScanCutRectify, TheMatsSizeAtSeventyTwoPixelsPerInch)
{
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(400, 300, 24));
    // Sizes are inches times 72 with the fraction cut off: 11.69291338582677 * 72 = 841.9 gives
    // 841, where rounding would give 842.
    const struct {
        double width, height;
        int pixelsWide, pixelsHigh;
    } cases[]
        = {{12.0, 12.0, 864, 864}, {8.5, 11.0, 612, 792}, {8.26771653543307, 11.69291338582677, 595, 841}};
    for (const auto& c : cases) {
        Params params;
        params.points
            = {CZM_PointD {10, 10}, CZM_PointD {390, 10}, CZM_PointD {10, 290}, CZM_PointD {390, 290}};
        params.width = c.width;
        params.height = c.height;
        CZM_Image out;
        ASSERT_TRUE(ScanCutRectifyPixels(photo, params, out));
        EXPECT_EQ(out.GetWidth(), c.pixelsWide);
        EXPECT_EQ(out.GetHeight(), c.pixelsHigh);
        EXPECT_EQ(out.GetBitsPerPixel(), 24);
        EXPECT_EQ(out.GetXResolution(), 72);
    }
}

TEST(ScanCutRectify, CornerPointsLandOnThePicturesCorners)
{
    // A turned quadrilateral, top-left, top-right, bottom-left, bottom-right.
    const std::array<CZM_PointD, 4> corners {CZM_PointD {120, 60}, CZM_PointD {560, 110},
                                             CZM_PointD {80, 420}, CZM_PointD {530, 470}};
    const CZM_Image photo = PictureWithSpots(640, 520, corners, 16);
    Params params;
    params.points = corners;
    params.width = 5.0;
    params.height = 4.0;
    CZM_Image out;
    ASSERT_TRUE(ScanCutRectifyPixels(photo, params, out));
    ASSERT_EQ(out.GetWidth(), 360);
    ASSERT_EQ(out.GetHeight(), 288);
    // Each spot's colour sits just inside its corner of the result; the centre stays white.
    EXPECT_EQ(PixelAt(out, 2, 2), (std::array<std::uint8_t, 3> {255, 0, 0}));
    // Samples lie two pixels inside each corner. The top edge, about 443 pixels long, shrinks to
    // 360, so the 8 pixels of a spot on the inner side of its corner still cover about 6.
    EXPECT_EQ(PixelAt(out, 357, 2), (std::array<std::uint8_t, 3> {0, 255, 0}));
    EXPECT_EQ(PixelAt(out, 2, 285), (std::array<std::uint8_t, 3> {255, 0, 255}));
    EXPECT_EQ(PixelAt(out, 357, 285), (std::array<std::uint8_t, 3> {0, 0, 255}));
    EXPECT_EQ(PixelAt(out, 180, 144), (std::array<std::uint8_t, 3> {255, 255, 255}));
}

TEST(ScanCutRectify, PointsOutsideThePhotoLeaveBlack)
{
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(100, 100, 24));
    photo.Fill(0xFFFFFFFF);
    Params params;
    params.points
        = {CZM_PointD {-100, -100}, CZM_PointD {100, -100}, CZM_PointD {-100, 100}, CZM_PointD {100, 100}};
    params.width = params.height = 2.0;
    CZM_Image out;
    ASSERT_TRUE(ScanCutRectifyPixels(photo, params, out));
    // The 144 output pixels span 200 photo units from -100, so pixel 10 falls near -86, outside
    // the photo, and pixel 130 near 81, inside it.
    EXPECT_EQ(PixelAt(out, 10, 10), (std::array<std::uint8_t, 3> {0, 0, 0}));
    EXPECT_EQ(PixelAt(out, 130, 130), (std::array<std::uint8_t, 3> {255, 255, 255}));
}

TEST(ScanCutRectify, RefusesWhatCannotBeStraightened)
{
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(100, 100, 24));
    const std::array<CZM_PointD, 4> square {CZM_PointD {0, 0}, CZM_PointD {99, 0}, CZM_PointD {0, 99},
                                            CZM_PointD {99, 99}};
    struct Case {
        const char* what;
        std::array<CZM_PointD, 4> points;
        double width;
        double height;
    };
    // The first three cases have unusable points with a good size; the rest have good points, so
    // only the size can be the cause. Points on one line enclose no area to stretch. A width of
    // 0.01 inch is 0.72 pixels, cut to 0, and 5000 inches would be 360,000 pixels a side.
    const Case cases[] = {
        {"points on one line",
         {CZM_PointD {0, 0}, CZM_PointD {50, 0}, CZM_PointD {10, 0}, CZM_PointD {90, 0}},
         1.0,
         1.0},
        {"all on one point",
         {CZM_PointD {5, 5}, CZM_PointD {5, 5}, CZM_PointD {5, 5}, CZM_PointD {5, 5}},
         1.0,
         1.0},
        {"not a number",
         {CZM_PointD {NAN, 0}, CZM_PointD {99, 0}, CZM_PointD {0, 99}, CZM_PointD {99, 99}},
         1.0,
         1.0},
        {"zero width", square, 0.0, 1.0},
        {"negative height", square, 1.0, -2.0},
        {"below a pixel", square, 0.01, 1.0},
        {"beyond the picture limit", square, 5000.0, 5000.0},
    };
    for (const Case& c : cases) {
        Params params;
        params.points = c.points;
        params.width = c.width;
        params.height = c.height;
        CZM_Image out;
        EXPECT_FALSE(ScanCutRectifyPixels(photo, params, out)) << c.what;
        // A refusal must also leave the output without pixels, so a caller cannot mistake it for a
        // result.
        EXPECT_FALSE(out.HasData()) << c.what;
    }
    CZM_Image empty;
    Params params;
    params.points = square;
    CZM_Image out;
    EXPECT_FALSE(ScanCutRectifyPixels(empty, params, out));
}

TEST(ScanCutRectify, WritesAJpegAndReportsAFailedWrite)
{
    marlo::test::TempDir temp;
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(200, 200, 24));
    photo.Fill(0xFF3080C0);
    Params params;
    // The far corners are at 200, one past the last pixel index of 199, so the points frame the
    // full photo.
    params.points = {CZM_PointD {0, 0}, CZM_PointD {200, 0}, CZM_PointD {0, 200}, CZM_PointD {200, 200}};
    params.width = params.height = 2.0;

    // No output path has been set yet, so there is nowhere to save, although the photo and the
    // points are usable.
    EXPECT_FALSE(ScanCutRectifyImage(photo, params)) << "no output path";

    params.output = temp / "scancut.jpg";
    ASSERT_TRUE(ScanCutRectifyImage(photo, params));
    CZM_ImageJpg back;
    ASSERT_TRUE(back.LoadFile(params.output));
    // Only the size is compared, 2 * 72 = 144, since JPEG does not keep pixel values exactly.
    EXPECT_EQ(back.GetWidth(), 144);
    EXPECT_EQ(back.GetHeight(), 144);

    // A folder that is not there cannot take the file: that is a failure, not a success.
    params.output = temp / "missing" / "scancut.jpg";
    EXPECT_FALSE(ScanCutRectifyImage(photo, params));
    EXPECT_FALSE(std::filesystem::exists(params.output));
}

}  // namespace
