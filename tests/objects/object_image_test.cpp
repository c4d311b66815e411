#include "objects/object_image.h"

#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/binary/bit_stream_little_endian.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/bmp_image.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "foundation/system/processors.h"
#include "object_fixtures.h"
#include "objects/draw/draw_context.h"
#include "support/one_processor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace {

/// The pixel as 0x00BBGGRR from a premultiplied B, G, R, A surface (opaque pixels only).
std::uint32_t PixelAt(CZM_DrawContext& picture, int x, int y)
{
    picture.Flush();
    const auto pixels = picture.GetPixels();
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.GetStride())
        + static_cast<std::size_t>(x) * 4;
    return pixels[at + 2] | (pixels[at + 1] << 8) | (pixels[at] << 16);
}

/// A width x height picture, red in the left half and blue in the right, at 32 bits.
void MakeHalves(CZM_Image& image, int width, int height)
{
    ASSERT_TRUE(image.Create(width, height, 32));
    auto pixels = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const bool left = x < width / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = 255;
        }
    }
}

std::filesystem::path WriteHalvesPng(const marlo::test::TempDir& dir, int width, int height)
{
    CZM_Image image;
    MakeHalves(image, width, height);
    const std::filesystem::path path = dir.path() / "halves.png";
    EXPECT_TRUE(image.SavePng(path));
    return path;
}

/// The import copies in the working image folder.
int CountImportCopies()
{
    int count = 0;
    const auto folder = CZM_TalvoObjectImage::GetWorkingImageFolder().GetFsPath();
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        count += entry.path().filename().string().starts_with("img_import_") ? 1 : 0;
    }
    return count;
}

/// True when every channel lies within 24 of the expected one: scaling smooths the edges.
bool Near(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 24)
            return false;
    }
    return true;
}

}  // namespace

TEST(ObjectImage, ImportMeasuresThePictureAtItsResolutionAndIsPrintOnly)
{
    marlo::test::TempDir dir;
    const auto file = WriteHalvesPng(dir, 144, 72);
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(file)));
    EXPECT_EQ(image.GetKind(), CZM_ObjectKind::Image);
    EXPECT_DOUBLE_EQ(image.GetPixelWidth(), 144.0);
    // No resolution in the file: 72 pixels per inch, so two inches by one.
    EXPECT_NEAR(image.GetWidth(), 144.0 / image.GetResolutionX(), 1e-9);
    EXPECT_NEAR(image.GetHeight(), 72.0 / image.GetResolutionY(), 1e-9);
    EXPECT_EQ(image.GetName(), "halves.png");
    EXPECT_TRUE(image.GetStoredPath().Exists());
    EXPECT_TRUE(image.GetDisplayPath().Exists());
    EXPECT_EQ(image.GetDataType(), CZM_ImageDataType::Png);
    EXPECT_FALSE(image.CanBeCut());
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    image.SetCutDrawType(CZM_CutDrawType::Cut);
    image.GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::PrintCutPrint);

    CZM_Image stored;
    ASSERT_TRUE(image.LoadStoredImage(stored));
    EXPECT_EQ(stored.GetWidth(), 144);
}

TEST(ObjectImage, PaintsThroughTheImageMatrix)
{
    marlo::test::TempDir dir;
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(WriteHalvesPng(dir, 4, 4))));
    // Four pixels become 40 device pixels, placed at (10, 5).
    CZM_Matrix m = CZM_Matrix::Scaling(10.0, 10.0);
    m.m[2][0] = 10.0;
    m.m[2][1] = 5.0;
    image.SetMatrices(m);

    CZM_DrawContext surface;
    ASSERT_TRUE(surface.Create(60, 60, CZM_SurfaceKind::Argb32));
    surface.PaintColor(0xFFFFFF);
    image.Draw(surface, CZM_DrawFlags::Fill, 0, 0);
    EXPECT_TRUE(Near(PixelAt(surface, 15, 20), 0x0000FF));  // red half
    EXPECT_TRUE(Near(PixelAt(surface, 45, 20), 0xFF0000));  // blue half
    EXPECT_TRUE(Near(PixelAt(surface, 2, 20), 0xFFFFFF));  // left of the picture
    EXPECT_TRUE(Near(PixelAt(surface, 30, 55), 0xFFFFFF));  // below it

    // The full-resolution road for print gives the same picture.
    surface.PaintColor(0xFFFFFF);
    image.Draw(surface, CZM_DrawFlags::Fill | CZM_DrawFlags::Output, 0, 0);
    EXPECT_TRUE(Near(PixelAt(surface, 15, 20), 0x0000FF));
    // A hidden picture paints nothing.
    surface.PaintColor(0xFFFFFF);
    image.SetVisible(false);
    image.Draw(surface, CZM_DrawFlags::Fill, 0, 0);
    EXPECT_TRUE(Near(PixelAt(surface, 15, 20), 0xFFFFFF));
}

