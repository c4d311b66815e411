#include "objects/styles/pattern_fill.h"

#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/binary/bit_stream_little_endian.h"
#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_pattern.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;  // packed 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

/// The pixel as 0x00BBGGRR from a premultiplied B, G, R, A surface (opaque pixels only).
std::uint32_t PixelAt(CZM_DrawContext& picture, int x, int y)
{
    picture.Flush();
    const auto pixels = picture.GetPixels();
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.GetStride())
        + static_cast<std::size_t>(x) * 4;
    return pixels[at + 2] | (pixels[at + 1] << 8) | (pixels[at] << 16);
}

/// A picture split into two colours: left and right halves, or top and bottom halves.
std::filesystem::path WritePicture(const marlo::test::TempDir& dir, std::string_view name, int width,
                                   int height, std::uint32_t first, std::uint32_t second,
                                   bool leftRight = true)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(width, height, 32));
    auto pixels = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const std::uint32_t c = (leftRight ? x < width / 2 : y < height / 2) ? first : second;
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
            p[3] = 255;
        }
    }
    const std::filesystem::path path = dir.path() / std::string(name);
    EXPECT_TRUE(image.SavePng(path));
    return path;
}

/// A closed rectangle in inches.
std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double width, double height)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((left + width) * k, top * k);
    paths.LineTo((left + width) * k, (top + height) * k);
    paths.LineTo(left * k, (top + height) * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

class PatternFillTest : public ::testing::Test {
protected:
    void SetUp() override { CZM_TalvoObject::SetRenderResolution(96.0, 96.0); }

    marlo::test::TempDir dir_;
};

}  // namespace

TEST_F(PatternFillTest, DescriptionsDifferOnlyInPlacementAndCountTheirChanges)
{
    CZM_TalvoPatternFill a;
    CZM_TalvoPatternFill b;
    b.SetPaths(CZM_FilePath(dir_.path() / "x.png"), CZM_FilePath(), CZM_FilePath(dir_.path() / "t.png"),
               CZM_FilePath());
    EXPECT_FALSE(a.Differs(b));
    b.SetMirrorV(true);
    EXPECT_TRUE(a.Differs(b));

    CZM_TalvoPatternFill counted;
    const int before = counted.GetChangeCount();
    counted.SetOriginX(0.5);
    counted.SetOriginX(0.5);
    EXPECT_EQ(counted.GetChangeCount(), before + 1);
}

TEST_F(PatternFillTest, TilesAreLaidByOriginOffsetAndMirror)
{
    const auto halves = WritePicture(dir_, "halves.png", 20, 20, kRed, kBlue);
    const auto bands = WritePicture(dir_, "bands.png", 20, 20, kRed, kGreen, false);
    auto owner = MakeRect(0.0, 0.0, 2.0, 1.0);

    struct Case {
        const char* what;
        const std::filesystem::path* picture;
        double originX;
        CZM_PatternOffset offsetType;
        double offset;
        bool mirrorH;
        int x;
        int y;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"plain grid, left half of the first tile", &halves, 0.0, CZM_PatternOffset::None, 0.0, false, 10, 48,
         kRed},
        {"plain grid, right half of the first tile", &halves, 0.0, CZM_PatternOffset::None, 0.0, false, 60,
         48, kBlue},
        {"plain grid, second tile", &halves, 0.0, CZM_PatternOffset::None, 0.0, false, 110, 48, kRed},
        // Origin 0.25 inch: the first column starts at -72, the second at 24.
        {"shifted grid, end of a tile", &halves, 0.25, CZM_PatternOffset::None, 0.0, false, 10, 48, kBlue},
        {"shifted grid, next tile", &halves, 0.25, CZM_PatternOffset::None, 0.0, false, 30, 48, kRed},
        // Origin 2.25 inches is the same grid: whole tiles further on.
        {"far origin", &halves, 2.25, CZM_PatternOffset::None, 0.0, false, 10, 48, kBlue},
        // Column offset 0.5 inch: odd columns start at -48.
        {"column offset, even column", &bands, 0.0, CZM_PatternOffset::Column, 0.5, false, 20, 10, kRed},
        {"column offset, odd column", &bands, 0.0, CZM_PatternOffset::Column, 0.5, false, 120, 10, kGreen},
        {"column offset, odd column below", &bands, 0.0, CZM_PatternOffset::Column, 0.5, false, 120, 60,
         kRed},
        // Mirrored: the second tile of a row is flipped left to right.
        {"mirror, second tile", &halves, 0.0, CZM_PatternOffset::None, 0.0, true, 110, 48, kBlue},
        {"mirror, first tile", &halves, 0.0, CZM_PatternOffset::None, 0.0, true, 10, 48, kRed},
    };
    for (const Case& c : cases) {
        CZM_TalvoPatternFill fill;
        ASSERT_TRUE(fill.ImportFile(CZM_FilePath(*c.picture), nullptr)) << c.what;
        fill.SetOriginX(c.originX);
        fill.SetOffsetType(c.offsetType);
        fill.SetOffset(c.offset);
        fill.SetMirrorH(c.mirrorH);
        CZM_DrawContext surface;
        ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::None)) << c.what;
        EXPECT_EQ(surface.GetWidth(), 192) << c.what;
        EXPECT_EQ(surface.GetHeight(), 96) << c.what;
        EXPECT_EQ(PixelAt(surface, c.x, c.y), c.expected) << c.what;
    }
}

