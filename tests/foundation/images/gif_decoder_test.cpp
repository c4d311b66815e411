/*
 * Checks CZM_GifDecoder against small GIFs that MakeGif builds in memory, comparing pixel bytes,
 * the transparency flag and the error cause. A test describes its frames as colour indices,
 * sometimes patches header bytes of the finished file, passes it to DecodeMemory and flattens the
 * picture with PixelsOf. Most expected bytes follow directly from one shared four-colour table.
 * The last test goes through files in a temporary directory instead, to cover Probe and LoadFile.
 */
#include "foundation/images/gif_decoder.h"

#include "foundation/images/image.h"
#include "foundation/images/image_test_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::GifFrame;
using marlo::test::MakeGif;
using Bytes = std::vector<std::uint8_t>;
using Table = std::vector<std::array<std::uint8_t, 3>>;

// Index 0 is black, 1 red, 2 green and 3 blue. Four entries are already a power of two, so MakeGif
// adds no padding, and the damaged-file test relies on that when it cuts the table out.
const Table kTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

Bytes PixelsOf(const CZM_Image& image)
{
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

TEST(GifDecoderTest, DecodesAtBothDepthsAndAcceptsBothVersions)
{
    Bytes file = MakeGif(2, 2, 0, kTable, {{0, 0, 2, 2, false, {1, 1, 1, 1}}});
    for (const char* version : {"87a", "89a"}) {
        // The version is bytes 3 to 5, right after the three letters "GIF".
        std::copy(version, version + 3, file.begin() + 3);
        CZM_GifDecoder decoder;
        CZM_Image image;
        ASSERT_TRUE(decoder.DecodeMemory(file, image, 24)) << version;
        EXPECT_EQ(PixelsOf(image), (Bytes {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
        ASSERT_TRUE(decoder.DecodeMemory(file, image, 32));
        EXPECT_EQ(PixelsOf(image), (Bytes {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
    }
}

TEST(GifDecoderTest, TheTransparentColourAndWhatTheImageLeavesUncoveredAreClear)
{
    // A 3 x 1 screen whose green background is not painted; the image covers the right two pixels,
    // the first of them in its transparent colour.
    const Bytes file = MakeGif(3, 1, 2, kTable, {{1, 0, 2, 1, false, {3, 1}, {}, 3}});
    CZM_GifDecoder decoder;
    CZM_Image image;
    ASSERT_TRUE(decoder.DecodeMemory(file, image, 32));
    EXPECT_TRUE(decoder.HasTransparency());
    // The uncovered pixel and the transparent one both come out white with alpha 0, not in the
    // green background or the blue of index 3.
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 255, 255, 0, 255, 255, 255, 0, 255, 0, 0, 255}));
    ASSERT_TRUE(decoder.DecodeMemory(file, image, 24));
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 255, 255, 255, 255, 255, 255, 0, 0}));
    // Without a transparent colour nothing is clear.
    ASSERT_TRUE(decoder.DecodeMemory(MakeGif(1, 1, 0, kTable, {{0, 0, 1, 1, false, {3}}}), image, 32));
    // The decoder is the one that has just reported transparency, so the flag must be reset by
    // each decode.
    EXPECT_FALSE(decoder.HasTransparency());
}

TEST(GifDecoderTest, InterlacedRowsLandInPlace)
{
    // The indices are listed top to bottom; MakeGif writes the rows as 0, 4, 2, 6, 1, 3, 5, 7. A
    // decoder that kept the written order would give 0, 0, 127, 127, 255, 0, 255, 0 below.
    GifFrame frame {0, 0, 1, 8, true, {0, 1, 2, 3, 0, 1, 2, 3}};
    const Bytes file = MakeGif(1, 8, 0, kTable, {frame});
    CZM_GifDecoder decoder;
    CZM_Image image;
    ASSERT_TRUE(decoder.DecodeMemory(file, image, 24));
    Bytes red;
    // Red and green fold into one number per row: red gives 255, green 255 >> 1 = 127, black and
    // blue 0.
    for (int row = 0; row < 8; ++row)
        red.push_back(image.GetPixels()[row * 3] | image.GetPixels()[row * 3 + 1] >> 1);
    EXPECT_EQ(red, (Bytes {0, 255, 127, 0, 0, 255, 127, 0}));
}

TEST(GifDecoderTest, AnAnimationGivesItsFirstFrame)
{
    // The second frame changes one pixel, in a table of its own, with the first frame's red
    // marked transparent: none of it reaches the picture.
    const Table local = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}};
    const Bytes file
        = MakeGif(2, 1, 0, kTable, {{0, 0, 2, 1, false, {1, 2}}, {1, 0, 1, 1, false, {3}, local, 1}});
    CZM_GifDecoder decoder;
    CZM_Image image;
    ASSERT_TRUE(decoder.DecodeMemory(file, image, 24));
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 0, 0, 0, 255, 0}));
    EXPECT_FALSE(decoder.HasTransparency());
}

