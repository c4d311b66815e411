// What is painted under `clip` and `eoclip` comes in as it shows: inside a group whose first child
// is the clip outline, printed as clipped and never cut whole. Shapes that a rectangular clip
// holds whole stay plain shapes, cut as drawn.
#include "postscript/object_importer_ps.h"

#include "foundation/images/png_image.h"
#include "objects/object.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

using marlo::test::AsBytes;

/// An EPS file of a 240-point square box, clipped to it and filled white, as drawing programs
/// write them; the body paints in a 120-point square at twice the size, inside and past it.
/// Ghostscript does not smooth the edges of a clip: at this size they stay a small share.
std::string Eps(std::string_view body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 240 240\n%%EndComments\n"
           "0 0 240 240 rectclip 1 setgray 0 0 240 240 rectfill 0 setgray 2 2 scale\n"
        + std::string(body) + "\nshowpage\n%%EOF\n";
}

std::unique_ptr<CZM_TalvoObject> ImportEps(const std::string& file)
{
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::None, "clipped.eps");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

/// A five-pointed star drawn as one crossing path: its middle is a hole by the even-odd rule.
constexpr std::string_view kStar
    = "newpath 60 110 moveto 89 20 lineto 13 76 lineto 107 76 lineto 31 20 lineto "
      "closepath ";

struct ClipCase {
    const char* name;
    const char* body;
};

// Each draws something the clip hides a good share of, so a clip left out differs widely. What
// reaches past the box does so to the right or below, where it does not move the artwork's corner.
const ClipCase kCases[] = {
    {"square partly outside a rectangle",
     "30 30 moveto 70 30 lineto 70 70 lineto 30 70 lineto closepath clip newpath "
     "0.8 0.1 0.1 setrgbcolor 0 0 100 100 rectfill"},
    {"disc under a star by the nonzero rule",
     "STAR clip newpath 0.1 0.1 0.8 setrgbcolor "
     "60 60 55 0 360 arc fill"},
    {"disc under a star by the even-odd rule",
     "STAR eoclip newpath 0.1 0.1 0.8 setrgbcolor "
     "60 60 55 0 360 arc fill"},
    {"nested clips, restored by grestore",
     "gsave 10 10 80 80 rectclip gsave 60 60 40 0 360 arc clip newpath "
     "0.1 0.6 0.1 setrgbcolor 0 0 120 120 rectfill grestore "
     "0.9 0.6 0.1 setrgbcolor 0 0 60 60 rectfill grestore 0 setgray 100 -20 40 40 rectfill"},
    {"a stroke under a clip",
     "40 40 60 60 rectclip 12 setlinewidth 0 0 moveto 120 120 lineto "
     "120 0 moveto 0 120 lineto stroke"},
    {"text under a clip",
     "0 40 120 30 rectclip /Helvetica findfont 60 scalefont setfont "
     "5 35 moveto (Hg) show"},
    {"initclip lets what follows show whole",
     "50 50 moveto 70 50 lineto 70 70 lineto closepath clip newpath 0 0 120 120 rectfill "
     "initclip 1 0 0 setrgbcolor 10 10 30 30 rectfill"},
};

std::string WithStar(std::string body)
{
    const std::string mark = "STAR";
    if (const auto at = body.find(mark); at != std::string::npos)
        body.replace(at, mark.size(), kStar);
    return body;
}

}  // namespace

TEST(PostscriptClip, ClippedArtworkPaintsAsGhostscriptShowsIt)
{
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    for (const ClipCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = Eps(WithStar(c.body));
        auto root = ImportEps(file);
        ASSERT_NE(root, nullptr);
        const marlo::test::TempDir dir;
        const auto source = dir / "clipped.eps";
        std::ofstream(source) << file;
        const auto expected = marlo::test::GhostscriptPicture(source);
        ASSERT_TRUE(expected.has_value());
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
    }
}

TEST(PostscriptClip, WhatAClipCutsIntoIsPrintedNotCutAndWhatItHoldsWholeStaysCut)
{
    // A page clip that holds the small square whole and cuts into the large one, then a disc
    // clipped by the star that grestore takes away again before the last square.
    auto root = ImportEps("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                          "10 10 180 180 rectclip 20 20 30 30 rectfill 100 100 200 200 rectfill\n"
                          "gsave "
                          + std::string(kStar)
                          + "eoclip newpath 60 60 55 0 360 arc fill grestore 150 20 30 30 rectfill\n"
                            "showpage\n%%EOF\n");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    const auto& children = root->Children();
    EXPECT_EQ(children[0]->GetClipChild(), nullptr);
    const CZM_TalvoObject& clipped = *children[1];
    ASSERT_NE(clipped.GetClipChild(), nullptr);
    // The page clip's group holds the large square and the star's group, since the disc reaches
    // past the page clip too; the last square, held whole, is a plain shape again.
    ASSERT_EQ(clipped.GetChildCount(), 3);
    const CZM_TalvoObject& star = *clipped.Children()[2];
    ASSERT_NE(star.GetClipChild(), nullptr);
    EXPECT_EQ(star.GetChildCount(), 2);
    EXPECT_EQ(children[2]->GetClipChild(), nullptr);

    // Only the squares the page clip holds whole are cut: 30 points a side each.
    CZM_ObjectList cut;
    root->CollectIfCuttable(cut);
    ASSERT_EQ(cut.size(), 2u);
    for (const CZM_TalvoObject* object : cut)
        EXPECT_NEAR(object->GetTightBox().Width(), 30 * CZM_TalvoObject::kUnitsPerInch / 72.0, 1e-6);
}
