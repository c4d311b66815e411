/*
 * Writes small pictures of each format into a temporary directory, opens them through the importer
 * registry, and compares the pixels, opacity and resolution that come out with values worked out
 * by hand. The fixture registers the default importers before each test and destroys all
 * registries afterwards; Import then takes the path that the tests share, from file name to
 * importer to opened picture. One long test holds the direct picture readers and the packed form
 * against what an importer makes of the same file. The rest cover damaged files, named pipes, and
 * the time and sound questions that a still picture must also answer.
 */
#include "foundation/images/media_importer.h"

#include "foundation/images/bmp_image.h"
#include "foundation/images/image_test_files.h"
#include "foundation/images/media_importer_jpg.h"
#include "foundation/images/media_importer_png.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/media_importer_tiff.h"
#include "foundation/images/packed_image.h"
#include "foundation/images/png_image.h"
#include "support/temp_dir.h"
#include "support/watched_pipe.h"

#include <gtest/gtest.h>
#include <png.h>

#include <limits>
#include <map>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using marlo::test::TempDir;

// Copies the pixels into a vector so that whole pictures can be compared with == and printed when
// they differ.
Bytes PixelsOf(const CZM_Image& image)
{
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

// A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on to its
// next line.
void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
}

// A picture whose pixel (x, y) is x, y, x + y: every position can be told from its colour.
Bytes Ramp(int width, int height, int step)
{
    // Colours stay distinct as long as neither side is longer than 256, since the values are cut
    // to a byte. Pixel (10, 20) is 10, 20, 30; a step of 4 adds an opacity of 200, and other steps
    // add nothing.
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                           static_cast<std::uint8_t>(x + y)});
            if (step == 4)
                pixels.push_back(200);
        }
    }
    return pixels;
}

class MediaImporterTest : public testing::Test {
protected:
    // The registry outlives the fixture object unless it is destroyed, so TearDown drops it;
    // otherwise registries made by one test, under any key, would still be there in the next.
    void SetUp() override { registry_ = RegisterDefaultMediaImporters(); }
    void TearDown() override { CZM_MediaImporterRegistry::DestroyAll(); }

    // Returns null both when no importer takes the file and when the chosen one fails to open it.
    // A test that has to tell the two apart calls CreateForFile and Open itself.
    std::unique_ptr<CZM_MediaImporter> Import(const std::filesystem::path& path)
    {
        auto importer = registry_->CreateForFile(path, ZM_ExtensionSet::All);
        if (importer && !importer->Open(path))
            return nullptr;
        return importer;
    }

    TempDir dir_;
    // Borrowed from the registry code, not owned here; it is valid from SetUp until DestroyAll in
    // TearDown.
    CZM_MediaImporterRegistry* registry_ = nullptr;
};

TEST_F(MediaImporterTest, ExtensionsPickTheImporterAndUnclaimedNamesFallBackOnContent)
{
    const Bytes png = EncodePngData(1, 1, 24, Bytes {1, 2, 3});
    Write(dir_ / "content.dat", png);
    Write(dir_ / "noise.dat", Bytes {1, 2, 3, 4});
    ASSERT_TRUE(marlo::test::WriteTiff((dir_ / "tagged").string(), {1, 1, 3, {4, 5, 6}}));
    struct Case {
        const char* name;
        ZM_MediaImporterKind kind;
    };
    // The pictures with known extensions are not on disk, so those rows can only be matched by
    // name, in any mix of cases. "content.dat" and "tagged" were written above and have to be
    // recognised by what is in them.
    const Case cases[] = {
        {"photo.JPG", ZM_MediaImporterKind::Jpeg},  {"photo.jpeg", ZM_MediaImporterKind::Jpeg},
        {"scan.tif", ZM_MediaImporterKind::Tiff},   {"scan.TIFF", ZM_MediaImporterKind::Tiff},
        {"a.Bmp", ZM_MediaImporterKind::Bmp},       {"a.gif", ZM_MediaImporterKind::Gif},
        {"content.dat", ZM_MediaImporterKind::Png}, {"tagged", ZM_MediaImporterKind::Tiff},
    };
    for (const Case& c : cases) {
        const CZM_MediaImporter* found = registry_->FindForFile(dir_ / c.name, ZM_ExtensionSet::All);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->GetKind(), c.kind) << c.name;
    }
    // Content that fits no format and a file that does not exist both give null.
    EXPECT_EQ(registry_->FindForFile(dir_ / "noise.dat", ZM_ExtensionSet::All), nullptr);
    EXPECT_EQ(registry_->FindForFile(dir_ / "missing.dat", ZM_ExtensionSet::StillsOnly), nullptr);
    ASSERT_NE(Import(dir_ / "content.dat"), nullptr);
}

TEST_F(MediaImporterTest, AClaimedExtensionIsNeverSecondGuessed)
{
    // JPEG data under a PNG name: the extension decides, so the PNG importer is made and fails to
    // open the file. The content is not tried against the other formats.
    Write(dir_ / "x.png", marlo::test::MakeJpeg({8, 8, 3, Bytes(192, 50)}));
    auto importer = registry_->CreateForFile(dir_ / "x.png", ZM_ExtensionSet::All);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->GetKind(), ZM_MediaImporterKind::Png);
    EXPECT_FALSE(importer->Open(dir_ / "x.png"));
    EXPECT_FALSE(importer->HasPixels());
}

TEST_F(MediaImporterTest, PrototypesAreSharedAndInstancesAreNew)
{
    const auto path = dir_ / "a.png";
    // The file does not exist, which does not matter: the extension is enough to find a prototype
    // or make an instance. Find gives the same object both times, while Create gives a new one
    // that is also not the prototype.
    EXPECT_EQ(registry_->FindForFile(path, ZM_ExtensionSet::All),
              registry_->FindForFile(path, ZM_ExtensionSet::All));
    auto first = registry_->CreateForFile(path, ZM_ExtensionSet::All);
    auto second = registry_->CreateForFile(path, ZM_ExtensionSet::All);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), registry_->FindForFile(path, ZM_ExtensionSet::All));

    EXPECT_EQ(CZM_MediaImporterRegistry::Create(nullptr), nullptr) << "the null key is taken";
    EXPECT_EQ(RegisterDefaultMediaImporters(), registry_);
    // The address of this local is the second key. The registry under it starts empty, so it knows
    // no importer even for a .png name, though the default registry does.
    int key = 0;
    CZM_MediaImporterRegistry* other = CZM_MediaImporterRegistry::Create(&key);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(CZM_MediaImporterRegistry::FindByKind(&key), other);
    EXPECT_EQ(other->FindForFile(path, ZM_ExtensionSet::All), nullptr);
    // A null importer is refused both as a new entry and as the target of an extension list.
    EXPECT_FALSE(other->AddImporter(nullptr));
    ExtensionList png;
    png.Add("png");
    EXPECT_FALSE(other->RegisterExtensions(png, nullptr, ZM_ExtensionSet::All));
}

