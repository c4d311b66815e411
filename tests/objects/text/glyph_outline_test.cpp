/*
 * Builds glyph outlines from font files and from installed fonts and compares them with an
 * independent reading of the same font by fontTools. Expected values are in font units and are
 * scaled to an em of 96 pixels, with y turned to point down. The two builders place the glyph
 * differently: BuildFromFace measures y from the top of the em, BuildFromSystemFont from the
 * baseline. Further tests cover open single-stroke contours, control characters without an
 * outline, and composite glyphs too large to build.
 */
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/text/font.h"
#include "objects/text/glyph_outline.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::RunFontTools;
using marlo::test::TempDir;

// Values are in font units with y pointing up. The zero defaults matter: if the script prints
// nothing usable, unitsPerEm stays 0.
struct Reference {
    double unitsPerEm = 0, advance = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int contours = 0;
};

// The glyph of `character` as python3-fonttools reads it: advance, exact bounds and contours.
Reference ReadReference(const std::filesystem::path& font, char32_t character)
{
    // BoundsPen follows the curves themselves and not their control points. A contour is counted
    // by its moveTo, or by a qCurveTo that ends in None, which is how fontTools draws a contour
    // without any on-curve point. The order of the printed values must match the order in which
    // they are read below.
    const std::string script = "from fontTools.pens.boundsPen import BoundsPen\n"
                               "from fontTools.pens.recordingPen import RecordingPen\n"
                               "name = font.getBestCmap()["
        + std::to_string(static_cast<unsigned>(character))
        + "]\n"
          "glyphs = font.getGlyphSet()\n"
          "bounds = BoundsPen(glyphs)\n"
          "glyphs[name].draw(bounds)\n"
          "record = RecordingPen()\n"
          "glyphs[name].draw(record)\n"
          "contours = sum(1 for op, _ in record.value if op == 'moveTo' or op == 'qCurveTo' and "
          "_[-1] is None)\n"
          "print(font['head'].unitsPerEm, glyphs[name].width, *bounds.bounds, contours)\n";
    std::istringstream in(RunFontTools(font, script));
    Reference r;
    in >> r.unitsPerEm >> r.advance >> r.xMin >> r.yMin >> r.xMax >> r.yMax >> r.contours;
    return r;
}

// Recomputes the bounds before reading them, which is why the list cannot be const.
CZM_Bounds TightBounds(CZM_TalvoPathList& paths)
{
    paths.RecomputeBounds();
    return paths.GetTightBounds();
}

TEST(GlyphOutline, FontFileOutlinesAndAdvancesMatchFontTools)
{
    // Liberation Sans read as a font file: quadratic curves, holes and implied on-curve points.
    CZM_TalvoFont system;
    // The installed font serves only to find the file, which is then opened as an ordinary font
    // file.
    system.SetSystemFont("LiberationSans");
    ASSERT_NE(system.GetSystemFace(), nullptr);
    const std::filesystem::path file = system.GetSystemFace()->GetFilePath();
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(file));

    for (const char32_t character : {U'A', U'O', U'S', U'g', U'8', U'%'}) {
        const Reference r = ReadReference(file, character);
        // Stops before a failed script would lead to a division by zero in the scale.
        ASSERT_GT(r.unitsPerEm, 0) << static_cast<char>(character);
        CZM_TalvoPathList paths;
        CZM_GlyphOutline outline;
        ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromFace(
            font.GetFace(nullptr), static_cast<std::uint16_t>(character), false, paths, outline));
        const double s = 96.0 / r.unitsPerEm;
        const CZM_Bounds box = TightBounds(paths);
        EXPECT_NEAR(outline.advanceWidth, r.advance * s, 1e-9) << static_cast<char>(character);
        EXPECT_NEAR(box.left, r.xMin * s, 1e-6) << static_cast<char>(character);
        EXPECT_NEAR(box.right, r.xMax * s, 1e-6) << static_cast<char>(character);
        // The top comes from yMax because y is flipped: in an em of 1000 units, a point at 700
        // lands at (1000 - 700) * 0.096 = 28.8 pixels.
        EXPECT_NEAR(box.top, (r.unitsPerEm - r.yMax) * s, 1e-6) << static_cast<char>(character);
        EXPECT_NEAR(box.bottom, (r.unitsPerEm - r.yMin) * s, 1e-6) << static_cast<char>(character);
        EXPECT_EQ(paths.GetPathCount(), r.contours) << static_cast<char>(character);
        for (const CZM_TalvoPath* path : paths.Paths())
            EXPECT_TRUE(path->IsClosed());
    }
    // A line break has no outline, though the font draws a blank box for it: nothing to cut.
    for (const std::uint16_t control : {std::uint16_t {'\n'}, std::uint16_t {'\r'}, std::uint16_t {'\t'}}) {
        CZM_TalvoPathList paths;
        CZM_GlyphOutline outline;
        ASSERT_TRUE(
            CZM_GlyphOutlineBuilder::BuildFromFace(font.GetFace(nullptr), control, false, paths, outline));
        // An empty outline counts as success; the builder answers true and adds no path.
        EXPECT_EQ(paths.GetPathCount(), 0) << control;
    }
}

