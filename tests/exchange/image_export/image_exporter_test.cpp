/*
 * Checks exported pictures against artwork built in memory: tests put shapes or an imported
 * picture on a page, hand document, page and options to an exporter, then probe its size, its
 * pixels or the files it writes. SetSource comes first and already fixes the size; Render then
 * fills the exporter's own context, RenderBand fills one the caller supplies, and Save works
 * without a Render call before it. Files are read back through the media importers or as raw
 * bytes. Fill colours hold red in the low byte while rendered pixels are 0xAARRGGBB, so a fill of
 * 0x0000FF reads back as 0xFFFF0000.
 */
#include "exchange/image_export/image_exporter.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/image_export/image_export_formats.h"
#include "exchange/image_export/shadow_blur.h"
#include "exchange/object_importer_picture.h"
#include "foundation/images/media_importer_bmp.h"
#include "foundation/images/media_importer_jpg.h"
#include "foundation/images/media_importer_png.h"
#include "foundation/images/media_importer_tiff.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_root.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Path coordinates and stroke widths are in these units, while options, mat sizes and SetPosition
// take inches, so the tests multiply by this when they build shapes.
constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

/// A filled square without an outline, inches.
CZM_TalvoObjectShape& AddSquare(CZM_TalvoPage& page, double left, double top, double side,
                                std::uint32_t color = 0x0000FF)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * kUnits, top * kUnits, CZM_PathEnd::AsIs);
    paths.LineTo((left + side) * kUnits, top * kUnits);
    paths.LineTo((left + side) * kUnits, (top + side) * kUnits);
    paths.LineTo(left * kUnits, (top + side) * kUnits);
    paths.EndPath(CZM_PathEnd::Close);
    // Has to follow the path calls, since the bounds are worked out from the points already in the
    // list.
    shape->RestoreBoundsFromPaths();
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(color);
    shape->SetStrokeType(CZM_StrokeType::None);
    // Taken before the move, because `shape` is null afterwards. The object itself stays where it
    // is and belongs to the page's root, so the returned reference lasts as long as the shape
    // stays on the page.
    CZM_TalvoObjectShape& added = *shape;
    page.GetRoot().AddChild(std::move(shape));
    return added;
}

// What a test needs to export: a document with its mat size set, one page and a folder for files.
// The constructor uses EXPECT_TRUE because the ASSERT macros return from the function they stand
// in and don't compile in a constructor.
struct Fixture {
    Fixture(double matWidth = 12.0, double matHeight = 24.0)
    {
        EXPECT_TRUE(document.SetMatSizeInches(matWidth, matHeight));
    }

    // Declared before `page`, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the document outlives its page.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    marlo::test::TempDir dir;
};

// Options with the same resolution across and down and defaults for the rest. Several tests lean
// on those defaults, such as no border and a half-opaque shadow.
CZM_TalvoImageExportOptions At(double dpi)
{
    CZM_TalvoImageExportOptions options;
    options.resolutionX = options.resolutionY = dpi;
    return options;
}

/// The straight-colour pixel (x, y) of a rendered picture as 0xAARRGGBB.
std::uint32_t PixelAt(CZM_TalvoImageExporter& exporter, int x, int y)
{
    CZM_DrawContext& context = exporter.GetContext();
    // Finishes pending drawing before the pixel memory is read directly.
    context.Flush();
    std::uint32_t pixel = 0;
    // Rows are a stride apart, which may be more than four bytes times the width. Copying the
    // bytes avoids reading a 32-bit value through a byte pointer.
    std::memcpy(&pixel, context.GetPixels().data() + y * context.GetStride() + x * 4, 4);
    return pixel;
}

/// A picture of one-pixel columns, black and white in turn, with one red pixel, as RGB rows.
constexpr int kColumnsWidth = 8;
constexpr int kColumnsHeight = 4;

/// Writes the columns picture at `dpi`, imports it as File > Import does and places its corner at
/// (left, top) inches on the fixture's page; its RGB pixels.
std::vector<std::uint8_t> ImportColumns(Fixture& f, int dpi, double left, double top)
{
    std::vector<std::uint8_t> rgb(kColumnsWidth * kColumnsHeight * 3);
    for (int y = 0; y < kColumnsHeight; ++y) {
        for (int x = 0; x < kColumnsWidth; ++x) {
            std::uint8_t* p = &rgb[(y * kColumnsWidth + x) * 3];
            // Even columns are black and odd ones white, so the first column is black and the
            // last, column 7, is white.
            p[0] = p[1] = p[2] = x % 2 == 0 ? 0 : 255;
        }
    }
    // Turns the white pixel at column 3, row 1 red by clearing its green and blue: the pixel
    // starts at byte (8 + 3) * 3 = 33, so bytes 34 and 35 become 0. Being off centre vertically,
    // it gives away a flipped or wrongly turned picture.
    rgb[(1 * kColumnsWidth + 3) * 3 + 1] = rgb[(1 * kColumnsWidth + 3) * 3 + 2] = 0;
    const std::filesystem::path in = f.dir / "columns.png";
    // The resolution stored in the file gives the imported picture its size on the page: 8 columns
    // at 72 dpi are a ninth of an inch, at 10 dpi 0.8 inch.
    EXPECT_TRUE(SavePngFile(kColumnsWidth, kColumnsHeight, 24, rgb, in, {}, dpi, dpi));
    std::unique_ptr<CZM_TalvoObject> picture
        = CZM_TalvoObjectImporterPicture().Import(in, CZM_ImportFlags::None);
    EXPECT_NE(picture, nullptr);
    if (picture) {
        EXPECT_TRUE(picture->SetPosition(left, top));
        f.page.GetRoot().AddChild(std::move(picture));
    }
    return rgb;
}

