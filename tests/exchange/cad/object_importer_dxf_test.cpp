// DXF drawings, hand-written and made by ezdxf, against what a user measures on the mat.
#include "exchange/cad/object_importer_dxf.h"

#include "cad_test_support.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using marlo::test::TempDir;

std::string Group(int code, const std::string& value)
{
    return std::to_string(code) + "\n" + value + "\n";
}

std::string Line(double x1, double y1, double x2, double y2)
{
    return Group(0, "LINE") + Group(8, "0") + Group(10, std::to_string(x1)) + Group(20, std::to_string(y1))
        + Group(11, std::to_string(x2)) + Group(21, std::to_string(y2));
}

/// A complete text DXF; `units` < 0 leaves $INSUNITS out.
std::string Dxf(const std::string& entities, int units = 4)
{
    std::string header = Group(0, "SECTION") + Group(2, "HEADER");
    if (units >= 0)
        header += Group(9, "$INSUNITS") + Group(70, std::to_string(units));
    header += Group(0, "ENDSEC");
    return header + Group(0, "SECTION") + Group(2, "ENTITIES") + entities + Group(0, "ENDSEC")
        + Group(0, "EOF");
}

class DxfImport : public ::testing::Test {
protected:
    std::unique_ptr<CZM_TalvoObject> Import(const std::string& text, const std::string& name = "drawing.dxf")
    {
        const auto path = dir / name;
        EXPECT_TRUE(marlo::test::WriteFileBytes(path, text));
        return importer.Import(path, CZM_ImportFlags::None);
    }

    TempDir dir;
    CZM_TalvoObjectImporterDxf importer;
};

TEST_F(DxfImport, MeasuresByTheDrawingsUnits)
{
    struct Case {
        int units;
        double expected;  // internal units for a line 10 drawing units long
    };
    for (const Case c : {Case {4, 10 * 96 / 25.4}, Case {-1, 10 * 96 / 25.4}, Case {1, 960.0},
                         Case {5, 10 * 96 / 2.54}, Case {6, 10 * 96 / 0.0254}, Case {0, 10.0}}) {
        SCOPED_TRACE(c.units);
        const auto object = Import(Dxf(Line(0, 0, 10, 0), c.units), "line.dxf");
        ASSERT_TRUE(object) << importer.GetLastError();
        EXPECT_FALSE(object->HasChildren());
        EXPECT_EQ(std::string_view(object->GetName()), "line.dxf");
        EXPECT_NEAR(object->GetTightBox().Width(), c.expected, 1e-6);
    }
}

TEST_F(DxfImport, JoinsTouchingLinesIntoOnePath)
{
    // Gaps of 0.1 mm (0.38 internal units) close; the fourth line starts 1 mm away and stays apart.
    const auto object = Import(
        Dxf(Line(0, 0, 10, 0) + Line(10.1, 0, 10, 10) + Line(0, 10, 10, 10.05) + Line(20, 0, 30, 0)));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->GetChildCount(), 2);
    const CZM_TalvoPath* joined = object->Children()[0]->GetPathList().GetPath(0);
    EXPECT_EQ(joined->GetNodeCount(), 4);
    EXPECT_FALSE(joined->IsClosed());
}

TEST_F(DxfImport, KeepsTheDrawingUpright)
{
    const auto object = Import(Dxf(Line(0, 0, 10, 0) + Line(0, 10, 10, 10) + Line(0, 30, 0, 40)));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->GetChildCount(), 3);
    // Drawing y 10 lies above drawing y 0: smaller y on the mat.
    EXPECT_LT(object->Children()[1]->GetTightBox().top, object->Children()[0]->GetTightBox().top);
}

TEST_F(DxfImport, CurvesPassThroughEzdxfsFlattening)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no Python";
    const auto path = dir / "curves.dxf";
    std::string reference;
    const int status = marlo::test::RunProgram(
        {"/usr/bin/python3", marlo::test::SourcePath("tests/exchange/cad/dxf_reference.py").string(),
         path.string()},
        &reference);
    if (status != 0)
        GTEST_SKIP() << "ezdxf is not installed";
    const auto object = importer.Import(path, CZM_ImportFlags::None);
    ASSERT_TRUE(object) << importer.GetLastError();
    const auto paths = marlo::test::FlattenedPaths(*object);
    constexpr double f = 96 / 25.4;
    std::istringstream lines(reference);
    double x = 0, y = 0, worst = 0;
    int count = 0;
    while (lines >> x >> y) {
        worst = std::max(worst, marlo::test::DistanceToPaths({x * f, -y * f}, paths));
        ++count;
    }
    EXPECT_GT(count, 500);
    // Splines are sampled thirty times a knot span; their chords stay within 0.02 mm here.
    EXPECT_LT(worst / f, 0.02) << "millimetres off the curve";
}