TEST(GifDecoderTest, DamagedFilesFailWithTheirCause)
{
    const Bytes good = MakeGif(2, 2, 0, kTable, {{0, 0, 2, 2, false, {1, 2, 3, 0}}});
    Bytes gix = good;
    gix[2] = 'X';
    Bytes pastScreen = MakeGif(4, 2, 0, kTable, {{3, 0, 2, 2, false, {1, 1, 1, 1}}});
    pastScreen[6] = 2;  // the screen shrinks to 2 × 2 under the image at column 3
    Bytes noTable = good;
    noTable[10] &= 0x7F;  // no global table, and the image brings none
    // The table starts at byte 13, after the 6-byte signature and the 7-byte screen descriptor.
    // Its 4 x 3 bytes must go along with the flag, or they would be read as blocks.
    noTable.erase(noTable.begin() + 13, noTable.begin() + 13 + 3 * 4);
    struct Case {
        const char* name;
        Bytes data;
        CZM_GifDecoder::Error error;
    };
    // The last case can be written because GIF codes use at least two bits per pixel, so index 3
    // fits the data although the table ends at 1.
    const std::vector<Case> cases = {
        {"GIX signature", gix, CZM_GifDecoder::Error::NotGif},
        {"image past the screen", pastScreen, CZM_GifDecoder::Error::ReadFailed},
        {"no data", {}, CZM_GifDecoder::Error::NoSource},
        {"no colour table", noTable, CZM_GifDecoder::Error::NotGif},
        {"index past the table", MakeGif(1, 1, 0, {{1, 2, 3}, {4, 5, 6}}, {{0, 0, 1, 1, false, {3}}}),
         CZM_GifDecoder::Error::ReadFailed},
    };
    for (const Case& c : cases) {
        CZM_GifDecoder decoder;
        CZM_Image image;
        EXPECT_FALSE(decoder.DecodeMemory(c.data, image, 24)) << c.name;
        EXPECT_EQ(decoder.GetLastError(), c.error) << c.name;
        EXPECT_FALSE(image.HasData()) << c.name;
    }
    // The loop stops before the length that lacks just the final trailer byte; the shorter ones
    // must fail.
    for (std::size_t length = 0; length + 1 < good.size(); ++length) {
        CZM_GifDecoder decoder;
        CZM_Image image;
        EXPECT_FALSE(decoder.DecodeMemory(std::span(good).first(length), image, 24)) << length;
    }
}

TEST(GifDecoderTest, ProbeAndLoadFileReadFiles)
{
    marlo::test::TempDir dir;
    const Bytes file = MakeGif(2, 1, 0, kTable, {{0, 0, 2, 1, false, {2, 3}}});
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "a.gif", std::string(file.begin(), file.end())));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "b.gif", "GIX89a and more"));
    CZM_GifDecoder decoder;
    EXPECT_TRUE(decoder.Probe(dir / "a.gif"));
    EXPECT_EQ(decoder.GetScreenWidth(), 2);
    EXPECT_FALSE(decoder.Probe(dir / "b.gif"));
    EXPECT_FALSE(decoder.Probe(dir / "missing.gif"));
    EXPECT_EQ(decoder.GetLastError(), CZM_GifDecoder::Error::NoSource);
    CZM_Image image;
    ASSERT_TRUE(decoder.LoadFile(dir / "a.gif", image, 24));
    EXPECT_EQ(PixelsOf(image), (Bytes {0, 255, 0, 0, 0, 255}));
}

}  // namespace
