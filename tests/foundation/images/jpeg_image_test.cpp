/*
 * Encodes small JPEG pictures in memory with MakeJpeg, reads them back through the decoders, and
 * compares the result with the samples that went in. JPEG loses a little, so most pictures are
 * flat 8 × 8 blocks from Blocks, looked at in the middle of a block and compared within a small
 * tolerance. Profiles, colour conversion and the writers are checked in the same in-memory way,
 * apart from the saving of a file to a temporary directory. The last tests cut the encoded bytes
 * short, repeat a scan header or raise the claimed size, and expect the decoder to refuse the
 * result and report why.
 */
#include "foundation/images/jpeg_image.h"

#include "foundation/color/cmyk_conversion.h"
#include "foundation/images/icc_color_converter.h"
#include "foundation/images/image_test_files.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <string_view>

namespace {

using marlo::test::JpegFixture;
using marlo::test::MakeJpeg;
using Bytes = std::vector<std::uint8_t>;

// A picture of 8 × 8 blocks, each one flat sample value per component, which JPEG keeps nearly exact.
Bytes Blocks(const std::vector<Bytes>& blockSamples)
{
    // The first block sets the component count for the whole picture, so the list must not be
    // empty and no later block may be shorter: the copy below would run past its end.
    const int components = static_cast<int>(blockSamples[0].size());
    const int width = 8 * static_cast<int>(blockSamples.size());
    Bytes samples;
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < width; ++x) {
            // Three blocks make rows of 24 pixels: x from 0 to 7 takes block 0, and x from 16 to
            // 23 takes block 2.
            const Bytes& block = blockSamples[x / 8];
            samples.insert(samples.end(), block.begin(), block.begin() + components);
        }
    }
    return samples;
}

// Compares as many channels as expect holds, so a caller can leave the opacity of a 32-bit image
// out by giving three values. The tolerance of 2 levels absorbs the coding loss.
void ExpectNear(const CZM_Image& image, int x, int y, const Bytes& expect, const char* what)
{
    const int step = image.GetBytesPerPixel();
    for (std::size_t c = 0; c < expect.size(); ++c) {
        // In a 24-bit image 32 pixels wide, pixel (12, 4) starts at (4 * 32 + 12) * 3 = 420.
        const int got = image.GetPixels()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * step + c];
        EXPECT_NEAR(got, expect[c], 2) << what << " channel " << c;
    }
}

TEST(JpegImageTest, DecodesGreyRgbAndCmykToTheirDepths)
{
    CZM_ImageJpg grey;
    // One component for 8 × 8 pixels is 64 samples. The file is grey, yet the decoded image has
    // three equal channels.
    ASSERT_TRUE(grey.DecodeMemory(MakeJpeg({8, 8, 1, Bytes(64, 90)})));
    EXPECT_EQ(grey.GetBitsPerPixel(), 24);
    ExpectNear(grey, 3, 3, {90, 90, 90}, "grey");

    CZM_ImageJpg rgb;
    ASSERT_TRUE(rgb.DecodeMemory(MakeJpeg({8, 8, 3, Blocks({{200, 30, 60}})})));
    EXPECT_EQ(rgb.GetBitsPerPixel(), 24);
    ExpectNear(rgb, 4, 4, {200, 30, 60}, "rgb");

    CZM_ImageJpg cmyk;
    ASSERT_TRUE(cmyk.DecodeMemory(MakeJpeg({8, 8, 4, Blocks({{0, 0, 0, 200}})})));
    EXPECT_EQ(cmyk.GetBitsPerPixel(), 32);
    const Bytes black = {0, 0, 0, 200};
    Bytes shown(3);
    // The expected colour is worked out with the reader's own conversion instead of being written
    // down, so a change to that conversion does not break this test.
    CZM_CmykConversion::System().Convert(black.data(), shown.data(), 1);
    ExpectNear(cmyk, 4, 4, {shown[0], shown[1], shown[2], 255}, "cmyk");
}

