// The vector EPS export: what it writes is read back through our own PostScript importer and
// rendered by Ghostscript against the canvas's own picture of the same objects.
#include "postscript/object_exporter_eps.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/image_export_formats.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"
#include "postscript/object_importer_ps.h"
#include "postscript/postscript_formats.h"
#include "support/clip_fixtures.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 0xFF000000u | b << 16 | g << 8 | r;
}

struct Shape {
    CZM_TalvoObjectShape* object;
    CZM_TalvoPathList& Paths() { return object->GetPathList(); }
};

/// A page with four outlines, in inches: a filled and stroked square (selected), a filled ring
/// whose hole is the inner square, a stroked open curve, and a bare rectangle of cut line.
struct Page {
    Page()
    {
        EXPECT_TRUE(document.SetMatSizeInches(12.0, 12.0));
        Shape square = Add();
        Rectangle(square.Paths(), 1, 1, 3, 3);
        square.object->SetFillType(CZM_FillType::Color);
        square.object->SetFillColor(Rgb(200, 17, 99));
        square.object->SetStrokeType(CZM_StrokeType::Color);
        square.object->SetStrokeColor(Rgb(0, 0, 255));
        EXPECT_TRUE(square.object->SetStrokeWidth(4.0));
        square.object->SetStrokeJoin(CZM_LineJoin::Round);
        square.object->SetSelected(true, false);

        Shape ring = Add();
        Rectangle(ring.Paths(), 4, 1, 6, 3);
        Rectangle(ring.Paths(), 4.5, 1.5, 5.5, 2.5);
        ring.object->SetFillType(CZM_FillType::Color);
        ring.object->SetFillColor(Rgb(0, 153, 0));
        ring.object->SetStrokeType(CZM_StrokeType::None);

        Shape curve = Add();
        curve.Paths().MoveTo(1 * kInch, 4 * kInch, CZM_PathEnd::AsIs);
        curve.Paths().CurveTo(1.5 * kInch, 3.25 * kInch, 2.5 * kInch, 4.75 * kInch, 3 * kInch, 4 * kInch);
        curve.Paths().EndPath(CZM_PathEnd::AsIs);
        curve.object->SetFillType(CZM_FillType::None);
        curve.object->SetStrokeType(CZM_StrokeType::Color);
        curve.object->SetStrokeColor(Rgb(0, 0, 0));
        EXPECT_TRUE(curve.object->SetStrokeWidth(3.0));

        Shape cut = Add();
        Rectangle(cut.Paths(), 4, 4, 6, 4.5);
        cut.object->SetFillType(CZM_FillType::None);
        cut.object->SetStrokeType(CZM_StrokeType::None);

        for (CZM_TalvoObject* object : objects)
            static_cast<CZM_TalvoObjectShape*>(object)->RestoreBoundsFromPaths();
    }

    Shape Add()
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoObjectShape* raw = shape.get();
        objects.push_back(raw);
        page.GetRoot().AddChild(std::move(shape));
        return {raw};
    }

    static void Rectangle(CZM_TalvoPathList& paths, double left, double top, double right, double bottom)
    {
        paths.MoveTo(left * kInch, top * kInch, CZM_PathEnd::AsIs);
        paths.LineTo(right * kInch, top * kInch);
        paths.LineTo(right * kInch, bottom * kInch);
        paths.LineTo(left * kInch, bottom * kInch);
        paths.EndPath(CZM_PathEnd::Close);
    }

    [[nodiscard]] bool Export(const fs::path& path, bool selectionOnly = false)
    {
        CZM_TalvoExportOptions options;
        options.selectionOnly = selectionOnly;
        CZM_TalvoObjectExporterEps exporter;
        return exporter.Export(&document, &page, path, options);
    }

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    std::vector<CZM_TalvoObject*> objects;
    marlo::test::TempDir dir;
};

CZM_FillType FillType(const CZM_TalvoObject& object)
{
    CZM_FillType type {};
    (void)object.GetFillType(type);
    return type;
}

