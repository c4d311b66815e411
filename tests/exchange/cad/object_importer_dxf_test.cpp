// DXF drawings, hand-written and made by ezdxf, against what a user measures on the mat.
#include "exchange/cad/object_importer_dxf.h"

#include "cad_test_support.h"
#include "exchange/cad/cad_outline_join.h"
#include "exchange/cad/dxf_reader.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "support/reached_work_limits.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using marlo::test::TempDir;

using marlo::test::Dxf;
using marlo::test::Group;

std::string Line(double x1, double y1, double x2, double y2)
{
    return Group(0, "LINE") + Group(8, "0") + Group(10, std::to_string(x1)) + Group(20, std::to_string(y1))
        + Group(11, std::to_string(x2)) + Group(21, std::to_string(y2));
}

/// The drawing of a text DXF written as a binary DXF, as writers do it: the sentinel, then each
/// group's code (two bytes, or one for drawings older than release 13) and its value in the type
/// the code's range gives. Knows the codes the fixtures here use.
std::string ToBinary(const std::string& text, bool wideCodes = true)
{
    std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
    std::istringstream lines(text);
    std::string codeLine, value;
    const auto put = [&out](auto number) {
        for (std::size_t k = 0; k < sizeof number; ++k)
            out += static_cast<char>(std::bit_cast<std::array<std::uint8_t, sizeof number>>(number)[k]);
    };
    while (std::getline(lines, codeLine) && std::getline(lines, value)) {
        const int code = std::stoi(codeLine);
        if (wideCodes)
            put(static_cast<std::int16_t>(code));
        else
            out += static_cast<char>(code);
        if (code >= 10 && code <= 59)
            put(std::stod(value));
        else if (code >= 60 && code <= 79)
            put(static_cast<std::int16_t>(std::stoi(value)));
        else if (code >= 90 && code <= 99)
            put(static_cast<std::int32_t>(std::stol(value)));
        else
            out += value + '\0';
    }
    return out;
}