/// Renders `banded` in bands of 7 rows, calling `afterFirstBand` once the first is drawn; the
/// number of rows that differ from the `whole` picture rendered before, or -1 when a band fails.
int RowsDifferingInBands(
    CZM_TalvoImageExporter& whole, CZM_TalvoImageExporter& banded,
    const std::function<void()>& afterFirstBand = [] {})
{
    const int width = banded.GetWidth();
    int mismatches = 0;
    for (int top = 0; top < banded.GetHeight(); top += 7) {
        // The last band is shorter when the height is no multiple of 7: a height of 40 gives five
        // bands of 7 rows and one of 5.
        const int bottom = std::min(banded.GetHeight(), top + 7);
        CZM_DrawContext band;
        // The rectangle is in coordinates of the whole picture, as left, top, right, bottom, while
        // the band's surface starts at its own row 0. A band that fails ends the count with -1,
        // which no caller can mistake for 0 differing rows.
        if (!band.Create(width, bottom - top, CZM_SurfaceKind::Argb32)
            || !banded.RenderBand({0, top, width, bottom}, band))
            return -1;
        if (top == 0)
            afterFirstBand();
        for (int y = top; y < bottom; ++y) {
            // Row y of the picture is row y - top of the band. Each side steps by its own stride,
            // and only width * 4 bytes are compared, so padding after a row doesn't count.
            const auto* a = band.GetPixels().data() + (y - top) * band.GetStride();
            const auto* b = whole.GetContext().GetPixels().data() + y * whole.GetContext().GetStride();
            mismatches += std::memcmp(a, b, static_cast<std::size_t>(width) * 4) != 0;
        }
    }
    return mismatches;
}

/// A picture format, a file name of it and the reader that reads it back.
struct PictureFile {
    CZM_PictureFormat format;
    const char* name;
    // Works through a const PictureFile too, because a const unique_ptr still gives access to a
    // modifiable reader.
    std::unique_ptr<CZM_MediaImporter> reader;
};

/// A picture as read back from its file: its size and RGB pixels, row by row.
struct ReadBack {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Enough for black, white and grey artwork, where the three channels are equal. There is no
    // range check, so callers assert the size before they probe.
    std::uint8_t Green(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 1]; }
};

/// Exports the fixture's page with the options to the file and reads it back; empty, the fault
/// reported, when either fails.
ReadBack ExportAndReadBack(Fixture& f, const CZM_TalvoImageExportOptions& options, const PictureFile& file)
{
    ReadBack picture;
    CZM_TalvoImageExporter exporter;
    // The order matters and the short circuit keeps it: source, then writing, then opening what
    // was written. A failed step skips the later ones.
    if (!exporter.SetSource(&f.document, &f.page, options) || !exporter.Save(f.dir / file.name, file.format)
        || !file.reader->Open(f.dir / file.name)) {
        ADD_FAILURE() << "exporting or reading " << file.name;
        return picture;
    }
    file.reader->GetSize(picture.width, picture.height);
    // CopyPixels writes into memory the caller provides, so the buffer gets its three bytes per
    // pixel first.
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (!file.reader->CopyPixels(picture.rgb, nullptr, 24)) {
        ADD_FAILURE() << "reading the pixels of " << file.name;
        return {};
    }
    return picture;
}

}  // namespace

// Three box blurs in a row stand in for a Gaussian. A box of width w has variance (w * w - 1) /
// 12, so widths 9, 9 and 11 add up to (80 + 80 + 120) / 12 = 23.3, near the 25 that sigma 5 asks
// for. The widths are odd to keep each box centred, and width 1 changes nothing.
TEST(ImageExport, BlurBoxesFollowSigma)
{
    struct Case {
        double sigma;
        std::array<int, 3> boxes;
    } cases[] = {{0.0, {1, 1, 1}}, {1.0, {1, 1, 3}}, {5.0, {9, 9, 11}}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBlurBoxes(c.sigma), c.boxes) << c.sigma;
    // The reach is how many pixels the three passes together can spread a pixel to one side: half
    // of each width, rounded down, so 4 + 4 + 5 = 13.
    EXPECT_EQ(BlurReach({9, 9, 11}), 13);
}

TEST(ImageExport, BoxBlurIsTheTruncatedMeanOfAWindowCutAtTheEnds)
{
    // One row of five pixels, one channel in use.
    std::vector<std::uint8_t> in(20, 0);
    std::vector<std::uint8_t> out(20, 0);
    const std::uint8_t values[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i)
        in[i * 4] = values[i];
    // Five pixels, one row, 20 bytes a row, with radius 1, so a window of three pixels. At the
    // ends only two pixels are inside and the sum is divided by two: (10 + 20) / 2 = 15 and (40 +
    // 50) / 2 = 45. Dividing by three there would darken the ends to 10 and 30.
    BoxBlurRows({in, 5, 1, 20}, {out, 5, 1, 20}, 1);
    const int expected[] = {15, 20, 30, 40, 45};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i * 4], expected[i]) << i;
}

