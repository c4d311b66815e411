/*
 * Checks preview pictures by reading single pixels at places where the layout leaves no doubt what
 * must be there. An item's preview is a square of kPublishPreviewSize, 240 pixels, in a file that
 * ReadPreview loads again. The collection's picture is redrawn by RefreshCollectionPreview, so
 * that call has to come before reading it. A rendered video picture keeps its own size instead.
 */
#include "foundation/images/image.h"
#include "online/publish/publish_preview.h"
#include "online/publish/publish_set.h"
#include "publish_fixture.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Red is the low byte: colours are packed as 0x00BBGGRR.
constexpr std::uint32_t kRed = 0x0000FF;

std::uint32_t PixelOf(const CZM_Image& image, int x, int y)
{
    std::uint32_t packed = 0;
    EXPECT_TRUE(image.GetPixel(x, y, packed));
    // The top byte isn't part of the colour and would spoil comparisons.
    return packed & 0xFFFFFF;
}

CZM_Image ReadPreview(const CZM_TalvoPublishItem& item)
{
    CZM_Image image;
    EXPECT_TRUE(ReadPublishPicture(item.GetPreviewPath().GetFsPath(), image));
    EXPECT_EQ(image.GetWidth(), kPublishPreviewSize);
    EXPECT_EQ(image.GetHeight(), kPublishPreviewSize);
    return image;
}

}  // namespace

TEST(PublishPreview, CollectionGridHasCeilSqrtCellsPerSide)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    const CZM_FilePath red = WriteColourPng(folder / "red.png", 50, 50, kRed);
    set.SetOutputType(CZM_PublishOutputType::Collection);
    ASSERT_NE(set.AddFile(red), nullptr);
    set.RefreshCollectionPreview();
    {
        const CZM_Image grid = ReadPreview(*set.GetCollectionItem());
        EXPECT_EQ(PixelOf(grid, 2, 2), kRed);  // one item fills the whole picture
        EXPECT_EQ(PixelOf(grid, 237, 237), kRed);
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(set.AddFile(red), nullptr);
    set.RefreshCollectionPreview();
    const CZM_Image grid = ReadPreview(*set.GetCollectionItem());
    // Five items: 3 x 3 cells of 80 pixels, filled row by row.
    EXPECT_EQ(PixelOf(grid, 200, 40), kRed);
    // The cell index is row times 3 plus column: this point is 1*3+1 = 4, the last of the five
    // filled, and x 200 gives 5, the first empty one.
    EXPECT_EQ(PixelOf(grid, 120, 120), kRed);
    EXPECT_EQ(PixelOf(grid, 200, 120), kWhite);
    EXPECT_EQ(PixelOf(grid, 40, 200), kWhite);
    // The picture file was decoded once for all five cells and all redraws.
    EXPECT_EQ(set.GetPictureCache().GetDecodeCount(), 1);
}

TEST(PublishPreview, ObjectPreviewKeepsAnEightPixelMargin)
{
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem* item = set.AddObject(Square(960, "Big"));
    ASSERT_NE(item, nullptr);
    const CZM_Image preview = ReadPreview(*item);
    for (int i = 0; i < kPublishPreviewSize; ++i) {
        // Columns and rows 0 to 7 are margin; on the right it starts at 240 - 8 = 232.
        for (const auto& [x, y] : {std::pair {i, 0}, std::pair {i, 7}, std::pair {0, i}, std::pair {232, i}})
            ASSERT_EQ(PixelOf(preview, x, y), kWhite) << x << "," << y;
    }
    EXPECT_NE(PixelOf(preview, 120, 120), kWhite);
}

TEST(PublishPreview, FontSampleAndCollectionOfFonts)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    set.SetOutputType(CZM_PublishOutputType::Collection);
    CZM_TalvoPublishItem* font = set.AddFile(CopyFontFile(folder / "Sans.ttf"));
    ASSERT_NE(font, nullptr);
    const auto darkPixels = [](const CZM_Image& image) {
        int dark = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                dark += PixelOf(image, x, y) != kWhite ? 1 : 0;
        }
        return dark;
    };
    // Exact glyph pixels aren't fixed here, so only a minimum of the 57600 is asked for, enough to
    // show that text was drawn.
    EXPECT_GT(darkPixels(ReadPreview(*font)), 500);
    set.RefreshCollectionPreview();
    EXPECT_GT(darkPixels(ReadPreview(*set.GetCollectionItem())), 500);
}

TEST(PublishPreview, VideoPictureGetsDarkenedAndACentredPlayButton)
{
    TempDir folder;
    CZM_TalvoPublishPreviewImage picture;
    ASSERT_TRUE(picture.SetFile(WriteColourPng(folder / "frame.png", 300, 200, kWhite)));
    EXPECT_EQ(picture.name.str(), "frame.png");
    CZM_Image shown;
    ASSERT_TRUE(picture.Render(shown));
    EXPECT_EQ(PixelOf(shown, 5, 5), kWhite);

    picture.clickType = CZM_PublishClickType::Video;
    ASSERT_TRUE(picture.Render(shown));
    ASSERT_EQ(shown.GetWidth(), 300);
    const std::uint32_t corner = PixelOf(shown, 5, 5);
    // The low byte was 0xFF before. On the row of the button's centre, x 40 must equal the corner,
    // which shows the darkening is the same left of the button.
    EXPECT_LT(corner & 0xFF, 0xF0);  // darkened
    // The button (at most 210 x 140, centred) lies between x 80 and 220: its dark triangle is in
    // the middle, and nothing of it reaches the left edge.
    EXPECT_LT(PixelOf(shown, 150, 100) & 0xFF, corner & 0xFF);
    EXPECT_EQ(PixelOf(shown, 40, 100), corner);
}