TEST(JpegImageTest, CmykWithoutItsOwnProfileTakesTheReadersConversionAdobeFilesInverted)
{
    // Four inks give four blocks, which is why the fixture below is 32 pixels wide. The same RGB
    // colours must come out of all three ways of storing them.
    const std::vector<Bytes> inks = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 200}, {100, 50, 0, 200}};
    std::vector<Bytes> colours;
    for (const Bytes& ink : inks) {
        Bytes rgb(3);
        CZM_CmykConversion::System().Convert(ink.data(), rgb.data(), 1);
        colours.push_back(rgb);
    }
    for (const char* kind : {"plain", "adobe", "ycck"}) {
        JpegFixture file {32, 8, 4, Blocks(inks), 100};
        // Comparing as string_view compares the text; comparing the char pointers would compare
        // addresses. "ycck" differs from "plain" too, so it gets the Adobe marker that the ycck
        // flag depends on.
        file.adobeMarker = std::string_view(kind) != "plain";
        file.ycck = std::string_view(kind) == "ycck";
        CZM_ImageJpg image;
        ASSERT_TRUE(image.DecodeMemory(MakeJpeg(file))) << kind;
        for (std::size_t i = 0; i < colours.size(); ++i)
            ExpectNear(image, static_cast<int>(i) * 8 + 4, 4, colours[i], kind);
    }
}

TEST(JpegImageTest, SamplesComeAsTheFileStoresThem)
{
    // Adobe files store 255 - ink, YCCK ones too once their transform is undone; the samples keep
    // that, and say so.
    const std::vector<Bytes> inks = {{0, 0, 0, 0}, {255, 0, 0, 0}, {100, 50, 0, 200}};
    struct Case {
        const char* what;
        JpegFixture file;
        bool adobe = false;
        bool ycck = false;
    };
    // The two flags after the fixture default to false, so the first three rows describe files
    // without the Adobe marker.
    const Case cases[] = {
        {"grey", {8, 8, 1, Bytes(64, 90), 100}},
        {"rgb", {8, 8, 3, Blocks({{200, 30, 60}}), 100}},
        {"cmyk", {24, 8, 4, Blocks(inks), 100}},
        {"adobe cmyk", {24, 8, 4, Blocks(inks), 100}, true},
        {"ycck", {24, 8, 4, Blocks(inks), 100}, true, true},
    };
    // Taken by value, because the array is const and the flags still have to be copied into the
    // fixture before it is encoded.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.file.adobeMarker = c.adobe;
        c.file.ycck = c.ycck;
        const std::optional<ZM_JpegSamples> decoded = DecodeJpegSamples(MakeJpeg(c.file));
        ASSERT_TRUE(decoded.has_value());
        const int components = c.file.components;
        EXPECT_EQ(decoded->components, components);
        EXPECT_EQ(decoded->invertedInks, c.adobe);
        // A wrong size must end the test here, since the loop below indexes both sample arrays
        // with the same offset.
        ASSERT_EQ(decoded->samples.size(), c.file.samples.size());
        for (int x = 4; x < c.file.width; x += 8) {
            for (int k = 0; k < components; ++k) {
                // Row 4, and x at 4, 12 and 20: the middle of each block. For CMYK at x = 12,
                // sample 1 is at (4 * 24 + 12) * 4 + 1 = 433.
                const std::size_t at = static_cast<std::size_t>((4 * c.file.width + x) * components + k);
                // An ink of 100 is expected as 155 in an Adobe file and as 100 in a plain one.
                const int stored = c.adobe ? 255 - c.file.samples[at] : c.file.samples[at];
                EXPECT_NEAR(decoded->samples[at], stored, 3) << "pixel " << x << " sample " << k;
            }
        }
    }
    // A start-of-image marker and half of the next marker hold no picture, so the result is empty.
    EXPECT_FALSE(DecodeJpegSamples(Bytes {0xFF, 0xD8, 0xFF}).has_value());
}

TEST(JpegImageTest, IccProfileChunksReassembleInSequenceOrder)
{
    const Bytes one(100, 1), two(200, 2), three(50, 3);
    JpegFixture file {8, 8, 3, Bytes(192, 128)};
    // Written in the order 2, 1, 3, with a different length and fill for each chunk, so that a
    // chunk out of place shows. The joined profile is 100 ones, 200 twos and 50 threes, 350 bytes
    // in all.
    file.app2Markers = {marlo::test::IccChunk(2, 3, two), marlo::test::IccChunk(1, 3, one),
                        marlo::test::IccChunk(3, 3, three)};
    Bytes expect = one;
    expect.insert(expect.end(), two.begin(), two.end());
    expect.insert(expect.end(), three.begin(), three.end());
    EXPECT_EQ(ReadIccProfileFromJpeg(MakeJpeg(file)), expect);

    // The two chunks disagree on the count, 3 against 4, and neither set is complete. The result
    // is no profile at all instead of the part that was found.
    file.app2Markers = {marlo::test::IccChunk(1, 3, one), marlo::test::IccChunk(2, 4, two)};
    EXPECT_TRUE(ReadIccProfileFromJpeg(MakeJpeg(file)).empty());
    file.app2Markers.clear();
    EXPECT_TRUE(ReadIccProfileFromJpeg(MakeJpeg(file)).empty());
}