TEST_F(MediaImporterTest, MakeImageCutsRectanglesAtEitherDepth)
{
    Write(dir_ / "ramp.bmp", EncodeBmpData(40, 30, 24, Ramp(40, 30, 3)));
    auto importer = Import(dir_ / "ramp.bmp");
    ASSERT_NE(importer, nullptr);

    CZM_Image image;
    // Set beforehand so that the check for no alpha below proves that MakeImage clears the flag at
    // 24 bits, and does not merely leave it alone.
    image.SetHasAlpha(true);
    // Left, top, right, bottom, with right and bottom outside the cut: 30 - 10 = 20 columns and 25
    // - 20 = 5 rows. The first pixel is 10, 20, 30 and the last, at (29, 24), is 29, 24, 53.
    const ZM_ImageRect rect {10, 20, 30, 25};
    ASSERT_TRUE(importer->MakeImage(image, &rect, 24));
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 5);
    const Bytes cut(image.GetPixels().begin(), image.GetPixels().end());
    Bytes expected;
    for (int y = 20; y < 25; ++y) {
        for (int x = 10; x < 30; ++x)
            expected.insert(expected.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y)});
    }
    EXPECT_EQ(cut, expected);
    EXPECT_FALSE(image.HasAlpha());

    // No rectangle means the whole picture. The file has no opacity, so each pixel gains a fourth
    // byte of 255.
    ASSERT_TRUE(importer->MakeImage(image, nullptr, 32));
    EXPECT_EQ(image.GetWidth(), 40);
    const Bytes ramp = Ramp(40, 30, 3);
    for (std::size_t i = 0; i < 40 * 30; ++i) {
        // ASSERT stops at the first wrong pixel; EXPECT could report all 1200 of them.
        ASSERT_EQ(Bytes(image.GetPixels().begin() + i * 4, image.GetPixels().begin() + i * 4 + 4),
                  (Bytes {ramp[i * 3], ramp[i * 3 + 1], ramp[i * 3 + 2], 255}))
            << "pixel " << i;
    }

    // The right edge at 41 is one past the width of 40. Such a rectangle is refused, not clipped.
    const ZM_ImageRect outside {30, 0, 41, 2};
    EXPECT_FALSE(importer->MakeImage(image, &outside, 24));
    EXPECT_FALSE(importer->MakeImage(image, nullptr, 16));
    MediaVideoInfo info;
    ASSERT_TRUE(importer->GetVideoInfo(info));
    EXPECT_EQ(info.codecName, "BMP");
    EXPECT_EQ(info.depth, 24);
}

TEST_F(MediaImporterTest, JpegResolutionFollowsTheHeaderAndWidePicturesArePrintScans)
{
    struct Case {
        const char* name;
        int width;
        std::optional<std::array<int, 3>> density;
        bool jfif;
        bool expectKnown;
        int expectDpi;
    };
    // 2400 pixels at 72 per inch would be a sheet over 33 inches wide, so 300 is expected instead,
    // while 1200 pixels keep their 72. Per centimetre, 118 * 2.54 = 299.72 rounds to 300. A header
    // with only an aspect ratio, or no header, gives 72 and reports it as not known.
    const Case cases[] = {
        {"wide", 2400, std::array<int, 3> {1, 72, 72}, true, true, 300},
        {"per inch", 1200, std::array<int, 3> {1, 72, 72}, true, true, 72},
        {"per centimetre", 16, std::array<int, 3> {2, 118, 118}, true, true, 300},
        {"aspect only", 16, std::array<int, 3> {0, 1, 1}, true, false, 72},
        {"no JFIF", 16, std::nullopt, false, false, 72},
    };
    for (const Case& c : cases) {
        marlo::test::JpegFixture file {c.width, 8, 1, Bytes(static_cast<std::size_t>(c.width) * 8, 128)};
        file.density = c.density;
        file.jfif = c.jfif;
        Write(dir_ / "r.jpg", marlo::test::MakeJpeg(file));
        auto importer = Import(dir_ / "r.jpg");
        ASSERT_NE(importer, nullptr) << c.name;
        int x = 0;
        int y = 0;
        EXPECT_EQ(importer->GetResolution(x, y), c.expectKnown) << c.name;
        // The values are checked even when GetResolution returns false: the caller still gets a
        // usable default, and the image made below carries the same one.
        EXPECT_EQ(x, c.expectDpi) << c.name;
        EXPECT_EQ(y, c.expectDpi) << c.name;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 24));
        EXPECT_EQ(image.GetXResolution(), c.expectDpi) << c.name;
    }
}

