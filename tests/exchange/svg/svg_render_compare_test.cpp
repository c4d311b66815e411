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

namespace {

/// The share of the fixture's pixels that our picture and the other renderer's paint apart.
/// Checks on the way that the page comes in at the size the other renderer gives it.
double DifferingShare(const marlo::test::TempDir& dir, const std::string& name)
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
    return marlo::test::PaintedDifferingShare(*root, expected);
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
    // gaps and dashes in ems.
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
                             "paint_kinds.svg"}) {
        EXPECT_LT(DifferingShare(dir, name), 0.01) << name;
    }
}