TEST(JpegImageTest, ConverterUsesAProfileAndFallsBackOnlyForCmyk)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With no buffer this call only reports the size needed; the second call fills a buffer of
    // that size.
    cmsSaveProfileToMem(srgb, nullptr, &size);
    Bytes profile(size);
    cmsSaveProfileToMem(srgb, profile.data(), &size);
    cmsCloseProfile(srgb);

    CZM_IccColorConverter converter;
    // These bytes are no profile. The converter is then left without one, so grey is refused while
    // CMYK still gets a transform.
    EXPECT_FALSE(converter.OpenInputProfile(Bytes(64, 7)));
    EXPECT_FALSE(converter.CreateTransform(CZM_IccColorConverter::ColorKind::Gray,
                                           CZM_IccColorConverter::ColorKind::Rgb));
    ASSERT_TRUE(converter.CreateTransform(CZM_IccColorConverter::ColorKind::Cmyk,
                                          CZM_IccColorConverter::ColorKind::Rgb));
    EXPECT_TRUE(converter.UsesFallback());

    ASSERT_TRUE(converter.OpenInputProfile(profile));
    ZM_IccProfileInfo info;
    ASSERT_TRUE(converter.GetProfileInfo(info));
    EXPECT_FALSE(info.description.empty());
    ASSERT_TRUE(converter.CreateTransform(CZM_IccColorConverter::ColorKind::Rgb,
                                          CZM_IccColorConverter::ColorKind::Rgb));
    EXPECT_TRUE(converter.HasTransform());
    const Bytes in = {10, 128, 250};
    Bytes out(3);
    converter.Transform(in.data(), out.data(), 1);
    // The output is sRGB-like: an sRGB input has to come through within one level of itself.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(out[c], in[c], 1);
    // An RGB profile cannot read CMYK: the conversion without a profile takes over.
    ASSERT_TRUE(converter.CreateTransform(CZM_IccColorConverter::ColorKind::Cmyk,
                                          CZM_IccColorConverter::ColorKind::Rgb));
    EXPECT_TRUE(converter.UsesFallback());
}

TEST(JpegImageTest, WritersRecordResolutionDropAlphaAndReturnTheExactLength)
{
    // The fourth byte of each pixel is an opacity of 7, which JPEG cannot hold: three components
    // must come back.
    const Bytes rgba = Blocks({{200, 100, 50, 7}});
    std::optional<ZM_JpegDecoded> plain = DecodeJpegData(EncodeJpegData(8, 8, 32, rgba, 95));
    ASSERT_TRUE(plain);
    // Unit 0 in a JFIF header means that the densities give no physical size, while unit 1,
    // expected further down, means dots per inch.
    EXPECT_EQ(plain->densityUnit, 0);
    EXPECT_EQ(plain->components, 3);
    EXPECT_NEAR(plain->rgb[0], 200, 2);

    marlo::test::TempDir dir;
    ZM_JpegSaveOptions options;
    options.xResolution = options.yResolution = 150;
    CZM_Image image;
    ASSERT_TRUE(image.Create(8, 8, 32, Bytes(rgba)));
    ASSERT_TRUE(options.SaveImage(image, dir / "a.jpg"));
    const std::string saved = marlo::test::ReadFileBytes(dir / "a.jpg");
    std::optional<ZM_JpegDecoded> dense = DecodeJpegData(Bytes(saved.begin(), saved.end()));
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->densityUnit, 1);
    EXPECT_EQ(dense->xDensity, 150);
    EXPECT_EQ(dense->yDensity, 150);

    Bytes noise;
    // The seed is fixed so that the noise repeats from run to run. Noise hardly compresses, which
    // pushes the encoded size past the 16384 bytes asserted below.
    std::srand(7);
    for (int i = 0; i < 192 * 192 * 3; ++i)
        noise.push_back(static_cast<std::uint8_t>(std::rand()));
    CZM_Image noisy;
    ASSERT_TRUE(noisy.Create(192, 192, 24, std::move(noise)));
    const Bytes encoded = noisy.EncodeJpeg(90);
    ASSERT_GT(encoded.size(), 16384u);
    // Unused bytes left at the end of an output buffer would show up here in place of the marker.
    EXPECT_EQ(encoded[encoded.size() - 2], 0xFF);
    EXPECT_EQ(encoded.back(), 0xD9);  // the end-of-image marker ends the data exactly

    // No width, a depth of 8 bits, and 10 bytes where 8 × 8 × 3 = 192 are needed: each is refused,
    // the encoder answering with empty data and the writer with false.
    EXPECT_TRUE(EncodeJpegData(0, 8, 24, {}, 80).empty());
    EXPECT_TRUE(EncodeJpegData(8, 8, 8, Bytes(64), 80).empty());
    EXPECT_FALSE(SaveJpegFile(options, 8, 8, 24, Bytes(10), dir / "b.jpg"));
}