TEST_F(MediaImporterTest, JpegPhotosStandAsTheirExifOrientationSays)
{
    // 16 x 8 pixels, bright in the top-left quarter as stored.
    Bytes samples(16 * 8, 0);
    // Rows 0 to 3 and columns 0 to 7 are bright, one quarter of the picture, so each turn or
    // mirroring moves the bright part to a place of its own.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            samples[static_cast<std::size_t>(y) * 16 + x] = 255;
    struct Case {
        int orientation;
        bool bigEndian;
        int width, height;
        std::array<int, 2> bright, dark;  // a pixel seen in the bright quarter, one outside it
    };
    // Orientation 3 sends stored (x, y) to (15 - x, 7 - y), so (2, 1) is seen at (13, 6).
    // Orientation 6 sends it to (7 - y, x), so (2, 1) is seen at (6, 2), and the picture becomes 8
    // wide and 16 high.
    const Case cases[] = {
        {1, false, 16, 8, {2, 1}, {13, 6}}, {2, false, 16, 8, {13, 1}, {2, 1}},
        {3, true, 16, 8, {13, 6}, {2, 1}},  {6, false, 8, 16, {6, 2}, {1, 12}},
        {8, true, 8, 16, {1, 12}, {6, 2}},
    };
    for (const Case& c : cases) {
        marlo::test::JpegFixture file {16, 8, 1, samples};
        file.density = std::array<int, 3> {1, 100, 200};
        file.exif = marlo::test::ExifOrientationBlock(c.orientation, c.bigEndian);
        Write(dir_ / "o.jpg", marlo::test::MakeJpeg(file));
        auto importer = Import(dir_ / "o.jpg");
        ASSERT_NE(importer, nullptr) << c.orientation;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 24));
        ASSERT_EQ(image.GetWidth(), c.width) << c.orientation;
        ASSERT_EQ(image.GetHeight(), c.height) << c.orientation;
        // Reads the first channel of a 24-bit pixel, which is enough for a grey picture. The row
        // length comes from the expected width, so the width has to be asserted first.
        auto at = [&](std::array<int, 2> p) {
            return image.GetPixels()[(static_cast<std::size_t>(p[1]) * c.width + p[0]) * 3];
        };
        // Wide margins, because JPEG blurs the values a little; a pixel from the wrong quarter
        // would still be far outside them.
        EXPECT_GT(at(c.bright), 200) << c.orientation;
        EXPECT_LT(at(c.dark), 55) << c.orientation;
        // A turned photo's resolutions turn with it.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(importer->GetResolution(x, y));
        // The file states 100 across and 200 down. After a quarter turn the stored vertical axis
        // runs across, so x becomes 200.
        EXPECT_EQ(x, c.width == 16 ? 100 : 200) << c.orientation;
    }
}

TEST_F(MediaImporterTest, BmpResolutionFollowsThePixelsPerMetreAndZeroIsUnknown)
{
    struct Case {
        const char* name;
        int xDpi;  // as written: pixels per metre in the header, 0 for none
        int yDpi;
        int expectX;
        int expectY;
    };
    // The header holds whole pixels per metre: 300 per inch is stored as 11811, and 11811 * 0.0254
    // = 299.9994 has to be rounded back to 300. Each axis falls back to 72 on its own.
    const Case cases[] = {
        {"300 dpi", 300, 300, 300, 300},
        {"unequal", 150, 600, 150, 600},
        {"unstated", 0, 0, 72, 72},
        {"one axis unstated", 200, 0, 200, 72},
    };
    for (const Case& c : cases) {
        Write(dir_ / "r.bmp", EncodeBmpData(4, 2, 24, Ramp(4, 2, 3), {}, c.xDpi, c.yDpi));
        auto importer = Import(dir_ / "r.bmp");
        ASSERT_NE(importer, nullptr) << c.name;
        int x = 0;
        int y = 0;
        // Unlike the JPEG importer, this one reports success even when the header states no
        // resolution.
        EXPECT_TRUE(importer->GetResolution(x, y)) << c.name;
        EXPECT_EQ(x, c.expectX) << c.name;
        EXPECT_EQ(y, c.expectY) << c.name;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 24));
        EXPECT_EQ(image.GetXResolution(), c.expectX) << c.name;
        EXPECT_EQ(image.GetYResolution(), c.expectY) << c.name;
    }
}

TEST_F(MediaImporterTest, JpegTakeImageHandsOverThePixels)
{
    Write(dir_ / "t.jpg", marlo::test::MakeJpeg({8, 8, 3, Bytes(192, 60)}));
    CZM_MediaImporterJpg empty;
    CZM_Image image;
    // An importer that has opened nothing has no pixels to hand over and says so.
    EXPECT_FALSE(empty.TakeImage(image));
    auto importer = Import(dir_ / "t.jpg");
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->TakeImage(image));
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    // Taking the image empties the importer, so a later MakeImage has nothing to cut from and
    // fails. A caller that needs both must call MakeImage first.
    EXPECT_FALSE(importer->HasPixels());
    EXPECT_FALSE(importer->MakeImage(image, nullptr, 24));
}

TEST_F(MediaImporterTest, PngAlphaAndBackgroundKeying)
{
    // The first pixel is fully clear, and its hidden colour 9, 8, 7 is expected to come in as
    // white. The half-opaque one keeps its colour.
    marlo::test::PngFixture rgba {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {9, 8, 7, 0, 1, 2, 3, 128}};
    // Unit 1 is the metre: 2835 * 0.0254 = 72.009 and 11811 * 0.0254 = 299.9994, so 72 and 300 are
    // expected after rounding.
    rgba.physical = std::array<std::uint32_t, 3> {2835, 11811, 1};
    Write(dir_ / "a.png", marlo::test::MakePng(rgba));
    auto importer = Import(dir_ / "a.png");
    ASSERT_NE(importer, nullptr);
    CZM_Image image;
    ASSERT_TRUE(importer->MakeImage(image, nullptr, 32));
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 255, 255, 0, 1, 2, 3, 128}));
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetXResolution(), 72);
    EXPECT_EQ(image.GetYResolution(), 300);

    // A background colour takes nothing from a picture that has alpha of its own.
    rgba.background = std::array<std::uint16_t, 3> {3, 2, 1};
    Write(dir_ / "b.png", marlo::test::MakePng(rgba));
    // The same importer is opened again from here on, so each Open also has to replace what the
    // picture before left behind.
    ASSERT_TRUE(importer->Open(dir_ / "b.png"));
    ASSERT_TRUE(importer->MakeImage(image, nullptr, 32));
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 255, 255, 0, 1, 2, 3, 128}));

    // The first pixel equals the white background and turns clear. The second differs by 5 in red
    // alone and has to stay opaque: the match is not a loose one.
    marlo::test::PngFixture keyed {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 255, 255, 250, 255, 255}};
    keyed.background = std::array<std::uint16_t, 3> {255, 255, 255};
    Write(dir_ / "k.png", marlo::test::MakePng(keyed));
    ASSERT_TRUE(importer->Open(dir_ / "k.png"));
    // The file has three channels, but the mask made from its background raises the depth to 32.
    EXPECT_EQ(importer->GetDepth(), 32);
    ASSERT_TRUE(importer->MakeImage(image, nullptr, 32));
    EXPECT_EQ(PixelsOf(image), (Bytes {255, 255, 255, 0, 250, 255, 255, 255}));
    EXPECT_TRUE(image.HasAlpha());

    Write(dir_ / "o.png", EncodePngData(1, 1, 24, Bytes {1, 2, 3}));
    ASSERT_TRUE(importer->Open(dir_ / "o.png"));
    ASSERT_TRUE(importer->MakeImage(image, nullptr, 32));
    EXPECT_FALSE(image.HasAlpha()) << "no mask is left over from the picture before";
}