// Sizes are known after SetSource, without rendering. The cropped width is (3 + 2 * 0.5) * 100 =
// 400 and the height (3 + 2 * 0.25) * 100 = 350. The turned, cropped page gives 400 by 350 as
// well, so the borders belong to the finished picture's axes and don't turn with the page.
TEST(ImageExport, PictureSizeFollowsMatOrientationAndCrop)
{
    Fixture f(12.0, 24.0);
    AddSquare(f.page, 1.0, 2.0, 3.0);
    struct Case {
        CZM_MatOrientation orientation;
        bool fedToCutter;
        bool crop;
        int width;
        int height;
    } cases[] = {
        // The page as the canvas shows it: a vertical mat its height across, a horizontal one its
        // width; turned for the cutter a horizontal page is its height across as well.
        {CZM_MatOrientation::Vertical, false, false, 2400, 1200},
        {CZM_MatOrientation::Horizontal, false, false, 1200, 2400},
        {CZM_MatOrientation::Horizontal, true, false, 2400, 1200},
        // Cropped: the square plus 0.5 inch across and 0.25 inch down on each side.
        {CZM_MatOrientation::Vertical, false, true, 400, 350},
        {CZM_MatOrientation::Horizontal, false, true, 400, 350},
        {CZM_MatOrientation::Horizontal, true, true, 400, 350},
    };
    for (const Case& c : cases) {
        f.document.SetMatOrientation(c.orientation, false);
        CZM_TalvoImageExportOptions options = At(100.0);
        options.asFedToCutter = c.fedToCutter;
        options.crop = c.crop;
        // Set for the uncropped cases too, whose expected sizes are the bare page: borders count
        // only when cropping.
        options.borderX = 0.5;
        options.borderY = 0.25;
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
        EXPECT_EQ(exporter.GetWidth(), c.width);
        EXPECT_EQ(exporter.GetHeight(), c.height);
    }
}

// The mat is 24 by 12 inches, so at 10 dpi the turned horizontal page is 120 pixels across and 240
// down. The square fills the first 10 rows and columns of the canvas; a clockwise quarter turn
// sends row 5 to column 120 - 1 - 5 = 114.
TEST(ImageExport, APageStandsAsOnTheCanvasAndTurnsOnlyForTheCutter)
{
    Fixture f(24.0, 12.0);
    AddSquare(f.page, 0.0, 0.0, 1.0);
    struct Case {
        CZM_MatOrientation orientation;
        bool fedToCutter;
        int cornerX;  // where the page's top-left corner lands, in pixels at 10 dpi
        int cornerY;
    } cases[] = {
        {CZM_MatOrientation::Vertical, false, 5, 5},
        {CZM_MatOrientation::Vertical, true, 5, 5},
        {CZM_MatOrientation::Horizontal, false, 5, 5},
        // Leading edge up: the canvas's top-left corner goes to the top right.
        {CZM_MatOrientation::Horizontal, true, 114, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.orientation) << c.fedToCutter);
        f.document.SetMatOrientation(c.orientation, false);
        CZM_TalvoImageExportOptions options = At(10.0);
        options.asFedToCutter = c.fedToCutter;
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
        ASSERT_TRUE(exporter.Render());
        const int width = exporter.GetWidth();
        const int height = exporter.GetHeight();
        EXPECT_EQ(PixelAt(exporter, c.cornerX, c.cornerY), 0xFFFF0000u);
        // The opposite corner of the picture stays blank.
        EXPECT_EQ(PixelAt(exporter, width - 1 - c.cornerX, height - 1 - c.cornerY), 0xFFFFFFFFu);
    }
}

// With nothing on the page the crop box has no extent, so only the borders remain: 2 * 0.1 inch at
// 100 dpi makes 20 pixels each way. The result is a valid picture, not an error.
TEST(ImageExport, AnEmptyCropIsTheBordersOnTheBackground)
{
    Fixture f;
    CZM_TalvoImageExportOptions options = At(100.0);
    options.crop = true;
    options.borderX = options.borderY = 0.1;
    options.backgroundColor = 0x00FF00;
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
    ASSERT_TRUE(exporter.Render());
    EXPECT_EQ(exporter.GetWidth(), 20);
    EXPECT_EQ(exporter.GetHeight(), 20);
    EXPECT_EQ(PixelAt(exporter, 10, 10), 0xFF00FF00u);
}

// The square is 100 pixels wide, its shadow lies 20 to the left and 30 down, and the picture holds
// both. The sums on the size lines also count 2 extra pixels each way, which come with the shadow
// even at blur 0.
TEST(ImageExport, AShadowThrownLeftGrowsThePictureAndMovesTheArtworkRight)
{
    Fixture f;
    AddSquare(f.page, 1.0, 1.0, 1.0);
    CZM_TalvoImageExportOptions options = At(100.0);
    options.crop = true;
    options.dropShadow = true;
    options.shadowOffsetX = -0.2;
    options.shadowOffsetY = 0.3;
    options.shadowBlur = 0.0;
    options.shadowOpacity = 0.5;
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
    EXPECT_EQ(exporter.GetWidth(), 100 + 20 + 2);
    EXPECT_EQ(exporter.GetHeight(), 100 + 30 + 2);
    ASSERT_TRUE(exporter.Render());
    // Opacity 0.5 becomes alpha 127, and black at 127 over white leaves 255 - 127 = 128, or 0x80.
    // The mask drops the alpha so that only the colour is compared. Columns 19 and 21 lie on
    // either side of the square's left edge.
    EXPECT_EQ(PixelAt(exporter, 19, 50) & 0xFFFFFF, 0x808080u) << "shadow at half opacity on white";
    EXPECT_EQ(PixelAt(exporter, 21, 50), 0xFFFF0000u) << "square moved 20 pixels right";
    EXPECT_EQ(PixelAt(exporter, 50, 120) & 0xFFFFFF, 0x808080u) << "shadow below the square";
}

