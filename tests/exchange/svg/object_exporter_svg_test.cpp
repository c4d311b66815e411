/*
 * Drawings are written out as SVG, read back by the importer, and compared with what went out:
 * nodes, cut modes, gradients, dashes, groups, clips and registration marks. A page is built or
 * imported, exported to a temporary directory and read again, and Leaves flattens both trees in
 * the same order so that objects can be compared index by index. The export puts the drawing's
 * corner at the origin, so expected positions have the corner's offset taken off first. Where
 * rsvg-convert is installed, some tests also render the file and compare the picture with the
 * canvas or with the source drawing.
 */
#include "exchange/svg/object_exporter_svg.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/svg/object_importer_svg.h"
#include "exchange/svg/svg_toolkit.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/files/small_disk.h"
#include "foundation/images/png_image.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/text_fixtures.h"
#include "support/clip_fixtures.h"
#include "support/gradient_picture.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Internal units to an inch: an object's GetWidth is in inches while boxes and nodes are in these
// units, so the tests divide by it to compare the two. A tolerance of 0.001 * kUnits is a
// thousandth of an inch.
constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

// Walks depth first in child order, which is what lets index i mean the same object in the
// exported tree and in the one read back. Results are appended, so the caller hands in an empty
// vector. The pointers are borrowed and last as long as the tree does.
void Leaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.IsGroup()) {
        out.push_back(&object);
    }
    // Children are visited whether or not the object itself was added, so objects nested below
    // something that is not a group are found too. A group without children adds nothing.
    for (const auto& child : object.Children()) {
        Leaves(*child, out);
    }
}

// A page holding the shapes of one SVG file, with its leaves at hand. The import is checked with
// EXPECT because the ASSERT macros return from the function and cannot be used in a constructor.
struct Fixture {
    Fixture()
    {
        CZM_TalvoObjectImporterSvg importer;
        auto imported = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/shapes.svg"),
                                        CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        EXPECT_NE(imported, nullptr) << importer.GetLastError();
        page.GetRoot().AddChild(std::move(imported));
        Leaves(page.GetRoot(), leaves);
    }

    // Reads at 72 user units an inch, the scale that the default export options write. A file
    // written at 96 pixels an inch would come back at another size through this method. The caller
    // owns the tree, and pointers gathered from it by Leaves die with it.
    std::unique_ptr<CZM_TalvoObject> ReadBack(const std::filesystem::path& path)
    {
        CZM_TalvoObjectImporterSvg importer;
        auto root = importer.Import(path, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
        EXPECT_NE(root, nullptr) << importer.GetLastError();
        return root;
    }

    // Declared before the page, which is built from it. Members are destroyed in reverse order, so
    // the document outlives the page, and the page outlives the borrowed pointers in leaves.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    std::vector<CZM_TalvoObject*> leaves;
    marlo::test::TempDir dir;
};

}  // namespace

// The same drawing goes out in pixels and in millimetres, and both files must give the same
// geometry: the unit may change the numbers in the file but not the size read back. The second
// pass writes over the first one's file.
TEST(SvgExport, RoundTripKeepsEveryNodeAndCutMode)
{
    Fixture f;
    ASSERT_GE(f.leaves.size(), 6u);
    const CZM_CutDrawType types[] = {CZM_CutDrawType::Score, CZM_CutDrawType::Draw,
                                     CZM_CutDrawType::PrintCutPrint, CZM_CutDrawType::PrintCutCut};
    for (std::size_t i = 0; i < 4; ++i) {
        // Leaf 0 and those from leaf 5 on keep the mode they were imported with, so the comparison
        // covers modes left alone as well as modes set here. The check for six leaves makes sure
        // that both kinds exist.
        f.leaves[i + 1]->SetCutDrawType(types[i]);
    }
    // The box in internal units before the export. A node at extent.left + 10 is expected back at
    // x = 10. It is taken once, because the export is not meant to move anything on the page.
    const CZM_Bounds extent = f.page.GetRoot().GetTightBox();
    for (const CZM_ExportSizeUnit unit : {CZM_ExportSizeUnit::Pixels, CZM_ExportSizeUnit::Millimetres}) {
        CZM_TalvoExportOptions options;
        options.sizeUnit = unit;
        const auto file = f.dir / "out.svg";
        ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options));
        auto back = f.ReadBack(file);
        ASSERT_NE(back, nullptr);
        std::vector<CZM_TalvoObject*> read;
        Leaves(*back, read);
        ASSERT_EQ(read.size(), f.leaves.size());
        EXPECT_NEAR(back->GetWidth(), extent.Width() / kUnits, 1e-3);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const auto& a = f.leaves[i]->GetPathList();
            const auto& b = read[i]->GetPathList();
            ASSERT_EQ(a.GetPathCount(), b.GetPathCount()) << i;
            for (int p = 0; p < a.GetPathCount(); ++p) {
                const auto& na = a.GetPath(p)->Nodes();
                const auto& nb = b.GetPath(p)->Nodes();
                // The node counts must agree before the loop below runs, since it indexes nb with
                // the positions of na. The path count above plays the same part for GetPath.
                ASSERT_EQ(na.size(), nb.size()) << i << "/" << p;
                EXPECT_EQ(a.GetPath(p)->IsClosed(), b.GetPath(p)->IsClosed()) << i << "/" << p;
                for (std::size_t n = 0; n < na.size(); ++n) {
                    EXPECT_NEAR(nb[n]->x, na[n]->x - extent.left, 0.001 * kUnits);
                    EXPECT_NEAR(nb[n]->y, na[n]->y - extent.top, 0.001 * kUnits);
                }
            }
            CZM_CutDrawType before {};
            CZM_CutDrawType after {};
            f.leaves[i]->GetCutDrawType(before);
            read[i]->GetCutDrawType(after);
            EXPECT_EQ(after, before) << i;
        }
    }
}