TEST_F(MediaImporterTest, ReadingAPictureGivesWhatTheImporterMakesAtThirtyTwoBits)
{
    // Reading a picture decodes straight into its 32-bit block: the same image, pixel for pixel,
    // as opening the file and making a 32-bit image of it.
    marlo::test::PngFixture rgb {5, 3, PNG_COLOR_TYPE_RGB, 8, Ramp(5, 3, 3)};
    // 11811 and 5906 pixels per metre are 300 and 150 per inch. Different values show whether the
    // axes get swapped.
    rgb.physical = std::array<std::uint32_t, 3> {11811, 5906, 1};
    // Tall enough for its rows to be widened on a second thread a few at a time, around the
    // buffers more than once, the last few rows a short batch of their own.
    const marlo::test::PngFixture tall {7, 77, PNG_COLOR_TYPE_RGB, 8, Ramp(7, 77, 3)};
    marlo::test::PngFixture interlaced = rgb;
    interlaced.interlaced = true;
    marlo::test::PngFixture clear {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {9, 8, 7, 0, 1, 2, 3, 128}};
    marlo::test::PngFixture keyed {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 255, 255, 250, 255, 255}};
    keyed.background = std::array<std::uint16_t, 3> {255, 255, 255};
    marlo::test::PngFixture interlacedKeyed = keyed;
    interlacedKeyed.interlaced = true;
    marlo::test::PngFixture bilevel {8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xF0}};
    bilevel.background = std::array<std::uint16_t, 3> {1, 1, 1};
    marlo::test::PngFixture palette {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}};
    palette.palette = {{{10, 20, 30}}, {{40, 50, 60}}, {{70, 80, 90}}};
    // Two opacity entries for three colours: entry 1 is clear, and entry 2, having none, counts as
    // opaque.
    palette.transparency = {255, 0};
    const marlo::test::PngFixture deep {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    const marlo::test::PngFixture greyAlpha {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 0, 200, 77}};
    Bytes grey(16 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<std::uint8_t>(i * 2);
    marlo::test::JpegFixture turned {16, 8, 1, grey};
    // Orientation 6 turns 16 × 8 into 8 × 16, so a reader that decodes straight into its block has
    // to place the pixels by column.
    turned.exif = marlo::test::ExifOrientationBlock(6);
    marlo::test::JpegFixture colour {16, 8, 3, Ramp(16, 8, 3)};
    colour.density = std::array<int, 3> {1, 150, 300};
    colour.exif = marlo::test::ExifOrientationBlock(3, true);
    const marlo::test::JpegFixture cmyk {8, 8, 4, Bytes(8 * 8 * 4, 40), 95, true};
    // Heights of 77 and 45 are not multiples of 8, so the last row of JPEG blocks is only partly
    // used.
    const marlo::test::JpegFixture tallColour {16, 77, 3, Ramp(16, 77, 3)};
    const marlo::test::JpegFixture tallGrey {16, 45, 1, Bytes(16 * 45, 90)};
    // BMPs: rows stored from the bottom (or the top), each padded to four bytes; 1-bit rows whose
    // width leaves a part of the last byte, as a scan's mask does.
    const Bytes blackWhite = {0, 0, 0, 0, 255, 255, 255, 0};
    // Palette entries are stored B, G, R and a spare byte, so entry 0 is red and entry 1 is blue.
    const Bytes redBlue = {0, 0, 255, 0, 255, 0, 0, 0};
    // Fills the padding as well as the pixels: 11, 48, 85 and so on, cut to a byte. Padding or
    // spare bits read as pixels would therefore show up as wrong colours.
    const auto packedRows = [](int rowBytes, int height) {
        Bytes rows(static_cast<std::size_t>(rowBytes) * height);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint8_t>(i * 37 + 11);
        return rows;
    };
    // 67 pixels at one bit take 9 bytes, the last holding 3 pixels, and are padded to 12; five
    // rows make 60 bytes.
    const marlo::test::BmpFixture mask {67, 5, 1, 0, 40, 2, blackWhite, 0, packedRows(12, 5)};
    // The negative height means that the first stored row is the top one. 9 pixels take 2 bytes,
    // padded to 4.
    const marlo::test::BmpFixture maskTopDown {9, -3, 1, 0, 40, 2, blackWhite, 0, packedRows(4, 3)};
    // Two pixels a byte, high half first: 0x01, 0x10, 0x10 is the row 0, 1, 1, 0, 1 and an unused
    // half.
    const marlo::test::BmpFixture nibbles {
        5, 2, 4, 0, 40, 2, redBlue, 0, {0x01, 0x10, 0x10, 0, 0x11, 0x00, 0x00, 0}};
    const marlo::test::BmpFixture greyBmp {3, 2, 8, 0, 40, 0, {}, 0, {1, 2, 3, 0, 4, 5, 6, 0}};
    const marlo::test::BmpFixture rgb24 {3, 2, 24, 0, 40, 0, {}, 0, packedRows(12, 2)};
    // The fourth bytes differ here, from clear through half-opaque to opaque. In the next fixture
    // they are all 0.
    const marlo::test::BmpFixture clear32 {
        2, 2, 32, 0, 40, 0, {}, 0, {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 1, 1, 1, 0}};
    const marlo::test::BmpFixture opaque32 {2, 1, 32, 0, 40, 0, {}, 0, {1, 2, 3, 0, 4, 5, 6, 0}};
    // Compression 3 puts three colour masks after the header, here through the palette field. Read
    // low byte first they are 0xF800, 0x07E0 and 0x001F, so the pixels are green, blue and red,
    // with two bytes of padding.
    const marlo::test::BmpFixture masks16 {3,
                                           1,
                                           16,
                                           3,
                                           40,
                                           0,
                                           {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                                           0,
                                           {0xE0, 0x07, 0x1F, 0, 0, 0xF8, 0, 0}};
    // Compression 1 is run-length coding. The pair 2, 1 is two pixels of entry 1; 0, 3 announces
    // the three literal entries 0, 1, 1 and a padding byte; 0, 0 ends a row and 0, 1 ends the
    // picture.
    const marlo::test::BmpFixture runLength {
        4, 2, 8, 1, 40, 2, redBlue, 0, {2, 1, 0, 3, 0, 1, 1, 0, 0, 0, 4, 0, 0, 1}};

    // The name does two jobs: its extension picks the importer, and the whole of it is the key
    // into packedDepths.
    const std::pair<const char*, Bytes> cases[] = {
        {"rgb.png", marlo::test::MakePng(rgb)},
        {"tall.png", marlo::test::MakePng(tall)},
        {"interlaced.png", marlo::test::MakePng(interlaced)},
        {"clear.png", marlo::test::MakePng(clear)},
        {"keyed.png", marlo::test::MakePng(keyed)},
        {"interlaced-keyed.png", marlo::test::MakePng(interlacedKeyed)},
        {"bilevel.png", marlo::test::MakePng(bilevel)},
        {"palette.png", marlo::test::MakePng(palette)},
        {"deep.png", marlo::test::MakePng(deep)},
        {"grey-alpha.png", marlo::test::MakePng(greyAlpha)},
        {"turned.jpg", marlo::test::MakeJpeg(turned)},
        {"colour.jpg", marlo::test::MakeJpeg(colour)},
        {"cmyk.jpg", marlo::test::MakeJpeg(cmyk)},
        {"tall-colour.jpg", marlo::test::MakeJpeg(tallColour)},
        {"tall-grey.jpg", marlo::test::MakeJpeg(tallGrey)},
        {"mask.bmp", marlo::test::MakeBmp(mask)},
        {"mask-top-down.bmp", marlo::test::MakeBmp(maskTopDown)},
        {"nibbles.bmp", marlo::test::MakeBmp(nibbles)},
        {"grey.bmp", marlo::test::MakeBmp(greyBmp)},
        {"rgb.bmp", marlo::test::MakeBmp(rgb24)},
        {"clear.bmp", marlo::test::MakeBmp(clear32)},
        {"opaque.bmp", marlo::test::MakeBmp(opaque32)},
        {"masks.bmp", marlo::test::MakeBmp(masks16)},
        {"run-length.bmp", marlo::test::MakeBmp(runLength)},
    };
    // A picture is held in the bytes its colours need: two colours a bit a pixel, a few a byte.
    const std::map<std::string, int> packedDepths = {
        {"mask.bmp", 1},    {"mask-top-down.bmp", 1}, {"nibbles.bmp", 8}, {"grey.bmp", 8},
        {"palette.png", 8}, {"bilevel.png", 1},       {"tall.png", 32},   {"tall-grey.jpg", 1},
    };
    for (const auto& [name, file] : cases) {
        const std::filesystem::path path = dir_ / name;
        Write(path, file);
        auto importer = Import(path);
        ASSERT_NE(importer, nullptr) << name;
        // This image, made by the importer, is the reference that the other three are held
        // against.
        CZM_Image made;
        ASSERT_TRUE(importer->MakeImage(made, nullptr, 32)) << name;
        int x = 0;
        int y = 0;
        (void)importer->GetResolution(x, y);
        CZM_Image fromFile;
        CZM_Image fromBytes;
        ASSERT_TRUE(ReadPictureFile(path, fromFile)) << name;
        // Here the bytes are handed in along with the path. The result must be the same as when
        // the function reads the file itself.
        ASSERT_TRUE(ReadPictureFile(path, file, fromBytes)) << name;
        // Read packed, as the trace window holds a picture, the rows are the same 32-bit pixels.
        CZM_PackedImage packed;
        CZM_Image unpacked;
        ASSERT_TRUE(ReadPackedPictureFile(path, packed)) << name;
        ASSERT_TRUE(packed.CopyToImage(unpacked)) << name;
        for (const CZM_Image* read : {&fromFile, &fromBytes, &unpacked}) {
            // Sizes are asserted before the pixels are compared, since pictures of 2 × 8 and 8 × 2
            // could hold equal bytes.
            ASSERT_EQ(read->GetWidth(), made.GetWidth()) << name;
            ASSERT_EQ(read->GetHeight(), made.GetHeight()) << name;
            EXPECT_EQ(read->GetBitsPerPixel(), 32) << name;
            EXPECT_EQ(PixelsOf(*read), PixelsOf(made)) << name;
            EXPECT_EQ(read->HasAlpha(), made.HasAlpha()) << name;
            EXPECT_EQ(read->GetXResolution(), x) << name;
            EXPECT_EQ(read->GetYResolution(), y) << name;
        }
        // Opacity is asked of the packed form itself as well, not just of the image unpacked from
        // it.
        EXPECT_EQ(packed.HasTransparency(), fromFile.HasTransparency()) << name;
        const auto depth = packedDepths.find(name);
        // Names missing from the table have no packed depth checked. Of those listed, tall.png
        // needs 32 bits because its 7 × 77 = 539 pixels all differ in colour, too many for one
        // byte, while the flat tall-grey.jpg fits one bit.
        if (depth != packedDepths.end()) {
            EXPECT_EQ(packed.GetBitsPerPixel(), depth->second) << name;
        }
    }
}

TEST_F(MediaImporterTest, PngBackgroundIsReadInTheFilesOwnDepth)
{
    struct Case {
        const char* name;
        marlo::test::PngFixture png;
        std::array<std::uint8_t, 3> background;
    };
    // A 1-bit grey picture: four white pixels, then four black, on a white background (grey 1).
    marlo::test::PngFixture bilevel {8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xF0}};
    bilevel.background = std::array<std::uint16_t, 3> {1, 1, 1};
    // A 16-bit colour picture on a background given in 16-bit samples.
    marlo::test::PngFixture deep {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    // The high byte of each sample is what counts: 0xFF00, 0x8000 and 0x0100 become 255, 128 and
    // 1. Dividing by 257 would give 254 for the first.
    deep.background = std::array<std::uint16_t, 3> {0xFF00, 0x8000, 0x0100};
    const Case cases[] = {{"1-bit grey", bilevel, {255, 255, 255}}, {"16-bit colour", deep, {255, 128, 1}}};
    for (const Case& c : cases) {
        Write(dir_ / "b.png", marlo::test::MakePng(c.png));
        auto importer = Import(dir_ / "b.png");
        ASSERT_NE(importer, nullptr) << c.name;
        // The cast is unchecked and holds because the .png name makes the registry choose the PNG
        // importer. Another extension here would make it undefined.
        const auto& png = static_cast<const CZM_MediaImporterPng&>(*importer);
        // Asserted first, because the next line reads through the optional.
        ASSERT_TRUE(png.GetBackground().has_value()) << c.name;
        EXPECT_EQ(*png.GetBackground(), c.background) << c.name;
    }
    // The white of the bilevel picture is its background, which comes in clear: what a trace
    // outlines is the black.
    Write(dir_ / "b.png", marlo::test::MakePng(bilevel));
    auto importer = Import(dir_ / "b.png");
    ASSERT_NE(importer, nullptr);
    const auto& png = static_cast<const CZM_MediaImporterPng&>(*importer);
    EXPECT_EQ(png.GetAlphaMask(), (Bytes {0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST_F(MediaImporterTest, GifAndBmpTransparencyComesInAsAlphaWithClearPixelsWhite)
{
    // Entry 0 is the one that the first GIF marks as clear. Its black has to come out as white
    // with no opacity.
    const std::vector<std::array<std::uint8_t, 3>> table = {{0, 0, 0}, {200, 10, 10}};
    const struct {
        const char* name;
        Bytes clear;  // a clear pixel, then a red one that shows
        Bytes opaque;  // the same without transparency
        Bytes expect;
    } cases[] = {
        {"t.gif",
         marlo::test::MakeGif(2, 1, 0, table, {{0, 0, 2, 1, false, {0, 1}, {}, 0}}),
         marlo::test::MakeGif(2, 1, 0, table, {{0, 0, 2, 1, false, {0, 1}}}),
         {255, 255, 255, 0, 200, 10, 10, 255}},
        // B, G, R, A: the second pixel half-opaque.
        {"t.bmp",
         marlo::test::MakeBmp({2, 1, 32, 0, 40, 0, {}, 0, {1, 2, 3, 0, 10, 10, 200, 128}}),
         EncodeBmpData(2, 1, 24, Bytes {1, 2, 3, 4, 5, 6}),
         {255, 255, 255, 0, 200, 10, 10, 128}},
    };
    for (const auto& c : cases) {
        Write(dir_ / c.name, c.clear);
        auto importer = Import(dir_ / c.name);
        ASSERT_NE(importer, nullptr) << c.name;
        EXPECT_EQ(importer->GetDepth(), 32) << c.name;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 32)) << c.name;
        EXPECT_EQ(PixelsOf(image), c.expect) << c.name;
        EXPECT_TRUE(image.HasAlpha()) << c.name;
        // The opaque file replaces the clear one under the same name and goes through the same
        // importer: the depth has to fall back to 24, with no alpha left from before.
        Write(dir_ / c.name, c.opaque);
        ASSERT_TRUE(importer->Open(dir_ / c.name)) << c.name;
        EXPECT_EQ(importer->GetDepth(), 24) << c.name;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 32)) << c.name;
        EXPECT_FALSE(image.HasAlpha()) << c.name;
    }
}

TEST_F(MediaImporterTest, TiffKeepsThirtyTwoBitsAndReadsResolutionPerInchOrCentimetre)
{
    const Bytes rgb = Ramp(4, 3, 3);
    struct Case {
        const char* name;
        std::optional<std::array<float, 2>> resolution;
        int unit;
        bool expectKnown;
        int expectDpi;
    };
    // Per inch the fraction is dropped, 299.7 to 299, while per centimetre 118.11 * 2.54 =
    // 299.9994 comes out as 300. Without a resolution or a unit the answer is 0, not the 72 that a
    // JPEG gets.
    const Case cases[] = {
        {"no tags", std::nullopt, 2, false, 0},
        {"inch", std::array<float, 2> {299.7F, 299.7F}, 2, true, 299},
        {"centimetre", std::array<float, 2> {118.11F, 118.11F}, 3, true, 300},
        {"no unit", std::array<float, 2> {300.0F, 300.0F}, 1, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(marlo::test::WriteTiff((dir_ / "p.tif").string(), {4, 3, 3, rgb, c.resolution, c.unit}));
        auto importer = Import(dir_ / "p.tif");
        ASSERT_NE(importer, nullptr) << c.name;
        int x = 0;
        int y = 0;
        EXPECT_EQ(importer->GetResolution(x, y), c.expectKnown) << c.name;
        EXPECT_EQ(x, c.expectDpi) << c.name;
    }
    // Opens the file left by the last case; all the cases hold the same pixels.
    auto importer = Import(dir_ / "p.tif");
    ASSERT_NE(importer, nullptr);
    // The file has three samples a pixel, yet the importer holds four, the added one being an
    // opacity of 255.
    EXPECT_EQ(importer->GetDepth(), 32);
    CZM_Image image;
    // Columns 1 and 2 of row 1. In the ramp these pixels are 1, 1, 2 and 2, 1, 3. The same cut at
    // 24 bits drops the opacity.
    const ZM_ImageRect rect {1, 1, 3, 2};
    ASSERT_TRUE(importer->MakeImage(image, &rect, 32));
    EXPECT_EQ(PixelsOf(image), (Bytes {1, 1, 2, 255, 2, 1, 3, 255}));
    ASSERT_TRUE(importer->MakeImage(image, &rect, 24));
    EXPECT_EQ(PixelsOf(image), (Bytes {1, 1, 2, 2, 1, 3}));
    MediaVideoInfo info;
    ASSERT_TRUE(importer->GetVideoInfo(info));
    EXPECT_EQ(info.codecName, "TIFF");
    EXPECT_EQ(info.depth, 32);
}

TEST_F(MediaImporterTest, TiffPicturesStandAsTheirOrientationTagSays)
{
    // Stored as the rows ABC and DEF, each letter a red level.
    const std::string stored = "ABCDEF";
    Bytes rgb;
    for (const char letter : stored)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(letter), 0, 0});
    // From 5 upwards the sides are swapped. Orientation 6 turns the rows clockwise: the left
    // column, read from the bottom, is D, A and becomes the top row, giving DA, EB, FC.
    const struct {
        int orientation;
        int width;
        const char* seen;  // rows from the top
    } cases[] = {
        {1, 3, "ABCDEF"}, {2, 3, "CBAFED"}, {3, 3, "FEDCBA"}, {4, 3, "DEFABC"},
        {5, 2, "ADBECF"}, {6, 2, "DAEBFC"}, {7, 2, "FCEBDA"}, {8, 2, "CFBEAD"},
    };
    for (const auto& c : cases) {
        marlo::test::TiffFixture file {3, 2, 3, rgb, std::array<float, 2> {100.0F, 200.0F}};
        file.orientation = c.orientation;
        ASSERT_TRUE(marlo::test::WriteTiff((dir_ / "o.tif").string(), file));
        auto importer = Import(dir_ / "o.tif");
        ASSERT_NE(importer, nullptr) << c.orientation;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 24));
        EXPECT_EQ(image.GetWidth(), c.width) << c.orientation;
        std::string seen;
        // Takes the red byte of each pixel, which is the letter's own character code. The
        // comparison can be exact, since the letters have to come back unchanged.
        for (std::size_t i = 0; i < image.GetPixels().size(); i += 3)
            seen.push_back(static_cast<char>(image.GetPixels()[i]));
        EXPECT_EQ(seen, c.seen) << c.orientation;
        // A turned picture's resolutions turn with it.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(importer->GetResolution(x, y));
        EXPECT_EQ(x, c.width == 3 ? 100 : 200) << c.orientation;
    }
}