// Opacity isn't set here, so the test also fixes its default: 0.5 * 255 = 127.5, cut down to 127.
// At 50 dpi the square covers pixels 0 to 50 and its shadow 25 to 75, so (60, 60) is shadow alone,
// (10, 10) square alone and (10, 70) neither.
TEST(ImageExport, HalfOpacityGivesEveryCoveredShadowPixelAlpha127)
{
    Fixture f;
    AddSquare(f.page, 0.0, 0.0, 1.0);
    CZM_TalvoImageExportOptions options = At(50.0);
    options.crop = true;
    options.transparentBackground = true;
    options.dropShadow = true;
    options.shadowOffsetX = 0.5;
    options.shadowOffsetY = 0.5;
    options.shadowBlur = 0.0;
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
    ASSERT_TRUE(exporter.Render());
    EXPECT_EQ(PixelAt(exporter, 60, 60) >> 24, 127u);
    EXPECT_EQ(PixelAt(exporter, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(exporter, 10, 70) >> 24, 0u) << "uncovered stays transparent";
}

// A blurred, shifted shadow makes a band depend on artwork in rows outside it; a band that looked
// only at its own rows would show seams. The squares overlap, so with a shadow per object the
// shadow of one can fall on the other, and the drawing order matters as well.
TEST(ImageExport, BandsGiveTheSamePixelsAsTheWholePicture)
{
    Fixture f;
    AddSquare(f.page, 0.5, 0.5, 1.0, 0x0000FF);
    AddSquare(f.page, 1.2, 1.0, 0.8, 0x00FF00);
    for (const bool perObject : {false, true}) {
        CZM_TalvoImageExportOptions options = At(40.0);
        options.crop = true;
        options.borderX = options.borderY = 0.3;
        options.dropShadow = true;
        options.shadowPerObject = perObject;
        options.shadowOffsetX = 0.15;
        options.shadowOffsetY = -0.1;
        options.shadowBlur = 4.0;
        CZM_TalvoImageExporter whole;
        ASSERT_TRUE(whole.SetSource(&f.document, &f.page, options));
        ASSERT_TRUE(whole.Render());
        CZM_TalvoImageExporter banded;
        ASSERT_TRUE(banded.SetSource(&f.document, &f.page, options));
        EXPECT_EQ(RowsDifferingInBands(whole, banded), 0) << (perObject ? "shadow per object" : "one shadow");
    }
}

TEST(ImageExport, BandsReadAPictureOnceAndShowItInEveryBand)
{
    // Printing draws the page band after band; the picture is read for the first band and not
    // again, so with its file gone after that every band still shows it, pixel for pixel.
    Fixture f(4.0, 3.0);
    // Eight by four pixels at 10 dpi are 0.8 by 0.4 inch, so the cropped picture is 40 rows high
    // at 100 dpi. Cropping puts the imported picture at the very top, so the first band already
    // has to read its file.
    ImportColumns(f, 10, 0.5, 0.5);
    auto* image = dynamic_cast<CZM_TalvoObjectImage*>(f.page.GetRoot().GetChild(0));
    ASSERT_NE(image, nullptr);
    CZM_TalvoImageExportOptions options = At(100.0);
    options.crop = true;
    CZM_TalvoImageExporter whole;
    ASSERT_TRUE(whole.SetSource(&f.document, &f.page, options));
    // Rendered now, while the file still exists, since the comparison below deletes it.
    ASSERT_TRUE(whole.Render());

    CZM_TalvoImageExporter banded;
    ASSERT_TRUE(banded.SetSource(&f.document, &f.page, options));
    // More than four bands are needed for the test to mean anything: those after the first are
    // drawn with the file gone.
    ASSERT_GT(banded.GetHeight(), 4 * 7);
    const std::filesystem::path stored = image->GetStoredPath().GetFsPath();
    // `remove` returns true only when it deleted something, so this also shows the file was there
    // during the first band.
    EXPECT_EQ(RowsDifferingInBands(whole, banded, [&] { EXPECT_TRUE(std::filesystem::remove(stored)); }), 0);
}

// At 10 dpi the squares cover columns 0 to 10 and 20 to 30, so the probes at 5 and 25 hit their
// middles. The first, marked PrintCutCut, must leave white paper; the second, marked
// PrintCutPrint, must be drawn.
TEST(ImageExport, CutOnlyOutlinesAreLeftOutAndPrintOnlyObjectsKept)
{
    Fixture f;
    AddSquare(f.page, 0.0, 0.0, 1.0).SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    AddSquare(f.page, 2.0, 0.0, 1.0).SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, At(10.0)));
    ASSERT_TRUE(exporter.Render());
    EXPECT_EQ(PixelAt(exporter, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(exporter, 25, 5), 0xFFFF0000u);
}