TEST_F(DxfImport, DamagedFilesFailWithAMessage)
{
    const std::string good = Dxf(Line(0, 0, 10, 0));
    const std::string hugeCount = Dxf(Group(0, "LWPOLYLINE") + Group(90, "1073741824") + Group(70, "0")
                                      + Group(10, "0") + Group(20, "0"));
    for (const std::string& text :
         {std::string(), std::string("junk\nnot a drawing\n"), good.substr(0, good.size() / 2),
          std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(40, '\0'), hugeCount,
          Dxf(Group(0, "TEXT") + Group(1, "hello"))}) {
        EXPECT_EQ(Import(text), nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    EXPECT_EQ(importer.Import(dir / "missing.dxf", CZM_ImportFlags::None), nullptr);
}

// The library reads on past the EOF marker, stops a line at a NUL byte and reads long lines in
// pieces of 1023 bytes; a count it would allocate by must not slip past the checks in any of them.
TEST_F(DxfImport, CountsTheLibraryWouldSeeAreCheckedWhereverTheyHide)
{
    const std::string spline = Group(0, "SPLINE") + Group(8, "0") + Group(71, "3");
    const std::string afterTheEnd = Dxf(Line(0, 0, 10, 0)) + spline + Group(73, "100000");
    // The comment's last bytes reach the library as the next group code; the filler line keeps
    // the pairs after it valid for a reader that takes the line whole.
    const std::string inALongLine = Group(0, "SECTION") + Group(2, "ENTITIES") + Line(0, 0, 10, 0) + spline
        + Group(999, std::string(1023, 'x') + "73") + "100000\n" + "5\n" + Group(0, "ENDSEC")
        + Group(0, "EOF");
    const std::string withANul = Dxf(Line(0, 0, 10, 0) + Group(999, std::string("a\0b", 3)));
    for (const std::string& text : {afterTheEnd, inALongLine, withANul}) {
        EXPECT_EQ(Import(text), nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    // Padding after the end is what some writers leave; the drawing still comes in.
    EXPECT_NE(Import(Dxf(Line(0, 0, 10, 0)) + std::string(64, '\0')), nullptr);
    EXPECT_NE(Import(Dxf(Line(0, 0, 10, 0)) + "\x1a"), nullptr);
}

TEST_F(DxfImport, BlocksThatPlaceThemselvesFail)
{
    const std::string text = Group(0, "SECTION") + Group(2, "BLOCKS") + Group(0, "BLOCK") + Group(2, "LOOP")
        + Group(70, "0") + Group(10, "0") + Group(20, "0") + Line(0, 0, 1, 0) + Group(0, "INSERT")
        + Group(2, "LOOP") + Group(10, "1") + Group(20, "0") + Group(0, "ENDBLK") + Group(0, "ENDSEC")
        + Group(0, "SECTION") + Group(2, "ENTITIES") + Group(0, "INSERT") + Group(2, "LOOP") + Group(10, "0")
        + Group(20, "0") + Group(0, "ENDSEC") + Group(0, "EOF");
    EXPECT_EQ(Import(text), nullptr);
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST_F(DxfImport, ArcsAreCutInSixteenthsOfACircle)
{
    const auto arc = [](double start, double end) {
        return Group(0, "ARC") + Group(8, "0") + Group(10, "0") + Group(20, "0") + Group(40, "10")
            + Group(50, std::to_string(start)) + Group(51, std::to_string(end));
    };
    struct Case {
        double start, end;
        int cubics;
    };
    for (const Case c : {Case {0, 0, 32}, Case {0, 90, 8}, Case {270, 0, 8}}) {
        const auto object = Import(Dxf(arc(c.start, c.end)));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetPathList().GetPath(0)->GetNodeCount(), 1 + 3 * c.cubics);
    }
    EXPECT_EQ(Import(Dxf(arc(30, 30))), nullptr);
}

}  // namespace