TEST_F(MediaImporterTest, TiffSamplesTheRgbaReaderRefusesOrThinsComeInWhole)
{
    // Samples in this machine's byte order, as libtiff takes them to write.
    const auto bytesOf = [](auto... values) {
        // Appends the raw bytes of each argument in turn, so the argument's type sets the sample
        // size: U16 gives two bytes and float gives four.
        Bytes bytes;
        (bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&values),
                      reinterpret_cast<const std::uint8_t*>(&values) + sizeof values),
         ...);
        return bytes;
    };
    using U16 = std::uint16_t;
    // After the samples each fixture gives resolution, unit, orientation, bits per sample and
    // photometric kind, then sample format and premultiplied opacity where they matter.
    // Floating-point samples are held to the range 0 to 1: 1.0, 0.5 and -2.0 become 255, 128 and
    // 0. A 16-bit opacity of 32768 becomes 128.
    const struct {
        const char* name;
        marlo::test::TiffFixture file;
        Bytes expect;
    } cases[] = {
        // Full cyan; no ink but half black: inks as Ghostscript shows them.
        {"16-bit CMYK",
         {2, 1, 4, bytesOf(U16 {65535}, U16 {0}, U16 {0}, U16 {0}, U16 {0}, U16 {0}, U16 {0}, U16 {32768}),
          std::nullopt, 2, 1, 16, 5},
         {0, 174, 239, 255, 147, 149, 152, 255}},
        // Half-opaque white paper; full magenta.
        {"CMYK with opacity",
         {2, 1, 5, {0, 0, 0, 0, 128, 0, 255, 0, 0, 255}, std::nullopt, 2, 1, 8, 5},
         {255, 255, 255, 128, 236, 0, 140, 255}},
        {"floating-point RGB",
         {1, 1, 3, bytesOf(1.0F, 0.5F, -2.0F), std::nullopt, 2, 1, 32, 2, 3},
         {255, 128, 0, 255}},
        {"grey with opacity", {1, 1, 2, {100, 128}, std::nullopt, 2, 1, 8, 1}, {100, 100, 100, 128}},
        // Half grey premultiplied by half opacity is white.
        {"16-bit grey, premultiplied opacity",
         {1, 1, 2, bytesOf(U16 {32768}, U16 {32768}), std::nullopt, 2, 1, 16, 1, 1, true},
         {255, 255, 255, 128}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(marlo::test::WriteTiff((dir_ / "s.tif").string(), c.file)) << c.name;
        auto importer = Import(dir_ / "s.tif");
        ASSERT_NE(importer, nullptr) << c.name;
        CZM_Image image;
        ASSERT_TRUE(importer->MakeImage(image, nullptr, 32)) << c.name;
        EXPECT_EQ(PixelsOf(image), c.expect) << c.name;
    }
}