/// Every node of every path of the object's leaves, in order.
std::vector<std::pair<double, double>> Nodes(const CZM_TalvoObject& object)
{
    std::vector<std::pair<double, double>> nodes;
    for (const CZM_TalvoObject* leaf : marlo::test::Leaves(object)) {
        for (const CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
            for (const auto& node : path->Nodes())
                nodes.emplace_back(node->x, node->y);
        }
    }
    return nodes;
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
    // Mils, microns and decimetres used to come in at 1/96 inch a unit, as drawings without one do.
    for (const Case c :
         {Case {4, 10 * 96 / 25.4}, Case {-1, 10 * 96 / 25.4}, Case {1, 960.0}, Case {5, 10 * 96 / 2.54},
          Case {6, 10 * 96 / 0.0254}, Case {0, 10.0}, Case {2, 10 * 96 * 12.0}, Case {8, 10 * 96 * 1e-6},
          Case {9, 10 * 96 * 1e-3}, Case {13, 10 * 96 / 25400.0}, Case {14, 10 * 96 / 0.254},
          Case {21, 10 * 96 * 1200.0 / 3937.0 / 0.0254}, Case {99, 10.0}}) {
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

TEST_F(DxfImport, EndsOnOnePointJoinInPairsWhateverTheirDirection)
{
    // Eight spokes out of one point: each spoke takes up the next, reversed, into a V; lines
    // drawn over one another pair into closed slivers; a chain drawn backwards closes round.
    std::string star;
    for (int i = 0; i < 8; ++i)
        star += Line(0, 0, 10 * std::cos(i * 0.7), 10 * std::sin(i * 0.7));
    std::string twice;
    for (int i = 0; i < 6; ++i)
        twice += Line(0, 0, 10, 0);
    const std::string square
        = Line(0, 10, 0, 0) + Line(10, 10, 0, 10) + Line(10, 0, 10, 10) + Line(0, 0, 10, 0);
    struct Case {
        std::string entities;
        int shapes;
        int nodes;  // of each
        bool closed;
    };
    const Case cases[] = {{star, 4, 3, false}, {twice, 3, 3, true}, {square, 1, 5, true}};
    for (const Case& c : cases) {
        const auto object = Import(Dxf(c.entities));
        ASSERT_TRUE(object) << importer.GetLastError();
        const auto leaves = marlo::test::Leaves(*object);
        ASSERT_EQ(static_cast<int>(leaves.size()), c.shapes);
        for (const CZM_TalvoObject* leaf : leaves) {
            ASSERT_EQ(leaf->GetPathList().GetPathCount(), 1);
            EXPECT_EQ(leaf->GetPathList().GetPath(0)->GetNodeCount(), c.nodes);
            EXPECT_EQ(leaf->GetPathList().GetPath(0)->IsClosed(), c.closed);
        }
    }
}

TEST_F(DxfImport, ALineShorterThanTheJoinGapJoinsByItsNearerEnd)
{
    // A tick of 0.15 by 0.1 mm meets the long line's end with both of its ends (gaps under 0.2 mm
    // close): joined by its far end it folded onto the joint and was never cut. Either line may
    // come first in the file.
    const std::string longLine = Line(10, 0, 0, 0);
    const std::string tick = Line(-0.15, 0.1, 0, 0);
    constexpr double kMm = 96 / 25.4;
    // Drawing y 0 and 0.1 mirror to 0.1 and 0 mm on the mat.
    const std::vector<std::pair<double, double>> along {{10, 0.1}, {0, 0.1}, {-0.15, 0}};
    for (const std::string& entities : {longLine + tick, tick + longLine}) {
        const auto object = Import(Dxf(entities));
        ASSERT_TRUE(object) << importer.GetLastError();
        ASSERT_EQ(object->GetPathList().GetPathCount(), 1);
        auto nodes = Nodes(*object);
        ASSERT_EQ(nodes.size(), along.size());
        if (nodes.front().first < nodes.back().first)
            std::reverse(nodes.begin(), nodes.end());
        for (std::size_t i = 0; i < along.size(); ++i) {
            EXPECT_NEAR(nodes[i].first / kMm, along[i].first, 1e-6) << i;
            EXPECT_NEAR(nodes[i].second / kMm, along[i].second, 1e-6) << i;
        }
    }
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

TEST_F(DxfImport, ASplineGivenByFitPointsAloneRunsThroughThem)
{
    std::string spline = Group(0, "SPLINE") + Group(8, "0") + Group(70, "0") + Group(71, "3") + Group(72, "0")
        + Group(73, "0") + Group(74, "4");
    const double points[4][2] = {{0, 0}, {10, 5}, {20, 0}, {30, 8}};
    for (const auto& p : points)
        spline += Group(11, std::to_string(p[0])) + Group(21, std::to_string(p[1])) + Group(31, "0");
    // The frame fixes the extent to -60 ... 60 mm, so the import's mirror is a change of sign.
    const auto object = Import(Dxf(Line(-60, -60, -60, 60) + spline));
    ASSERT_NE(object, nullptr) << importer.GetLastError();
    const auto paths = marlo::test::FlattenedPaths(*object);
    constexpr double f = 96 / 25.4;
    for (const auto& p : points)
        EXPECT_LT(marlo::test::DistanceToPaths({p[0] * f, -p[1] * f}, paths), 1e-6) << p[0];
    // A cubic through them, not the polygon between them.
    EXPECT_GT(marlo::test::DistanceToPaths({5 * f, -2.5 * f}, paths), 0.2 * f);
}

TEST_F(DxfImport, EntitiesItDoesNotDrawAreNamedOnce)
{
    const auto entity = [](const std::string& kind, const std::string& layer) {
        return Group(0, kind) + Group(8, layer) + Group(10, "1") + Group(20, "1");
    };
    const std::string layers = Group(0, "TABLE") + Group(2, "LAYER") + Group(0, "LAYER") + Group(2, "HIDDEN")
        + Group(70, "0") + Group(62, "-7") + Group(0, "ENDTAB");
    const std::string mesh = Group(0, "POLYLINE") + Group(8, "0") + Group(66, "1") + Group(70, "16")
        + Group(71, "2") + Group(72, "2") + Group(0, "SEQEND");
    struct Case {
        std::string entities;
        std::string notice;
    };
    const Case cases[] = {
        {Line(0, 0, 10, 0), ""},
        {Line(0, 0, 10, 0) + entity("POINT", "0"), "1 entity of kind POINT was left out."},
        // Points where dimensions measure stand on DEFPOINTS, which is never plotted; what
        // stands on a layer switched off would not show either.
        {Line(0, 0, 10, 0) + entity("POINT", "Defpoints") + entity("IMAGE", "HIDDEN"), ""},
        {Line(0, 0, 10, 0) + entity("POINT", "0") + entity("IMAGE", "0") + entity("POINT", "0"),
         "3 entities of kinds IMAGE, POINT were left out."},
        {Line(0, 0, 10, 0) + mesh + mesh, "2 entities of kind POLYLINE were left out."},
        // Words a hundred kilometres off lie past any mat: they are left out, and said so in the
        // same message.
        {Line(0, 0, 10, 0) + entity("POINT", "0") + Group(0, "TEXT") + Group(8, "0") + Group(10, "1e8")
             + Group(20, "0") + Group(40, "5") + Group(1, "FAR"),
         "1 entity of kind POINT was left out. 1 shape more than 1,000 feet from the origin was left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        ASSERT_TRUE(Import(Dxf(c.entities, 4, layers)));
        EXPECT_EQ(importer.GetLastNotice(), c.notice);
    }
}

TEST_F(DxfImport, PaperSpaceIsLeftOutUnlessModelSpaceIsEmpty)
{
    // A sheet's frame, title and notes stand in paper space (group 67), far larger than the model
    // line 10 mm long; they used to come in with it and be cut over it. A polyline keeps its space
    // whichever entity ends it, and its vertices need not repeat the group.
    const auto paper
        = [](const std::string& kind) { return Group(0, kind) + Group(67, "1") + Group(8, "0"); };
    const std::string frame = paper("LWPOLYLINE") + Group(90, "2") + Group(10, "0") + Group(20, "0")
        + Group(10, "400") + Group(20, "300");
    const std::string oldFrame = paper("POLYLINE") + Group(66, "1") + Group(10, "0") + Group(20, "0")
        + Group(0, "VERTEX") + Group(8, "0") + Group(10, "0") + Group(20, "0") + Group(0, "VERTEX")
        + Group(8, "0") + Group(10, "400") + Group(20, "300") + Group(0, "SEQEND");
    const std::string circle = Group(40, "50") + Group(10, "200") + Group(20, "200");
    const std::string title = Group(40, "20") + Group(1, "TITLE") + Group(10, "100") + Group(20, "100");
    const std::string point = Group(10, "300") + Group(20, "300");
    struct Case {
        std::string entities;
        double width;  // mm
    };
    const Case cases[] = {
        {Line(0, 0, 10, 0) + paper("CIRCLE") + circle, 10},
        {frame + Line(0, 0, 10, 0), 10},
        {oldFrame + Line(0, 0, 10, 0), 10},
        {Line(0, 0, 10, 0) + paper("TEXT") + title + paper("POINT") + point, 10},
        // A drawing made on its sheet alone comes in as the sheet shows it.
        {paper("CIRCLE") + circle, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entities);
        const auto object = Import(Dxf(c.entities));
        ASSERT_TRUE(object) << importer.GetLastError();
        EXPECT_NEAR(object->GetTightBox().Width() * 25.4 / 96, c.width, 1e-6);
        EXPECT_EQ(importer.GetLastNotice(), "");
    }
}

TEST_F(DxfImport, DamagedFilesFailWithAMessage)
{
    const std::string good = Dxf(Line(0, 0, 10, 0));
    const std::string hugeCount = Dxf(Group(0, "LWPOLYLINE") + Group(90, "1073741824") + Group(70, "0")
                                      + Group(10, "0") + Group(20, "0"));
    for (const std::string& text :
         {std::string(), std::string("junk\nnot a drawing\n"), good.substr(0, good.size() / 2),
          std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(40, '\0'), hugeCount,
          Dxf(Group(0, "XLINE") + Group(10, "0") + Group(20, "0") + Group(11, "1") + Group(21, "0"))}) {
        EXPECT_EQ(Import(text), nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    EXPECT_EQ(importer.Import(dir / "missing.dxf", CZM_ImportFlags::None), nullptr);
}

TEST_F(DxfImport, ALineLongerThanTheReaderTakesIsToldAsSuch)
{
    // A text of 3,000 letters in one value, more than a line of the format holds.
    const std::string text = Dxf(Group(0, "TEXT") + Group(8, "0") + Group(10, "0") + Group(20, "0")
                                 + Group(40, "1") + Group(1, std::string(3000, 'a')));
    EXPECT_EQ(Import(text), nullptr);
    EXPECT_NE(importer.GetLastError().find("a line of more than 1023 characters"), std::string::npos)
        << importer.GetLastError();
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

// A block that places itself, directly or through another block, would be drawn without end: that
// reference is left out with a word, and the rest of the drawing, the looping blocks' own lines
// included, comes in.
TEST_F(DxfImport, ABlockThatPlacesItselfIsLeftOutAndTheRestComesIn)
{
    const auto block = [](const std::string& name, const std::string& entities) {
        return Group(0, "BLOCK") + Group(2, name) + Group(70, "0") + Group(10, "0") + Group(20, "0")
            + entities + Group(0, "ENDBLK");
    };
    const auto insert = [](const std::string& name, int x) {
        return Group(0, "INSERT") + Group(2, name) + Group(10, std::to_string(x)) + Group(20, "0");
    };
    const auto drawing = [](const std::string& blocks, const std::string& entities) {
        return Group(0, "SECTION") + Group(2, "BLOCKS") + blocks + Group(0, "ENDSEC") + Group(0, "SECTION")
            + Group(2, "ENTITIES") + entities + Group(0, "ENDSEC") + Group(0, "EOF");
    };
    struct Case {
        const char* what;
        std::string text;
        int shapes;
        const char* notice;
    };
    const Case cases[] = {
        {"itself",
         drawing(block("LOOP", Line(0, 0, 1, 0) + insert("LOOP", 3)), insert("LOOP", 0) + Line(0, 5, 4, 5)),
         2, "1 block reference that places a block inside itself was left out."},
        // A places B, B places A: the reference in B is the one that closes the loop.
        {"through another",
         drawing(block("A", Line(0, 0, 1, 0) + insert("B", 2))
                     + block("B", Line(0, 1, 1, 1) + insert("A", 2)),
                 insert("A", 0) + insert("A", 10) + Line(0, 5, 4, 5)),
         5, "1 block reference that places a block inside itself was left out."},
        {"twice",
         drawing(block("LOOP", Line(0, 0, 1, 0) + insert("LOOP", 1) + insert("LOOP", 3)), insert("LOOP", 0)),
         1, "2 block references that place a block inside itself were left out."},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CZM_TalvoObject> root = Import(c.text);
        ASSERT_NE(root, nullptr) << c.what << ": " << importer.GetLastError();
        EXPECT_EQ(static_cast<int>(marlo::test::Leaves(*root).size()), c.shapes) << c.what;
        EXPECT_EQ(importer.GetLastNotice(), c.notice) << c.what;
    }
}

TEST_F(DxfImport, PlacementsAreCountedAsTheyAreMadeWhateverTheBlocksAreCalled)
{
    // Twelve blocks, each placing the one before ten times: within the nesting limit, but 10^11
    // placements. One damaged BLOCK line leaves its inserts to the drawing itself, which then
    // places the block below ten times: still 10^9 placements, refused after a million.
    std::string blocks = Group(0, "BLOCK") + Group(2, "B0") + Group(70, "0") + Group(10, "0") + Group(20, "0")
        + Line(0, 0, 1, 0) + Group(0, "ENDBLK");
    for (int level = 1; level < 12; ++level) {
        blocks += Group(0, level == 10 ? "BLO\xffK" : "BLOCK") + Group(2, "B" + std::to_string(level))
            + Group(70, "0") + Group(10, "0") + Group(20, "0");
        for (int copy = 0; copy < 10; ++copy)
            blocks += Group(0, "INSERT") + Group(2, "B" + std::to_string(level - 1))
                + Group(10, std::to_string(copy)) + Group(20, "0");
        blocks += Group(0, "ENDBLK");
    }
    const std::string text = Group(0, "SECTION") + Group(2, "BLOCKS") + blocks + Group(0, "ENDSEC")
        + Group(0, "SECTION") + Group(2, "ENTITIES") + Group(0, "INSERT") + Group(2, "B11") + Group(10, "0")
        + Group(20, "0") + Group(0, "ENDSEC") + Group(0, "EOF");
    // An array of one placement more than the bound, of a block that draws nothing, is refused too.
    const std::string array = Group(0, "SECTION") + Group(2, "BLOCKS") + Group(0, "BLOCK") + Group(2, "EMPTY")
        + Group(70, "0") + Group(10, "0") + Group(20, "0") + Group(0, "ENDBLK") + Group(0, "ENDSEC")
        + Group(0, "SECTION") + Group(2, "ENTITIES") + Group(0, "INSERT") + Group(2, "EMPTY") + Group(10, "0")
        + Group(20, "0") + Group(70, "1001") + Group(71, "1000") + Group(0, "ENDSEC") + Group(0, "EOF");
    static_assert(1001 * 1000 > CZM_DxfReader::kMaxPlacements);
    for (const std::string& drawing : {text, array}) {
        EXPECT_EQ(Import(drawing), nullptr);
        EXPECT_NE(importer.GetLastError().find("places its blocks beyond any real drawing"),
                  std::string::npos)
            << importer.GetLastError();
    }
}

TEST_F(DxfImport, APolylineOfMorePointsThanADrawingMayHaveIsRefusedBeforeItIsRead)
{
    // The count is one more than the bound, and the file long enough (comments) that it could
    // hold them: refused with the bound's message, not after the points were read.
    const std::string count = std::to_string(CZM_DxfReader::kMaxNodes + 1);
    std::string padding;
    const std::string comment = Group(999, std::string(1000, 'c'));
    while (padding.size() < 8 * (CZM_DxfReader::kMaxNodes + 1))
        padding += comment;
    const std::string text = Dxf(Group(0, "LWPOLYLINE") + Group(90, count) + Group(70, "0") + Group(10, "0")
                                 + Group(20, "0") + Group(10, "1") + Group(20, "0"))
        + padding;
    EXPECT_EQ(Import(text), nullptr);
    EXPECT_NE(importer.GetLastError().find(CZM_DxfReader::kTooManyPoints), std::string::npos)
        << importer.GetLastError();
}

TEST_F(DxfImport, ACancelledOrOverlongImportStopsWithItsReason)
{
    // Many entities to parse; and a small file whose one insert places a block a million times.
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += Line(i, 0, i, 5);
    const std::string manyEntities = Dxf(lines);
    const std::string manyCopies = Group(0, "SECTION") + Group(2, "BLOCKS") + Group(0, "BLOCK")
        + Group(2, "TICK") + Group(70, "0") + Group(10, "0") + Group(20, "0") + Line(0, 0, 0, 1)
        + Group(0, "ENDBLK") + Group(0, "ENDSEC") + Group(0, "SECTION") + Group(2, "ENTITIES")
        + Group(0, "INSERT") + Group(2, "TICK") + Group(10, "0") + Group(20, "0") + Group(70, "1000")
        + Group(71, "1000") + Group(44, "2") + Group(45, "2") + Group(0, "ENDSEC") + Group(0, "EOF");
    // Few groups but much work: a long text's glyphs, and a pattern of thousands of lines.
    std::string pieces;  // as writers cut long text, in pieces of 250 characters
    for (int i = 0; i < 8; ++i)
        pieces += Group(3, std::string(250, 'W'));
    const std::string longWords
        = Dxf(Group(0, "MTEXT") + Group(10, "0") + Group(20, "0") + Group(40, "2") + pieces + Group(1, "W"));
    const std::string finePattern
        = Dxf(Group(0, "HATCH") + Group(10, "0") + Group(20, "0") + Group(2, "LINES") + Group(70, "0")
              + Group(71, "0") + Group(91, "1") + Group(92, "2") + Group(72, "0") + Group(73, "1")
              + Group(93, "4") + Group(10, "0") + Group(20, "0") + Group(10, "100") + Group(20, "0")
              + Group(10, "100") + Group(20, "100") + Group(10, "0") + Group(20, "100") + Group(97, "0")
              + Group(75, "0") + Group(76, "1") + Group(52, "0") + Group(41, "1") + Group(77, "0")
              + Group(78, "1") + Group(53, "0") + Group(43, "0") + Group(44, "0") + Group(45, "0")
              + Group(46, "0.01") + Group(79, "0") + Group(98, "0"));
    const marlo::test::ReachedWorkLimits reached;
    for (const std::string& text : {manyEntities, manyCopies, longWords, finePattern}) {
        for (const auto& c : reached.Cases()) {
            importer.SetWorkLimit(&c.limit);
            EXPECT_EQ(Import(text), nullptr) << c.message;
            EXPECT_NE(importer.GetLastError().find(c.message), std::string::npos) << importer.GetLastError();
        }
    }
    importer.SetWorkLimit(nullptr);
    const auto object = Import(manyEntities);
    ASSERT_TRUE(object) << importer.GetLastError();
    EXPECT_EQ(object->GetChildCount(), 2000);
    // Joining the ends of many read outlines stops at the limit too: a chain of touching segments.
    std::vector<CZM_CadOutline> chain(3 * kJoinsPerLimitCheck);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i].MoveTo({static_cast<double>(i), 0});
        chain[i].LineTo({static_cast<double>(i + 1), 0});
    }
    for (const auto& c : reached.Cases())
        EXPECT_FALSE(JoinOutlineEnds(chain, 1e-6, &c.limit)) << c.message;
    EXPECT_TRUE(JoinOutlineEnds(chain, 1e-6));
    EXPECT_EQ(chain.size(), 1u);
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

TEST_F(DxfImport, BinaryDrawingsReadAsTheirText)
{
    const std::string polyline = Group(0, "LWPOLYLINE") + Group(8, "0") + Group(90, "3") + Group(70, "1")
        + Group(10, "0") + Group(20, "0") + Group(42, "0.5") + Group(10, "20") + Group(20, "0")
        + Group(10, "20") + Group(20, "15");
    const std::string spline = Group(0, "SPLINE") + Group(8, "0") + Group(70, "8") + Group(71, "3")
        + Group(72, "8") + Group(73, "4") + Group(40, "0") + Group(40, "0") + Group(40, "0") + Group(40, "0")
        + Group(40, "1") + Group(40, "1") + Group(40, "1") + Group(40, "1") + Group(10, "30") + Group(20, "0")
        + Group(10, "35") + Group(20, "20") + Group(10, "45") + Group(20, "20") + Group(10, "50")
        + Group(20, "0");
    const std::string text = Dxf(Line(0, 0, 10, 5.25) + polyline + spline, 1);
    const auto expected = Import(text, "text.dxf");
    ASSERT_TRUE(expected) << importer.GetLastError();
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "two-byte codes" : "one-byte codes");
        const auto object = Import(ToBinary(text, wide), "binary.dxf");
        ASSERT_TRUE(object) << importer.GetLastError();
        EXPECT_EQ(object->GetChildCount(), 3);
        EXPECT_EQ(Nodes(*object), Nodes(*expected));
        EXPECT_TRUE(importer.Validate(dir / "binary.dxf"));
    }
}

TEST_F(DxfImport, EzdxfsBinaryDrawingReadsAsItsText)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no Python";
    const auto text = dir / "curves.dxf";
    const auto binary = dir / "curves-binary.dxf";
    std::string ignored;
    if (marlo::test::RunProgram({"/usr/bin/python3",
                                 marlo::test::SourcePath("tests/exchange/cad/dxf_reference.py").string(),
                                 text.string(), binary.string()},
                                &ignored)
        != 0)
        GTEST_SKIP() << "ezdxf is not installed";
    const auto expected = importer.Import(text, CZM_ImportFlags::None);
    ASSERT_TRUE(expected) << importer.GetLastError();
    const auto object = importer.Import(binary, CZM_ImportFlags::None);
    ASSERT_TRUE(object) << importer.GetLastError();
    const auto a = Nodes(*expected), b = Nodes(*object);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The text form rounds its numbers; the binary one keeps every bit.
        EXPECT_NEAR(a[i].first, b[i].first, 1e-6) << i;
        EXPECT_NEAR(a[i].second, b[i].second, 1e-6) << i;
    }
}

TEST_F(DxfImport, DamagedBinaryDrawingsFailWithAMessage)
{
    const std::string good = ToBinary(Dxf(Line(0, 0, 10, 0)));
    ASSERT_NE(Import(good), nullptr) << importer.GetLastError();
    std::string notFinite = ToBinary(Dxf(Line(0, 0, 10, 0)));
    const double nan = std::nan("");
    const std::string tenAsBytes = ToBinary("10\n10\n").substr(24);
    notFinite.replace(notFinite.find(tenAsBytes), 8, reinterpret_cast<const char*>(&nan), 8);
    std::string unknownCode = good;
    unknownCode.insert(22, std::string("\x88\x13", 2) + "x" + std::string(1, '\0'));  // code 5000
    struct Case {
        std::string bytes;
        const char* says;
    };
    for (const Case& c :
         {Case {good.substr(0, good.size() - 30), "incomplete"}, Case {good.substr(0, 22), "not a DXF"},
          Case {notFinite, "not finite"}, Case {unknownCode, "group code"}}) {
        EXPECT_EQ(Import(c.bytes), nullptr);
        EXPECT_NE(importer.GetLastError().find(c.says), std::string::npos) << importer.GetLastError();
    }
}

}  // namespace
