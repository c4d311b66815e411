// Pictures of our fixtures against another SVG renderer's, pixel by pixel: the reader must place
// every outline where the file puts it, at the file's true size, in its colours.
#include "exchange/svg/object_importer_svg.h"
#include "foundation/images/png_image.h"
#include "objects/styles/stroke_style.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

/// The share of the fixture's pixels that our picture and the other renderer's paint apart.
/// Checks on the way that the page comes in at the size the other renderer gives it. A pixel
/// differs where some channel is more than `tolerance` apart.
double DifferingShare(const marlo::test::TempDir& dir, const std::string& name, int tolerance = 96)
{
    const auto source = marlo::test::SourcePath("tests/exchange/svg/fixtures/" + name);
    const auto reference = dir / "reference.png";
    EXPECT_EQ(marlo::test::RunProgram(
                  {"rsvg-convert", "--background-color=white", "-o", reference.string(), source.string()}),
              0);
    CZM_ImagePng expected;
    if (!expected.LoadFile(reference)) {
        ADD_FAILURE() << name << ": no reference picture";
        return 1.0;
    }

    // Dashes come in as styles of a list, as they do in the program.
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterSvg importer;
    importer.SetStrokeStyleList(&styles);
    auto root = importer.Import(source, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    const auto page = importer.GetPage();
    if (root == nullptr || !page.has_value()) {
        ADD_FAILURE() << name << ": " << importer.GetLastError();
        return 1.0;
    }
    const double pixels = 96.0 / CZM_TalvoObject::kUnitsPerInch;
    EXPECT_EQ(std::ceil(page->right * pixels - 1e-6), expected.GetWidth()) << name;
    EXPECT_EQ(std::ceil(page->bottom * pixels - 1e-6), expected.GetHeight()) << name;
    return marlo::test::PaintedDifferingShare(*root, expected, tolerance);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Path data of the outlines (internal units) in pixels at 96 an inch.
void AppendPathData(const CZM_TalvoPathList& paths, std::string& data)
{
    const double pixels = 96.0 / CZM_TalvoObject::kUnitsPerInch;
    std::ostringstream out;
    for (const CZM_TalvoPath* path : paths.Paths()) {
        const auto& nodes = path->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const CZM_PointD p = nodes[i]->Point() * pixels;
            if (i == 0) {
                out << "M" << p.x << ' ' << p.y;
            } else if (nodes[i]->IsControlPoint() && i + 2 < nodes.size()) {
                const CZM_PointD q = nodes[i + 1]->Point() * pixels;
                const CZM_PointD r = nodes[i + 2]->Point() * pixels;
                out << "C" << p.x << ' ' << p.y << ' ' << q.x << ' ' << q.y << ' ' << r.x << ' ' << r.y;
                i += 2;
            } else {
                out << "L" << p.x << ' ' << p.y;
            }
        }
        out << (path->IsClosed() ? "Z" : "");
    }
    data += out.str();
}

/// The outlines of the glyphs of every text object named `name` below the object.
void AppendGlyphOutlines(const CZM_TalvoObject& object, std::string_view name, std::string& data)
{
    for (const auto& child : object.Children()) {
        if (child->GetKind() == CZM_ObjectKind::Text && child->GetName().GetText() == name) {
            for (const auto& glyph : child->Children()) {
                AppendPathData(glyph->GetPathList(), data);
            }
        } else {
            AppendGlyphOutlines(*child, name, data);
        }
    }
}

}  // namespace