TEST(ObjectImage, FilesLastUntilTheLastCloneGoes)
{
    marlo::test::TempDir dir;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->ImportFile(CZM_FilePath(WriteHalvesPng(dir, 8, 8))));
    const CZM_FilePath stored = image->GetStoredPath();
    const CZM_FilePath display = image->GetDisplayPath();
    auto clone = image->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill);
    auto* copy = static_cast<CZM_TalvoObjectImage*>(clone.get());
    EXPECT_TRUE(copy->GetStoredPath().IsSamePath(stored));
    EXPECT_NEAR(copy->GetWidth(), image->GetWidth(), 1e-9);

    image.reset();
    EXPECT_TRUE(stored.Exists());
    EXPECT_TRUE(display.Exists());
    clone.reset();
    EXPECT_FALSE(stored.Exists());
    EXPECT_FALSE(display.Exists());
}

TEST(ObjectImage, NewPictureNeverOverwritesSharedFiles)
{
    marlo::test::TempDir dir;
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(WriteHalvesPng(dir, 8, 8))));
    auto snapshot = image.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
    const CZM_FilePath shared = image.GetStoredPath();
    const std::string before = marlo::test::ReadFileBytes(shared);

    CZM_Image effect;
    MakeHalves(effect, 6, 3);
    ASSERT_TRUE(image.SetImage(effect, CZM_SetImageFlags::Store));
    EXPECT_FALSE(image.GetStoredPath().IsSamePath(shared));
    EXPECT_EQ(marlo::test::ReadFileBytes(shared), before);
    EXPECT_DOUBLE_EQ(image.GetPixelWidth(), 6.0);
    CZM_Image stored;
    ASSERT_TRUE(image.LoadStoredImage(stored));
    EXPECT_EQ(stored.GetHeight(), 3);
}

TEST(ObjectImage, FailedImportKeepsTheOldPicture)
{
    marlo::test::TempDir dir;
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(WriteHalvesPng(dir, 8, 4))));
    const CZM_FilePath stored = image.GetStoredPath();
    const double width = image.GetWidth();

    const auto broken = dir.path() / "broken.png";
    ASSERT_TRUE(marlo::test::WriteFileBytes(broken, "\x89PNG\r\n\x1a\n not really"));
    // A picture cut short in its pixel data: its bytes are stored while they are decoded, and
    // that copy must go with the failure.
    const auto whole = CZM_FilePath(WriteHalvesPng(dir, 64, 64)).ReadWholeFile();
    ASSERT_TRUE(whole && whole->size() > 80);
    const auto cut = dir.path() / "cut.png";
    ASSERT_TRUE(marlo::test::WriteFileBytes(
        cut, std::string_view(reinterpret_cast<const char*>(whole->data()), whole->size() - 40)));
    const auto countFiles = [] {
        std::error_code missing;
        const auto folder = CZM_TalvoObjectImage::GetWorkingImageFolder().GetFsPath();
        return std::distance(std::filesystem::directory_iterator(folder, missing),
                             std::filesystem::directory_iterator());
    };
    const auto files = countFiles();
    for (const std::filesystem::path& path : {broken, cut, dir.path() / "missing.png"}) {
        EXPECT_FALSE(image.ImportFile(CZM_FilePath(path))) << path;
        EXPECT_TRUE(image.GetStoredPath().IsSamePath(stored));
        EXPECT_TRUE(stored.Exists());
        EXPECT_DOUBLE_EQ(image.GetWidth(), width);
        EXPECT_EQ(countFiles(), files) << path;
    }
}

