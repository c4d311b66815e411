/*
 * Feeds the PNG reader small files built in memory by MakePng and pictures written by the code's
 * own encoders, then compares the result byte by byte with pixels worked out by hand or kept from
 * before encoding. Whatever the file's colour type, the decoded pixels are expected as RGB or as
 * RGBA with straight alpha, the depth telling which. The later tests send large pictures through
 * the writer and the reader, with changed bytes, lengths and check sums that have to be refused.
 * Tests that write files use a temporary folder of their own, and the external pngcheck program
 * gives a second opinion where it is installed.
 */
#include "foundation/images/png_image.h"

#include "foundation/images/image_test_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <optional>
#include <string>

namespace {

using marlo::test::MakePng;
using marlo::test::PngFixture;
using Bytes = std::vector<std::uint8_t>;

// Copies the pixels into a vector of their own, so that two pictures, or a picture and a literal
// list, compare by length and content.
Bytes PixelsOf(const CZM_Image& image)
{
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

TEST(PngImageTest, DecodesEachColourTypeToTheImageLayout)
{
    // A `requestedDepth` of 0 leaves the choice to the decoder, which gives 24 bits for a file
    // without alpha and 32 for one with it.
    struct Case {
        const char* name;
        PngFixture file;
        int requestedDepth;
        int expectDepth;
        Bytes expectPixels;
    };
    // Samples of fewer than 8 bits are scaled to the full range: 0b00011011 holds the 2-bit greys
    // 0, 1, 2 and 3, and each step is worth 255 / 3 = 85. Samples of 16 bits lose their low byte,
    // so 0x12 0x34 becomes 0x12. Where 32 bits are asked for and the file has no alpha, the fourth
    // byte is 255.
    const std::vector<Case> cases = {
        {"rgba stays straight",
         {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 128, 1, 2, 3, 0}},
         0,
         32,
         {200, 100, 50, 128, 1, 2, 3, 0}},
        {"rgb", {1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}}, 0, 24, {10, 20, 30}},
        {"rgb asked for 32 bits", {1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}}, 32, 32, {10, 20, 30, 255}},
        {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 250}}, 0, 24, {7, 7, 7, 250, 250, 250}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 40}}, 0, 32, {90, 90, 90, 40}},
        {"16 bits keep the high byte",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}},
         0,
         24,
         {0x12, 0x56, 0x9A}},
        {"2-bit grey expands",
         {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0b00011011}},
         0,
         24,
         {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        CZM_ImagePng image;
        ASSERT_TRUE(image.DecodeMemory(MakePng(c.file), c.requestedDepth)) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), c.expectDepth) << c.name;
        EXPECT_EQ(PixelsOf(image), c.expectPixels) << c.name;
        // The colour type stays that of the file even where the pixels were widened: a grey file
        // still reports grey though its pixels are now RGB.
        EXPECT_EQ(image.GetColorType(), c.file.colorType) << c.name;
    }
}

TEST(PngImageTest, PaletteTransparencyBecomesAlpha)
{
    PngFixture file {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}};
    file.palette = {{255, 0, 0}, {0, 0, 255}};
    CZM_ImagePng opaque;
    ASSERT_TRUE(opaque.DecodeMemory(MakePng(file)));
    EXPECT_EQ(PixelsOf(opaque), (Bytes {255, 0, 0, 0, 0, 255}));

    // The transparency list may be shorter than the palette. Only entry 0 is given an alpha here,
    // 64, so entry 1 counts as opaque and gets 255. Having the list at all turns the result from
    // 24 to 32 bits.
    file.transparency = {64};
    CZM_ImagePng translucent;
    ASSERT_TRUE(translucent.DecodeMemory(MakePng(file)));
    EXPECT_EQ(PixelsOf(translucent), (Bytes {255, 0, 0, 64, 0, 0, 255, 255}));
    EXPECT_EQ(translucent.GetAlphaAt(0, 0), 64);
    // Positions outside the picture read as clear instead of failing; x = 2 is the first column
    // past a width of 2.
    EXPECT_EQ(translucent.GetAlphaAt(-1, 0), 0);
    EXPECT_EQ(translucent.GetAlphaAt(2, 0), 0);
}

