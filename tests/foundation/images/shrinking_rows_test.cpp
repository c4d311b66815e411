#include "foundation/images/shrinking_rows.h"

#include "foundation/images/image_test_files.h"
#include "foundation/images/media_importer_registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string_view>

namespace {

using marlo::test::MakePng;
using marlo::test::PngFixture;
using Bytes = std::vector<std::uint8_t>;

constexpr double kLimitInches = 10.0;
constexpr int kDisplayDpi = 72;

/// Samples of `channels` bytes a pixel (two a sample at 16 bits) with no run long enough to hide a
/// row filtered twice, left out or out of place.
Bytes Samples(int width, int height, int channels, int bitDepth)
{
    Bytes samples(static_cast<std::size_t>(width) * height * channels * (bitDepth / 8));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(i * 7 + (i / 4099) * 13 + (i * i) % 11);
    return samples;
}

PngFixture Picture(int colorType, int channels, int bitDepth = 8)
{
    // Over ten inches at 72 dpi, and a count of rows that the decoder's batches do not divide.
    PngFixture file {1030, 777, colorType, bitDepth, Samples(1030, 777, channels, bitDepth)};
    return file;
}

// The display copy made from a PNG's rows as they are decoded is, byte for byte, the one made from
// the whole picture; a picture whose rows change after they are read, one that is interlaced or
// one that fits the limit is left to the whole picture's copy, and a damaged file is still refused.
TEST(ShrinkingRowsTest, TheCopyMadeAsRowsComeIsTheCopyOfTheWholePicture)
{
    struct Case {
        const char* name;
        PngFixture file;
        bool fromRows;
    };
    std::vector<Case> cases = {
        {"rgb", Picture(PNG_COLOR_TYPE_RGB, 3), true},
        {"grey", Picture(PNG_COLOR_TYPE_GRAY, 1), true},
        {"16-bit rgb", Picture(PNG_COLOR_TYPE_RGB, 3, 16), true},
        {"palette", Picture(PNG_COLOR_TYPE_PALETTE, 1), true},
        {"rgba", Picture(PNG_COLOR_TYPE_RGB_ALPHA, 4), false},
        {"rgb with a background colour", Picture(PNG_COLOR_TYPE_RGB, 3), false},
        {"interlaced rgb", Picture(PNG_COLOR_TYPE_RGB, 3), false},
        {"rgb within the limit at 300 dpi", Picture(PNG_COLOR_TYPE_RGB, 3), false},
    };
    for (int i = 0; i < 256; ++i)
        cases[3].file.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 3)});
    cases[5].file.background = std::array<std::uint16_t, 3> {235, 235, 235};
    cases[6].file.interlaced = true;
    cases[7].file.physical = std::array<std::uint32_t, 3> {11811, 11811, 1};  // 300 dpi

    const marlo::test::TempDir dir;
    const auto path = dir / "picture.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = MakePng(c.file);
        ASSERT_TRUE(marlo::test::WriteFileBytes(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        CZM_ShrinkingRows shrinking(kLimitInches, kDisplayDpi);
        CZM_Image picture;
        ASSERT_TRUE(ReadPictureFile(path, bytes, picture, &shrinking));
        CZM_Image whole;
        if (picture.ExceedsInches(kLimitInches)) {
            ASSERT_TRUE(picture.CopyShrunkToInches(kLimitInches, kDisplayDpi, whole));
        }
        CZM_Image fromRows;
        ASSERT_EQ(shrinking.TakeCopyOf(picture, fromRows), c.fromRows);
        if (!c.fromRows)
            continue;
        EXPECT_EQ(fromRows.GetWidth(), whole.GetWidth());
        EXPECT_EQ(fromRows.GetHeight(), whole.GetHeight());
        EXPECT_EQ(fromRows.GetBitsPerPixel(), 32);
        EXPECT_EQ(fromRows.GetXResolution(), whole.GetXResolution());
        EXPECT_TRUE(std::ranges::equal(fromRows.GetPixels(), whole.GetPixels()));
        // Taken once: a second picture is not given the first one's copy.
        EXPECT_FALSE(shrinking.TakeCopyOf(picture, fromRows));

        Bytes damaged = bytes;
        damaged[damaged.size() / 2] ^= 0x20;
        CZM_ShrinkingRows refused(kLimitInches, kDisplayDpi);
        CZM_Image none;
        EXPECT_FALSE(ReadPictureFile(path, damaged, none, &refused));
    }
}

}  // namespace
