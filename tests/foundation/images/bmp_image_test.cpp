#include "foundation/images/bmp_image.h"

#include "foundation/images/image_test_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::BmpFixture;
using marlo::test::MakeBmp;
using Bytes = std::vector<std::uint8_t>;

Bytes PixelsOf(const CZM_Image& image)
{
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

// Two palette entries, B, G, R, A: red and blue.
const Bytes kRedBlue = {0, 0, 255, 0, 255, 0, 0, 0};

/// The R, G, B rows of a picture in those two colours, one letter a pixel from the top: "RB".
Bytes RedBlue(std::string_view letters)
{
    Bytes rgb;
    for (const char letter : letters)
        rgb.insert(rgb.end(),
                   {letter == 'R' ? std::uint8_t {255} : std::uint8_t {0}, 0,
                    letter == 'B' ? std::uint8_t {255} : std::uint8_t {0}});
    return rgb;
}

TEST(BmpImageTest, ReadsTheLayoutsInUse)
{
    struct Case {
        const char* name;
        BmpFixture file;
        Bytes expect;  // R, G, B rows from the top
    };
    const std::vector<Case> cases = {
        {"24 bits, bottom up, 3 padding bytes",
         {3, 2, 24, 0, 40, 0, {}, 0, {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}},
         {13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"24 bits, top down (negative height)",
         {1, -2, 24, 0, 40, 0, {}, 0, {1, 2, 3, 0, 4, 5, 6, 0}},
         {3, 2, 1, 6, 5, 4}},
        {"8 bits with a 2-entry palette",
         {2, 1, 8, 0, 40, 2, kRedBlue, 0, {0, 1, 0, 0}},
         {255, 0, 0, 0, 0, 255}},
        {"8 bits, 0 colours used still carry 256",
         {1,
          1,
          8,
          0,
          40,
          0,
          [] {
              Bytes palette(1024, 0);
              palette[77 * 4] = 30;  // blue of entry 77
              return palette;
          }(),
          0,
          {77, 0, 0, 0}},
         {0, 0, 30}},
        {"8 bits without room for a palette are grey",
         {1, 1, 8, 0, 40, 0, {}, 0, {77, 0, 0, 0}},
         {77, 77, 77}},
        {"a longer header and a gap before the pixels",
         {1, 1, 24, 0, 124, 0, {}, 6, {1, 2, 3, 0}},
         {3, 2, 1}},
        // Packed indices from the high bits of each byte.
        {"1 bit", {3, 1, 1, 0, 40, 2, kRedBlue, 0, {0x40, 0, 0, 0}}, {255, 0, 0, 0, 0, 255, 255, 0, 0}},
        {"4 bits", {3, 1, 4, 0, 40, 2, kRedBlue, 0, {0x01, 0x00, 0, 0}}, {255, 0, 0, 0, 0, 255, 255, 0, 0}},
        {"32 bits, B G R and a fourth byte of 0", {1, 1, 32, 0, 40, 0, {}, 0, {1, 2, 3, 0}}, {3, 2, 1}},
        // Masks after the header (where a palette would be) put red in the low byte.
        {"32 bits with colour masks",
         {1, 1, 32, 3, 40, 0, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, 0, {1, 2, 3, 4}},
         {1, 2, 3}},
        // 16 bits: five each of R, G and B by default, each row padded to four bytes.
        {"16 bits, 5-5-5",
         {1, 2, 16, 0, 40, 0, {}, 0, {0x00, 0x7C, 0, 0, 0x1F, 0x03, 0, 0}},
         {0, 197, 255, 255, 0, 0}},
        {"16 bits with 5-6-5 masks",
         {1, 1, 16, 3, 40, 0, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, 0, {0xE0, 0x07, 0, 0}},
         {0, 255, 0}},
        // Bottom line: a run of two blues, then red, blue, blue as they stand (the last past the
        // edge, cut) and a pad byte; end of line; a move two right and one up skips the middle
        // line; a run of one blue; end of picture.
        {"8 bits run-length coded",
         {4, 3, 8, 1, 40, 2, kRedBlue, 0, {2, 1, 0, 3, 0, 1, 1, 0, 0, 0, 0, 2, 2, 1, 1, 1, 0, 1}},
         RedBlue("RRBR"
                 "RRRR"
                 "BBRB")},
        // Three nibbles alternating 1 and 0, then the nibbles 0, 1, 1 as they stand.
        {"4 bits run-length coded",
         {6, 1, 4, 2, 40, 2, kRedBlue, 0, {3, 0x10, 0, 3, 0x01, 0x10, 0, 1}},
         RedBlue("BRBRBB")},
        // The oldest header: 16-bit sides and palette entries of three bytes, B, G, R.
        {"core header, 24 bits", {1, 1, 24, 0, 12, 0, {}, 0, {1, 2, 3, 0}}, {3, 2, 1}},
        {"core header, 8 bits", {2, 1, 8, 0, 12, 0, {0, 0, 255, 255, 0, 0}, 0, {1, 0, 0, 0}}, RedBlue("BR")},
        // An index past a short palette takes its first entry.
        {"8 bits, index past the palette", {2, 1, 8, 0, 40, 2, kRedBlue, 0, {9, 1, 0, 0}}, RedBlue("RB")},
        {"4 bits, index past the palette", {2, 1, 4, 0, 40, 2, kRedBlue, 0, {0xF1, 0, 0, 0}}, RedBlue("RB")},
        {"run-length index past the palette",
         {2, 1, 8, 1, 40, 2, kRedBlue, 0, {1, 7, 1, 1, 0, 1}},
         RedBlue("RB")},
    };
    for (const Case& c : cases) {
        CZM_ImageBmp image;
        ASSERT_TRUE(image.DecodeMemory(MakeBmp(c.file))) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), 24) << c.name;
        EXPECT_EQ(PixelsOf(image), c.expect) << c.name;
    }
}