TEST(PngImageTest, BackgroundChunkIsRecordedAndAlphaKept)
{
    // A clear pixel and a half-opaque one over a blue background colour, in colour and in grey
    // with alpha, and a palette picture whose transparency chunk makes one entry half-opaque.
    PngFixture rgba {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 0, 0, 0, 10, 20, 30, 128}};
    PngFixture greyAlpha {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 0, 40, 128}};
    PngFixture palette {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}};
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    palette.transparency = {128};
    const struct {
        const char* name;
        PngFixture file;
        Bytes expect;
    } cases[] = {
        {"RGBA", rgba, {200, 0, 0, 0, 10, 20, 30, 128}},
        {"grey and alpha", greyAlpha, {200, 200, 200, 0, 40, 40, 40, 128}},
        {"palette with transparency", palette, {255, 0, 0, 128, 0, 0, 255, 255}},
    };
    // Each case is taken by copy because the array is const and the background is added to the
    // file inside the loop.
    for (auto c : cases) {
        c.file.background = {{0, 0, 255}};
        CZM_ImagePng image;
        ASSERT_TRUE(image.DecodeMemory(MakePng(c.file))) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), 32) << c.name;
        // The pixels must come back as stored, not blended with the background: over blue, the
        // half-opaque pixel's red of 10 would have dropped to about 5, and its alpha would have
        // become 255.
        EXPECT_EQ(PixelsOf(image), c.expect) << c.name;
        ASSERT_TRUE(image.GetBackground().has_value()) << c.name;
    }
}

TEST(PngImageTest, InterlacedFilesDecodeLikePlainOnes)
{
    // Adam7 works in blocks of 8 by 8, so 9 by 7 gives one column past a block and one row too
    // few, which leaves some passes with partial blocks. The 189 samples are all different, as i *
    // 7 does not repeat modulo 256 before i = 256, so a pixel put in the wrong place shows.
    PngFixture file {9, 7, PNG_COLOR_TYPE_RGB, 8, {}};
    for (int i = 0; i < 9 * 7 * 3; ++i)
        file.samples.push_back(static_cast<std::uint8_t>(i * 7));
    CZM_ImagePng plain;
    CZM_ImagePng interlaced;
    ASSERT_TRUE(plain.DecodeMemory(MakePng(file)));
    // The same fixture is encoded a second time with only this flag changed, so any difference in
    // the pixels comes from the interlacing.
    file.interlaced = true;
    ASSERT_TRUE(interlaced.DecodeMemory(MakePng(file)));
    EXPECT_EQ(interlaced.GetInterlaceMethod(), PNG_INTERLACE_ADAM7);
    EXPECT_EQ(PixelsOf(interlaced), PixelsOf(plain));
}

TEST(PngImageTest, DamagedAndTruncatedDataFailWithoutPixels)
{
    const Bytes whole = MakePng({3, 2, PNG_COLOR_TYPE_RGB, 8, Bytes(18, 99)});
    CZM_ImagePng image;
    // Tries every proper prefix, from no bytes at all to one byte short of the whole file.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // The image is filled again before each cut so that it has pixels to lose: HasData() being
        // false afterwards shows that a failed decode drops the earlier picture too.
        ASSERT_TRUE(image.DecodeMemory(whole));
        EXPECT_FALSE(image.DecodeMemory(std::span(whole).first(length))) << length << " bytes";
        EXPECT_FALSE(image.HasData());
    }
    Bytes notPng = whole;
    // The signature of a PNG starts with 0x89, so a single changed bit is enough for the data to
    // be no PNG.
    notPng[0] = 0x88;
    EXPECT_FALSE(image.DecodeMemory(notPng));
    Bytes badCrc = whole;
    // The signature takes 8 bytes and the chunk's length and type 8 more, so the width is at 16 to
    // 19 and the height at 20 to 23. The flipped bit turns the height 2 into 1,073,741,826, which
    // no longer agrees with the header's check sum.
    badCrc[20] ^= 0x40;  // inside the header chunk
    EXPECT_FALSE(image.DecodeMemory(badCrc));
}