// The unselected square has to leave its place blank. The page isn't cropped, so the selected one
// stays at its own position, columns 20 to 30.
TEST(ImageExport, SelectionOnlyDrawsTheSelectedObjects)
{
    Fixture f;
    AddSquare(f.page, 0.0, 0.0, 1.0);
    AddSquare(f.page, 2.0, 0.0, 1.0).SetSelected(true, false);
    CZM_TalvoImageExportOptions options = At(10.0);
    options.selectionOnly = true;
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
    ASSERT_TRUE(exporter.Render());
    EXPECT_EQ(PixelAt(exporter, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(exporter, 25, 5), 0xFFFF0000u);
}

// Reads fixed offsets in the written files instead of trusting the importers alone, which could
// agree with a wrong writer. Both transparency settings are tried for PNG, as its colour type
// depends on them.
TEST(ImageExport, FilesCarryTheirFormatDepthAndResolution)
{
    Fixture f;
    AddSquare(f.page, 1.0, 1.0, 1.0);
    struct Case {
        CZM_PictureFormat format;
        const char* name;
        bool transparent;
        double dpi;
        const char* magic;
    } cases[] = {
        {CZM_PictureFormat::Png, "a.png", false, 50.0, "\x89PNG"},
        {CZM_PictureFormat::Png, "b.png", true, 50.0, "\x89PNG"},
        {CZM_PictureFormat::Jpeg, "c.jpg", false, 72.0, "\xFF\xD8\xFF"},
        {CZM_PictureFormat::Jpeg, "d.jpg", false, 300.0, "\xFF\xD8\xFF"},
        {CZM_PictureFormat::Tiff, "e.tif", false, 150.0, "II*"},
        {CZM_PictureFormat::Bmp, "f.bmp", false, 300.0, "BM"},
    };
    for (const Case& c : cases) {
        CZM_TalvoImageExportOptions options = At(c.dpi);
        options.crop = true;
        options.borderX = options.borderY = 0.2;
        options.transparentBackground = c.transparent;
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
        const auto path = f.dir / c.name;
        ASSERT_TRUE(exporter.Save(path, c.format)) << c.name;
        const std::string bytes = marlo::test::ReadFileBytes(path);
        // A search backwards from position 0 can match only at the start, so this tests the file's
        // first bytes.
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u) << c.name;
    }
    // PNG colour type: 2 (RGB) on a painted background, 6 (RGBA) on a transparent one.
    EXPECT_EQ(marlo::test::ReadFileBytes(f.dir / "a.png")[25], 2);
    // The colour type sits at byte 25: 8 bytes of signature, 8 of chunk length and name, 8 of
    // width and height, 1 of bit depth.
    EXPECT_EQ(marlo::test::ReadFileBytes(f.dir / "b.png")[25], 6);
    // The pixels are not packed with the slowest search (level 3 in the stream's header): on a
    // page-sized photograph it takes tens of seconds and saves under a percent.
    const std::string packed = marlo::test::ReadFileBytes(f.dir / "a.png");
    const std::size_t data = packed.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // The two bytes after the chunk name are the zlib header, and the top two bits of the second
    // hold the compression level. The cast keeps a negative char from being shifted with its sign.
    EXPECT_NE(static_cast<unsigned char>(packed[data + 5]) >> 6, 3);
    // PNG and BMP record the resolution too, so other programs open the picture at its size.
    CZM_MediaImporterPng png;
    ASSERT_TRUE(png.Open(f.dir / "b.png"));
    int pngDpiX = 0;
    int pngDpiY = 0;
    ASSERT_TRUE(png.GetResolution(pngDpiX, pngDpiY));
    EXPECT_EQ(pngDpiX, 50);
    EXPECT_EQ(pngDpiY, 50);
    const std::string bmp = marlo::test::ReadFileBytes(f.dir / "f.bmp");
    // BMP numbers are little-endian. Going through uint8_t stops a char above 127 from filling the
    // upper bits with ones.
    const auto u32At = [&bmp](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= std::uint32_t(std::uint8_t(bmp[at + i])) << (8 * i);
        return value;
    };
    // 300 / 0.0254 = 11811.02, rounded to 11811. The fields follow the 14-byte file header at
    // offsets 24 and 28 of the info header, hence 38 and 42.
    EXPECT_EQ(u32At(38), 11811u);  // 300 dpi in pixels per metre, across and down
    EXPECT_EQ(u32At(42), 11811u);
    // JFIF density: unit 1 (dpi) and 300 × 300, or the library's default at 72 dpi.
    const std::string jpeg = marlo::test::ReadFileBytes(f.dir / "d.jpg");
    // Two markers, a length, the five-byte JFIF name and a two-byte version fill bytes 0 to 12, so
    // the unit is byte 13. The densities after it are big-endian: 300 is stored as 1 and 44.
    EXPECT_EQ(jpeg[13], 1);
    EXPECT_EQ((std::uint8_t(jpeg[14]) << 8) | std::uint8_t(jpeg[15]), 300);
    EXPECT_NE(marlo::test::ReadFileBytes(f.dir / "c.jpg")[13], 1);
    CZM_MediaImporterTiff tiff;
    ASSERT_TRUE(tiff.Open(f.dir / "e.tif"));
    int width = 0;
    int height = 0;
    tiff.GetSize(width, height);
    // The 1-inch square with a 0.2 inch border on both sides is 1.4 inches, times 150 dpi.
    EXPECT_EQ(width, 210);
    int dpiX = 0;
    int dpiY = 0;
    ASSERT_TRUE(tiff.GetResolution(dpiX, dpiY));
    EXPECT_EQ(dpiX, 150);
    EXPECT_EQ(dpiY, 150);
}