TEST_F(MediaImporterTest, TruncatedFilesOfEveryFormatFailToOpen)
{
    ASSERT_TRUE(marlo::test::WriteTiff((dir_ / "whole.tif").string(), {16, 16, 4, Ramp(16, 16, 4)}));
    // WriteTiff writes to a path, so the file is read back to get bytes that can be cut like the
    // others.
    const std::string tiff = marlo::test::ReadFileBytes(dir_ / "whole.tif");
    const std::map<std::string, Bytes> files = {
        {"t.png", EncodePngData(16, 16, 32, Ramp(16, 16, 4))},
        {"t.jpg", marlo::test::MakeJpeg({16, 16, 3, Ramp(16, 16, 3)})},
        {"t.bmp", EncodeBmpData(16, 16, 24, Ramp(16, 16, 3))},
        {"t.gif",
         marlo::test::MakeGif(16, 16, 0, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 16, 16, false, Bytes(256, 1)}})},
        {"t.tif", Bytes(tiff.begin(), tiff.end())},
    };
    for (const auto& [name, whole] : files) {
        Write(dir_ / name, whole);
        // Proves that the whole file opens, so that a null result below comes from the cut and not
        // from a bad fixture.
        ASSERT_NE(Import(dir_ / name), nullptr) << name;
        // A quarter, a half, and all but the last 40 bytes. The sizes are unsigned, so a fixture
        // has to be longer than 40 bytes or the last one would wrap around.
        for (const std::size_t keep : {whole.size() / 4, whole.size() / 2, whole.size() - 40}) {
            Write(dir_ / name, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
            // Both streams are captured around the import to keep the libraries' complaints out of
            // the test output. What they say is not checked.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            EXPECT_EQ(Import(dir_ / name), nullptr) << name << " cut to " << keep;
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
        }
    }
}