TEST(ObjectImage, LargePictureGetsAReducedDisplayCopy)
{
    marlo::test::TempDir dir;
    CZM_Image big;
    MakeHalves(big, 1000, 500);
    big.SetResolution(50, 50);  // 20 x 10 inches
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.SetImage(big, CZM_SetImageFlags::Store));
    EXPECT_EQ(image.GetDisplayWidth(), 720);
    EXPECT_EQ(image.GetDisplayHeight(), 360);
    EXPECT_DOUBLE_EQ(image.GetPixelWidth(), 1000.0);
}

// A picture set on the object is shown from the display copy's pixels as they were written: the
// same surface as one drawn from that copy read back, as a reopened project shows it, whether the
// picture is opaque, translucent, without alpha, grey or shrunk for the display copy.
TEST(ObjectImage, APictureSetIsShownAsItsDisplayCopyReadsBack)
{
    struct Case {
        const char* name;
        int width, height, bits, resolution;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"opaque", 40, 30, 32, 72, false},  // alpha bytes of 255
        {"translucent", 40, 30, 32, 72, true},
        {"without alpha", 41, 29, 24, 72, false},
        {"grey", 37, 23, 8, 72, false},
        {"shrunk", 900, 450, 32, 60, true},  // 15 x 7.5 inches, over the display copy's limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_Image picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, c.bits));
        picture.SetHasAlpha(c.hasAlpha);
        picture.SetResolution(c.resolution, c.resolution);
        const int channels = c.bits / 8;
        auto pixels = picture.GetPixels();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const bool alpha = channels == 4 && i % 4 == 3;
            pixels[i] = static_cast<std::uint8_t>(alpha ? (c.hasAlpha ? i * 7 % 256 : 255) : i * 37 % 251);
        }
        CZM_TalvoObjectImage set;
        ASSERT_TRUE(set.SetImage(picture, CZM_SetImageFlags::Store));
        CZM_TalvoObjectImage reread;
        ASSERT_TRUE(reread.AdoptStoredFiles(set.GetStoredPath(), set.GetDataType(), set.GetDisplayPath(),
                                            set.GetPixelWidth(), set.GetPixelHeight(), set.GetResolutionX(),
                                            set.GetResolutionY()));
        reread.UpdateSurface();
        EXPECT_EQ(reread.GetDisplayWidth(), set.GetDisplayWidth());
        EXPECT_EQ(reread.GetDisplayHeight(), set.GetDisplayHeight());

        std::vector<std::uint8_t> drawn[2];
        for (int k = 0; k < 2; ++k) {
            CZM_TalvoObjectImage& image = k == 0 ? set : reread;
            image.SetMatrices(CZM_Matrix::Scaling(120.0 / c.width, 90.0 / c.height));
            CZM_DrawContext surface;
            ASSERT_TRUE(surface.Create(120, 90, CZM_SurfaceKind::Argb32));
            surface.PaintColor(0xFFFFFF);
            image.Draw(surface, CZM_DrawFlags::Fill, 0, 0);
            surface.Flush();
            drawn[k].assign(surface.GetPixels().begin(), surface.GetPixels().end());
        }
        EXPECT_TRUE(drawn[0] == drawn[1]);
    }
}