// The first half shows that a big file is complete and measures its size; the second writes the
// same drawing to a disk too small for it. The size from the first half is what the failure report
// is checked against, so both exports must use the same page and options.
TEST(SvgExport, ALargeDrawingGoesOutWholeAndAFullDiskKeepsTheOldFileAndTellsTheRoomNeeded)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    constexpr int kSquares = 3000;
    for (int i = 0; i < kSquares; ++i) {
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        // Sixty squares to a row, with a gap of 2 between squares of 10. The division i / 60 is a
        // whole-number one: i = 125 gives column 5 and row 2, so left is 60 and top is 24. The
        // 3,000 squares fill 50 rows.
        const double left = (i % 60) * 12.0, top = (i / 60) * 12.0;
        square->GetPathList().AddRectangle({left, top, left + 10.0, top + 10.0});
        square->RecomputePathBounds();
        page.GetRoot().AddChild(std::move(square));
    }
    marlo::test::TempDir dir;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "roomy.svg", {}));
    const std::uintmax_t needed = std::filesystem::file_size(dir / "roomy.svg");
    // The file must be far larger than the 64 KiB disk used below, or the export there might fit
    // and the failure would never happen. Here it is at least four times that size.
    ASSERT_GT(needed, 256u * 1024);
    CZM_TalvoObjectImporterSvg importer;
    const auto back = importer.Import(dir / "roomy.svg", CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    Leaves(*back, leaves);
    EXPECT_EQ(leaves.size(), static_cast<std::size_t>(kSquares));

    marlo::test::SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    ASSERT_TRUE(marlo::test::WriteFileBytes(disk / "out.svg", "old"));
    // The last failure is kept by the class, not by an exporter, and outlives the temporary one
    // used in the next line. Clearing it first means that the error and the byte count read below
    // come from this export.
    CZM_SafeFileWriter::ClearLastFailure();
    EXPECT_FALSE(CZM_TalvoObjectExporterSvg().Export(&document, &page, disk / "out.svg", {}));
    EXPECT_EQ(marlo::test::ReadFileBytes(disk / "out.svg"), "old");
    // One entry in the directory means that the old file is still there and that no half-written
    // file was left beside it. The empty braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 1);
    EXPECT_EQ(CZM_SafeFileWriter::LastFailure().error, ENOSPC);
    EXPECT_EQ(CZM_SafeFileWriter::LastFailure().bytes, needed) << "the whole file, not what the disk took";
}

// Whatever resolution and unit the file is written in, its true size must stay the same. A drawing
// 2 inches wide has to give a picture of 192 pixels in every case, give or take the one pixel lost
// in rounding to whole pixels.
TEST(SvgExport, AnotherRendererShowsTheDrawingAtItsTrueSizeAtEveryResolution)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    Fixture f;
    const double widthInches = f.page.GetRoot().GetTightBox().Width() / kUnits;
    struct Case {
        double resolution;
        bool at72;
        CZM_ExportSizeUnit unit;
    };
    // Four cases in pixels at different resolutions, one of them asking for 300 with the 72 dpi
    // switch on, and two in physical units. The file of the 90 case is read back with the same 72
    // flag as the others and must still have its true size.
    const Case cases[] = {
        {72.0, false, CZM_ExportSizeUnit::Pixels}, {300.0, true, CZM_ExportSizeUnit::Pixels},
        {90.0, false, CZM_ExportSizeUnit::Pixels}, {96.0, false, CZM_ExportSizeUnit::Pixels},
        {72.0, false, CZM_ExportSizeUnit::Inches}, {72.0, false, CZM_ExportSizeUnit::Millimetres},
    };
    for (const Case& c : cases) {
        CZM_TalvoExportOptions options;
        options.resolution = c.resolution;
        options.svgAt72Dpi = c.at72;
        options.sizeUnit = c.unit;
        const auto file = f.dir / "sized.svg";
        const auto picture = f.dir / "sized.png";
        ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options));
        // rsvg-convert draws at 96 pixels an inch, as browsers and drawing programs read a file.
        ASSERT_EQ(marlo::test::RunProgram({"rsvg-convert", "-o", picture.string(), file.string()}), 0);
        CZM_ImagePng png;
        ASSERT_TRUE(png.LoadFile(picture));
        EXPECT_NEAR(png.GetWidth(), widthInches * 96.0, 1.0)
            << c.resolution << " " << static_cast<int>(c.unit);
        // Our own reader brings it back at the same size; px at 96 it reads at the user's own
        // import resolution, which this reader is not set to.
        if (c.resolution == 96.0 && c.unit == CZM_ExportSizeUnit::Pixels) {
            continue;
        }
        // This goes through the importer's own reading of size and unit, apart from the
        // renderer's, so a file that both misread in different ways is caught as well. The
        // tolerance is a thousandth of an inch.
        auto back = f.ReadBack(file);
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->GetWidth(), widthInches, 1e-3) << c.resolution;
    }
}

TEST(SvgExport, AnotherRendererFillsWhatTheCanvasFillsAndNothingElse)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    // Filled red and stroked black: a square whose hole runs the same way as its outside (the
    // nonzero rule would fill it), an open V (a reader that fills it shows a red wedge) and a
    // square beside an open corner in one object. Internal units are pixels at 96 an inch.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    // One call makes one object out of several outlines, each a list of points and whether it is
    // closed. The first point of an outline moves the pen and the others draw lines, and EndPath
    // finishes it before the next begins, so a closed and an open outline can share an object.
    const auto add = [&](std::initializer_list<std::pair<std::initializer_list<CZM_PointD>, bool>> outlines) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        for (const auto& [points, closed] : outlines) {
            bool first = true;
            for (const CZM_PointD& point : points) {
                if (first) {
                    shape->GetPathList().MoveTo(point.x, point.y, CZM_PathEnd::AsIs);
                } else {
                    shape->GetPathList().LineTo(point.x, point.y);
                }
                first = false;
            }
            shape->GetPathList().EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
        }
        shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
        shape->SetFillType(CZM_FillType::Color);
        // These colours keep red in the low byte: 0xFF0000FF is written to the file as #ff0000,
        // and the stroke's 0xFF000000 as #000000. The SVG toolkit takes them the other way round,
        // with red in the high byte.
        shape->SetFillColor(0xFF0000FF);
        shape->SetStrokeType(CZM_StrokeType::Color);
        shape->SetStrokeColor(0xFF000000);
        (void)shape->SetStrokeWidth(2.0);
        page.GetRoot().AddChild(std::move(shape));
    };
    // Both squares run from the top left corner to the right and then down. A point in the middle
    // is wound round twice, which the nonzero rule fills and the even-odd rule, counting two
    // crossings, leaves open.
    add({{{{0, 0}, {80, 0}, {80, 80}, {0, 80}}, true}, {{{20, 20}, {60, 20}, {60, 60}, {20, 60}}, true}});
    add({{{{100, 0}, {140, 80}, {180, 0}}, false}});
    add({{{{0, 100}, {80, 100}, {80, 180}, {0, 180}}, true}, {{{100, 100}, {180, 180}, {180, 100}}, false}});

    marlo::test::TempDir dir;
    CZM_TalvoExportOptions options;
    // At 96 units an inch one internal unit is one pixel of the rendered picture, so the page and
    // the picture can be compared without scaling.
    options.resolution = 96.0;
    const auto file = dir.path() / "fills.svg";
    const auto picture = dir.path() / "fills.png";
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&document, &page, file, options));
    ASSERT_EQ(marlo::test::RunProgram({"rsvg-convert", "-b", "white", "-o", picture.string(), file.string()}),
              0);
    CZM_ImagePng png;
    ASSERT_TRUE(png.LoadFile(picture));
    // The drawing starts where the strokes do, a pixel before the outlines.
    for (const auto& shape : page.GetRoot().Children()) {
        shape->Transform(CZM_Matrix::Translation(1, 1), CZM_TransformFlags::Store);
    }
    // The small share leaves room for edges that two renderers smooth differently. A filled hole
    // would not pass: inside its stroke it is 38 by 38, or 1,444 pixels, in a picture of about
    // 33,000, which is more than four in a hundred.
    EXPECT_LT(marlo::test::PaintedDifferingShare(page.GetRoot(), png), 0.003);
    // The open outlines of the mixed object go out unfilled, in an element of their own.
    const std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(file).ReadWholeFile();
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("fill:#ff0000;fill-rule:evenodd;stroke:#000000"), std::string::npos) << text;
    // The square is the first path written and the open V the second. The mixed object takes the
    // third for its closed square and the fourth for its open corner, which is why path4 is the
    // one that must have no fill.
    EXPECT_NE(text.find("id=\"path4\" style=\"fill:none;stroke:#000000"), std::string::npos) << text;
}