// Opening a named pipe waits for a writer: a pipe named like a picture of each format, or like
// none (the importers then look at what is in it), is no picture, and is never opened.
TEST_F(MediaImporterTest, ANamedPipeIsNoPictureWhateverItIsCalled)
{
    for (const char* name : {"x.png", "x.jpg", "x.bmp", "x.gif", "x.tif", "x"}) {
        // Made anew for each name and gone at the end of the turn, so whether it was opened is
        // told for one name at a time.
        const marlo::test::WatchedPipe pipe(dir_ / name);
        ASSERT_TRUE(pipe.Made()) << name;
        CZM_Image picture;
        EXPECT_FALSE(ReadPictureFile(pipe.Path(), picture)) << name;
        EXPECT_FALSE(pipe.Opened()) << name;
    }
}

// Answers time questions as a time-based importer would, so the base conversions can be checked.
class ClockImporter : public CZM_MediaImporter {
public:
    ClockImporter(std::int32_t scale, std::int32_t time, std::int32_t duration)
        : CZM_MediaImporter(ZM_MediaImporterKind::None)
        , scale_(scale)
        , time_(time)
        , duration_(duration)
    { }
    // The clock is not registered and opens nothing. These three answers only complete the class,
    // so that the base class can be created and asked for its conversions.
    bool Open(const std::filesystem::path&) override { return false; }
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override { return nullptr; }
    bool CanOpen(const std::filesystem::path&) const override { return false; }
    // The three values are handed back in units of the time scale, just as given. Turning them
    // into milliseconds is left to the base class, which is what the test below checks.
    std::int32_t GetTimeScale() const override { return scale_; }
    std::int32_t GetTime() const override { return time_; }
    std::int32_t GetDuration() const override { return duration_; }

private:
    const char* CodecName() const override { return "clock"; }
    std::int32_t scale_;
    std::int32_t time_;
    std::int32_t duration_;
};