TEST(GlyphOutline, InstalledFontOutlinesAreFlippedAboutTheBaseline)
{
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    const CZM_SystemFontFace* face = font.GetSystemFace();
    ASSERT_NE(face, nullptr);
    const Reference r = ReadReference(face->GetFilePath(), U'O');
    const double s = 96.0 / r.unitsPerEm;

    CZM_TalvoPathList paths;
    CZM_GlyphOutline outline;
    // The 2.0 scales the points, so the bounds below carry a factor of 2.
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromSystemFont(*face, 'O', 2.0, paths, outline));
    const CZM_Bounds box = TightBounds(paths);
    EXPECT_NEAR(box.left, 2 * r.xMin * s, 1e-6);
    // y is simply negated, without the height of the em, so the baseline is at 0 and what stands
    // above it is negative.
    EXPECT_NEAR(box.top, -2 * r.yMax * s, 1e-6);
    EXPECT_NEAR(box.bottom, -2 * r.yMin * s, 1e-6);
    EXPECT_NEAR(outline.advanceWidth, r.advance * s, 1e-9);  // the point scale moves points only
    // The outer contour and the hole.
    EXPECT_EQ(paths.GetPathCount(), 2);

    // Same outline, same signature; another character differs.
    CZM_TalvoPathList again;
    CZM_GlyphOutline second;
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromSystemFont(*face, 'O', 2.0, again, second));
    // Two separate builds must agree, so the signature has to depend on the outline and not on the
    // objects that hold it.
    EXPECT_EQ(second.signature, outline.signature);
    CZM_TalvoPathList other;
    CZM_GlyphOutline third;
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromSystemFont(*face, 'Q', 2.0, other, third));
    EXPECT_FALSE(third.signature == outline.signature);

    CZM_TalvoPathList feed;
    CZM_GlyphOutline lineFeed;
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromSystemFont(*face, 10, 1.0, feed, lineFeed));
    EXPECT_EQ(feed.GetPathCount(), 0);
    EXPECT_EQ(lineFeed.signature.segments, 0);
}

TEST(GlyphOutline, SingleStrokeContoursStayOpen)
{
    TempDir dir;
    const auto path = MakeTestFont(dir.path(), "stroke.opf", "Stroke");
    ASSERT_FALSE(path.empty());
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(path));
    ASSERT_TRUE(font.IsOutlineOnly());

    // The test font's "A" is the polyline (0, 0), (300, 700), (600, 0) in a 1000-unit em.
    CZM_TalvoPathList open;
    CZM_GlyphOutline stroke;
    // The flag true leaves contours open; the same glyph is built with false further down for
    // comparison.
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromFace(font.GetFace(nullptr), 'A', true, open, stroke));
    ASSERT_EQ(open.GetPathCount(), 1);
    const CZM_TalvoPath* line = open.GetPath(0);
    EXPECT_FALSE(line->IsClosed());
    ASSERT_EQ(line->GetNodeCount(), 3);
    EXPECT_DOUBLE_EQ(line->GetNode(0)->x, 0.0);
    // y is (1000 - 0) * 0.096 = 96, the bottom of the em, where the baseline lies for this
    // builder. The peak at 700 comes to 28.8.
    EXPECT_DOUBLE_EQ(line->GetNode(0)->y, 96.0);
    EXPECT_DOUBLE_EQ(line->GetNode(1)->x, 28.8);
    EXPECT_DOUBLE_EQ(line->GetNode(1)->y, 28.8);
    EXPECT_DOUBLE_EQ(line->GetNode(2)->x, 57.6);
    EXPECT_DOUBLE_EQ(stroke.advanceWidth, 57.6);
    // Two lines join the three points, so the starting point is counted as well.
    EXPECT_EQ(stroke.signature.segments, 3);

    CZM_TalvoPathList closed;
    CZM_GlyphOutline filled;
    ASSERT_TRUE(CZM_GlyphOutlineBuilder::BuildFromFace(font.GetFace(nullptr), 'A', false, closed, filled));
    ASSERT_EQ(closed.GetPathCount(), 1);
    EXPECT_TRUE(closed.GetPath(0)->IsClosed());
    EXPECT_EQ(filled.signature.segments, 4);  // with the line back to the start
    EXPECT_DOUBLE_EQ(filled.leftBearing, 0.0);
}

}  // namespace

TEST(GlyphOutline, ACompositeOfMillionsOfReferencesIsRefusedAndAPlainOneStillBuilds)
{
    // The test font's "b" refers 2,000 times to a glyph that refers 2,000 times to a blank one:
    // four million loads for one letter. Its U+00C1 puts "A" and "a" together.
    TempDir dir;
    const auto path = MakeTestFont(dir.path(), "parts.ttf", "Marlo Parts", "Regular", "components");
    ASSERT_FALSE(path.empty());
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(path));
    const auto build = [&](std::uint16_t code, CZM_TalvoPathList& paths) {
        CZM_GlyphOutline outline;
        return CZM_GlyphOutlineBuilder::BuildFromFace(font.GetFace(nullptr), code, false, paths, outline);
    };
    CZM_TalvoPathList bomb;
    // The builder must give up and answer false instead of following the references to the end.
    EXPECT_FALSE(build('b', bomb));
    CZM_TalvoPathList accented;
    // The face must still be usable after the refusal, and an ordinary composite must pass. Its
    // two parts have one contour each, which makes two paths.
    ASSERT_TRUE(build(0xC1, accented));
    EXPECT_EQ(accented.GetPathCount(), 2);
    CZM_TalvoPathList plain;
    ASSERT_TRUE(build('A', plain));
    EXPECT_EQ(plain.GetPathCount(), 1);
}