// Each drawing is imported, exported at 96 user units an inch and drawn by another renderer: the
// picture has the size of what the canvas paints, strokes to their outer edge, and shows what the
// canvas shows there. The outline a gradient stroke is painted along stays in the file as a cut
// line that nothing paints.
TEST(SvgExport, AnotherRendererPaintsStrokesAsTheCanvasDoes)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    struct Case {
        const char* name;
        const char* content;
    };
    // Each drawing paints past its outline in its own way. The first rectangle's stroke adds 5 on
    // every side, so 40 by 30 becomes a picture of 50 by 40. The sharp corner has a mitre about
    // 6.1 times the stroke width, which the limit of 10 allows and SVG's default of 4 would cut
    // off; its tip stands some 24 units above the corner.
    const Case cases[] = {
        {"a wide stroke at the drawing's edge",
         "<rect x='5' y='5' width='40' height='30' fill='#fc0' stroke='black' stroke-width='10'/>"},
        {"a sharp corner mitred within its limit",
         "<path d='M0 60L10 0L20 60' fill='none' stroke='black' stroke-width='8' stroke-miterlimit='10'/>"},
        {"round ends and corners",
         "<path d='M6 6H46V46' fill='none' stroke='navy' stroke-width='12' stroke-linejoin='round' "
         "stroke-linecap='round'/>"},
        {"square ends and bevelled corners",
         "<path d='M10 10H50V50' fill='none' stroke='black' stroke-width='10' stroke-linecap='square' "
         "stroke-linejoin='bevel'/>"},
        {"a stroke painted with a gradient that fades out",
         "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' "
         "stop-color='blue' stop-opacity='0'/></linearGradient></defs>"
         "<path d='M10 10C40 80 70 -20 100 50' fill='none' stroke='url(#g)' stroke-width='10'/>"},
    };
    for (const Case& c : cases) {
        const std::string svg
            = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>") + c.content
            + "</svg>";
        CZM_TalvoObjectImporterSvg importer;
        auto imported = importer.ImportFromMemory(
            {reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()},
            CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96, "in.svg");
        ASSERT_NE(imported, nullptr) << c.name << ": " << importer.GetLastError();
        CZM_TalvoDocument document;
        CZM_TalvoPage page {document};
        page.GetRoot().AddChild(std::move(imported));
        std::vector<CZM_TalvoObject*> leaves;
        Leaves(page.GetRoot(), leaves);

        marlo::test::TempDir dir;
        CZM_TalvoExportOptions options;
        options.resolution = 96.0;
        const auto file = dir / "out.svg";
        const auto picture = dir / "out.png";
        ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&document, &page, file, options)) << c.name;
        ASSERT_EQ(
            marlo::test::RunProgram({"rsvg-convert", "-b", "white", "-o", picture.string(), file.string()}),
            0);
        CZM_ImagePng png;
        ASSERT_TRUE(png.LoadFile(picture));
        // The bounds of what is painted, strokes and mitres included, and not of the nodes alone.
        // They are empty when nothing is painted, hence the check before they are used. They must
        // be measured before the leaves are moved below.
        const std::optional<CZM_Bounds> drawn = DrawnBounds(page.GetRoot());
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(png.GetWidth(), drawn->Width(), 1.0) << c.name;
        EXPECT_NEAR(png.GetHeight(), drawn->Height(), 1.0) << c.name;
        // The canvas's painting, moved to the picture's corner.
        for (CZM_TalvoObject* leaf : leaves) {
            // The file is already written, so this changes the page alone. The offset comes from
            // the bounds measured earlier and stays the same for every leaf; measuring again
            // inside the loop would give a different shift once the first leaf had moved.
            leaf->Transform(CZM_Matrix::Translation(-drawn->left, -drawn->top), CZM_TransformFlags::Store);
        }
        EXPECT_LT(marlo::test::PaintedDifferingShare(page.GetRoot(), png, 40), 0.003) << c.name;

        auto back = importer.Import(file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(back, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> read;
        Leaves(*back, read);
        // The count shows that what the export adds for a gradient stroke, paint and cut line
        // apart, does not turn into additional objects when the file is read.
        EXPECT_EQ(read.size(), leaves.size()) << c.name;
    }
}