TEST(ImageExport, ACroppedPictureKeepsEdgeStrokesWholeInEveryFormat)
{
    // A 1-inch outline stroked 0.2 inch wide, black, unfilled: half the stroke lies outside it.
    Fixture f;
    CZM_TalvoObjectShape& square = AddSquare(f.page, 1.0, 1.0, 1.0);
    square.SetFillType(CZM_FillType::None);
    square.SetStrokeType(CZM_StrokeType::Color);
    square.SetStrokeColor(0x000000);
    ASSERT_TRUE(square.SetStrokeWidth(0.2 * kUnits));
    const PictureFile files[] = {
        {CZM_PictureFormat::Png, "s.png", std::make_unique<CZM_MediaImporterPng>()},
        {CZM_PictureFormat::Jpeg, "s.jpg", std::make_unique<CZM_MediaImporterJpg>()},
        {CZM_PictureFormat::Tiff, "s.tif", std::make_unique<CZM_MediaImporterTiff>()},
        {CZM_PictureFormat::Bmp, "s.bmp", std::make_unique<CZM_MediaImporterBmp>()},
    };
    for (const PictureFile& file : files) {
        SCOPED_TRACE(file.name);
        CZM_TalvoImageExportOptions options = At(100.0);
        options.crop = true;
        const ReadBack picture = ExportAndReadBack(f, options, file);
        // Half the stroke, 0.1 inch, sticks out on each side, so the picture is 1.2 inches or 120
        // pixels. Cropping to the bare path would give 100 and cut the stroke in half.
        ASSERT_EQ(picture.width, 120);
        ASSERT_EQ(picture.height, 120);
        // Across the middle row: the stroke's outer and inner halves, then the blank inside.
        EXPECT_LT(picture.Green(2, 60), 64);
        EXPECT_LT(picture.Green(17, 60), 64);
        EXPECT_GT(picture.Green(30, 60), 192);
        EXPECT_LT(picture.Green(117, 60), 64);
    }
}

TEST(ImageExport, ACroppedPictureKeepsAMitredTipAndRoundEndsWhole)
{
    // A peak stroked 12 wide with a mitred top, whose tip reaches 7.5 above the corner, and round
    // ends; one pixel a unit and a one-pixel border: the outer rows and columns stay clear, the
    // ones inside them carry the tip and the ends.
    Fixture f;
    auto peak = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = peak->GetPathList();
    paths.MoveTo(20, 80, CZM_PathEnd::AsIs);
    paths.LineTo(100, 20);
    paths.LineTo(180, 80);
    // The path is left open, so it has two ends for the round caps to sit on.
    paths.EndPath(CZM_PathEnd::AsIs);
    peak->RestoreBoundsFromPaths();
    peak->SetFillType(CZM_FillType::None);
    peak->SetStrokeType(CZM_StrokeType::Color);
    peak->SetStrokeColor(0x000000);
    ASSERT_TRUE(peak->SetStrokeWidth(12.0));
    peak->SetStrokeJoin(CZM_LineJoin::Miter);
    // Half the width is 6 and each leg leans 80 across for every 100 along, so the tip reaches 6 /
    // 0.8 = 7.5 beyond the corner. The miter ratio is 1.25, well under this limit of 10, so the
    // tip isn't cut off.
    ASSERT_TRUE(peak->SetStrokeMiter(10.0));
    peak->SetStrokeCap(CZM_LineCap::Round);
    f.page.GetRoot().AddChild(std::move(peak));
    const PictureFile files[] = {
        {CZM_PictureFormat::Png, "peak.png", std::make_unique<CZM_MediaImporterPng>()},
        {CZM_PictureFormat::Bmp, "peak.bmp", std::make_unique<CZM_MediaImporterBmp>()},
    };
    for (const PictureFile& file : files) {
        SCOPED_TRACE(file.name);
        CZM_TalvoImageExportOptions options = At(kUnits);
        options.crop = true;
        options.borderX = options.borderY = 1.0 / kUnits;
        const ReadBack picture = ExportAndReadBack(f, options, file);
        // Round ends add 6 on each side: 14 to 186 is 172. Downwards the stroke runs from 20 - 7.5
        // = 12.5 to 80 + 6 = 86, which is 73.5 and is rounded up to 74. The 2 are the borders.
        ASSERT_EQ(picture.width, 2 + 172);
        ASSERT_EQ(picture.height, 2 + 74);
        // Counts the pixels that aren't nearly white along a line of `count` steps. The limit of
        // 250 lets faint smoothed edges count as ink, so even a light trace in the border fails
        // the test.
        const auto inked = [&](int x0, int y0, int dx, int dy, int count) {
            int ink = 0;
            for (int i = 0; i < count; ++i)
                ink += picture.Green(x0 + i * dx, y0 + i * dy) < 250;
            return ink;
        };
        const int w = picture.width;
        const int h = picture.height;
        EXPECT_EQ(inked(0, 0, 1, 0, w), 0) << "first row";
        EXPECT_EQ(inked(0, h - 1, 1, 0, w), 0) << "last row";
        EXPECT_EQ(inked(0, 0, 0, 1, h), 0) << "first column";
        EXPECT_EQ(inked(w - 1, 0, 0, 1, h), 0) << "last column";
        EXPECT_GT(inked(0, 1, 1, 0, w), 0) << "the tip";
        EXPECT_GT(inked(0, h - 2, 1, 0, w), 0) << "the ends' bottoms";
        EXPECT_GT(inked(1, 0, 0, 1, h), 0) << "the left end";
        EXPECT_GT(inked(w - 2, 0, 0, 1, h), 0) << "the right end";
    }
}