// The display copy of an imported PNG over the limit, whether made from its rows as they were
// decoded (an opaque picture) or from the whole picture (one with alpha), is the picture shrunk.
TEST(ObjectImage, ImportedLargePngIsShownThroughThePictureShrunk)
{
    // On one processor the rows are widened, checked and shrunk on the importing thread, and
    // the stored copy is written there before the picture is read.
    marlo::test::TempDir dir;
    const auto path = dir.path() / "scan.png";
    for (const bool oneProcessor : {false, true}) {
        for (const int bits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << bits << (oneProcessor ? " bits, one processor" : " bits"));
            std::vector<std::uint8_t> pixels(std::size_t {1030} * 777 * (bits / 8));
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<std::uint8_t>(i * 7 + (i / 4099) * 13 + (i * i) % 11);
            ASSERT_TRUE(SavePngFile(1030, 777, bits, pixels, path));
            CZM_TalvoObjectImage image;
            {
                std::optional<marlo::test::OnOneProcessor> held;
                if (oneProcessor) {
                    held.emplace();
                    ASSERT_TRUE(held->Held());
                    ASSERT_EQ(marlo::UsableProcessors(), 1U);
                }
                ASSERT_TRUE(image.ImportFile(CZM_FilePath(path)));
            }
            CZM_Image picture;
            CZM_Image expected;
            ASSERT_TRUE(ReadPictureFile(path, picture));
            ASSERT_TRUE(picture.CopyShrunkToInches(10.0, 72, expected));
            CZM_Image shown;
            ASSERT_TRUE(ReadPictureFile(image.GetDisplayPath().GetFsPath(), shown));
            EXPECT_EQ(shown.GetWidth(), 720);
            EXPECT_EQ(shown.GetHeight(), expected.GetHeight());
            EXPECT_TRUE(std::ranges::equal(shown.GetPixels(), expected.GetPixels()));
            CZM_Image stored;
            ASSERT_TRUE(image.LoadStoredImage(stored));
            EXPECT_TRUE(std::ranges::equal(stored.GetPixels(), picture.GetPixels()));
        }
    }
}

namespace {

std::vector<std::uint8_t> WriteRecord(const CZM_TalvoObject& object)
{
    CZM_BitStreamLittleEndian stream;
    object.WriteBinary(stream, 0x5EED1234);
    return stream.GetBytes(true, nullptr);
}

}  // namespace

TEST(ObjectImage, BinaryRecordCarriesThePictureBytesAndPlacement)
{
    const marlo::test::TempDir dir;
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(WriteHalvesPng(dir, 8, 4))));
    image.Scale(2.0, 3.0, CZM_TransformFlags::Commit);
    image.Translate(40.0, 25.0, CZM_TransformFlags::Commit);
    const std::vector<std::uint8_t> record = WriteRecord(image);

    CZM_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.SetBuffer(record));
    CZM_TalvoObjectImage copy;
    copy.ReadBinary(reader, 0x5EED1234);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_EQ(copy.GetName(), image.GetName());
    EXPECT_EQ(copy.GetPixelWidth(), 8.0);
    EXPECT_EQ(copy.GetPixelHeight(), 4.0);
    ASSERT_FALSE(copy.GetStoredPath().IsEmpty());
    EXPECT_FALSE(copy.GetStoredPath().IsSamePath(image.GetStoredPath()))
        << "a read picture gets files of its own";
    EXPECT_EQ(copy.GetStoredPath().ReadWholeFile(), image.GetStoredPath().ReadWholeFile());
    EXPECT_NEAR(copy.GetLeft(), image.GetLeft(), 1e-9);
    EXPECT_NEAR(copy.GetTop(), image.GetTop(), 1e-9);
    EXPECT_NEAR(copy.GetWidth(), image.GetWidth(), 1e-9);
    EXPECT_NEAR(copy.GetHeight(), image.GetHeight(), 1e-9);
    CZM_Image pixels;
    ASSERT_TRUE(copy.LoadStoredImage(pixels));
    EXPECT_EQ(pixels.GetWidth(), 8);
}

TEST(ObjectImage, BinaryRecordWithoutUsableDataStoresNothing)
{
    const marlo::test::TempDir dir;
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(WriteHalvesPng(dir, 8, 4))));
    std::vector<std::uint8_t> record = WriteRecord(image);
    // The data length sits after reserved, seed, name, seed, width, height and type.
    const std::size_t nameLength = image.GetName().str().size();
    const std::size_t lengthAt = 4 + 4 + 2 + nameLength + 4 + 4 + 4 + 1;
    ASSERT_LT(lengthAt + 4, record.size());
    for (std::size_t i = 0; i < 4; ++i)
        record[lengthAt + i] = 0xFF;  // far beyond the record

    CZM_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.SetBuffer(record));
    CZM_TalvoObjectImage copy;
    copy.ReadBinary(reader, 0x5EED1234);
    EXPECT_TRUE(copy.GetStoredPath().IsEmpty());
    CZM_Image pixels;
    EXPECT_FALSE(copy.LoadStoredImage(pixels));
}