// An export with nothing to cut fails, says why through GetRefusal and leaves the directory
// untouched. The reason belongs to the exporter that refused, so this test keeps a named one
// instead of a temporary.
TEST(SvgExport, NothingWithAnOutlineIsRefusedAndNoFileIsMade)
{
    struct Case {
        const char* name;
        bool square;  // a square beside the picture, left unselected
        bool selectionOnly;
        CZM_ExportRefusal refusal;
    };
    // The expected refusal also decides what goes on the page: the first two cases get a picture,
    // the last nothing. In the second the square has an outline that could be exported, so a
    // refusal there shows that the selection was honoured.
    const Case cases[] = {
        {"a page of one picture", false, false, CZM_ExportRefusal::OnlyPictures},
        {"a selected picture", true, true, CZM_ExportRefusal::OnlyPictures},
        {"an empty page", false, false, CZM_ExportRefusal::NothingToExport},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument document;
        CZM_TalvoPage page {document};
        if (c.refusal == CZM_ExportRefusal::OnlyPictures) {
            auto image = std::make_unique<CZM_TalvoObjectImage>();
            ASSERT_TRUE(image->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
            image->Scale(8.0, 8.0, CZM_TransformFlags::Store);
            // Selected in every case that has a picture, so the selection-only case fails because
            // of what is selected and not because nothing is.
            image->SetSelected(true, false);
            page.GetRoot().AddChild(std::move(image));
        }
        if (c.square) {
            auto square = std::make_unique<CZM_TalvoObjectShape>();
            square->GetPathList().MoveTo(100, 0, CZM_PathEnd::AsIs);
            square->GetPathList().LineTo(140, 0);
            square->GetPathList().LineTo(140, 40);
            square->GetPathList().EndPath(CZM_PathEnd::Close);
            square->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
            page.GetRoot().AddChild(std::move(square));
        }
        marlo::test::TempDir dir;
        CZM_TalvoExportOptions options;
        options.selectionOnly = c.selectionOnly;
        CZM_TalvoObjectExporterSvg exporter;
        EXPECT_FALSE(exporter.Export(&document, &page, dir / "out.svg", options)) << c.name;
        EXPECT_EQ(exporter.GetRefusal(), c.refusal) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.svg")) << c.name;
        // Checking for out.svg alone would miss a temporary file left under another name, so the
        // whole directory has to be empty.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.name;
    }
}

// Three uses of the options on one page: two selected leaves make a file of two, a list of tools
// makes a file for each tool, and an export without a page or without anything selected fails.
TEST(SvgExport, SelectionOnlyAndOneFilePerTool)
{
    Fixture f;
    f.leaves[1]->SetSelected(true, false);
    f.leaves[2]->SetSelected(true, false);
    CZM_TalvoExportOptions options;
    options.selectionOnly = true;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "sel.svg", options));
    auto back = f.ReadBack(f.dir / "sel.svg");
    std::vector<CZM_TalvoObject*> read;
    Leaves(*back, read);
    EXPECT_EQ(read.size(), 2u);

    f.leaves[0]->SetTool(1);
    // The options hold a pointer to this list and not a copy, so the vector has to live until
    // Export returns.
    const std::vector<int> tools {0, 1};
    CZM_TalvoExportOptions split;
    split.splitByTool = true;
    split.toolList = &tools;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "tools.svg", split));
    std::vector<CZM_TalvoObject*> tool0;
    std::vector<CZM_TalvoObject*> tool1;
    // The tool's number goes between the name and the extension: tools.svg becomes tools-0.svg and
    // tools-1.svg. Leaf 0 was moved to tool 1 above, so the second file holds that leaf and the
    // first holds the rest.
    auto first = f.ReadBack(f.dir / "tools-0.svg");
    auto second = f.ReadBack(f.dir / "tools-1.svg");
    ASSERT_TRUE(first && second);
    Leaves(*first, tool0);
    Leaves(*second, tool1);
    EXPECT_EQ(tool0.size(), f.leaves.size() - 1);
    EXPECT_EQ(tool1.size(), 1u);

    EXPECT_FALSE(CZM_TalvoObjectExporterSvg().Export(&f.document, nullptr, f.dir / "none.svg", options));
    // These options still ask for the selection only. With leaves 1 and 2 deselected nothing is
    // left to write, although the page itself is full.
    for (CZM_TalvoObject* leaf : f.leaves) {
        leaf->SetSelected(false, false);
    }
    EXPECT_FALSE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "empty.svg", options))
        << "nothing selected, nothing written";
    EXPECT_FALSE(std::filesystem::exists(f.dir / "empty.svg"));
}

// Stones set along an outline reach past it, so a picture sized from the outline would cut them
// off. The test reads the size from the file's viewBox and then checks, through the importer, that
// nothing lies beyond the top left corner.
TEST(SvgExport, StonesThatReachPastTheirShapeStayInsideThePicture)
{
    CZM_TalvoRhinestoneSet stones(12);
    auto stone = std::make_unique<CZM_TalvoObjectShape>();
    stone->GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    stone->GetPathList().LineTo(10.0, 0.0);
    stone->GetPathList().LineTo(10.0, 10.0);
    stone->GetPathList().EndPath(CZM_PathEnd::Close);
    stone->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    CZM_TalvoRhinestoneSettings settings;
    // The set takes ownership of the stone's shape and returns what the settings use to refer to
    // it. This has to be done before SetRhinestone is called with these settings.
    settings.stone = stones.AddShape(std::move(stone));
    settings.size = 5.0;  // millimetres: a stone on the outline stands out by 2.5 mm

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    square->GetPathList().MoveTo(kUnits, kUnits, CZM_PathEnd::AsIs);
    square->GetPathList().LineTo(2.0 * kUnits, kUnits);
    square->GetPathList().LineTo(2.0 * kUnits, 2.0 * kUnits);
    square->GetPathList().LineTo(kUnits, 2.0 * kUnits);
    square->GetPathList().EndPath(CZM_PathEnd::Close);
    square->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    ASSERT_TRUE(square->SetRhinestone(&settings, true));
    page.GetRoot().AddChild(std::move(square));

    marlo::test::TempDir dir;
    CZM_TalvoExportOptions options;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "stones.svg", options));
    // The picture is the square grown by half a stone on every side (72 user units an inch).
    const std::string text = marlo::test::ReadFileBytes(dir / "stones.svg");
    const std::size_t at = text.find("viewBox=\"");
    ASSERT_NE(at, std::string::npos);
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Scanning starts at the attribute itself, and the result of 4 means that all four numbers
    // were read. With fewer, the width and height would still be the zeros set above.
    ASSERT_EQ(std::sscanf(text.c_str() + at, "viewBox=\"%lf %lf %lf %lf", &x, &y, &width, &height), 4);
    // The square is 1 inch, and half a stone on two sides adds one whole stone of 5 mm: 1 + 5 /
    // 25.4 is about 1.197 inches, or 86.17 user units. Without the stones the picture would be 72
    // wide.
    const double expected = (1.0 + 5.0 / 25.4) * 72.0;
    EXPECT_NEAR(width, expected, 0.05);
    EXPECT_NEAR(height, expected, 0.05);
    CZM_TalvoObjectImporterSvg importer;
    auto back
        = importer.Import(dir / "stones.svg", CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    const CZM_Bounds box = back->GetTightBox();
    // The picture's corner is the origin of the file, so a negative coordinate lies outside it.
    // Half an internal unit is allowed for rounding.
    EXPECT_GE(box.left, -0.5) << "a stone lies left of the picture";
    EXPECT_GE(box.top, -0.5) << "a stone lies above the picture";
}