// At whole scales the export must copy pixels exactly; at 100 dpi, a scale of 1.39, it must
// resample without moving the picture. Formats that lose nothing are used, because the first case
// compares byte for byte.
TEST(ImageExport, AnImportedPictureKeepsItsPixelsAtWholeScalesAndIsNotShiftedBetween)
{
    Fixture f;
    const std::vector<std::uint8_t> source = ImportColumns(f, 72, 1.25, 0.5);

    // Each failure gives an empty vector, which the caller asserts against before it indexes any
    // pixel.
    const auto readBack
        = [](CZM_MediaImporter& reader, const std::filesystem::path& path, int& width, int& height) {
              std::vector<std::uint8_t> rgb;
              if (!reader.Open(path))
                  return rgb;
              reader.GetSize(width, height);
              rgb.resize(static_cast<std::size_t>(width) * height * 3);
              if (!reader.CopyPixels(rgb, nullptr, 24))
                  rgb.clear();
              return rgb;
          };
    struct Case {
        CZM_PictureFormat format;
        const char* name;
        std::unique_ptr<CZM_MediaImporter> reader;
        double dpi;
    } cases[] = {
        {CZM_PictureFormat::Png, "1x.png", std::make_unique<CZM_MediaImporterPng>(), 72.0},
        {CZM_PictureFormat::Tiff, "1x.tif", std::make_unique<CZM_MediaImporterTiff>(), 72.0},
        {CZM_PictureFormat::Bmp, "1x.bmp", std::make_unique<CZM_MediaImporterBmp>(), 72.0},
        {CZM_PictureFormat::Png, "2x.png", std::make_unique<CZM_MediaImporterPng>(), 144.0},
        {CZM_PictureFormat::Tiff, "2x.tif", std::make_unique<CZM_MediaImporterTiff>(), 144.0},
        {CZM_PictureFormat::Bmp, "2x.bmp", std::make_unique<CZM_MediaImporterBmp>(), 144.0},
        {CZM_PictureFormat::Png, "odd.png", std::make_unique<CZM_MediaImporterPng>(), 100.0},
        {CZM_PictureFormat::Tiff, "odd.tif", std::make_unique<CZM_MediaImporterTiff>(), 100.0},
        {CZM_PictureFormat::Bmp, "odd.bmp", std::make_unique<CZM_MediaImporterBmp>(), 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_TalvoImageExportOptions options = At(c.dpi);
        options.crop = true;
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
        ASSERT_TRUE(exporter.Save(f.dir / c.name, c.format));
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> rgb = readBack(*c.reader, f.dir / c.name, width, height);
        ASSERT_FALSE(rgb.empty());
        const double scale = c.dpi / 72.0;
        // A pixel only partly covered at the right and bottom is kept.
        EXPECT_EQ(width, static_cast<int>(std::ceil(kColumnsWidth * scale)));
        EXPECT_EQ(height, static_cast<int>(std::ceil(kColumnsHeight * scale)));
        if (scale == std::floor(scale)) {
            // Each source pixel becomes a block of whole output pixels of its own colour.
            const int n = static_cast<int>(scale);
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                    // Integer division takes a block back to its source pixel: at twice the size,
                    // output (7, 3) comes from source (3, 1), the red one.
                    const std::uint8_t* in = &source[((y / n) * kColumnsWidth + x / n) * 3];
                    differing += std::memcmp(out, in, 3) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0);
            continue;
        }
        // Resampled: the picture's edge pixel keeps its colour, and the columns' dark weight sits
        // where the source puts it, scaled, not half a pixel off.
        const auto grey
            = [&](int x, int y) { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 1]; };
        EXPECT_LT(grey(0, 2), 8);
        double weight = 0.0;
        double moment = 0.0;
        for (int x = 0; x < width; ++x) {
            const double dark = 255.0 - grey(x, 2);
            // Measures the centre of mass of the darkness along one row, using pixel centres,
            // hence the 0.5.
            weight += dark;
            moment += dark * (x + 0.5);
        }
        double sourceWeight = 0.0;
        double sourceMoment = 0.0;
        for (int x = 0; x < kColumnsWidth; ++x) {
            const double dark = 255.0 - source[(2 * kColumnsWidth + x) * 3 + 1];
            sourceWeight += dark;
            sourceMoment += dark * (x + 0.5);
        }
        // The black columns 0, 2, 4 and 6 have their centre at 3.5, which scales to 4.86. The red
        // pixel also has no green, but its centre is 3.5 too, so a share of it blended into this
        // row doesn't move the result. A shift of half a pixel is far outside the 0.15 allowed.
        EXPECT_NEAR(moment / weight, sourceMoment / sourceWeight * scale, 0.15);
    }
}