CZM_StrokeType StrokeType(const CZM_TalvoObject& object)
{
    CZM_StrokeType type {};
    (void)object.GetStrokeType(type);
    return type;
}

std::uint32_t FillColor(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    return color;
}

TEST(EpsDrawingExport, OutlinesReadBackInPlaceWithTheirPaint)
{
    Page p;
    const fs::path eps = p.dir / "page.eps";
    ASSERT_TRUE(p.Export(eps));
    const std::string text = marlo::test::ReadFileBytes(eps);
    ASSERT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0U);
    EXPECT_NE(text.find("%%Title: page\n"), std::string::npos);
    // The artwork spans 5 by 3.5 inches and the square's 4-unit stroke 2 units (1.5 points) past
    // its left and top edges; the curve's controls lie beyond it but the curve does not.
    EXPECT_NE(text.find("%%BoundingBox: 0 0 362 254\n"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("%%HiResBoundingBox: 0 0 361.5 253.5\n"), std::string::npos);
    EXPECT_NE(text.find("curveto"), std::string::npos);
    ASSERT_EQ(text.substr(text.size() - 6), "%%EOF\n");

    CZM_TalvoObjectImporterPs importer;
    const auto root = importer.Import(eps, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 4);
    // The importer puts the artwork's top-left corner at the origin: compare in that frame.
    const CZM_TalvoPathNode& ourFirst = *p.objects[0]->GetPathList().Paths().front()->Nodes().front();
    const CZM_TalvoPathNode& theirFirst
        = *root->Children()[0]->GetPathList().Paths().front()->Nodes().front();
    const double dx = theirFirst.x - ourFirst.x, dy = theirFirst.y - ourFirst.y;
    for (std::size_t k = 0; k < p.objects.size(); ++k) {
        const auto& ours = p.objects[k]->GetPathList().Paths();
        const auto& theirs = root->Children()[k]->GetPathList().Paths();
        ASSERT_EQ(ours.size(), theirs.size()) << k;
        for (std::size_t j = 0; j < ours.size(); ++j) {
            EXPECT_EQ(ours[j]->IsClosed(), theirs[j]->IsClosed()) << k;
            const auto& a = ours[j]->Nodes();
            const auto& b = theirs[j]->Nodes();
            ASSERT_GE(b.size(), a.size()) << k;
            for (std::size_t n = 0; n < a.size(); ++n) {
                EXPECT_EQ(a[n]->type, b[n]->type) << k << '/' << n;
                EXPECT_NEAR(b[n]->x - dx, a[n]->x, 0.001 * kInch) << k << '/' << n;
                EXPECT_NEAR(b[n]->y - dy, a[n]->y, 0.001 * kInch) << k << '/' << n;
            }
        }
    }
    const CZM_TalvoObject& square = *root->Children()[0];
    EXPECT_EQ(FillColor(square), Rgb(200, 17, 99)) << "a component must not lose a step to rounding";
    EXPECT_EQ(StrokeType(square), CZM_StrokeType::Color);
    EXPECT_EQ(square.GetStrokeColor(), Rgb(0, 0, 255));
    double width = 0.0;
    (void)square.GetStrokeWidth(width);
    EXPECT_NEAR(width, 4.0, 1e-6);
    EXPECT_EQ(FillColor(*root->Children()[1]), Rgb(0, 153, 0));
    EXPECT_EQ(FillType(*root->Children()[2]), CZM_FillType::None);
    // The bare cut line comes back as a line, not lost.
    EXPECT_EQ(StrokeType(*root->Children()[3]), CZM_StrokeType::Color);
}