// The marks are handed over apart from the page and must come back apart from the artwork. The
// same options are used twice, first with the marks switched off and then on, so the switch is the
// one difference between the two files.
TEST(SvgExport, RegistrationMarksGoAroundTheArtworkAndComeBackAsThePageMarks)
{
    Fixture f;
    const CZM_Bounds art = f.page.GetRoot().GetTightBox();
    // Four small corner marks half an inch outside the artwork, as a cutter builds them.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> marks;
    CZM_TalvoExportOptions options;
    for (const auto& [x, y] : {std::pair {art.left, art.top}, std::pair {art.right, art.top},
                               std::pair {art.left, art.bottom}, std::pair {art.right, art.bottom}}) {
        auto mark = std::make_unique<CZM_TalvoObjectShape>();
        // Pushes the mark outwards from its corner. With 96 units an inch, a left edge at 100 puts
        // the centre at 52 and a right edge at 300 puts it at 348. Comparing the doubles exactly
        // works because x and y are copies of the box's own values.
        const double cx = x + (x == art.left ? -0.5 : 0.5) * kUnits;
        const double cy = y + (y == art.top ? -0.5 : 0.5) * kUnits;
        mark->GetPathList().MoveTo(cx - 5, cy, CZM_PathEnd::AsIs);
        mark->GetPathList().LineTo(cx + 5, cy);
        mark->GetPathList().MoveTo(cx, cy - 5, CZM_PathEnd::AsIs);
        mark->GetPathList().LineTo(cx, cy + 5);
        mark->GetPathList().EndPath(CZM_PathEnd::AsIs);
        mark->RefreshGeometry(CZM_TransformFlags::None);
        mark->SetStrokeType(CZM_StrokeType::Color);
        // The options get a bare pointer, and the vector beside them keeps the ownership. Moving
        // the unique_ptr into the vector leaves the shape where it is in memory, so the pointer
        // stays good for both exports.
        options.registrationMarkObjects.push_back(mark.get());
        marks.push_back(std::move(mark));
    }
    // Without the option the marks are not written, whatever is handed over.
    const auto plain = f.dir / "plain.svg";
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, plain, options));
    EXPECT_EQ(marlo::test::ReadFileBytes(plain).find("REGMARKS"), std::string::npos);

    options.registrationMarks = true;
    const auto file = f.dir / "marked.svg";
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options));
    CZM_TalvoObjectImporterSvg importer;
    auto back = importer.Import(file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    // The marks are reached through the importer and are not among the leaves of the returned
    // tree, as the count of the artwork's leaves below confirms. The pointer is borrowed.
    CZM_TalvoObjectGroup* read = importer.GetRegistrationMarks();
    ASSERT_NE(read, nullptr);
    std::vector<CZM_TalvoObject*> readMarks;
    Leaves(*read, readMarks);
    EXPECT_EQ(readMarks.size(), 4u);
    // The artwork keeps its place among the marks: half an inch and an arm inside their edge.
    std::vector<CZM_TalvoObject*> leaves;
    Leaves(*back, leaves);
    EXPECT_EQ(leaves.size(), f.leaves.size());
    // A mark's centre is half an inch outside the artwork and its arm reaches 5 units further, so
    // the edges are 48 + 5 = 53 units apart. Both boxes come from the same import, so where the
    // file's origin lies does not matter.
    EXPECT_NEAR(back->GetTightBox().left - read->GetTightBox().left, 0.5 * kUnits + 5, 0.001 * kUnits);
    EXPECT_NEAR(read->GetTightBox().bottom - back->GetTightBox().bottom, 0.5 * kUnits + 5, 0.001 * kUnits);
}

TEST(SvgExport, GradientsAndDashesComeBackAsTheyWent)
{
    // A radial box-unit gradient, a rotated reflected linear one in user space, a skewed radial one
    // (its circles ellipses), a dashed stroke and a dashed cut line without a stroke; then the
    // objects are moved, so the written points must follow.
    const std::string svg
        = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='100'>"
          "<defs><linearGradient id='l' gradientUnits='userSpaceOnUse' x1='110' y1='0' "
          "x2='190' y2='0' gradientTransform='rotate(20 150 50)' spreadMethod='reflect'>"
          "<stop offset='0' stop-color='#1040c0'/><stop offset='0.5' stop-color='#fff' "
          "stop-opacity='0.5'/><stop offset='1' stop-color='#c02010'/></linearGradient>"
          "<radialGradient id='r' cx='0.4' cy='0.4' r='0.6' fx='0.3' fy='0.5'>"
          "<stop offset='0' stop-color='yellow'/><stop offset='1' stop-color='darkgreen'/>"
          "</radialGradient>"
          "<radialGradient id='s' href='#r' gradientTransform='translate(0.3 0) skewX(-30) scale(1 "
          "0.6)'/></defs>"
          "<circle cx='50' cy='50' r='40' fill='url(#r)'/>"
          "<rect x='110' y='10' width='80' height='80' fill='url(#l)'/>"
          "<rect x='10' y='92' width='120' height='6' fill='url(#s)'/>"
          "<path d='M200 10h90' stroke='black' stroke-width='2' stroke-dasharray='6 3 1 3' "
          "stroke-dashoffset='-2'/>"
          "<path d='M200 50h90' fill='none' stroke='red' stroke-dasharray='4'/></svg>";
    // Both importers are given this one list before they read, so that the dash patterns of the
    // source and of the written file can be looked up through their objects.
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterSvg importer;
    importer.SetStrokeStyleList(&styles);
    auto imported
        = importer.ImportFromMemory({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()},
                                    CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96, "in.svg");
    ASSERT_NE(imported, nullptr) << importer.GetLastError();
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    page.GetRoot().AddChild(std::move(imported));
    std::vector<CZM_TalvoObject*> leaves;
    Leaves(page.GetRoot(), leaves);
    ASSERT_EQ(leaves.size(), 5u);
    // Taking the stroke away leaves the dash pattern, which makes this the dashed cut line. It has
    // to happen before the painted extent is measured, because a line without a stroke paints
    // nothing.
    leaves[4]->SetStrokeType(CZM_StrokeType::None);
    for (CZM_TalvoObject* leaf : leaves) {
        leaf->Transform(CZM_Matrix::Translation(30, 12), CZM_TransformFlags::Store);
    }
    // The drawing's corner is that of what is painted, strokes included.
    const CZM_Bounds extent = DrawnBounds(page.GetRoot()).value_or(CZM_Bounds {});

    marlo::test::TempDir dir;
    ASSERT_TRUE(
        CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "out.svg", CZM_TalvoExportOptions()));
    const std::string written = marlo::test::ReadFileBytes(dir / "out.svg");
    EXPECT_NE(written.find("<radialGradient"), std::string::npos);
    EXPECT_NE(written.find("<linearGradient"), std::string::npos);
    EXPECT_NE(written.find(" gradientTransform=\"matrix("), std::string::npos);
    // Two lines are dashed but one has an offset of 0, so the property must appear exactly once.
    // The second search starts one character further on so as not to find the first match again.
    const std::size_t offset = written.find(";stroke-dashoffset:");
    ASSERT_NE(offset, std::string::npos);
    EXPECT_EQ(written.find(";stroke-dashoffset:", offset + 1), std::string::npos) << "0 is left out";
    CZM_TalvoObjectImporterSvg reader;
    reader.SetStrokeStyleList(&styles);
    auto back
        = reader.Import(dir / "out.svg", CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
    ASSERT_NE(back, nullptr) << reader.GetLastError();
    std::vector<CZM_TalvoObject*> read;
    Leaves(*back, read);
    ASSERT_EQ(read.size(), leaves.size());

    for (std::size_t i = 0; i < 3; ++i) {
        const CZM_TalvoGradient* a = leaves[i]->GetFillGradient();
        const CZM_TalvoGradient* b = read[i]->GetFillGradient();
        ASSERT_TRUE(a && b) << i;
        EXPECT_EQ(b->GetType(), a->GetType());
        EXPECT_EQ(a->GetSpread(), i == 1 ? CZM_GradientSpread::Reflect : CZM_GradientSpread::Pad);
        EXPECT_EQ(b->GetSpread(), a->GetSpread());
        ASSERT_EQ(b->GetStops().size(), a->GetStops().size());
        for (std::size_t s = 0; s < a->GetStops().size(); ++s) {
            EXPECT_NEAR(b->GetStops()[s].offset, a->GetStops()[s].offset, 1e-6);
            // The mask drops the top byte and compares the three colour channels; how opaque a
            // stop is gets its own check in the next line, with a tolerance.
            EXPECT_EQ(b->GetStops()[s].color & 0xFFFFFF, a->GetStops()[s].color & 0xFFFFFF);
            EXPECT_NEAR(b->GetStops()[s].opacity, a->GetStops()[s].opacity, 1e-6);
        }
        // The ramp lands where it was: its points and, for a radial one, the ends of two radii
        // at right angles in its own coordinates, through each side's space.
        EXPECT_EQ(CZM_Matrix::IsIdentity(a->GetSpaceMatrix()), i < 2) << i;
        // Gives two points for a linear gradient and four for a radial one. The first two alone
        // would not show a wrong radius or a lost skew; the ends of two radii do, because a skew
        // changes their lengths and the angle between them.
        const auto landmarks = [](const CZM_TalvoGradient& gradient) {
            const auto& p = gradient.GetCurrentPoints();
            const double r = gradient.GetEndRadius();
            const auto& m = p.space;
            std::vector<CZM_PointD> out {m.Map(p.a), m.Map(p.b)};
            if (gradient.GetType() == CZM_GradientType::Radial) {
                out.push_back(m.Map({p.b.x + r, p.b.y}));
                out.push_back(m.Map({p.b.x, p.b.y + r}));
            }
            return out;
        };
        const auto pa = landmarks(*a);
        const auto pb = landmarks(*b);
        ASSERT_EQ(pa.size(), pb.size());
        for (std::size_t k = 0; k < pa.size(); ++k) {
            EXPECT_NEAR(pb[k].x, pa[k].x - extent.left, 0.001 * kUnits) << i << ", " << k;
            EXPECT_NEAR(pb[k].y, pa[k].y - extent.top, 0.001 * kUnits) << i << ", " << k;
        }
    }
    // The last two leaves are the dashed paths. Their patterns are compared entry by entry after
    // the counts are found equal, and the second must keep its pattern even though it has no
    // stroke.
    for (std::size_t i = 3; i < 5; ++i) {
        ASSERT_NE(read[i]->GetDashStyle(), nullptr) << i;
        const auto want = leaves[i]->GetDashStyle()->GetDash();
        const auto got = read[i]->GetDashStyle()->GetDash();
        ASSERT_EQ(got.size(), want.size());
        // The size is written in inches to six decimals, so the scale read back is good to about
        // one part in a million.
        for (std::size_t d = 0; d < want.size(); ++d) {
            EXPECT_NEAR(got[d], want[d], 1e-5) << i;
        }
        EXPECT_NEAR(read[i]->GetDashStyle()->GetOffset(), leaves[i]->GetDashStyle()->GetOffset(), 1e-5) << i;
    }
    // The pattern is 6 + 3 + 1 + 3 = 13 long, and an offset of -2 is the same place in it as 13 -
    // 2 = 11. The check is on the object as first imported, so it covers the importer's handling
    // of the sign before any export.
    EXPECT_NEAR(leaves[3]->GetDashStyle()->GetOffset(), 11.0, 1e-9) << "-2 into a pattern 13 long";
}

