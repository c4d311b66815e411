/*
 * Draws files into small square contexts and judges the result by its pixels. Each test puts a
 * file in a temporary folder, or only names one, asks for its preview and, where one is expected,
 * turns the context into an image to find the edges of the inked area. Those edges are compared
 * with the place the scaled and centred picture should take. Where no preview is expected, the
 * refusal alone counts.
 */
#include "app/workspace/file_preview.h"

#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "objects/draw/draw_context.h"
#include "support/temp_dir.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

/// How many rows and columns of the preview hold anything but white or nothing.
struct Covered {
    // Edges are inclusive indexes, and -1 means that no inked pixel was found.
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
};

// Rows are scanned from the top, so the first inked row stays the top and the last one becomes the
// bottom, while left and right have to be widened pixel by pixel.
Covered Measure(CZM_DrawContext& context)
{
    std::unique_ptr<CZM_Image> image = context.ToImage();
    Covered covered;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const std::uint8_t* p
                = image->GetPixels().data() + (static_cast<std::size_t>(y) * image->GetWidth() + x) * 4;
            if (p[3] == 0 || (p[0] > 250 && p[1] > 250 && p[2] > 250))
                continue;
            if (covered.top < 0)
                covered.top = y;
            covered.bottom = y;
            // The starting -1 would win a minimum, so the first column found is taken as it is.
            covered.left = covered.left < 0 ? x : std::min(covered.left, x);
            covered.right = std::max(covered.right, x);
        }
    return covered;
}

TEST(FilePreview, ADrawingIsFittedIntoTheBox)
{
    TempDir temp;
    const auto svg = temp / "tall.svg";
    ASSERT_TRUE(WriteFileBytes(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="2in"
        viewBox="0 0 100 200"><rect width="100" height="200" fill="blue"/></svg>)"));
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(100, 100, CZM_SurfaceKind::Argb32));
    ASSERT_TRUE(DrawFilePreview(svg, context, nullptr));
    const Covered covered = Measure(context);
    // The two inches of height fill the 100 pixels, so the one inch of width takes 50, columns 25
    // to 75 when centred.
    EXPECT_LE(covered.top, 3);
    EXPECT_GE(covered.bottom, 96);
    EXPECT_GT(covered.left, 20);
    EXPECT_LT(covered.right, 80);
}

TEST(FilePreview, AWidePictureIsScaledDownAndCentredVertically)
{
    TempDir temp;
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const auto png = temp / "wide.png";
    ASSERT_TRUE(wide.save(QString::fromStdString(png.string()), "PNG"));
    CZM_MediaImporterRegistry* pictures = RegisterDefaultMediaImporters();
    ASSERT_NE(pictures, nullptr);
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(100, 100, CZM_SurfaceKind::Argb32));
    ASSERT_TRUE(DrawFilePreview(png, context, pictures));
    const Covered covered = Measure(context);
    // 400 x 100 pixels scaled by a quarter are 100 x 25, which leaves 37.5 rows above and below.
    EXPECT_NEAR(covered.top, 37, 1);
    EXPECT_NEAR(covered.bottom, 62, 1);
    EXPECT_EQ(covered.left, 0);
    EXPECT_EQ(covered.right, 99);
}

TEST(FilePreview, FilesWithoutAPreviewSayNo)
{
    TempDir temp;
    const auto project = temp / "empty.mq4";
    ASSERT_TRUE(WriteFileBytes(project, "<xml/>"));
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(50, 50, CZM_SurfaceKind::Argb32));
    EXPECT_FALSE(DrawFilePreview(project, context, nullptr));
    // This file is not written at all, so the answer has to be no without one on the disk.
    EXPECT_FALSE(DrawFilePreview(temp / "notes.txt", context, nullptr));
}

}  // namespace