TEST(JpegImageTest, TruncatedAndForeignDataFail)
{
    const Bytes whole = MakeJpeg({16, 16, 3, Bytes(16 * 16 * 3, 77)});
    CZM_ImageJpg image;
    testing::internal::CaptureStderr();  // libjpeg prints why each one fails
    // The longest cut tried still lacks the two-byte end marker and at least one byte before it.
    // The same image object is used throughout, so a failure must not leave pixels behind.
    for (std::size_t length = 0; length < whole.size() - 2; length += 7) {
        EXPECT_FALSE(image.DecodeMemory(std::span(whole).first(length))) << length;
        EXPECT_FALSE(image.HasData());
    }
    EXPECT_FALSE(image.DecodeMemory(Bytes {0x89, 'P', 'N', 'G', 0, 0, 0, 0}));
    EXPECT_NE(image.GetLastLibraryError(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(image.DecodeMemory(whole));
    // A successful decode has to clear the error left by the failed one before it.
    EXPECT_EQ(image.GetLastLibraryError(), 0);
}

TEST(JpegImageTest, AProgressivePictureOfEndlessScansIsRefused)
{
    JpegFixture fixture {16, 16, 3, Bytes(16 * 16 * 3, 77)};
    fixture.progressive = true;
    const Bytes real = MakeJpeg(fixture);
    // Empty scans of the DC coefficients, the first scan's header over and over before the end.
    const std::uint8_t marker[] = {0xFF, 0xDA};
    const auto scan = std::search(real.begin(), real.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(scan, real.end());
    // The two bytes after the marker give the header's length, high byte first, counting
    // themselves but not the marker. For three components it is 12, so 14 bytes are copied.
    Bytes header(scan, scan + 2 + (scan[2] << 8 | scan[3]));
    // Two zero bytes stand as the coded data of each repeated scan.
    header.insert(header.end(), {0, 0});
    const auto withScans = [&](int extra) {
        // The end marker is taken off so that the extra scans come before it, and it is put back
        // after them.
        Bytes file(real.begin(), real.end() - 2);
        for (int i = 0; i < extra; ++i)
            file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), {0xFF, 0xD9});
        return file;
    };
    CZM_ImageJpg image;
    EXPECT_TRUE(image.DecodeMemory(real));
    EXPECT_TRUE(image.DecodeMemory(withScans(100))) << "more scans than any writer makes, still read";
    testing::internal::CaptureStderr();
    // With 100 extra scans the file stays under the limit of 500 that the message names; 600 go
    // past it.
    EXPECT_FALSE(image.DecodeMemory(withScans(600)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("more than 500 scans"), std::string::npos) << said;
}

TEST(JpegImageTest, APictureClaimingTooManyPixelsIsRefusedWithItsSize)
{
    Bytes claimed = MakeJpeg({16, 16, 3, Bytes(16 * 16 * 3, 77)});
    // The frame header: marker, length, precision, then height and width.
    const std::uint8_t marker[] = {0xFF, 0xC0};
    const auto frame = std::search(claimed.begin(), claimed.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(frame, claimed.end());
    // Counted from the marker, the height is at bytes 5 and 6 and the width at 7 and 8, high byte
    // first. 65500 is the largest side libjpeg itself accepts, so the refusal has to come from the
    // pixel count, about 4.29 billion.
    for (const std::size_t at : {5, 7}) {
        frame[at] = 0xFF;
        frame[at + 1] = 0xDC;  // 65500
    }
    CZM_ImageJpg image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.DecodeMemory(claimed));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("65500 by 65500 pixels"), std::string::npos) << said;
    EXPECT_NE(image.GetLastLibraryError(), 0);
}

}  // namespace