TEST(ObjectImage, ImportStoresAPngAsItIsAndEncodesOtherPicturesOnce)
{
    // A picture in the kinds a user brings: colour with clear and translucent pixels at 300 dpi,
    // a palette, grey, and a BMP, which has no stored form of its own. The stored picture must
    // read back as the picture read on import and stored encoded as PNG reads back.
    marlo::test::TempDir dir;
    constexpr int kWidth = 23;
    constexpr int kHeight = 17;
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    std::vector<std::uint8_t> grey(kWidth * kHeight);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    for (std::size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<std::uint8_t>(i * 13 % 5);  // also the palette's indices
    }
    const std::vector<std::uint8_t> palette {0, 0, 0, 0, 255, 0, 0,  0,  0,  255,
                                             0, 0, 0, 0, 255, 0, 90, 90, 90, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: written as a BMP
    };
    const Case cases[] {
        {"colour.png", EncodePngData(kWidth, kHeight, 32, rgba, {}, 300, 300)},
        {"palette.png", EncodePngData(kWidth, kHeight, 8, grey, palette)},
        {"grey.png", EncodePngData(kWidth, kHeight, 8, grey)},
        {"colour.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int copies = CountImportCopies();
        const std::filesystem::path file = dir.path() / c.name;
        if (c.bytes.empty()) {
            ASSERT_TRUE(SaveBmpFile(kWidth, kHeight, 32, rgba, file));
        } else {
            ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(file, c.bytes));
        }
        CZM_Image read;
        ASSERT_TRUE(ReadPictureFile(file, read));
        const std::filesystem::path encoded = dir.path() / "encoded.png";
        ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(encoded, read.EncodePng()));
        CZM_ImagePng expected;  // the picture as it was stored encoded, read back
        ASSERT_TRUE(expected.LoadFile(encoded));

        CZM_TalvoObjectImage image;
        ASSERT_TRUE(image.ImportFile(CZM_FilePath(file)));
        EXPECT_EQ(image.GetSourcePath().GetFsPath(), file) << "no import copy stands in for the file";
        const auto stored = image.GetStoredPath().ReadWholeFile();
        ASSERT_TRUE(stored);
        if (!c.bytes.empty()) {
            EXPECT_EQ(*stored, c.bytes) << "a PNG is stored byte for byte";
        }
        CZM_Image pixels;
        ASSERT_TRUE(image.LoadStoredImage(pixels));
        EXPECT_EQ(pixels.GetWidth(), expected.GetWidth());
        EXPECT_EQ(pixels.GetBitsPerPixel(), expected.GetBitsPerPixel());
        EXPECT_TRUE(std::ranges::equal(pixels.GetPixels(), expected.GetPixels()));
        EXPECT_EQ(CountImportCopies(), copies) << "the picture is written once";
        EXPECT_EQ(image.TakeImportedPixels(), nullptr) << "nothing is kept unless asked";

        // The pixels an import keeps for its trace are the ones the stored file reads back as.
        CZM_TalvoObjectImage keeping;
        ASSERT_TRUE(keeping.ImportFile(CZM_FilePath(file), true));
        const std::unique_ptr<CZM_Image> kept = keeping.TakeImportedPixels();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetWidth(), pixels.GetWidth());
        EXPECT_EQ(kept->GetBitsPerPixel(), pixels.GetBitsPerPixel());
        EXPECT_TRUE(std::ranges::equal(kept->GetPixels(), pixels.GetPixels()));
        EXPECT_EQ(keeping.TakeImportedPixels(), nullptr) << "they are handed out once";
        EXPECT_EQ(keeping.GetDisplayWidth(), image.GetDisplayWidth());
    }
}

