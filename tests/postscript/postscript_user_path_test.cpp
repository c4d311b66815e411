// User paths (both forms) fill, stroke and append as the operators written out would, and the
// insideness tests answer by the path's area in device space; the two fixtures come in as
// Ghostscript paints them.
#include "postscript/object_importer_ps.h"

#include "objects/object.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

using marlo::test::RunPs;

constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;

std::unique_ptr<CZM_TalvoObject> ImportFixture(const std::string& name)
{
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(marlo::test::SourcePath("tests/postscript/fixtures/" + name),
                                CZM_ImportFlags::None);
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

const CZM_TalvoObject& Child(const CZM_TalvoObject& root, int index)
{
    return *root.Children()[static_cast<std::size_t>(index)];
}

struct StackCase {
    const char* name;
    const char* source;
    const char* stack;
};

// A 100-point square, a ring of two circles wound the same way, and a star drawn as one path.
constexpr const char* kShapes
    = "/square { newpath 0 0 moveto 100 0 lineto 100 100 lineto 0 100 lineto closepath } def "
      "/ring { newpath 50 50 40 0 360 arc closepath 70 50 moveto 50 50 20 0 360 arc closepath } def "
      "/star { 0 0 100 100 setbbox 50 95 moveto 26 -85 rlineto -71 55 rlineto 90 0 rlineto "
      "-71 -55 rlineto closepath } cvlit def "
      "/box { /y exch def /x exch def [[x y x 4 add y 4 add x y x 4 add y x 4 add y 4 add x y 4 add] "
      "<00 01 23 03 0A>] } def ";

const StackCase kAnswers[] = {
    {"a point inside, on the edge, within half a dot of the device and beyond",
     "square 50 50 infill 100 50 infill 100.004 50 infill 100.006 50 infill", "true true true false"},
    {"the ring's middle by each rule", "ring 50 50 infill 50 50 ineofill 15 50 ineofill", "true false true"},
    {"points in device space: the square scaled after it was made",
     "square 2 2 scale 40 40 infill 60 60 infill", "true false"},
    {"an aperture overlapping the area, and one clear of it", "square 98 98 box infill 110 110 box infill",
     "true false"},
    {"a point and an aperture in a thick line",
     "10 setlinewidth newpath 0 0 moveto 100 0 lineto 50 4 instroke "
     "50 6 instroke 48 2 box instroke",
     "true false true"},
    {"a user path's fill by each rule",
     "50 50 /star load inufill 50 50 /star load inueofill "
     "48 48 box /star load inueofill 2 2 box /star load inufill",
     "true false false false"},
    {"a user path's stroke, its line widened by a matrix",
     "2 setlinewidth /line {0 0 100 100 setbbox 0 0 moveto 100 0 lineto} cvlit def "
     "50 3 /line load inustroke 50 3 /line load [4 0 0 4 0 0] inustroke",
     "false true"},
    {"an aperture test leaves the current path", "square 98 98 box infill pop currentpoint", "0.0 0.0"},
    {"upath gives the path in the present user space",
     "newpath 10 20 moveto 30 40 lineto closepath 2 2 scale false upath",
     "{5.0 10.0 15.0 20.0 --setbbox-- 5.0 10.0 --moveto-- 15.0 20.0 --lineto-- --closepath--}"},
    {"upath with a cache request and a curve, read back by uappend",
     "newpath 0 0 moveto 10 20 30 20 40 0 curveto true upath dup 0 get exch newpath uappend pathbbox",
     "--ucache-- 0.0 0.0 40.0 20.0"},
    {"ufill leaves the current path and point", "newpath 5 5 moveto 9 5 lineto /star load ufill currentpoint",
     "9.0 5.0"},
    {"the procedure form reads the system's operators, not a redefinition",
     "/moveto { pop pop } def newpath {0 0 10 10 setbbox 2 3 moveto 5 5 lineto} uappend pathbbox",
     "2.0 3.0 5.0 5.0"},
    {"an encoded path with arcs and a cache request, its codes as escapes",
     "newpath [[0 0 20 20 10 10 10 0 180] (\\013\\000\\007)] uappend pathbbox", "0.0 10.0 20.0 20.0"},
    {"16-bit numbers with a scale of 2 bits, high byte first",
     "newpath [<9522 0008 0000 0000 0028 0014 0000 0000 0028 0014> <00 01 03>] uappend pathbbox",
     "0.0 0.0 10.0 5.0"},
    {"32-bit numbers low byte first",
     "newpath [<9580 0800 00000000 00000000 0A000000 05000000 00000000 00000000 0A000000 05000000>\n"
     "<00 01 03>] uappend pathbbox",
     "0.0 0.0 10.0 5.0"},
    {"reals high byte first and low byte first",
     "newpath [<9530 0008 00000000 00000000 41200000 40A00000 00000000 00000000 41200000 40A00000>\n"
     "<00 01 03>] uappend pathbbox\n"
     "newpath [<95B0 0800 00000000 00000000 00002041 0000A040 00000000 00000000 00002041 0000A040>\n"
     "<00 01 03>] uappend pathbbox",
     "0.0 0.0 10.0 5.0 0.0 0.0 10.0 5.0"},
    {"ustrokepath makes the path the outline of a line the matrix widens, and keeps the matrix",
     "4 setlinewidth {0 0 100 100 setbbox 10 10 moveto 90 10 lineto} [2 0 0 2 0 0] ustrokepath "
     "pathbbox 1 1 transform",
     "10.0 6.0 90.0 14.0 100.0 100.0"},
};

class UserPathAnswers : public testing::TestWithParam<StackCase> { };

TEST_P(UserPathAnswers, AsTheLanguageDefines)
{
    const auto run = RunPs(std::string(kShapes) + GetParam().source);
    EXPECT_TRUE(run.ok) << GetParam().name << ": error " << static_cast<int>(run.error);
    EXPECT_EQ(run.stack, GetParam().stack) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Operators, UserPathAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<StackCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(PostscriptUserPath, MalformedUserPathsFailWithTheLanguagesErrors)
{
    const struct {
        const char* source;
        CZM_PsError error;
    } cases[] = {
        {"{0 0 moveto 5 5 lineto} ufill", CZM_PsError::RangeCheck},
        {"{10 10 0 0 setbbox 0 0 moveto} ufill", CZM_PsError::RangeCheck},
        {"newpath {0 0 10 10 setbbox 5 5 lineto} uappend", CZM_PsError::NoCurrentPoint},
        {"newpath {0 0 10 10 setbbox 5 5 rmoveto} uappend", CZM_PsError::NoCurrentPoint},
        {"5 ufill", CZM_PsError::TypeCheck},
        {"{0 0 10 10 setbbox 0 0 moveto 1 1 0 show} ufill", CZM_PsError::TypeCheck},
        {"{0 0 10 10 setbbox 0 moveto} ufill", CZM_PsError::TypeCheck},
        {"[[0 0 10 10] <00 0C>] ufill", CZM_PsError::RangeCheck},
        {"[[0 0 10 10 0 0 5] <00 01 22 03>] ufill", CZM_PsError::RangeCheck},
        {"[<9520 0004 0000> <00>] ufill", CZM_PsError::TypeCheck},
    };
    for (const auto& c : cases) {
        const auto run = RunPs(c.source);
        EXPECT_FALSE(run.ok) << c.source;
        EXPECT_EQ(run.error, c.error) << c.source;
    }
}

TEST(PostscriptUserPath, UserPathsComeInAsTheShapesTheyDraw)
{
    auto root = ImportFixture("user_paths.eps");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 7);
    // The nonzero star is the outline of its area, ten corners; the even-odd one keeps its five
    // crossing lines, whose middle the model's fill leaves open.
    EXPECT_EQ(Child(*root, 0).GetNodeCount(true), 10);
    EXPECT_EQ(Child(*root, 1).GetNodeCount(true), 5);
    // The encoded saw: a start, six lines repeated by one code, closed.
    EXPECT_EQ(Child(*root, 2).GetNodeCount(true), 7);
    EXPECT_NEAR(Child(*root, 2).GetTightBox().Width(), 100 * kPoint, 1e-6);
    // The square from packed numbers, stroked with its line doubled by the matrix.
    const CZM_TalvoObject& square = Child(*root, 3);
    EXPECT_EQ(marlo::test::FillType(square), CZM_FillType::None);
    double width = 0.0;
    (void)square.GetStrokeWidth(width);
    EXPECT_NEAR(width, 6 * kPoint, 1e-6);
    EXPECT_NEAR(square.GetTightBox().Width(), 50 * kPoint, 1e-6);
    // The disc appended to the square under way: one shape of two outlines.
    EXPECT_EQ(Child(*root, 4).GetPathCountRaw(), 2);
    // The shape read back by upath, filled again 90 points right of the square.
    EXPECT_NEAR(Child(*root, 5).GetTightBox().Width(), 60 * kPoint, 1e-6);
    EXPECT_NEAR(Child(*root, 5).GetTightBox().left - Child(*root, 4).GetTightBox().left, 90 * kPoint, 1e-6);
    // The outline ustrokepath made, filled: the 8-point line with its round ends.
    EXPECT_NEAR(Child(*root, 6).GetTightBox().Width(), (40 + 8) * kPoint, 0.5);
}

TEST(PostscriptUserPath, InsidenessTestsChooseWhatIsDrawn)
{
    auto root = ImportFixture("insideness_tests.eps");
    ASSERT_NE(root, nullptr);
    std::map<std::uint32_t, int> dots;  // by colour, 0xAABBGGRR
    for (const auto& child : root->Children())
        ++dots[marlo::test::FillColor(*child)];
    // The ring's grid points: 88 between its circles (red), 32 in its middle (blue), which the
    // even-odd rule leaves out; no point lies within a unit of either circle.
    EXPECT_EQ(dots[0xFF1919CC], 88);
    EXPECT_EQ(dots[0xFFCC1919], 32);
    // Points on the curve's stroke (green) and on the user path's (grey).
    EXPECT_GT(dots[0xFF199919], 20);
    EXPECT_GT(dots[0xFF999999], 15);
    // Squares the star reaches (orange), and the six in its middle that only the nonzero rule
    // fills (black).
    EXPECT_GT(dots[0xFF197FE5], 50);
    EXPECT_EQ(dots[0xFF000000], 6);
}

TEST(PostscriptUserPath, FixturesDrawAsGhostscriptPaintsThem)
{
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    for (const char* name : {"user_paths.eps", "insideness_tests.eps"}) {
        SCOPED_TRACE(name);
        auto root = ImportFixture(name);
        ASSERT_NE(root, nullptr);
        const auto expected = marlo::test::GhostscriptPicture(
            marlo::test::SourcePath(std::string("tests/postscript/fixtures/") + name));
        ASSERT_TRUE(expected.has_value());
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
    }
}

}  // namespace