namespace {

/// One of our fixtures read, written out as SVG and read back: its leaves as first read and as
/// read back, in page order, and the text written.
struct ExportedFixture {
    // A constructor cannot use ASSERT, so a failed import is reported and the rest left out, since
    // there would be nothing to export. The export and the second import follow in this order
    // because each needs the result of the one before.
    explicit ExportedFixture(const std::string& name)
    {
        CZM_TalvoObjectImporterSvg importer;
        auto imported = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/" + name),
                                        CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        EXPECT_NE(imported, nullptr) << importer.GetLastError();
        if (imported == nullptr)
            return;
        page.GetRoot().AddChild(std::move(imported));
        Leaves(page.GetRoot(), leaves);
        EXPECT_TRUE(
            CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "out.svg", CZM_TalvoExportOptions()));
        written = marlo::test::ReadFileBytes(dir / "out.svg");
        CZM_TalvoObjectImporterSvg reader;
        // No resolution is asked for here. The tests that use this fixture compare opacities,
        // blend modes and nesting, none of which depend on the scale.
        back = reader.Import(dir / "out.svg", CZM_ImportFlags::KeepPlacement);
        EXPECT_NE(back, nullptr) << reader.GetLastError();
        if (back != nullptr)
            Leaves(*back, read);
    }

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    marlo::test::TempDir dir;
    std::vector<CZM_TalvoObject*> leaves;
    std::string written;
    // Owns the tree that the pointers in read refer to, as the page owns the one behind leaves.
    std::unique_ptr<CZM_TalvoObject> back;
    std::vector<CZM_TalvoObject*> read;
};

}  // namespace

TEST(SvgExport, TranslucentGroupsGoOutAsGroupsAtTheirOpacity)
{
    // Multiplies the opacities of the groups from the leaf's parent up to the root: a group at 0.5
    // inside another at 0.5 gives 0.25. Comparing products allows a fully opaque group to come or
    // go without failing the test.
    const auto opacityAbove = [](const CZM_TalvoObject& leaf) {
        double product = 1.0;
        for (const CZM_TalvoObject* up = leaf.GetParent(); up != nullptr; up = up->GetParent()) {
            if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(up)) {
                product *= group->GetOpacity();
            }
        }
        return product;
    };
    const ExportedFixture f("group_opacity.svg");
    EXPECT_NE(f.written.find("<g opacity=\"0.5\">"), std::string::npos);
    ASSERT_EQ(f.read.size(), f.leaves.size());
    for (std::size_t i = 0; i < f.leaves.size(); ++i) {
        EXPECT_NEAR(opacityAbove(*f.read[i]), opacityAbove(*f.leaves[i]), 1e-9) << i;
        double want = 0.0;
        double got = 0.0;
        f.leaves[i]->GetFillAlpha(want);
        f.read[i]->GetFillAlpha(got);
        // The leaf's own alpha is compared apart from the groups above it. An export that
        // multiplied a group's opacity into its members' fills would fail here.
        EXPECT_NEAR(got, want, 1e-9) << i;
    }
}