TEST(EpsDrawingExport, GhostscriptPaintsWhatTheCanvasPaints)
{
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    Page p;
    const fs::path eps = p.dir / "page.eps";
    const fs::path png = p.dir / "page.png";
    ASSERT_TRUE(p.Export(eps));
    ASSERT_EQ(marlo::test::RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96",
                                       "-sDEVICE=png16m", "-sOutputFile=" + png.string(), eps.string()}),
              0);
    CZM_ImagePng theirs;
    ASSERT_TRUE(theirs.LoadFile(png));
    // The painted extent, 482 by 338 units, at one pixel a unit.
    EXPECT_EQ(theirs.GetWidth(), 482);
    EXPECT_EQ(theirs.GetHeight(), 338);

    // Our picture: the same objects drawn by the canvas's renderer, one pixel to a unit, from the
    // painted extent's top-left corner (1 inch less the square's half stroke).
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(theirs.GetWidth(), theirs.GetHeight(), CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    context.Translate(-(kInch - 2.0), -(kInch - 2.0));
    for (CZM_TalvoObject* object : p.objects)
        object->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    const auto ours = context.GetPixels();
    const int bpp = theirs.GetBytesPerPixel();
    int different = 0;
    int painted = 0;
    for (int y = 0; y < theirs.GetHeight(); ++y) {
        for (int x = 0; x < theirs.GetWidth(); ++x) {
            const std::uint8_t* o = ours.data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
            const std::uint8_t* t
                = theirs.GetPixels().data() + static_cast<std::size_t>(y) * theirs.GetRowBytes() + x * bpp;
            const int d = std::max({std::abs(o[2] - t[0]), std::abs(o[1] - t[1]), std::abs(o[0] - t[2])});
            different += d > 96;
            painted += t[0] + t[1] + t[2] < 600;
        }
    }
    EXPECT_GT(painted, theirs.GetWidth() * theirs.GetHeight() / 5) << "the page came out blank";
    EXPECT_LT(static_cast<double>(different) / (theirs.GetWidth() * theirs.GetHeight()), 0.01);
}

/// One open black line through the points (internal units), stroked `width` units wide, alone on
/// a page, and its export.
struct StrokedLine {
    StrokedLine(std::initializer_list<CZM_PointD> points, double width)
    {
        auto line = std::make_unique<CZM_TalvoObjectShape>();
        shape = line.get();
        shape->GetPathList().MoveTo(points.begin()->x, points.begin()->y, CZM_PathEnd::AsIs);
        for (auto p = points.begin() + 1; p != points.end(); ++p)
            shape->GetPathList().LineTo(p->x, p->y);
        shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
        shape->SetFillType(CZM_FillType::None);
        shape->SetStrokeType(CZM_StrokeType::Color);
        shape->SetStrokeColor(Rgb(0, 0, 0));
        EXPECT_TRUE(shape->SetStrokeWidth(width));
        shape->RestoreBoundsFromPaths();
        page.GetRoot().AddChild(std::move(line));
    }

    /// The export's HiResBoundingBox, points: its width and height.
    std::pair<double, double> ExportedSize()
    {
        if (!CZM_TalvoObjectExporterEps().Export(&document, &page, eps, {}))
            return {};
        const std::string text = marlo::test::ReadFileBytes(eps);
        double wide = 0.0, high = 0.0;
        const std::size_t at = text.find("%%HiResBoundingBox: ");
        if (at == std::string::npos
            || std::sscanf(text.c_str() + at, "%%%%HiResBoundingBox: 0 0 %lf %lf", &wide, &high) != 2)
            ADD_FAILURE() << text.substr(0, 300);
        return {wide, high};
    }

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoObjectShape* shape = nullptr;
    marlo::test::TempDir dir;
    fs::path eps = dir / "line.eps";
};

TEST(EpsDrawingExport, TheBoundingBoxHoldsMitredCornersAndSquareEnds)
{
    // A chevron 200 units long and 100 high, 6 units wide: its sharp corner is mitred (the mitre
    // is 1 / sin 14.04 = 4.12 widths, within the limit of 10) and reaches 3 x 4.12 units past the
    // point; its ends are square, and reach 3 units back past them along the line.
    StrokedLine chevron({{0, 0}, {200, 50}, {0, 100}}, 6.0);
    chevron.shape->SetStrokeJoin(CZM_LineJoin::Miter);
    ASSERT_TRUE(chevron.shape->SetStrokeMiter(10.0));
    chevron.shape->SetStrokeCap(CZM_LineCap::Square);
    const auto [wide, high] = chevron.ExportedSize();
    // Along the line (200, 50) / 206.16, a square end reaches back 3 x 200 / 206.16 = 2.910 units
    // and out to its side 3 x 50 / 206.16 = 0.728 units: the drawing runs from x = -3.638 to the
    // mitre's tip at 212.369, and from y = -3.638 (the end's far corner) to 103.638.
    const double unit = 72.0 / kInch;
    EXPECT_NEAR(wide, (212.369 + 3.638) * unit, 0.01);
    EXPECT_NEAR(high, 107.276 * unit, 0.01);
}