// At 300 dpi the turned sheet is 900 pixels across and 1200 down. The bands are joined into one
// sheet before checking, and their odd height of 7 lets a band edge fall inside a two-pixel block.
TEST(ImageExport, APrintedPictureAtTwiceItsResolutionIsItsPixelsDoubledOnTheTurnedSheet)
{
    // As printing renders: the whole page in bands at the printer's resolution, a horizontal mat
    // turned as the cutter takes the sheet in.
    Fixture f(4.0, 3.0);
    f.document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    const std::vector<std::uint8_t> source = ImportColumns(f, 150, 1.25, 0.5);
    CZM_TalvoImageExportOptions options = At(300.0);
    options.asFedToCutter = true;
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, options));
    const int width = exporter.GetWidth();
    const int height = exporter.GetHeight();
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(width) * height);
    constexpr int kBandRows = 7;
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        CZM_DrawContext band;
        ASSERT_TRUE(band.Create(width, rows, CZM_SurfaceKind::Argb32));
        ASSERT_TRUE(exporter.RenderBand({0, top, width, top + rows}, band));
        for (int y = 0; y < rows; ++y)
            std::memcpy(&sheet[static_cast<std::size_t>(top + y) * width],
                        band.GetPixels().data() + static_cast<std::size_t>(y) * band.GetStride(), width * 4);
    }
    // Where the picture's pixels fell: the box of everything not white.
    int left = width;
    int right = -1;
    int upper = height;
    int lower = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (sheet[static_cast<std::size_t>(y) * width + x] != 0xFFFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                upper = std::min(upper, y);
                lower = std::max(lower, y);
            }
        }
    }
    // Turned a quarter turn clockwise: the picture's columns run down the sheet, its rows across
    // from the right; each pixel a 2 x 2 block of its own colour.
    ASSERT_EQ(right - left + 1, 2 * kColumnsHeight);
    // The picture's last column is white.
    ASSERT_EQ(lower - upper + 1, 2 * (kColumnsWidth - 1));
    // Takes the white last column back into the box, two output rows that can't be told from
    // paper. The check after it keeps the loop inside the sheet.
    lower += 2;
    ASSERT_LT(lower, height);
    int differing = 0;
    for (int y = upper; y <= lower; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::uint8_t* in
                = &source[((kColumnsHeight - 1 - (x - left) / 2) * kColumnsWidth + (y - upper) / 2) * 3];
            const std::uint32_t expected = 0xFF000000u | in[0] << 16 | in[1] << 8 | in[2];
            differing += sheet[static_cast<std::size_t>(y) * width + x] != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Three failures, each with its own exporter and error code. A missing folder isn't created and
// leaves nothing behind, and a null page is refused at once, so a later Save reports the absent
// source and writes no file.
TEST(ImageExport, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    Fixture f;
    AddSquare(f.page, 1.0, 1.0, 1.0);
    const auto missingFolder = f.dir / "no such folder" / "x.png";
    CZM_TalvoImageExporter exporter;
    ASSERT_TRUE(exporter.SetSource(&f.document, &f.page, At(20.0)));
    EXPECT_FALSE(exporter.Save(missingFolder));
    EXPECT_EQ(exporter.GetError(), CZM_ImageExportError::CannotWrite);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    CZM_TalvoImageExporter noPage;
    EXPECT_FALSE(noPage.SetSource(&f.document, nullptr, At(20.0)));
    EXPECT_FALSE(noPage.Save(f.dir / "y.png"));
    EXPECT_EQ(noPage.GetError(), CZM_ImageExportError::NoSource);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "y.png"));

    CZM_TalvoImageExporter huge;
    // 12 by 24 inches at 2400 dpi is 28800 by 57600 pixels, over 6.6 billion bytes at four per
    // pixel. SetSource still accepts this; it is Render, which needs the picture in one piece,
    // that reports it.
    ASSERT_TRUE(huge.SetSource(&f.document, &f.page, At(2400.0)));
    EXPECT_FALSE(huge.Render());
    EXPECT_EQ(huge.GetError(), CZM_ImageExportError::TooLarge);
}

// Extensions are passed without the dot. Both spellings of JPEG and TIFF are known, and an unknown
// one gives an empty optional.
TEST(ImageExport, TheRegistryFindsThePictureFormatsByExtension)
{
    for (const char* extension : {"png", "bmp", "jpg", "jpeg", "tif", "tiff"})
        EXPECT_TRUE(PictureFormatForExtension(extension).has_value()) << extension;
    EXPECT_FALSE(PictureFormatForExtension("gif").has_value());
}

// A refused value must leave the old one in place: the border stays at 0.0 and the blur at 5.0,
// their starting values. Opacity 0.0 is accepted, so the lower end belongs to the range, and
// shadow offsets may be negative, which throws the shadow left.
TEST(ImageExportSettings, SettersRefuseOutOfRangeValues)
{
    CZM_TalvoImageExportSettings settings;
    EXPECT_FALSE(settings.SetBorderX(-0.1));
    EXPECT_TRUE(settings.SetBorderY(0.5));
    EXPECT_TRUE(settings.SetShadowOffsetX(-3.0));
    EXPECT_FALSE(settings.SetShadowOpacity(1.5));
    EXPECT_TRUE(settings.SetShadowOpacity(0.0));
    EXPECT_FALSE(settings.SetShadowBlur(-1.0));
    EXPECT_EQ(settings.GetBorderX(), 0.0);
    EXPECT_EQ(settings.GetBorderY(), 0.5);
    EXPECT_EQ(settings.GetShadowOffsetX(), -3.0);
    EXPECT_EQ(settings.GetShadowOpacity(), 0.0);
    EXPECT_EQ(settings.GetShadowBlur(), 5.0);

    CZM_TalvoImageExportOptions options;
    // The settings keep one resolution for both axes; the conversion has to copy it to each.
    settings.resolution = 300;
    settings.ToExportOptions(options);
    EXPECT_EQ(options.resolutionX, 300.0);
    EXPECT_EQ(options.resolutionY, 300.0);
    EXPECT_EQ(options.shadowOffsetX, -3.0);
}