TEST_F(PatternFillTest, TilesRepeatAtTheirTruePeriodAtEveryResolution)
{
    // A 7.3 point cell is 9.73 pixels at 96 per inch and 30.4 at 300: tiles of whole pixels
    // would drift by a cell within a few dozen of them.
    const auto halves = WritePicture(dir_, "halves.png", 40, 40, kRed, kBlue);
    constexpr double kCell = 7.3 / 72.0;
    auto owner = MakeRect(0.0, 0.0, 4.0, 4 * kCell);
    for (const double dpi : {96.0, 300.0}) {
        for (const CZM_PatternOffset offsetType : {CZM_PatternOffset::None, CZM_PatternOffset::Row}) {
            CZM_TalvoObject::SetRenderResolution(dpi, dpi);
            CZM_TalvoPatternFill fill;
            ASSERT_TRUE(fill.ImportFile(CZM_FilePath(halves), nullptr));
            fill.SetWidth(kCell);
            fill.SetHeight(kCell);
            fill.SetOffsetType(offsetType);
            fill.SetOffset(kCell / 2.0);
            CZM_DrawContext surface;
            ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::FullImage));
            const double cell = kCell * dpi;
            for (const int row : {0, 1}) {
                // Odd rows of a row offset start half a cell on.
                const double start = offsetType == CZM_PatternOffset::Row && row == 1 ? cell / 2.0 : 0.0;
                const int y = static_cast<int>((row + 0.5) * cell);
                for (const int tile : {0, 12, 37}) {
                    const auto at
                        = [&](double part) { return static_cast<int>(start + (tile + part) * cell); };
                    EXPECT_EQ(PixelAt(surface, at(0.25), y), kRed)
                        << dpi << " dpi, row " << row << ", tile " << tile;
                    EXPECT_EQ(PixelAt(surface, at(0.75), y), kBlue)
                        << dpi << " dpi, row " << row << ", tile " << tile;
                }
            }
        }
    }
}

TEST_F(PatternFillTest, APictureSmallerThanItsCellIsStretchedOnceAndKeepsItsEdges)
{
    // 30 pixels of tile on a cell of 31.25 at 300 per inch: stretched once, each edge of the
    // picture blurs into about one pixel of mixed colour; resampled twice, into one and a half.
    const auto halves = WritePicture(dir_, "small.png", 30, 30, kRed, kBlue);
    constexpr double kCell = 10.0 / CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObject::SetRenderResolution(300.0, 300.0);
    auto owner = MakeRect(0.0, 0.0, 8 * kCell, kCell);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(halves), nullptr));
    fill.SetWidth(kCell);
    fill.SetHeight(kCell);
    CZM_DrawContext surface;
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::FullImage));
    int mixed = 0;
    const int across = static_cast<int>(8 * kCell * 300.0);
    for (int x = 0; x < across; ++x) {
        const std::uint32_t pixel = PixelAt(surface, x, 15);
        mixed += pixel != kRed && pixel != kBlue ? 1 : 0;
    }
    // Eight tiles, each with its middle edge and the edge where it meets the next (24 when
    // the picture was first resampled to the cell's whole pixels).
    EXPECT_LE(mixed, 20);
}

TEST_F(PatternFillTest, APictureFarLargerThanASmallCellKeepsItsDetail)
{
    // 120 pixels of tile on a cell of 4.4: twenty cells hold forty edges between the colours, so
    // some forty of the 88 pixels mix them at best. Reduced to the cell's 4 whole pixels and
    // stretched again, 68 did; kept at twice the cell and reduced onto the true cell once, 44.
    const auto halves = WritePicture(dir_, "large.png", 120, 120, kRed, kBlue);
    constexpr double kCell = 4.4 / CZM_TalvoObject::kUnitsPerInch;
    auto owner = MakeRect(0.0, 0.0, 20 * kCell, kCell);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(halves), nullptr));
    fill.SetWidth(kCell);
    fill.SetHeight(kCell);
    CZM_DrawContext surface;
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::FullImage));
    int mixed = 0;
    const int across = static_cast<int>(20 * kCell * CZM_TalvoObject::kUnitsPerInch);
    for (int x = 0; x < across; ++x) {
        const std::uint32_t pixel = PixelAt(surface, x, 2);
        mixed += pixel != kRed && pixel != kBlue ? 1 : 0;
    }
    EXPECT_LE(mixed, 52) << "of " << across;
}