TEST(MediaImporterTimeTest, ConversionsGoThroughTheTimeScaleAndTruncate)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t scale, time, duration, ms;
        std::int32_t timeMs, durationMs, msAsTime;
    };
    // Units become milliseconds as time * 1000 / scale: 300 * 1000 / 600 = 500. The way back is ms
    // * scale / 1000: 1500 * 600 / 1000 = 900. The products can pass 32 bits, and the results are
    // held to the largest value. A scale of 0 gives 0 instead of a division.
    const Case cases[] = {
        {600, 300, 6000, 1500, 500, 10000, 900},
        {1000, 1, 1, 1, 1, 1, 1},
        {30, 1, 29, 50, 33, 966, 1},  // 33.3 ms, 966.6 ms and 1.5 units all truncate
        {600, -300, 0, -1500, -500, 0, -900},  // toward zero, not down
        {0, 300, 6000, 1500, 0, 0, 0},  // a still picture has no time
        {1, kMax, kMax, kMax, kMax, kMax, kMax / 1000},  // held to the range instead of wrapping
        {kMax, 0, 0, kMax, 0, 0, kMax},
    };
    for (const Case& c : cases) {
        const ClockImporter clock(c.scale, c.time, c.duration);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", time " << c.time);
        EXPECT_EQ(clock.GetTimeMs(), c.timeMs);
        EXPECT_EQ(clock.GetDurationMs(), c.durationMs);
        EXPECT_EQ(clock.MillisecondsToTime(c.ms), c.msAsTime);
    }
}

TEST_F(MediaImporterTest, StillPicturesHaveVideoButNoTimeOrSound)
{
    Write(dir_ / "a.png", EncodePngData(4, 4, 24, Ramp(4, 4, 3)));
    Write(dir_ / "a.bmp", EncodeBmpData(4, 4, 24, Ramp(4, 4, 3)));
    const MediaSoundFormat asked {44100.0, 16, 2, 0x72617720};
    // The flag says whether SetSoundFormat returns true. The two importers differ in that answer
    // alone; everything else in the loop is the same for both.
    for (const auto& [name, takesFormat] : {std::pair {"a.png", false}, std::pair {"a.bmp", true}}) {
        auto importer = Import(dir_ / name);
        ASSERT_NE(importer, nullptr) << name;
        // Setting a scale and a time must have no effect: the getters below still give 0.
        importer->SetTimeScale(600);
        importer->SetTime(1200);
        EXPECT_TRUE(importer->HasVideo());
        EXPECT_FALSE(importer->HasSound());
        EXPECT_EQ(importer->GetTimeScale(), 0);
        EXPECT_EQ(importer->GetTime(), 0);
        EXPECT_EQ(importer->GetDuration(), 0);
        EXPECT_EQ(importer->GetTimeMs(), 0);
        EXPECT_EQ(importer->MillisecondsToTime(1000), 0);
        EXPECT_EQ(importer->SetSoundFormat(asked), takesFormat) << name;
        // Filled with values other than 0 first, so the zeros below show that GetSoundFormat wrote
        // them. They are expected even where the format asked for was just accepted.
        MediaSoundFormat format {1.0, 1, 1, 1};
        EXPECT_TRUE(importer->GetSoundFormat(format));
        EXPECT_EQ(format.sampleRate, 0.0);
        EXPECT_EQ(format.dataFormat, 0u);
        // A marker value: reading sound returns nothing and has to leave the next position as the
        // caller set it.
        std::int32_t next = 7;
        EXPECT_TRUE(importer->ReadSound(0, 0, next).empty());
        EXPECT_EQ(next, 7);
        MediaSoundInfo info;
        EXPECT_FALSE(importer->GetSoundInfo(info));
    }
}

}  // namespace