TEST(EpsDrawingExport, AStretchedPenIsDrawnInItsFrame)
{
    // A level line 200 units long, stroked 4 units wide by a pen three times as tall as it is
    // wide (as a drawing scaled unevenly leaves it). The frame keeps the pen's area, so the canvas
    // paints the line 4 x sqrt 3 = 6.93 units thick, where an even pen paints 4.
    StrokedLine line({{0, 0}, {200, 0}}, 4.0);
    ASSERT_TRUE(line.shape->SetStrokeFrame(CZM_Matrix::Scaling(1.0, 3.0)));
    EXPECT_NEAR(line.ExportedSize().second, 4.0 * std::sqrt(3.0) * 0.75, 0.001);

    // Read back, the line keeps its pen, width and frame.
    CZM_TalvoObjectImporterPs importer;
    const auto back = importer.Import(line.eps, CZM_ImportFlags::None);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    ASSERT_EQ(back->GetChildCount(), 1);
    const CZM_TalvoObject& read = *back->Children()[0];
    double width = 0.0;
    (void)read.GetStrokeWidth(width);
    EXPECT_NEAR(width, 4.0, 1e-3);
    const CZM_Matrix& frame = read.GetStrokeFrame();
    const CZM_Matrix& written = line.shape->GetStrokeFrame();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(frame.m[i][j], written.m[i][j], 1e-4) << i << j;
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    const fs::path png = line.dir / "line.png";
    ASSERT_EQ(
        marlo::test::RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96",
                                 "-sDEVICE=pnggray", "-sOutputFile=" + png.string(), line.eps.string()}),
        0);
    CZM_ImagePng theirs;
    ASSERT_TRUE(theirs.LoadFile(png));
    // One pixel a unit: the line's middle column is painted 7 pixels down, not 4.
    ASSERT_EQ(theirs.GetHeight(), 7);
    int painted = 0;
    for (int y = 0; y < theirs.GetHeight(); ++y)
        painted += theirs.GetPixels()[static_cast<std::size_t>(y) * theirs.GetRowBytes() + 100] < 128;
    EXPECT_GE(painted, 6);
}

TEST(EpsDrawingExport, ADashedLineKeepsWhereItsPatternStarts)
{
    // The curve dashed 12 and 6 units, starting 15 units in (in its gap); the square dashed from
    // the pattern's start, which writes the offset 0 as before.
    Page p;
    const CZM_TalvoStrokeStyle shifted(CZM_TalvoStrokeStyle::Lengths {12, 6}, 15.0);
    const CZM_TalvoStrokeStyle plain(CZM_TalvoStrokeStyle::Lengths {12, 6});
    p.objects[2]->SetDashStyle(&shifted);
    p.objects[0]->SetDashStyle(&plain);
    const fs::path eps = p.dir / "dashed.eps";
    ASSERT_TRUE(p.Export(eps));
    const std::string text = marlo::test::ReadFileBytes(eps);
    EXPECT_NE(text.find("[9 4.5] 11.25 setdash stroke"), std::string::npos) << text;
    EXPECT_NE(text.find("[9 4.5] 0 setdash stroke"), std::string::npos) << text;

    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterPs importer;
    importer.SetStrokeStyleList(&styles);
    auto back = importer.Import(eps, CZM_ImportFlags::None);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    std::vector<double> offsets;
    for (const auto& child : back->Children()) {
        if (const CZM_TalvoStrokeStyle* dash = child->GetDashStyle())
            offsets.push_back(dash->GetOffset());
    }
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[0], 0.0, 1e-6);
    EXPECT_NEAR(offsets[1], 15.0, 1e-6);
}