TEST(PngImageTest, WritersTurnGreyIntoRgbAndIndicesIntoAPalette)
{
    marlo::test::TempDir dir;
    // Eight bits without a palette mean grey; the writer stores each value three times as RGB,
    // which is why the colour type read back is not grey.
    ASSERT_TRUE(SavePngFile(2, 1, 8, Bytes {10, 20}, dir / "grey.png"));
    CZM_ImagePng grey;
    ASSERT_TRUE(grey.LoadFile(dir / "grey.png"));
    EXPECT_EQ(grey.GetColorType(), PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(PixelsOf(grey), (Bytes {10, 10, 10, 20, 20, 20}));

    const Bytes palette = {0, 0, 255, 0, 255, 0, 0, 0};  // B, G, R, unused: red, blue
    ASSERT_TRUE(SavePngFile(3, 1, 8, Bytes {1, 0, 1}, dir / "indexed.png", palette));
    CZM_ImagePng indexed;
    ASSERT_TRUE(indexed.LoadFile(dir / "indexed.png"));
    EXPECT_EQ(indexed.GetColorType(), PNG_COLOR_TYPE_PALETTE);
    // The palette goes in as B, G, R and the pixels come out as R, G, B: indices 1, 0, 1 read back
    // as blue, red, blue.
    EXPECT_EQ(PixelsOf(indexed), (Bytes {0, 0, 255, 255, 0, 0, 0, 0, 255}));
    // Eight palette bytes make two entries, so 2 is the lowest index out of range. The refusal
    // must leave no file behind.
    EXPECT_FALSE(SavePngFile(1, 1, 8, Bytes {2}, dir / "bad.png", palette)) << "index past the palette";
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));

    // An image that was never created has nothing to encode: the bytes come back empty and saving
    // reports failure.
    CZM_Image empty;
    EXPECT_TRUE(empty.EncodePng().empty());
    EXPECT_FALSE(empty.SavePng(dir / "empty.png"));
}

TEST(PngImageTest, TenSavesChangeNoPixelAndPassPngcheck)
{
    if (!marlo::test::HasProgram("pngcheck"))
        GTEST_SKIP() << "pngcheck is not installed";
    marlo::test::TempDir dir;
    CZM_Image original;
    Bytes pixels;
    // Every fifth pixel is clear but keeps its colour, for example i = 5 gives 185, 70, 5, 0. A
    // save that multiplied by alpha or blanked clear pixels would change those bytes.
    for (int i = 0; i < 16 * 9; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 37);
        pixels.insert(pixels.end(),
                      {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i),
                       static_cast<std::uint8_t>(i % 5 == 0 ? 0 : i * 11)});
    }
    ASSERT_TRUE(original.Create(16, 9, 32, Bytes(pixels)));

    const auto path = dir / "round.png";
    ASSERT_TRUE(original.SavePng(path));
    // Each round loads what the round before wrote and saves over the same file, so a small loss
    // would add up. The file written by the last round is not loaded again; pngcheck below is what
    // examines it.
    for (int save = 0; save < 10; ++save) {
        CZM_ImagePng loaded;
        ASSERT_TRUE(loaded.LoadFile(path));
        ASSERT_EQ(PixelsOf(loaded), pixels) << "after save " << save;
        ASSERT_TRUE(loaded.SavePng(path));
    }
    std::string report;
    EXPECT_EQ(marlo::test::RunProgram({"pngcheck", "-q", path.string()}, &report), 0) << report;

    CZM_ImagePng fromMemory;
    ASSERT_TRUE(fromMemory.DecodeMemory(original.EncodePng()));
    EXPECT_EQ(PixelsOf(fromMemory), pixels);
}