TEST(SvgExport, MixedAndIsolatedGroupsGoOutAsGroupsInTheirModeAndComeBackSo)
{
    // The modes and isolation above each leaf, innermost first.
    const auto mixesAbove = [](const CZM_TalvoObject& leaf) {
        std::string mixes;
        for (const CZM_TalvoObject* up = leaf.GetParent(); up != nullptr; up = up->GetParent()) {
            // Groups in normal mode without isolation are left out, so a plain group added or
            // dropped on the way makes no difference. The order is kept, so two mixing groups that
            // changed places would be noticed.
            if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(up);
                group != nullptr && (group->GetBlendMode() != CZM_BlendMode::Normal || group->IsIsolated())) {
                mixes += std::string(BlendModeName(group->GetBlendMode()))
                    + (group->IsIsolated() ? "+isolated " : " ");
            }
        }
        return mixes;
    };
    const ExportedFixture f("blend_modes.svg");
    EXPECT_NE(f.written.find("style=\"mix-blend-mode:screen\""), std::string::npos);
    EXPECT_NE(f.written.find("style=\"isolation:isolate\""), std::string::npos);
    ASSERT_EQ(f.read.size(), f.leaves.size());
    for (std::size_t i = 0; i < f.leaves.size(); ++i)
        EXPECT_EQ(mixesAbove(*f.read[i]), mixesAbove(*f.leaves[i])) << i;
    // Pins down the text for one leaf: its nearest such group multiplies and lies in an isolated
    // one of normal mode. Without this the comparison above would also pass if both sides had lost
    // their modes and gave empty strings.
    EXPECT_EQ(mixesAbove(*f.leaves.back()), "multiply normal+isolated ");
}

// A stroke drawn under an unequal scale has a pen that is not round. Its frame, its width and the
// place of its first node must all survive, which they do only if the path is mapped into the
// frame on writing and out of it on reading.
TEST(SvgExport, StretchedPensGoOutUnderTheirFrame)
{
    CZM_TalvoObjectImporterSvg importer;
    auto imported
        = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/unequal_strokes.svg"),
                          CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(imported, nullptr) << importer.GetLastError();
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    page.GetRoot().AddChild(std::move(imported));
    std::vector<CZM_TalvoObject*> leaves;
    Leaves(page.GetRoot(), leaves);
    const CZM_Bounds extent = DrawnBounds(page.GetRoot()).value_or(CZM_Bounds {});

    marlo::test::TempDir dir;
    CZM_TalvoExportOptions options;
    options.resolution = 96.0;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "out.svg", options));
    CZM_TalvoObjectImporterSvg reader;
    auto back
        = reader.Import(dir / "out.svg", CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(back, nullptr) << reader.GetLastError();
    std::vector<CZM_TalvoObject*> read;
    Leaves(*back, read);
    ASSERT_EQ(read.size(), leaves.size());
    int stretched = 0;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const CZM_Matrix& want = leaves[i]->GetPaintedStrokeFrame();
        const CZM_Matrix& got = read[i]->GetPaintedStrokeFrame();
        // Counts the frames that are not the identity. The comparisons below would pass just as
        // well if every frame were the identity on both sides, so the total is checked after the
        // loop.
        stretched += !CZM_Matrix::IsIdentity(want);
        // Only the 2 by 2 part is compared, which holds the pen's scale, turn and skew. Position
        // is checked through the nodes instead.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-6) << i;
        }
        double a = 0.0;
        double b = 0.0;
        leaves[i]->GetStrokeWidth(a);
        read[i]->GetStrokeWidth(b);
        EXPECT_NEAR(b, a, 1e-3) << i;
        // The nodes come back in place, mapped out through the frame and back.
        const CZM_TalvoPathNode* p = leaves[i]->GetPathList().GetPath(0)->GetFirstNode();
        const CZM_TalvoPathNode* q = read[i]->GetPathList().GetPath(0)->GetFirstNode();
        EXPECT_NEAR(q->x, p->x - extent.left, 0.001 * kUnits) << i;
        EXPECT_NEAR(q->y, p->y - extent.top, 0.001 * kUnits) << i;
    }
    EXPECT_EQ(stretched, 5) << "every stroke but the one under a uniform scale";
}

class SvgTextExport : public marlo::test::TextFixture { };

// The typed text has two lines of two letters. Each letter must come back as an ordinary shape
// with the same nodes, less the offset of the drawing's corner, and with the cut mode that was set
// on the text as a whole.
TEST_F(SvgTextExport, GlyphsGoOutAsTheirOutlinesInPlace)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    auto owned = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*owned, "AB\nBA", 1.5);
    CZM_TalvoObject* text = page.GetRoot().AddChild(std::move(owned));
    text->SetCutDrawType(CZM_CutDrawType::Score);
    std::vector<CZM_TalvoObject*> glyphs;
    for (const auto& child : text->Children()) {
        // The line break is a child of the text like the letters but has no shape in the file, so
        // it is left out to keep the two lists in step.
        if (!static_cast<const CZM_TalvoObjectGlyph&>(*child).IsLineBreak()) {
            glyphs.push_back(child.get());
        }
    }
    ASSERT_EQ(glyphs.size(), 4u);
    // The drawing's corner is that of what the glyphs paint, the mitred corners of their strokes
    // included.
    CZM_Bounds extent = DrawnBounds(*glyphs[0]).value_or(CZM_Bounds {});
    for (const CZM_TalvoObject* glyph : glyphs) {
        extent.Unite(DrawnBounds(*glyph).value_or(CZM_Bounds {}));
    }

    marlo::test::TempDir dir;
    ASSERT_TRUE(
        CZM_TalvoObjectExporterSvg().Export(&document, &page, dir / "text.svg", CZM_TalvoExportOptions()));
    CZM_TalvoObjectImporterSvg reader;
    auto back
        = reader.Import(dir / "text.svg", CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
    ASSERT_NE(back, nullptr) << reader.GetLastError();
    std::vector<CZM_TalvoObject*> read;
    Leaves(*back, read);
    ASSERT_EQ(read.size(), glyphs.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const CZM_TalvoPathList& a = glyphs[i]->GetOutlineInUse();
        const CZM_TalvoPathList& b = read[i]->GetOutlineInUse();
        ASSERT_EQ(b.GetPathCount(), a.GetPathCount()) << i;
        for (int p = 0; p < a.GetPathCount(); ++p) {
            const auto& na = a.GetPath(p)->Nodes();
            const auto& nb = b.GetPath(p)->Nodes();
            ASSERT_EQ(nb.size(), na.size()) << i << "/" << p;
            for (std::size_t n = 0; n < na.size(); ++n) {
                EXPECT_NEAR(nb[n]->x, na[n]->x - extent.left, 0.001 * kUnits);
                EXPECT_NEAR(nb[n]->y, na[n]->y - extent.top, 0.001 * kUnits);
            }
        }
        CZM_CutDrawType type {};
        read[i]->GetCutDrawType(type);
        EXPECT_EQ(type, CZM_CutDrawType::Score) << "the text's cut mode rides on every glyph";
    }
}