TEST(EpsDrawingExport, ASelectionExportWritesOnlyTheSelection)
{
    Page p;
    const fs::path eps = p.dir / "selection.eps";
    ASSERT_TRUE(p.Export(eps, true));
    CZM_TalvoObjectImporterPs importer;
    const auto root = importer.Import(eps, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(root->GetChildCount(), 1);
    // The square alone: 2 inches and its 4-unit stroke, in points.
    EXPECT_NE(marlo::test::ReadFileBytes(eps).find("%%HiResBoundingBox: 0 0 147 147\n"), std::string::npos);

    p.objects[0]->SetSelected(false, false);
    const fs::path none = p.dir / "none.eps";
    EXPECT_FALSE(p.Export(none, true)) << "nothing selected is nothing to write";
    EXPECT_FALSE(fs::exists(none));
}

TEST(EpsDrawingExport, AFailedWriteKeepsTheOldFile)
{
    Page p;
    EXPECT_FALSE(p.Export(p.dir / "missing" / "page.eps"));
    const fs::path eps = p.dir / "page.eps";
    ASSERT_TRUE(marlo::test::WriteFileBytes(eps, "old"));
    CZM_TalvoObjectExporterEps exporter;
    EXPECT_FALSE(exporter.Export(&p.document, nullptr, eps, {}));
    EXPECT_EQ(marlo::test::ReadFileBytes(eps), "old");
}

TEST(EpsDrawingExport, ExportFindsTheDrawingByExtension)
{
    // The picture formats register first at start-up; ".eps" then belongs to the drawing.
    CZM_FormatRegistry registry;
    RegisterImageExportFormats(registry);
    RegisterPostScriptFormats(registry);
    const CZM_ExportFormat* format = registry.FindExporter("eps");
    ASSERT_NE(format, nullptr);
    EXPECT_NE(dynamic_cast<CZM_TalvoObjectExporterEps*>(format->make().get()), nullptr);
}

}  // namespace

TEST(EpsDrawingExport, ClippedArtworkIsPaintedUnderItsClips)
{
    // What the fixtures show spans whole points, so that the box Ghostscript crops to, rounded up
    // to whole points, puts the artwork on whole pixels as the other renderer does.
    for (const auto& c : marlo::test::kClipFixtures) {
        marlo::test::ClipFixturePage f(c);
        ASSERT_EQ(f.structure, c.structure) << c.name << ": " << f.error;
        const marlo::test::TempDir dir;
        const fs::path eps = dir / "clipped.eps";
        ASSERT_TRUE(CZM_TalvoObjectExporterEps().Export(&f.document, &f.page, eps, CZM_TalvoExportOptions()))
            << c.name;

        CZM_TalvoObjectImporterPs reader;
        const auto back = reader.Import(eps, CZM_ImportFlags::None);
        ASSERT_NE(back, nullptr) << reader.GetLastError();
        EXPECT_EQ(marlo::test::ClipStructure(*back), c.structure) << c.name;

        if (!marlo::test::HasProgram("gs") || !marlo::test::HasProgram("rsvg-convert"))
            continue;
        // Ghostscript does not smooth the edges of a clip: at four times 96 pixels an inch those
        // edges are a small share of the picture.
        const fs::path picture = dir / "ours.png";
        ASSERT_EQ(marlo::test::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m",
                                           "-r384", "-dEPSCrop", "-dGraphicsAlphaBits=4",
                                           "-sOutputFile=" + picture.string(), eps.string()}),
                  0);
        CZM_ImagePng ours;
        ASSERT_TRUE(ours.LoadFile(picture));
        const fs::path reference = dir / "reference.png";
        ASSERT_EQ(marlo::test::RunProgram({"rsvg-convert", "-b", "white", "-z", "4", "-o", reference.string(),
                                           f.source.string()}),
                  0);
        CZM_ImagePng theirs;
        ASSERT_TRUE(theirs.LoadFile(reference));
        EXPECT_LT(marlo::test::InkDifferingShare(ours, theirs), 0.01) << c.name;
    }
}