// Drawn artwork (flat colours, soft edges, clear around) packed every way reads back as the same
// pixels; the ways differ only in their bytes.
TEST(PngImageTest, EveryCompressionReadsBackTheSamePixels)
{
    constexpr int kSide = 300;
    Bytes pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Squared distances avoid a root: under 10,000 is opaque, under 12,100 is half-opaque
            // and the rest is clear. On the middle row, x = 250 gives exactly 10,000 and so 128,
            // and x = 260 gives 12,100 and so 0.
            const int r2 = (x - 150) * (x - 150) + (y - 150) * (y - 150);
            const auto alpha = static_cast<std::uint8_t>(r2 < 100 * 100 ? 255 : r2 < 110 * 110 ? 128 : 0);
            pixels.insert(
                pixels.end(),
                {static_cast<std::uint8_t>(x < 150 ? 200 : 40), 120, static_cast<std::uint8_t>(y), alpha});
        }
    }
    CZM_Image picture;
    ASSERT_TRUE(picture.Create(kSide, kSide, 32, Bytes(pixels)));
    for (const CZM_PngCompression compression : {CZM_PngCompression::Smallest, CZM_PngCompression::Runs,
                                                 CZM_PngCompression::Fast, CZM_PngCompression::Standard}) {
        SCOPED_TRACE(static_cast<int>(compression));
        CZM_ImagePng read;
        ASSERT_TRUE(read.DecodeMemory(EncodePngData(picture, compression)));
        EXPECT_EQ(read.GetBitsPerPixel(), 32);
        EXPECT_TRUE(PixelsOf(read) == pixels);
    }
}
// Every chunk the picture is made of is checked against its check sum, on a second thread for a
// large picture: a damaged sum refuses the file, where the chunk's data alone would still decode.
// A damaged sum of a chunk the picture can do without only leaves that chunk out.
TEST(PngImageTest, EveryCriticalChunkWithADamagedCheckSumRefusesTheFile)
{
    // Noise hardly compresses, so the 1,572,864 bytes of samples still make a file of over 1 MiB,
    // which the assertion below confirms. The fixed start value gives the same bytes on every run,
    // and the top byte of the state is used because the low bits of such a generator repeat after
    // a few steps.
    Bytes noise(std::size_t {1024} * 512 * 3);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const Bytes large = EncodePngData(1024, 512, 24, noise, {}, 300, 300, CZM_PngCompression::Fast);
    ASSERT_GT(large.size(), std::size_t {1} << 20);
    PngFixture small {3, 2, PNG_COLOR_TYPE_RGB, 8, Bytes(18, 99)};
    small.physical = std::array<std::uint32_t, 3> {11811, 11811, 1};
    for (const Bytes& whole : {MakePng(small), large}) {
        SCOPED_TRACE(testing::Message() << whole.size() << " bytes");
        // The undamaged file has to decode first, or the refusals below would prove nothing.
        ASSERT_TRUE(DecodePngData(whole));
        int critical = 0;
        // Walks the chunks after the 8-byte signature. A chunk is a 4-byte length with the high
        // byte first, a 4-byte type, the data and a 4-byte sum, so the next one starts 12 + length
        // further on. The header chunk at 8 holds 13 bytes: its sum begins at 29 and the next
        // chunk at 33.
        for (std::size_t at = 8; at + 12 <= whole.size();) {
            const std::size_t length = (std::size_t {whole[at]} << 24) | (std::size_t {whole[at + 1]} << 16)
                | (std::size_t {whole[at + 2]} << 8) | whole[at + 3];
            const std::string type(whole.begin() + at + 4, whole.begin() + at + 8);
            Bytes damaged = whole;
            damaged[at + 8 + length] ^= 0x01;  // the sum's first byte; the data stays whole
            const std::optional<ZM_PngDecoded> decoded = DecodePngData(damaged);
            // Only the resolution chunk counts as dispensable here; a chunk of another type,
            // should the writers add one, is expected to refuse the file.
            if (type == "pHYs") {
                ASSERT_TRUE(decoded);
                EXPECT_FALSE(decoded->physical);
            } else {
                EXPECT_FALSE(decoded) << type << " at " << at;
                ++critical;
            }
            at += 12 + length;
        }
        EXPECT_GE(critical, 3);  // the header, the pixels (one chunk or several) and the end
    }
}