TEST(SvgToolkit, PathsPrintAbsoluteCommandsWithLocaleFreeNumbers)
{
    svgtk::CZM_SvgPath path;
    // The numbers are picked for how they could go wrong in print: -0.0 must lose its sign, 1e-9
    // must become 0 and not an exponent, and a value that is not a number must become 0, since SVG
    // has no way to write it. Fractions take a point whatever the locale.
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandMoveTo>(0.75, -0.0, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandLineTo>(1e-9, 12.5, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandCubicCurve>(1, 2, 3, 4, 5, NAN, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandClosePath>());
    auto style = std::make_unique<svgtk::CZM_SvgStyle>();
    style->SetStrokeColor(0x0080FF);
    // The flags say which properties of the style count. With the stroke colour alone set, the
    // fill is printed as none.
    style->SetFlags(svgtk::CZM_SvgStyleFlags::StrokeColor);
    path.SetStyle(std::move(style));
    path.SetId("a\"b");
    std::string out;
    path.Print(out, 0);
    EXPECT_EQ(out,
              "<path id=\"a&quot;b\" style=\"fill:none;stroke:#0080ff\" d=\"M 0.75,0 L 0,12.5 C 1,2 3,4 5,0 "
              "Z\"/>\n");
}

// A writer that prints a group's members as they come, between its opening and its closing, writes
// the bytes of the group printed whole: clip, opacity, mode and isolation, nested, and empty.
TEST(SvgToolkit, AGroupWrittenAsItsMembersComeIsTheGroupPrintedWhole)
{
    const auto square = [](double at) {
        auto path = std::make_unique<svgtk::CZM_SvgPath>();
        path->AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandMoveTo>(at, at, true));
        path->AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandLineTo>(at + 1, at, true));
        path->AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandClosePath>());
        return path;
    };
    // Kind 0 is clipped, kind 1 is half opaque and multiplies, and kind 2 is half opaque and
    // isolated. Between them they use every property that a group's opening has to carry here.
    const auto group = [&](int kind) {
        auto made = std::make_unique<svgtk::CZM_SvgGroup>();
        if (kind == 0)
            made->SetClip("clip1", square(0));
        else
            made->SetOpacity(0.5);
        made->SetBlendMode(kind == 1 ? "multiply" : "normal");
        made->SetIsolated(kind == 2);
        return made;
    };
    marlo::test::TempDir dir;
    svgtk::CZM_SvgHeader header;
    header.SetSize(1, 1, svgtk::CZM_SvgSizeUnit::Inches);
    svgtk::CZM_SvgWriter whole;
    svgtk::CZM_SvgWriter streamed;
    ASSERT_TRUE(whole.Open(dir / "whole.svg", header));
    ASSERT_TRUE(streamed.Open(dir / "streamed.svg", header));
    for (int kind = 0; kind < 3; ++kind) {
        auto outer = group(kind);
        // The inner group is the next kind round, so the pairs are 0 in 1's place outside 1, then
        // 1 outside 2, then 2 outside 0, and every kind is written both as an outer and as an
        // inner group.
        auto inner = group((kind + 1) % 3);
        streamed.WriteOpening(*outer, 1);
        streamed.WriteOpening(*inner, 2);
        for (double at : {1.0, 2.0}) {
            // The square is made twice because the streamed writer prints it at once while the
            // group takes ownership of its own. The number after it is the depth, which must match
            // that of the whole group for the indentation to agree.
            streamed.WriteObject(*square(at), 3);
            inner->AddChild(square(at));
        }
        streamed.WriteClosing(2);
        streamed.WriteObject(*square(3), 2);
        streamed.WriteOpening(*group(kind), 2);
        streamed.WriteClosing(2);
        streamed.WriteClosing(1);
        // The inner group is moved in once it has its members, and the children go in the order in
        // which the other writer printed them: inner group, square, empty group. A different order
        // would change the bytes.
        outer->AddChild(std::move(inner));
        outer->AddChild(square(3));
        outer->AddChild(group(kind));
        whole.WriteObject(*outer);
    }
    ASSERT_TRUE(whole.Close());
    ASSERT_TRUE(streamed.Close());
    const std::string text = marlo::test::ReadFileBytes(dir / "whole.svg");
    // Makes sure that the text compared below really contains a clip, so that two files which both
    // left it out would not count as equal.
    EXPECT_NE(text.find("clip-path"), std::string::npos);
    EXPECT_EQ(marlo::test::ReadFileBytes(dir / "streamed.svg"), text);
}

TEST(SvgExport, ClippedArtworkGoesOutClippedAndComesBackAsClipGroups)
{
    // The renderer is needed for the last part alone, so the test does not skip without it: the
    // paths and the clip structure are still checked.
    const bool render = marlo::test::HasProgram("rsvg-convert");
    for (const auto& c : marlo::test::kClipFixtures) {
        marlo::test::ClipFixturePage f(c);
        ASSERT_EQ(f.structure, c.structure) << c.name << ": " << f.error;

        marlo::test::TempDir dir;
        CZM_TalvoExportOptions options;
        options.resolution = 96.0;
        const auto file = dir / "out.svg";
        ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options)) << c.name;
        // The clip outlines clip; they are not drawn: one painted path per shape.
        const std::string text = marlo::test::ReadFileBytes(file);
        std::size_t painted = 0;
        for (std::size_t at = text.find("<path id="); at != std::string::npos;
             at = text.find("<path id=", at + 1)) {
            ++painted;
        }
        // Counts one written path with an id for each 's' in the expected structure. A clip
        // outline that was drawn as well as used for clipping would raise the count.
        EXPECT_EQ(
            painted,
            static_cast<std::size_t>(std::count(c.structure, c.structure + std::strlen(c.structure), 's')))
            << c.name;

        CZM_TalvoObjectImporterSvg reader;
        auto back = reader.Import(file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(back, nullptr) << reader.GetLastError();
        EXPECT_EQ(marlo::test::ClipStructure(*back), c.structure) << c.name;

        if (render) {
            const auto ours = dir / "ours.png";
            const auto theirs = dir / "theirs.png";
            // The same program renders both the exported file and the fixture it came from, so a
            // difference comes from the import and export and not from two ways of painting.
            ASSERT_EQ(
                marlo::test::RunProgram({"rsvg-convert", "-b", "white", "-o", ours.string(), file.string()}),
                0);
            ASSERT_EQ(marlo::test::RunProgram(
                          {"rsvg-convert", "-b", "white", "-o", theirs.string(), f.source.string()}),
                      0);
            CZM_ImagePng a;
            CZM_ImagePng b;
            ASSERT_TRUE(a.LoadFile(ours));
            ASSERT_TRUE(b.LoadFile(theirs));
            EXPECT_LT(marlo::test::InkDifferingShare(a, b), 0.01) << c.name;
        }
    }
}