TEST(BmpImageTest, ReadsOpacityWhereTheFileGivesIt)
{
    struct Case {
        const char* name;
        BmpFixture file;
        int bits;
        Bytes expect;  // R, G, B (and A) rows from the top
    };
    const Bytes twoPixels = {1, 2, 3, 0, 4, 5, 6, 128};  // B, G, R and a fourth byte
    const Bytes clearPixels = {1, 2, 3, 0, 4, 5, 6, 0};
    const std::vector<std::uint32_t> withAlpha = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const auto after = [](std::vector<std::uint32_t> masks) {
        Bytes bytes;
        for (const std::uint32_t mask : masks)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
        return bytes;
    };
    const std::vector<Case> cases = {
        {"32 bits under the basic header: the fourth byte",
         {2, 1, 32, 0, 40, 0, {}, 0, twoPixels},
         32,
         {3, 2, 1, 0, 6, 5, 4, 128}},
        {"... but not where it is 0 throughout",
         {2, 1, 32, 0, 40, 0, {}, 0, clearPixels},
         24,
         {3, 2, 1, 6, 5, 4}},
        {"a longer header without masks leaves it unused",
         {2, 1, 32, 0, 124, 0, {}, 0, twoPixels, withAlpha},
         24,
         {3, 2, 1, 6, 5, 4}},
        {"masks in a version 4 header",
         {2, 1, 32, 3, 108, 0, {}, 0, twoPixels, withAlpha},
         32,
         {3, 2, 1, 0, 6, 5, 4, 128}},
        {"an alpha mask that is 0 throughout",
         {2, 1, 32, 3, 124, 0, {}, 0, clearPixels, withAlpha},
         24,
         {3, 2, 1, 6, 5, 4}},
        {"four masks after the basic header",
         {2, 1, 32, 6, 40, 0, after(withAlpha), 0, twoPixels},
         32,
         {3, 2, 1, 0, 6, 5, 4, 128}},
        // Four bits each of A, R, G and B: 0x8F0F is half-opaque magenta.
        {"16 bits, 4-4-4-4",
         {1, 1, 16, 3, 124, 0, {}, 0, {0x0F, 0x8F, 0, 0}, {0x0F00, 0x00F0, 0x000F, 0xF000}},
         32,
         {255, 0, 255, 136}},
        // One bit of opacity over five each of R, G and B.
        {"16 bits, 1-5-5-5",
         {2, 1, 16, 3, 56, 0, {}, 0, {0x00, 0x7C, 0x00, 0xFC}, {0x7C00, 0x03E0, 0x001F, 0x8000}},
         32,
         {255, 0, 0, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        CZM_ImageBmp image;
        ASSERT_TRUE(image.DecodeMemory(MakeBmp(c.file))) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), c.bits) << c.name;
        EXPECT_EQ(image.HasAlpha(), c.bits == 32) << c.name;
        EXPECT_EQ(PixelsOf(image), c.expect) << c.name;
    }
}