TEST_F(PatternFillTest, TurnedTilingsGrowTheAreaAndUnchangedOnesAreNotRepainted)
{
    const auto halves = WritePicture(dir_, "halves.png", 20, 20, kRed, kBlue);
    auto owner = MakeRect(0.0, 0.0, 2.0, 1.0);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(halves), nullptr));

    CZM_DrawContext surface;
    fill.SetRotation(360.0);
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::None));
    EXPECT_EQ(surface.GetWidth(), 192);
    fill.SetRotation(370.0);
    CZM_DrawContext turned;
    ASSERT_TRUE(fill.RenderTiles(turned, owner.get(), CZM_PatternRender::None));
    EXPECT_GT(turned.GetWidth(), 192);
    EXPECT_GT(turned.GetHeight(), 96);

    // Nothing changed: the kept surface is not painted again, unless asked.
    fill.SetRotation(0.0);
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::None));
    surface.PaintColor(0x000000);
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::None));
    EXPECT_EQ(PixelAt(surface, 10, 48), 0x000000u);
    ASSERT_TRUE(fill.RenderTiles(surface, owner.get(), CZM_PatternRender::Repaint));
    EXPECT_EQ(PixelAt(surface, 10, 48), kRed);

    // A damaged size does not divide by zero: a zero-size tile is one pixel.
    fill.SetWidth(0.0);
    fill.SetHeight(0.0);
    CZM_DrawContext tiny;
    EXPECT_TRUE(fill.RenderTiles(tiny, owner.get(), CZM_PatternRender::None));
}

TEST_F(PatternFillTest, ImportedPicturesAreStoredAndSharedByCopies)
{
    const auto png = WritePicture(dir_, "wide.png", 2000, 1000, kRed, kBlue);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(png), nullptr));
    const CZM_FilePath stored = fill.GetStoredPath();
    const CZM_FilePath thumbnail = fill.GetThumbnailPath();
    EXPECT_EQ(stored.GetFileName(false),
              "pat_" + std::to_string(fill.GetImageId()) + "_" + std::to_string(fill.GetImageId2()) + ".png");
    EXPECT_EQ(fill.GetDataType(), CZM_PatternDataType::Png);
    // 2000 x 1000 at 72 pixels per inch is over ten inches: the display copy fits 720 x 720.
    EXPECT_EQ(fill.GetThumbnailWidth(), 720);
    EXPECT_EQ(fill.GetThumbnailHeight(), 360);
    EXPECT_DOUBLE_EQ(fill.GetImageWidth(), 2000.0);
    // The same file again changes nothing.
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(png), nullptr));
    EXPECT_TRUE(fill.GetStoredPath().IsSamePath(stored));

    // A JPEG is stored byte for byte.
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(64, 32, 32));
    const std::vector<std::uint8_t> jpegBytes = photo.EncodeJpeg(90);
    ASSERT_FALSE(jpegBytes.empty());
    const std::filesystem::path jpegPath = dir_.path() / "photo.JPG";
    ASSERT_TRUE(marlo::test::WriteFileBytes(jpegPath, std::string(jpegBytes.begin(), jpegBytes.end())));
    CZM_TalvoPatternFill jpeg;
    ASSERT_TRUE(jpeg.ImportFile(CZM_FilePath(jpegPath), nullptr));
    EXPECT_EQ(jpeg.GetDataType(), CZM_PatternDataType::Jpeg);
    EXPECT_EQ(jpeg.GetStoredPath().GetExtension(false), "jpg");
    EXPECT_EQ(jpeg.ReadImageBytes(), jpegBytes);
    EXPECT_EQ(jpeg.GetThumbnailWidth(), 64);

    {
        auto first = std::make_unique<CZM_TalvoPatternFill>(fill);
        CZM_TalvoPatternFill second;
        second = *first;
        fill = CZM_TalvoPatternFill();  // the original lets go
        first.reset();
        EXPECT_TRUE(stored.Exists());
        second = second;  // self-assignment keeps the files
        EXPECT_TRUE(stored.Exists());
    }
    EXPECT_FALSE(stored.Exists());
    EXPECT_FALSE(thumbnail.Exists());

    // A missing file fails and leaves no paths.
    CZM_TalvoPatternFill missing;
    EXPECT_FALSE(missing.ImportFile(CZM_FilePath(dir_.path() / "none.png"), nullptr));
    EXPECT_TRUE(missing.GetStoredPath().IsEmpty());
    EXPECT_TRUE(missing.GetSourcePath().IsEmpty());
    // A pattern design file needs the design library.
    const std::filesystem::path design = dir_.path() / "tiles.talvopat";
    ASSERT_TRUE(marlo::test::WriteFileBytes(design, "design"));
    EXPECT_FALSE(missing.ImportFile(CZM_FilePath(design), nullptr));
}