// A large picture written Fast is deflated in bands on threads and joined into one stream: it must
// read back exactly, through every check of the reader and of pngcheck, however its rows fall
// into bands (fewer rows than bands, a count that does not divide).
TEST(PngImageTest, LargePicturesWrittenFastInBandsReadBackExactly)
{
    struct Case {
        int width, height, bitsPerPixel, dotsPerInch;
    };
    marlo::test::TempDir dir;
    const bool check = marlo::test::HasProgram("pngcheck");
    // 1021 is a prime, so no number of bands between 1 and 1021 divides it evenly. The two very
    // wide pictures have only two and three rows but still hold over 3,000,000 bytes of samples.
    for (const Case& c : {Case {1030, 1021, 32, 300}, Case {1030, 1021, 24, 0}, Case {1030, 1021, 8, 0},
                          Case {524288, 2, 24, 0}, Case {349526, 3, 32, 72}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bitsPerPixel);
        Bytes pixels(static_cast<std::size_t>(c.width) * c.height * (c.bitsPerPixel / 8));
        // i * 7 alone repeats every 256 bytes; the other two terms break that rhythm so that
        // displaced rows do not look alike. At i = 4099 the sum is 28693 + 13 + 5, which is stored
        // as 39.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7 + (i / 4099) * 13 + (i * i) % 11);
        const auto path = dir / "large.png";
        ASSERT_TRUE(SavePngFile(c.width, c.height, c.bitsPerPixel, pixels, path, {}, c.dotsPerInch,
                                c.dotsPerInch, CZM_PngCompression::Fast));
        CZM_ImagePng read;
        ASSERT_TRUE(read.LoadFile(path));
        ASSERT_EQ(read.GetWidth(), c.width);
        ASSERT_EQ(read.GetHeight(), c.height);
        // Grey is written as RGB, so one byte of every three is taken to get back to the samples
        // that went in.
        if (c.bitsPerPixel == 8) {
            Bytes grey;
            const Bytes rgb = PixelsOf(read);
            for (std::size_t i = 0; i < rgb.size(); i += 3)
                grey.push_back(rgb[i]);
            EXPECT_EQ(read.GetBitsPerPixel(), 24);
            EXPECT_TRUE(grey == pixels);
        } else {
            EXPECT_EQ(read.GetBitsPerPixel(), c.bitsPerPixel);
            EXPECT_TRUE(PixelsOf(read) == pixels);
        }
        const std::string written = marlo::test::ReadFileBytes(path);
        // Still an exact copy of the file at this point: it is decoded as it stands, and the byte
        // is changed only at the end of the round.
        Bytes damaged(written.begin(), written.end());
        const std::optional<ZM_PngDecoded> decoded = DecodePngData(damaged);
        ASSERT_TRUE(decoded);
        // A resolution of 0 means that none is recorded in the file.
        EXPECT_EQ(decoded->physical.has_value(), c.dotsPerInch > 0);
        if (c.bitsPerPixel == 24) {
            // Widened to four bytes a pixel on a second thread, a batch of rows at a time.
            const std::optional<ZM_PngDecoded> wide = DecodePngData(damaged, CZM_DecodedLayout::Rgba);
            ASSERT_TRUE(wide);
            Bytes expect;
            for (std::size_t i = 0; i < pixels.size(); i += 3)
                expect.insert(expect.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
            EXPECT_TRUE(wide->samples == expect);
        }
        std::string report;
        // Without pngcheck only this step is left out; the comparisons above still run.
        if (check) {
            EXPECT_EQ(marlo::test::RunProgram({"pngcheck", "-q", path.string()}, &report), 0) << report;
        }

        // A byte changed in the deflated rows is still told.
        damaged[damaged.size() / 2] ^= 0x20;
        CZM_ImagePng broken;
        EXPECT_FALSE(broken.DecodeMemory(damaged));
    }
}

}  // namespace