TEST(BmpImageTest, RefusesWhatItCannotReadRight)
{
    struct Case {
        const char* name;
        Bytes data;
        const char* message;
    };
    Bytes magic = MakeBmp({1, 1, 24, 0, 40, 0, {}, 0, {1, 2, 3, 0}});
    magic[0] = 'M';
    magic[1] = 'B';
    const std::vector<Case> cases = {
        {"wrong magic", magic, "with the numeric value 19778"},
        {"2 bits", MakeBmp({1, 1, 2, 0, 40, 0, {}, 0, {1, 2, 0, 0}}), "BITSPERPIXEL = 2"},
        {"1 bit without a palette", MakeBmp({1, 1, 1, 0, 40, 0, {}, 0, {0, 0, 0, 0}}), "without a palette"},
        {"run-length 24 bits", MakeBmp({1, 1, 24, 1, 40, 0, {}, 0, {1, 2, 3, 0}}), "COMPRESSION = 1"},
        {"run-length codes cut short", MakeBmp({1, 2, 8, 1, 40, 2, kRedBlue, 0, {1, 0, 0, 0}}), "codes end"},
        {"a header of 20 bytes", MakeBmp({1, 1, 24, 0, 20, 0, {}, 0, {1, 2, 3, 0}}),
         "BMP_HEADER2_READ failed"},
        {"colour masks missing", MakeBmp({1, 1, 32, 3, 40, 0, {}, 0, {}}), "BMP_MASKS_READ failed"},
        {"no width", MakeBmp({0, 1, 24, 0, 40, 0, {}, 0, {}}), "Unusable image size"},
        {"short padding",
         [] {
             Bytes cut = MakeBmp({1, 1, 24, 0, 40, 0, {}, 0, {1, 2, 3, 0}});
             cut.pop_back();
             return cut;
         }(),
         "padding character 0"},
    };
    for (const Case& c : cases) {
        CZM_ImageBmp image;
        ASSERT_TRUE(image.Create(1, 1, 24, Bytes {9, 9, 9}));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.DecodeMemory(c.data)) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.name << ": " << printed;
        EXPECT_EQ(PixelsOf(image), (Bytes {9, 9, 9})) << c.name << ": a failed read keeps the old pixels";
    }
}

TEST(BmpImageTest, EveryTruncationFails)
{
    const Bytes whole = MakeBmp({2, 2, 8, 0, 40, 2, kRedBlue, 0, {0, 1, 0, 0, 1, 0, 0, 0}});
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CZM_ImageBmp image;
        ZM_BmpRgba rgba;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.DecodeMemory(std::span(whole).first(length))) << length;
        EXPECT_FALSE(ReadBmpDataRgba(std::span(whole).first(length), rgba)) << length;
        testing::internal::GetCapturedStdout();
    }
}

TEST(BmpImageTest, SaveBmpWritesBottomUpPaddedRowsThatReadBack)
{
    marlo::test::TempDir dir;
    ASSERT_TRUE(SaveBmpFile(1, 1, 24, Bytes {10, 20, 30}, dir / "one.bmp"));
    const std::string one = marlo::test::ReadFileBytes(dir / "one.bmp");
    ASSERT_EQ(one.size(), 58u);
    EXPECT_EQ(one.substr(0, 2), "BM");
    EXPECT_EQ(Bytes(one.begin() + 54, one.begin() + 57), (Bytes {30, 20, 10}));
    // The headers state the file's size and the pixel data's, as readers check them.
    EXPECT_EQ(Bytes(one.begin() + 2, one.begin() + 6), (Bytes {58, 0, 0, 0}));
    EXPECT_EQ(Bytes(one.begin() + 34, one.begin() + 38), (Bytes {4, 0, 0, 0}));

    const Bytes rgba = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    CZM_Image source;
    ASSERT_TRUE(source.Create(2, 2, 32, Bytes(rgba)));
    ASSERT_TRUE(SaveBmpFile(2, 2, 32, rgba, dir / "four.bmp"));
    CZM_ImageBmp back;
    ASSERT_TRUE(back.LoadFile(dir / "four.bmp"));
    EXPECT_EQ(PixelsOf(back), (Bytes {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(SaveBmpFile(2, 2, 32, Bytes(3), dir / "short.bmp"));
}

TEST(BmpImageTest, MonochromeThresholdAndRowPadding)
{
    // 92 pixels a row: 12 bytes, already a multiple of 4.
    const Bytes rows = EncodeMonochromeBmpData(92, 1, 24, Bytes(92 * 3, 255));
    ASSERT_EQ(rows.size(), 62u + 12u);
    EXPECT_EQ(rows[10], 62);
    EXPECT_EQ(rows[28], 1);
    EXPECT_EQ(rows[2], 62 + 12);
    EXPECT_EQ(rows[34], 12);

    const Bytes pixels = {180, 0, 0, 179, 179, 179, 0, 0, 200};
    const Bytes file = EncodeMonochromeBmpData(3, 1, 24, pixels);
    ASSERT_EQ(file.size(), 62u + 4u);
    EXPECT_EQ(file[62], 0b10100000);  // white, black, white
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 62), (Bytes {0, 0, 0, 0, 255, 255, 255, 255}));

    marlo::test::TempDir dir;
    CZM_Image image;
    ASSERT_TRUE(image.Create(3, 1, 24, Bytes(pixels)));
    ASSERT_TRUE(image.SaveMonochromeBmp(dir / "mono.bmp"));
    EXPECT_EQ(marlo::test::ReadFileBytes(dir / "mono.bmp"), std::string(file.begin(), file.end()));
}

}  // namespace