TEST(SvgRenderCompare, FixturesMatchAnIndependentRenderer)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    marlo::test::TempDir dir;
    // Beside our own drawings: nested transforms, symbols and uses, units, arcs and compact path
    // data, a prefixed namespace, a fitted viewBox, cairo's circles that end where they start, and
    // style sheets whose rules reach elements through their ancestors, reflected and repeated
    // gradients, gradients under skews and unequal scales, style sheets that pick elements by
    // their siblings, attributes and places, filled outlines and clips left open, layered shapes
    // in half-transparent groups, uses and nested documents, and strokes under stretched, skewed
    // and turned frames, fills and clips by the nonzero and odd-even rules, a sign's words, inner
    // viewports and the strength of sheet rules, strokes painted under their fills (on text too), strokes
    // painted with gradients, and shapes and groups mixed into what lies beneath them, within an
    // isolated group too, dashes that start part-way into their pattern, masked and filtered
    // shapes, outlines left open that are filled and stroked, and lines of no length under round
    // and square caps, patterns whose gaps show what lies beneath them, texts filled with
    // gradients, words whose letters their fonts kern, pictures of every kind beside the
    // drawing and in it, drawings among them, fitted to their boxes in every way, and markers
    // turned by angles and along closed outlines and arcs, clipped to their viewports, and
    // markers and used content painted with the fill and stroke of what draws them, and clip
    // paths turned, cut from words and taking their clip rule from where they stand, and words
    // and strokes painted with gradients and patterns, turned patterns, dots, dashes without
    // gaps and dashes in ems, letters shifted off their baselines, and ellipses given one radius.
    for (const char* name : {"fill_rules.svg",
                             "clip_rules.svg",
                             "shapes.svg",
                             "gradients.svg",
                             "clipped.svg",
                             "transforms.svg",
                             "symbols.svg",
                             "units.svg",
                             "arcs.svg",
                             "prefixed.svg",
                             "aspect.svg",
                             "open_ends.svg",
                             "combinators.svg",
                             "spread.svg",
                             "elliptic_gradients.svg",
                             "selectors.svg",
                             "open_fills.svg",
                             "group_opacity.svg",
                             "unequal_strokes.svg",
                             "paint_order.svg",
                             "gradient_strokes.svg",
                             "text_paint_order.svg",
                             "blend_modes.svg",
                             "dash_offsets.svg",
                             "masks.svg",
                             "filters.svg",
                             "open_stroked_fills.svg",
                             "dots.svg",
                             "pattern_gaps.svg",
                             "text_gradients.svg",
                             "kerning.svg",
                             "pictures/pictures.svg",
                             "marker_kinds.svg",
                             "context_paint.svg",
                             "clip_kinds.svg",
                             "paint_kinds.svg",
                             "baseline_shifts.svg",
                             "ellipse_radii.svg"}) {
        EXPECT_LT(DifferingShare(dir, name), 0.01) << name;
    }
}

// Paint that follows a stroke's dashes: every dash in the gradient's or pattern's colours where it
// lies, closer to the other renderer's than the fixtures above need to be.
TEST(SvgRenderCompare, DashesArePaintedWithTheirGradientsAndPatterns)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    marlo::test::TempDir dir;
    EXPECT_LT(DifferingShare(dir, "dashed_paint.svg", 40), 0.005);
}

// The other renderer sets no words along paths. Our glyphs along them, written as plain outlines
// that carry the texts' paint, show it how the words should be painted: a gradient or pattern in
// units of the text's box spans all of its letters as they stand on their paths.
TEST(SvgRenderCompare, WordsAlongPathsArePaintedAsTheirOutlinesWouldBe)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    marlo::test::TempDir dir;
    const auto source = marlo::test::SourcePath("tests/exchange/svg/fixtures/text_path_paint.svg");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = importer.Import(source, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();

    // Each text element becomes a path of its glyphs' outlines, with the text's own attributes.
    std::string outlines = ReadText(source);
    int texts = 0;
    for (std::size_t at = outlines.find("<text "); at != std::string::npos;
         at = outlines.find("<text ", at)) {
        const std::size_t tagEnd = outlines.find('>', at);
        const std::size_t end = outlines.find("</text>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string attributes = outlines.substr(at + 5, tagEnd - at - 5);
        const std::size_t id = attributes.find("id=\"") + 4;
        std::string data;
        AppendGlyphOutlines(*root, attributes.substr(id, attributes.find('"', id) - id), data);
        EXPECT_FALSE(data.empty()) << attributes;
        const std::string path = "<path d=\"" + data + "\"" + attributes + "/>";
        outlines.replace(at, end + 7 - at, path);
        at += path.size();
        ++texts;
    }
    EXPECT_EQ(texts, 4);
    const auto drawn = dir / "outlines.svg";
    std::ofstream(drawn) << outlines;
    const auto reference = dir / "reference.png";
    ASSERT_EQ(marlo::test::RunProgram(
                  {"rsvg-convert", "--background-color=white", "-o", reference.string(), drawn.string()}),
              0);
    CZM_ImagePng expected;
    ASSERT_TRUE(expected.LoadFile(reference));
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected), 0.002);
}