TEST(ObjectImage, AJpegKeepsNoPixelsForItsTrace)
{
    // A stored JPEG is read back through another reader than the import's, so nothing it read is
    // kept in place of that reading.
    marlo::test::TempDir dir;
    CZM_Image halves;
    MakeHalves(halves, 40, 30);
    const std::filesystem::path file = dir.path() / "halves.jpg";
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(file, halves.EncodeJpeg(90)));
    CZM_TalvoObjectImage image;
    ASSERT_TRUE(image.ImportFile(CZM_FilePath(file), true));
    EXPECT_EQ(image.GetDataType(), CZM_ImageDataType::Jpeg);
    EXPECT_EQ(image.TakeImportedPixels(), nullptr);
}

TEST(ObjectImage, APageAPictureChangesOnHasTheBoxesOfAllItsObjects)
{
    // A square and, right of it, a picture that holds the page's right side, on the page itself
    // or in a folder: each change of the picture, shrinking from that side, moving inside it or
    // beyond it, must leave every container the union of what it holds.
    CZM_Image small;
    ASSERT_TRUE(small.Create(20, 15, 24));
    small.Fill(0xFF304050);
    const struct {
        const char* name;
        std::function<bool(CZM_TalvoObjectImage&)> change;
    } changes[] = {
        {"a smaller picture set",
         [&](CZM_TalvoObjectImage& p) { return p.SetImage(small, CZM_SetImageFlags::Store); }},
        {"cropped to its left half",
         [](CZM_TalvoObjectImage& p) {
             return p.CropToArea({150, 20, 190, 80});
         }},
        {"placed over the square",
         [](CZM_TalvoObjectImage& p) {
             p.SetMatrices(CZM_Matrix::Translation(20, 20));
             return true;
         }},
        {"moved left",
         [](CZM_TalvoObjectImage& p) {
             p.Transform(CZM_Matrix::Translation(-100, 0), CZM_TransformFlags::Store);
             return true;
         }},
        {"moved right",
         [](CZM_TalvoObjectImage& p) {
             p.Transform(CZM_Matrix::Translation(100, 30), CZM_TransformFlags::Store);
             return true;
         }},
        {"halved",
         [](CZM_TalvoObjectImage& p) {
             p.ApplyMatrix(CZM_Matrix::Scaling(0.5, 0.5), CZM_TransformFlags::None);
             return true;
         }},
    };
    CZM_Image pixels;
    ASSERT_TRUE(pixels.Create(40, 30, 24));
    pixels.Fill(0xFF406080);
    for (const bool inFolder : {false, true}) {
        for (const auto& each : changes) {
            SCOPED_TRACE(std::string(each.name) + (inFolder ? " in a folder" : ""));
            CZM_TalvoObjectRoot root;
            CZM_TalvoObject* container = &root;
            if (inFolder)
                container = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
            const CZM_TalvoObject* square = container->AddChild(marlo::test::MakeRect(0, 0, 100, 100));
            auto made = std::make_unique<CZM_TalvoObjectImage>();
            ASSERT_TRUE(made->SetImage(pixels, CZM_SetImageFlags::Store));
            auto* picture = static_cast<CZM_TalvoObjectImage*>(container->AddChild(std::move(made)));
            CZM_Matrix placed = CZM_Matrix::Scaling(2, 2);
            placed.m[2][0] = 150;
            placed.m[2][1] = 20;
            picture->SetMatrices(placed);
            ASSERT_EQ(root.GetHullBox().right, 230);
            ASSERT_TRUE(each.change(*picture));
            CZM_Bounds hull = square->GetHullBox();
            CZM_Bounds tight = square->GetTightBox();
            hull.Unite(picture->GetHullBox());
            tight.Unite(picture->GetTightBox());
            for (const CZM_TalvoObject* united : {container, static_cast<CZM_TalvoObject*>(&root)}) {
                EXPECT_EQ(united->GetHullBox(), hull);
                EXPECT_EQ(united->GetTightBox(), tight);
            }
        }
    }
}
