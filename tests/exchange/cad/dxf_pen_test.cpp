// DXF pens: the line types and line weights of lines and curves, against the dash styles and
// stroke widths a user finds on the imported shapes.
#include "cad_test_support.h"
#include "dxf_import_fixture.h"
#include "exchange/cad/object_importer_dxf.h"
#include "geometry/paths/node_pool.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_group_text.h"
#include "support/dash_ends.h"
#include "support/memory_use.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <malloc.h>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using marlo::test::Dxf;
using marlo::test::Group;

constexpr double kMm = marlo::test::DxfDrawingImport::kMm;
constexpr double kDot = 0.25;  // internal units of a printed dot

std::string Point(int code, double x, double y)
{
    return Group(code, std::to_string(x)) + Group(code + 10, std::to_string(y));
}

std::string Line(const std::string& attributes, double x1, double y1, double x2, double y2)
{
    return Group(0, "LINE") + attributes + Point(10, x1, y1) + Point(11, x2, y2);
}

/// A line type entry of the pattern's elements.
std::string LineType(const std::string& name, const std::vector<double>& elements)
{
    std::string entry = Group(0, "LTYPE") + Group(2, name) + Group(70, "0") + Group(72, "65")
        + Group(73, std::to_string(elements.size()));
    double total = 0.0;
    for (const double element : elements)
        total += std::fabs(element);
    entry += Group(40, std::to_string(total));
    for (const double element : elements)
        entry += Group(49, std::to_string(element)) + Group(74, "0");
    return entry;
}

/// A drawing in millimetres of the entities and a line type DASHED of the pattern's elements.
std::string DashedDrawing(const std::string& entities, const std::vector<double>& elements)
{
    return Dxf(entities, 4,
               Group(0, "TABLE") + Group(2, "LTYPE") + LineType("DASHED", elements) + Group(0, "ENDTAB"));
}

std::string Layer(const std::string& name, const std::string& more)
{
    return Group(0, "LAYER") + Group(2, name) + Group(70, "0") + Group(62, "7") + more;
}

/// The drawing with the header variable added after its units.
std::string WithHeader(std::string drawing, const std::string& variable, const std::string& value)
{
    drawing.insert(drawing.find("0\nENDSEC\n"), Group(9, variable) + Group(40, value));
    return drawing;
}

/// The shapes of the object by their width in whole millimetres, each drawn line a length of its own.
std::map<int, const CZM_TalvoObjectShape*> ByLength(const CZM_TalvoObject& object)
{
    std::map<int, const CZM_TalvoObjectShape*> shapes;
    for (const CZM_TalvoObject* leaf : marlo::test::Leaves(object)) {
        if (const auto* shape = dynamic_cast<const CZM_TalvoObjectShape*>(leaf))
            shapes[static_cast<int>(std::lround(shape->GetTightBox().Width() / kMm))] = shape;
    }
    return shapes;
}

class DxfPenImport : public marlo::test::DxfDrawingImport {
protected:
    DxfPenImport() { importer.SetStrokeStyleList(&styles); }

    CZM_TalvoStrokeStyleList styles {0};
};