TEST_F(PatternFillTest, BinaryRecordsCarryPlacementAndPicture)
{
    const auto png = WritePicture(dir_, "halves.png", 20, 10, kRed, kBlue);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(png), nullptr));
    fill.SetOriginX(0.25);
    fill.SetWidth(0.5);
    fill.SetOffsetType(CZM_PatternOffset::Row);
    fill.SetOffset(0.125);
    fill.SetMirrorV(true);
    CZM_BitStreamLittleEndian stream;
    fill.WriteBinary(stream);
    const std::vector<std::uint8_t> bytes = stream.GetBytes(true, nullptr);

    CZM_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.SetBuffer(bytes));
    CZM_TalvoPatternFill read;
    ASSERT_TRUE(read.ReadBinary(reader));
    EXPECT_FALSE(read.Differs(fill));
    EXPECT_FALSE(read.GetStoredPath().IsSamePath(fill.GetStoredPath()));  // its own files
    CZM_Image picture;
    ASSERT_TRUE(read.LoadStoredImage(picture));
    EXPECT_EQ(picture.GetWidth(), 20);
    EXPECT_EQ(read.GetThumbnailHeight(), 10);

    // Without a picture: type 0, length 0, no files.
    CZM_TalvoPatternFill empty;
    CZM_BitStreamLittleEndian emptyStream;
    empty.WriteBinary(emptyStream);
    CZM_BitReaderLittleEndian emptyReader;
    ASSERT_TRUE(emptyReader.SetBuffer(emptyStream.GetBytes(true, nullptr)));
    CZM_TalvoPatternFill emptyRead;
    ASSERT_TRUE(emptyRead.ReadBinary(emptyReader));
    EXPECT_TRUE(emptyRead.GetStoredPath().IsEmpty());

    // A record cut off inside its picture is refused.
    CZM_BitReaderLittleEndian cut;
    ASSERT_TRUE(cut.SetBuffer(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 5)));
    CZM_TalvoPatternFill damaged;
    EXPECT_FALSE(damaged.ReadBinary(cut));
}

TEST_F(PatternFillTest, ObjectsPaintTheirPatternInsideTheOutlineAndPassItOn)
{
    const auto green = WritePicture(dir_, "green.png", 8, 8, kGreen, kGreen);
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(green), nullptr));

    auto shape = MakeRect(0.25, 0.25, 0.5, 0.5);
    shape->SetFillType(CZM_FillType::Pattern);
    ASSERT_TRUE(shape->SetPatternFill(&fill));
    const CZM_TalvoPatternFill* got = nullptr;
    EXPECT_EQ(shape->GetPatternFill(got), CZM_QueryAnswer::Same);
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->Differs(fill));

    for (const bool output : {false, true}) {
        CZM_DrawContext surface;
        ASSERT_TRUE(surface.Create(96, 96, CZM_SurfaceKind::Argb32));
        surface.PaintColor(0xFFFFFF);
        shape->Draw(surface, CZM_DrawFlags::Fill | (output ? CZM_DrawFlags::Output : CZM_DrawFlags::None), 0,
                    0);
        EXPECT_EQ(PixelAt(surface, 48, 48), kGreen) << output;
        EXPECT_EQ(PixelAt(surface, 10, 10), 0xFFFFFFu) << output;  // outside the outline
    }

    // A copy of the fill goes with the properties; a group reports a mixed pattern when only
    // some children carry one, and none when no child does.
    auto copy = MakeRect(2.0, 2.0, 1.0, 1.0);
    shape->CopyPropertiesTo(*copy, CZM_PropertyFlags::Fill);
    EXPECT_EQ(copy->GetPatternFill(got), CZM_QueryAnswer::Same);
    CZM_TalvoObjectGroup group;
    group.AddChild(std::move(copy));
    group.AddChild(MakeRect(4.0, 4.0, 1.0, 1.0));
    EXPECT_EQ(group.GetPatternFill(got), CZM_QueryAnswer::Mixed);
    CZM_TalvoObjectGroup plain;
    plain.AddChild(MakeRect(0.0, 0.0, 1.0, 1.0));
    plain.AddChild(MakeRect(2.0, 0.0, 1.0, 1.0));
    EXPECT_EQ(plain.GetPatternFill(got), CZM_QueryAnswer::Same);
    EXPECT_EQ(got, nullptr);

    // No fill drops the pattern object.
    shape->SetFillType(CZM_FillType::None);
    EXPECT_EQ(shape->GetPatternObject(), nullptr);
}