TEST_F(DxfPenImport, LineTypesDashTheirLinesAtTheirScale)
{
    // The drawing's $LTSCALE of 2 applies to every pattern; an entity's own scale (48), a block
    // reference's scale and its line type (for lines drawn by block) apply on top.
    const std::string tables = Group(0, "TABLE") + Group(2, "LTYPE") + LineType("CONTINUOUS", {})
        + LineType("DASHED", {0.5, -0.25}) + LineType("GapFirst", {-0.25, 1.0, 0.0, -0.25})
        + LineType("DOT", {0.0, -0.5}) + Group(0, "ENDTAB") + Group(0, "TABLE") + Group(2, "LAYER")
        + Layer("Hidden", Group(6, "dashed")) + Group(0, "ENDTAB");
    const std::string blocks = Group(0, "BLOCK") + Group(2, "B") + Group(70, "0") + Point(10, 0, 0)
        + Line(Group(8, "0") + Group(6, "BYBLOCK"), 0, 0, 20, 0) + Group(0, "ENDBLK");
    const std::string entities = Line(Group(8, "0") + Group(6, "DASHED") + Group(48, "1.5"), 0, 0, 10, 0)
        + Line(Group(8, "Hidden"), 0, 10, 20, 10) + Line(Group(8, "0") + Group(6, "GAPFIRST"), 0, 20, 30, 20)
        + Group(0, "INSERT") + Group(8, "0") + Group(6, "DASHED") + Group(48, "0.5") + Group(2, "B")
        + Point(10, 0, 30) + Group(41, "2") + Group(42, "2")
        + Line(Group(8, "0") + Group(6, "CONTINUOUS"), 0, 40, 50, 40)
        + Line(Group(8, "0") + Group(6, "UNKNOWN"), 0, 50, 60, 50)
        + Line(Group(8, "0") + Group(6, "DOT"), 0, 60, 70, 60);
    const auto object = Import(WithHeader(Dxf(entities, 4, tables, blocks), "$LTSCALE", "2"));
    ASSERT_TRUE(object);
    const auto shapes = ByLength(*object);
    ASSERT_EQ(shapes.size(), 7u);

    struct Case {
        int length;
        std::vector<double> dash;  // internal units; empty for a solid line
        double offset;
    };
    const Case cases[] = {
        {10, {1.5 * kMm, 0.75 * kMm}, 0.0},  // its own scale
        {20, {1.0 * kMm, 0.5 * kMm}, 0.0},  // by layer, named in other case
        // Read from its first dash: the dot joins it, the two gaps merge, and the pattern's start
        // lies where the leading gap begins.
        {30, {2.0 * kMm + kDot, 1.0 * kMm}, 2.5 * kMm + kDot},
        {40, {1.0 * kMm, 0.5 * kMm}, 0.0},  // by block: 2 · 0.5 · the block's scale of 2
        {50, {}, 0.0},
        {60, {}, 0.0},
        {70, {kDot, 1.0 * kMm}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CZM_TalvoObjectShape* shape = shapes.at(c.length);
        const CZM_TalvoStrokeStyle* style = shape->GetDashStyle();
        if (c.dash.empty()) {
            EXPECT_TRUE(style == nullptr || style->GetDash().empty());
            continue;
        }
        ASSERT_NE(style, nullptr);
        const std::vector<double> dash = style->GetDash();
        ASSERT_EQ(dash.size(), c.dash.size());
        for (std::size_t i = 0; i < dash.size(); ++i)
            EXPECT_NEAR(dash[i], c.dash[i], 1e-6);
        EXPECT_NEAR(style->GetOffset(), c.offset, 1e-6);
    }
}

TEST_F(DxfPenImport, DashesRunOnOverCornersShorterThanWhatIsLeftOfADashOrGap)
{
    // A closed polyline with its pattern run along it whole: a square of 120 mm with corners of
    // radius 6, dashed 20 on and 20 off from the start of its top side. The top side ends 8 mm
    // into a gap; the 12 left of it outrun the 9.42 of the corner, so the next dash starts 2.575 mm
    // down the right side, where the drawing puts it, not where the corner ends.
    const std::string corner = Group(42, "0.41421356");
    const std::string square = Group(0, "LWPOLYLINE") + Group(8, "0") + Group(6, "DASHED") + Group(90, "8")
        + Group(70, "129") + Point(10, 16, 190) + Point(10, 124, 190) + corner + Point(10, 130, 184)
        + Point(10, 130, 76) + corner + Point(10, 124, 70) + Point(10, 16, 70) + corner + Point(10, 10, 76)
        + Point(10, 10, 184) + corner;
    const auto object = Import(DashedDrawing(square, {20.0, -20.0}));
    ASSERT_TRUE(object);
    ASSERT_FALSE(object->HasChildren());  // the drawing's one line
    CZM_TalvoObject& shape = *object;
    const CZM_Bounds& box = shape.GetPathList().GetTightBounds();
    EXPECT_LT(marlo::test::DistanceToNearestDashEnd(shape, {box.left + 120 * kMm, box.top + 8.575 * kMm}),
              0.1 * kMm);
}

TEST_F(DxfPenImport, APolylineStartsItsPatternAgainAtEachVertexUnlessItRunsItOn)
{
    // Dash 5, gap 3 along sides of 7 mm from (0, 0) by (7, 0) and (7, 7) to (0, 7). Run on around
    // the vertices (flag 128), the second side's dash starts 1 mm in, after the rest of the gap;
    // else every side starts with a dash of its own, the closing side and a closing arc (a bulge
    // of 1 out to the left, centre (0, 3.5)) too.
    static constexpr double corners[4][2] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    const auto lightWeight = [](int flags, int vertices, const std::string& lastBulge) {
        std::string polyline = Group(0, "LWPOLYLINE") + Group(8, "0") + Group(6, "DASHED")
            + Group(90, std::to_string(vertices)) + Group(70, std::to_string(flags));
        for (int i = 0; i < vertices; ++i)
            polyline += Point(10, corners[i][0], corners[i][1]);
        return polyline + lastBulge;
    };
    // Vertices by their corner and their flags: of a curve-fitted polyline (flag 2) 1 marks one
    // the fitting added; of a spline-fitted one (flag 4) 8 marks a point of the spline, 16 a
    // control point of its frame, which is not drawn.
    const auto oldStyle = [](int flags, const std::vector<std::pair<int, int>>& vertices) {
        std::string polyline = Group(0, "POLYLINE") + Group(8, "0") + Group(6, "DASHED") + Group(66, "1")
            + Point(10, 0, 0) + Group(70, std::to_string(flags));
        for (const auto& [corner, vertexFlags] : vertices) {
            polyline += Group(0, "VERTEX") + Group(8, "0") + Point(10, corners[corner][0], corners[corner][1])
                + Group(70, std::to_string(vertexFlags));
        }
        return polyline + Group(0, "SEQEND") + Group(8, "0");
    };
    // The angles about the centre 5 and 8 mm along the arc of 11 mm: a dash, a gap and a dash.
    const double gap = std::numbers::pi / 2 + 5 / 3.5;
    const double dash = std::numbers::pi / 2 + 8 / 3.5;
    using Dash = std::array<double, 4>;  // from x, y to x, y, drawing millimetres
    struct Case {
        const char* name;
        std::string polyline;
        std::vector<Dash> dashes;
    };
    const Case cases[] = {
        {"open", lightWeight(0, 3, ""), {{0, 0, 5, 0}, {7, 0, 7, 5}}},
        {"old-style", oldStyle(0, {{0, 0}, {1, 0}, {2, 0}}), {{0, 0, 5, 0}, {7, 0, 7, 5}}},
        // Closed, only at its own vertices: the fitting added those at (7, 0) and (0, 7), and
        // the pattern runs on from (0, 7) over the closing side.
        {"curve fit",
         oldStyle(3, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}),
         {{0, 0, 5, 0}, {7, 1, 7, 6}, {7, 7, 2, 7}, {0, 6, 0, 1}}},
        // Along the points of a spline it runs on; its frame, given after them, is not drawn.
        {"spline fit", oldStyle(4, {{0, 8}, {1, 8}, {2, 8}, {3, 16}, {2, 16}}), {{0, 0, 5, 0}, {7, 1, 7, 6}}},
        // Given only its frame, it is drawn by its frame, the pattern running on.
        {"spline frame alone", oldStyle(4, {{0, 16}, {1, 16}, {2, 16}}), {{0, 0, 5, 0}, {7, 1, 7, 6}}},
        {"run on", lightWeight(128, 3, ""), {{0, 0, 5, 0}, {7, 1, 7, 6}}},
        {"closed", lightWeight(1, 4, ""), {{0, 0, 5, 0}, {7, 0, 7, 5}, {7, 7, 2, 7}, {0, 7, 0, 2}}},
        {"closing arc",
         lightWeight(1, 4, Group(42, "1")),
         {{0, 0, 5, 0},
          {7, 0, 7, 5},
          {7, 7, 2, 7},
          {0, 7, 3.5 * std::cos(gap), 3.5 + 3.5 * std::sin(gap)},
          {3.5 * std::cos(dash), 3.5 + 3.5 * std::sin(dash), 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = Import(DashedDrawing(c.polyline, {5.0, -3.0}));
        ASSERT_TRUE(object);
        ASSERT_FALSE(object->HasChildren());  // the polyline stays one shape
        ASSERT_TRUE(object->BuildDashObjects(nullptr));
        const auto pieces = object->GetDashObject()->GetPathList().Paths();
        ASSERT_EQ(pieces.size(), c.dashes.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The drawing's y of 0 to 7 lies upside down on the mat.
            const CZM_PointD from = pieces[i]->Nodes().front()->Point();
            const CZM_PointD to = pieces[i]->Nodes().back()->Point();
            const Dash found {from.x / kMm, 7 - from.y / kMm, to.x / kMm, 7 - to.y / kMm};
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(found[k], c.dashes[i][k], 1e-3) << "dash " << i << ", value " << k;
        }
    }
    // Drawn solid, in a pattern of more dashes than a dash style holds, it stays one path.
    const std::vector<double> tooMany {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1};
    const auto solid = Import(DashedDrawing(lightWeight(0, 3, ""), tooMany));
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetPathList().GetPathCount(), 1);
}

TEST_F(DxfPenImport, ADashedPolylineOfStraightSidesIsBuiltOnce)
{
    // A zigzag of 200,000 sides of 0.1 mm whose pattern starts again at each vertex: at the peak
    // the import holds little beside the shape it leaves, and no second copy of its outline.
    constexpr int kVertices = 200'000;
    std::string polyline = Group(0, "LWPOLYLINE") + Group(8, "0") + Group(6, "DASHED")
        + Group(90, std::to_string(kVertices)) + Group(70, "0");
    for (int i = 0; i < kVertices; ++i)
        polyline += Point(10, 0.1 * i, 0.1 * (i % 2));
    const std::string drawing = DashedDrawing(polyline, {5.0, -3.0});
    std::unique_ptr<CZM_TalvoObject> object;
    const auto [resident, peak] = marlo::test::MemoryOf([&] {
        object = Import(drawing);
        // What the import freed goes back, so that what stays is what the shape holds.
        (void)malloc_trim(0);
        CZM_NodePool::ReleaseSpares();
    });
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->GetDashStyle());
    EXPECT_LT(peak, 1.3 * resident) << "the shape holds " << resident << " kB";
}

TEST_F(DxfPenImport, ComplexLineTypesPrintTheirTextAlongTheLine)
{
    // Dash 5, then a gap of 2 at whose end the text "GAS" stands, 1 high, moved 1 back along the
    // line and 0.5 to its right, a gap of 2.5, and a gap of 3 for a shape (from a shape file) that
    // stays empty: the text's origin is 6 + 12.5 k along the line. One type turns it with the line,
    // the other stands it at 0 degrees.
    const auto text = [](const std::string& flags, const std::string& turn) {
        return Group(74, flags) + Group(75, "0") + Group(340, "A1") + Group(46, "1.0") + Group(50, turn)
            + Group(44, "-1") + Group(45, "-0.5") + Group(9, "GAS");
    };
    const auto type = [&](const std::string& name, const std::string& flags, const std::string& turn) {
        return Group(0, "LTYPE") + Group(2, name) + Group(70, "0") + Group(72, "65") + Group(73, "4")
            + Group(40, "12.5") + Group(49, "5") + Group(74, "0") + Group(49, "-2") + text(flags, turn)
            + Group(49, "-2.5") + Group(74, "0") + Group(49, "-3") + Group(74, "4") + Group(75, "132")
            + Group(340, "A1") + Group(46, "1") + Group(50, "0") + Group(44, "0") + Group(45, "0");
    };
    const std::string tables = Group(0, "TABLE") + Group(2, "LTYPE") + type("GAS", "2", "0")
        + type("FLAT", "3", "0") + type("UP", "3", "1.5707963") + Group(0, "ENDTAB") + Group(0, "TABLE")
        + Group(2, "STYLE") + Group(0, "STYLE") + Group(5, "A1") + Group(2, "Lettering") + Group(70, "0")
        + Group(40, "0") + Group(41, "1") + Group(3, "arial.ttf") + Group(0, "ENDTAB");
    const std::string entities = Line(Group(8, "0") + Group(62, "1") + Group(6, "GAS"), 0, 0, 40, 0)
        + Line(Group(8, "0") + Group(6, "GAS"), 100, 0, 100, 40)
        + Line(Group(8, "0") + Group(6, "FLAT"), 150, 0, 150, 40)
        + Line(Group(8, "0") + Group(6, "UP"), 200, 0, 240, 0);
    const auto object = Import(Dxf(entities, 4, tables));
    ASSERT_TRUE(object);
    struct Found {
        std::vector<CZM_Bounds> boxes;
        std::uint32_t colour = 0;
    };
    std::map<int, Found> byLine;  // by the x of the line, in whole millimetres
    for (const auto& child : object->Children()) {
        const auto* word = dynamic_cast<const CZM_TalvoObjectGroupText*>(child.get());
        if (word == nullptr)
            continue;
        EXPECT_EQ(word->GetTextPrefix(10), "GAS");
        CZM_CutDrawType cut = CZM_CutDrawType::Cut;
        (void)word->GetCutDrawType(cut);
        EXPECT_EQ(cut, CZM_CutDrawType::PrintCutPrint);
        const CZM_Bounds box = word->GetTightBox();
        const double left = box.left / kMm;
        Found& found = byLine[left > 190 ? 200 : left > 140 ? 150 : left > 90 ? 100 : 0];
        found.boxes.push_back({box.left / kMm, box.top / kMm, box.right / kMm, box.bottom / kMm});
        (void)word->GetFillColor(found.colour);
    }
    ASSERT_EQ(byLine[0].boxes.size(), 3u);  // at 6, 18.5 and 31; the next would pass the end
    EXPECT_EQ(byLine[0].colour, 0xFF0000FFu);  // the line's red
    std::sort(byLine[0].boxes.begin(), byLine[0].boxes.end(),
              [](const CZM_Bounds& a, const CZM_Bounds& b) { return a.left < b.left; });
    for (std::size_t k = 0; k < 3; ++k) {
        const CZM_Bounds& box = byLine[0].boxes[k];
        EXPECT_NEAR(box.left, 6.0 + 12.5 * k, 0.2);
        // The words reach down to y = -0.5, and the extent with them: the mat's y is 39.5 - y.
        EXPECT_NEAR(box.bottom, 40.0, 0.05);
        EXPECT_NEAR(box.bottom - box.top, 1.0, 0.05);
    }
    // Turned with the upward line, the words read upward; at an angle of their own they lie flat,
    // or stand upright at a quarter turn (in radians) along a flat line.
    ASSERT_EQ(byLine[100].boxes.size(), 3u);
    ASSERT_EQ(byLine[150].boxes.size(), 3u);
    ASSERT_EQ(byLine[200].boxes.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const CZM_Bounds& upward = byLine[100].boxes[k];
        const CZM_Bounds& flat = byLine[150].boxes[k];
        const CZM_Bounds& upright = byLine[200].boxes[k];
        EXPECT_GT(upright.bottom - upright.top, 2.0 * (upright.right - upright.left));
        EXPECT_GT(upward.bottom - upward.top, 2.0 * (upward.right - upward.left));
        EXPECT_NEAR(upward.right, 100.5, 0.05);  // 0.5 to the line's right
        EXPECT_GT(flat.right - flat.left, 2.0 * (flat.bottom - flat.top));
    }
}

TEST_F(DxfPenImport, FacesLeadersAndHatchPatternsTakeTheirPens)
{
    // Each entity names the dashed line type and a weight of half a millimetre. A hatch's lines
    // take the weight; their dashes are the pattern's own.
    const std::string pen = Group(8, "0") + Group(6, "DASHED") + Group(370, "50");
    const std::string square = Group(92, "2") + Group(72, "0") + Group(73, "1") + Group(93, "4")
        + Point(10, 0, 0) + Point(10, 10, 0) + Point(10, 10, 10) + Point(10, 0, 10) + Group(97, "0");
    struct Case {
        const char* name;
        std::string entity;
        bool dashed;
    };
    const Case cases[] = {
        {"face",
         Group(0, "3DFACE") + pen + Point(10, 0, 0) + Point(11, 10, 0) + Point(12, 10, 10) + Point(13, 0, 10),
         true},
        {"leader",
         Group(0, "LEADER") + pen + Group(71, "0") + Group(72, "0") + Group(76, "2") + Point(10, 0, 0)
             + Point(10, 10, 10),
         true},
        {"hatch",
         Group(0, "HATCH") + pen + Point(10, 0, 0) + Group(2, "LINES") + Group(70, "0") + Group(71, "0")
             + Group(91, "1") + square + Group(75, "0") + Group(76, "1") + Group(52, "0") + Group(41, "1")
             + Group(77, "0") + Group(78, "1") + Group(53, "0") + Group(43, "0") + Group(44, "0.5")
             + Group(45, "0") + Group(46, "2") + Group(79, "0") + Group(98, "0"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = Import(DashedDrawing(c.entity, {2.0, -1.0}));
        ASSERT_TRUE(object);
        const auto leaves = marlo::test::Leaves(*object);
        ASSERT_FALSE(leaves.empty());
        for (const CZM_TalvoObject* leaf : leaves) {
            double width = 0.0;
            (void)leaf->GetStrokeWidth(width);
            EXPECT_NEAR(width, 0.5 * kMm, 1e-6);
            const auto* shape = dynamic_cast<const CZM_TalvoObjectShape*>(leaf);
            ASSERT_NE(shape, nullptr);
            const CZM_TalvoStrokeStyle* style = shape->GetDashStyle();
            EXPECT_EQ(style != nullptr && !style->GetDash().empty(), c.dashed);
        }
    }
}

TEST_F(DxfPenImport, LineWeightsArePrintedWidthsAndKeepLinesApart)
{
    // Weights in hundredths of a millimetre: the entity's own, its layer's, its block
    // reference's; the default and 0 keep the program's thin line. Touching lines join only
    // when their weights agree.
    const std::string tables = Group(0, "TABLE") + Group(2, "LAYER") + Layer("Heavy", Group(370, "100"))
        + Layer("Plain", "") + Group(0, "ENDTAB");
    const std::string blocks = Group(0, "BLOCK") + Group(2, "B") + Group(70, "0") + Point(10, 0, 0)
        + Line(Group(8, "0") + Group(370, "-2"), 0, 0, 30, 0) + Group(0, "ENDBLK");
    const std::string entities = Line(Group(8, "0") + Group(370, "50"), 0, 0, 10, 0)
        + Line(Group(8, "0") + Group(370, "50"), 10, 0, 10, 10) + Line(Group(8, "Heavy"), 10, 0, 30, 0)
        + Group(0, "INSERT") + Group(8, "0") + Group(370, "35") + Group(2, "B") + Point(10, 0, 20)
        + Line(Group(8, "Plain") + Group(370, "-3"), 0, 30, 40, 30)
        + Line(Group(8, "Plain") + Group(370, "0"), 0, 40, 50, 40) + Line(Group(8, "Plain"), 0, 50, 60, 50);
    const auto object = Import(Dxf(entities, 4, tables, blocks));
    ASSERT_TRUE(object);
    const auto shapes = ByLength(*object);
    const std::map<int, double> expected {{10, 0.5 * kMm}, {20, 1.0 * kMm}, {30, 0.35 * kMm},
                                          {40, 1.0},       {50, 1.0},       {60, 1.0}};
    ASSERT_EQ(shapes.size(), expected.size());
    for (const auto& [length, width] : expected) {
        SCOPED_TRACE(length);
        double actual = 0.0;
        (void)shapes.at(length)->GetStrokeWidth(actual);
        EXPECT_NEAR(actual, width, 1e-6);
    }
    EXPECT_EQ(shapes.at(10)->GetPathList().Paths().front()->Nodes().size(), 3u);  // the two of 50 joined
}

}  // namespace
