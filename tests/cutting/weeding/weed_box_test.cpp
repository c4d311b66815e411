/*
 * Checks where weeding lines are cut around a design and where they stop. A typical test builds
 * shapes, gives them to a weed box with a margin, adds lines and compares their breaks, which are
 * the start and end positions of the stretches to cut, in pairs. Shapes, margins and line
 * positions are mostly given in inches, while breaks are in internal units. Later tests follow the
 * stretches into the shape built from the box and into drawn pixels, and one lets the Shapely
 * library confirm that they stay out of the design.
 */
#include "cutting/weeding/weed_box.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/object_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

// The expected numbers rest on 96 units to the inch: a square from 1 to 2 inches spans 96 to 192,
// and a margin of 0.5 puts its box at 48 to 240.
constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

std::unique_ptr<CZM_TalvoObjectShape> RectInches(double left, double top, double right, double bottom)
{
    return MakeRect(left * kInch, top * kInch, right * kInch, bottom * kInch);
}

/// A square with a square hole, like the counter of a letter (inches).
std::unique_ptr<CZM_TalvoObjectShape> Frame(double left, double top, double size, double wall)
{
    // The hole goes into the same path list as a second closed path. Frame(1, 1, 1, 0.25) gives a
    // square from 96 to 192 with a hole from 120 to 168.
    auto shape = RectInches(left, top, left + size, top + size);
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo((left + wall) * kInch, (top + wall) * kInch, CZM_PathEnd::AsIs);
    paths.LineTo((left + size - wall) * kInch, (top + wall) * kInch);
    paths.LineTo((left + size - wall) * kInch, (top + size - wall) * kInch);
    paths.LineTo((left + wall) * kInch, (top + size - wall) * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// A circle of cubic segments (inches).
std::unique_ptr<CZM_TalvoObjectShape> Circle(double cx, double cy, double r)
{
    cx *= kInch;
    cy *= kInch;
    r *= kInch;
    // The usual constant for a quarter circle, 4/3 * (sqrt(2) - 1), sets how far the control
    // points lie along the tangents. For a radius of 96 that is about 53.02.
    const double k = 0.5522847498 * r;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(cx + r, cy, CZM_PathEnd::AsIs);
    paths.CurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    paths.CurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    paths.CurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    paths.CurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

// Keeps the objects alive in `owned` and offers the same ones as plain pointers in `objects`, the
// form SetObjects takes. Tests declare it before the box, so the objects outlive the box.
struct Design {
    std::vector<std::unique_ptr<CZM_TalvoObject>> owned;
    std::vector<CZM_TalvoObject*> objects;
    void Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        // Taken before the move, which leaves `object` empty.
        objects.push_back(object.get());
        owned.push_back(std::move(object));
    }
};

// The index follows the order in which lines were added, not their position. A line that does not
// exist gives an empty list, so a comparison fails instead of reading past the end.
std::vector<double> Breaks(const CZM_TalvoObjectWeedBox& box, bool horizontal, std::size_t index = 0)
{
    const auto& lines = horizontal ? box.HorizontalLines() : box.VerticalLines();
    return index < lines.size() ? lines[index]->breaks : std::vector<double> {};
}

}  // namespace

TEST(WeedBox, LineTypesAroundOneSquare)
{
    Design design;
    design.Add(RectInches(1, 1, 2, 2));
    struct Case {
        CZM_WeedLineType type;
        // The point along the line, in inches, at which it is placed. Short uses it to choose a
        // stretch: 2.2 is 211.2 units, between 192 and 240, so only that stretch is left.
        double placedX;
        std::vector<double> breaks;
    };
    // Normal keeps the two parts outside the square and Invert the part within it. Detail equals
    // Normal here because there is no hole.
    const Case cases[] = {
        {CZM_WeedLineType::Normal, 1.5, {48, 96, 192, 240}},
        {CZM_WeedLineType::Invert, 1.5, {96, 192}},
        {CZM_WeedLineType::Detail, 1.5, {48, 96, 192, 240}},
        {CZM_WeedLineType::Short, 2.2, {192, 240}},
        {CZM_WeedLineType::Short, 0.6, {48, 96}},
        {CZM_WeedLineType::Short, 0.2, {48, 96, 192, 240}},  // beyond the box: every stretch stays
        {CZM_WeedLineType::Short, 1.5, {48, 96, 192, 240}},  // inside the design: never through it
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectWeedBox box;
        ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
        ASSERT_TRUE(box.AddHorizontalLine(c.placedX, 1.5, c.type));
        EXPECT_EQ(Breaks(box, true), c.breaks) << "type " << static_cast<int>(c.type) << " at " << c.placedX;
    }
}

TEST(WeedBox, HolesAreSkippedByNormalLinesAndCutByDetailLines)
{
    Design design;
    design.Add(Frame(1, 1, 1, 0.25));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
    // All three heights pass through the hole, which spans 1.25 to 1.75 inches.
    ASSERT_TRUE(box.AddHorizontalLine(1.5, 1.5, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddHorizontalLine(1.5, 1.6, CZM_WeedLineType::Detail));
    ASSERT_TRUE(box.AddHorizontalLine(1.5, 1.7, CZM_WeedLineType::Invert));
    // Normal treats the frame as solid from 96 to 192. Detail adds the hole as a stretch of its
    // own, and Invert keeps just the two walls.
    EXPECT_EQ(Breaks(box, true, 0), (std::vector<double> {48, 96, 192, 240}));
    EXPECT_EQ(Breaks(box, true, 1), (std::vector<double> {48, 96, 120, 168, 192, 240}));
    EXPECT_EQ(Breaks(box, true, 2), (std::vector<double> {96, 120, 168, 192}));
}

TEST(WeedBox, MarginZeroTouchingAndOverlappingObjectsAreNeverCrossed)
{
    // Margin 0 puts the box edges on the design; two squares share an edge; two overlap; a square
    // stands inside a group. Every line must keep out of all of them.
    Design design;
    design.Add(RectInches(1, 1, 2, 2));
    design.Add(RectInches(2, 1, 3, 2));  // touching the first
    design.Add(RectInches(2.5, 1.5, 3.5, 2.5));  // overlapping the second
    auto group = MakeGroup();
    group->InsertChild(RectInches(4, 1, 5, 2), 0);
    design.Add(std::move(group));
    CZM_TalvoObjectWeedBox box;
    // The box is now the design's own bounds: 96 to 480 across and 96 to 240 down.
    ASSERT_TRUE(box.SetObjects(design.objects, 0, 0));
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.75, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddHorizontalLine(0, 2.25, CZM_WeedLineType::Detail));
    ASSERT_TRUE(box.AddVerticalLine(2.0, 0, CZM_WeedLineType::Normal));  // along the shared edge
    ASSERT_TRUE(box.AddVerticalLine(3.0, 0, CZM_WeedLineType::Detail));
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.0, CZM_WeedLineType::Normal));  // on the top edge
    // At 1.75 the three squares block 96 to 336 without a gap and the square in the group begins
    // at 384, so one stretch is left.
    EXPECT_EQ(Breaks(box, true, 0), (std::vector<double> {336, 384}));
    EXPECT_EQ(Breaks(box, true, 1), (std::vector<double> {96, 240, 336, 480}));
    // The two squares count as one area where they meet, so nothing is cut along the shared edge
    // from 96 to 192 and the line starts below them.
    EXPECT_EQ(Breaks(box, false, 0), (std::vector<double> {192, 240}));
    EXPECT_EQ(Breaks(box, false, 1), (std::vector<double> {96, 144}));  // along an edge, then out
    // Added last, so it has index 2 although it lies highest. Only the gap between the second
    // square and the group is left.
    EXPECT_EQ(Breaks(box, true, 2), (std::vector<double> {288, 384}));
}

TEST(WeedBox, CurvesAreCrossedWhereTheyMeetTheLine)
{
    Design design;
    design.Add(Circle(2, 2, 1));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
    ASSERT_TRUE(box.AddHorizontalLine(0, 2.0, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddVerticalLine(2.5, 0, CZM_WeedLineType::Invert));
    const std::vector<double> h = Breaks(box, true);
    ASSERT_EQ(h.size(), 4U);
    // The circle's leftmost and rightmost points are nodes of its path, so the crossings at 192 -
    // 96 and 192 + 96 are expected without a tolerance.
    EXPECT_DOUBLE_EQ(h[1], 96.0);
    EXPECT_DOUBLE_EQ(h[2], 288.0);
    const std::vector<double> v = Breaks(box, false);
    ASSERT_EQ(v.size(), 2U);
    // The cubic circle is within 0.03 % of the true one.
    const double half = std::sqrt(1 - 0.25) * kInch;
    // Half an inch off centre, half the chord is sqrt(0.75) * 96, about 83.14, so the ends lie
    // near 108.86 and 275.14.
    EXPECT_NEAR(v[0], 2 * kInch - half, 0.1);
    EXPECT_NEAR(v[1], 2 * kInch + half, 0.1);
}

TEST(WeedBox, OpenPathsAreNeverCrossed)
{
    Design design;
    auto open = std::make_unique<CZM_TalvoObjectShape>();
    open->GetPathList().MoveTo(96, 96, CZM_PathEnd::AsIs);
    open->GetPathList().LineTo(192, 192);
    open->GetPathList().EndPath(CZM_PathEnd::AsIs);
    design.Add(std::move(open));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.5, CZM_WeedLineType::Normal));
    // The diagonal meets the line at 144, yet the line stays one stretch across the whole box: an
    // open path encloses nothing that could interrupt it. It still counts towards the size of the
    // box.
    EXPECT_EQ(Breaks(box, true), (std::vector<double> {48, 240}));
}

TEST(WeedBox, LinesOutsideTheBoxAreRefusedAndMarginRecomputesThem)
{
    Design design;
    design.Add(RectInches(1, 1, 2, 2));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
    // The box runs from 0.5 to 2.5 inches, so 2.6 lies below it and 0.4 to its left.
    EXPECT_FALSE(box.AddHorizontalLine(1.5, 2.6, CZM_WeedLineType::Normal));
    EXPECT_FALSE(box.AddVerticalLine(0.4, 1.5, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddHorizontalLine(1.5, 1.5, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddVerticalLine(1.5, 1.5, CZM_WeedLineType::Invert));

    ASSERT_TRUE(box.SetMargin(0.25, 0.25));
    // The box is now 72 to 216, so the outer ends of the Normal line move and its ends at the
    // design stay. The Invert line lies within the design and keeps its breaks.
    EXPECT_EQ(Breaks(box, true), (std::vector<double> {72, 96, 192, 216}));
    EXPECT_EQ(Breaks(box, false), (std::vector<double> {96, 192}));

    // A point 0.02 inch off a line still finds it, even at x = 0, which is left of the box.
    EXPECT_EQ(box.FindLineAt(0, 1.52), box.HorizontalLines()[0].get());
    EXPECT_EQ(box.FindLineAt(1.52, 0), box.VerticalLines()[0].get());
    EXPECT_EQ(box.FindLineAt(0, 0), nullptr);
    box.RemoveLine(box.FindLineAt(0, 1.5));
    box.RemoveLine(nullptr);
    EXPECT_TRUE(box.HorizontalLines().empty());
    EXPECT_EQ(box.VerticalLines().size(), 1U);
    box.ClearLines();
    EXPECT_TRUE(box.VerticalLines().empty());
}

TEST(WeedBox, NoObjectsGiveNoBoxAndNoShape)
{
    CZM_TalvoObjectWeedBox box;
    EXPECT_FALSE(box.SetObjects({}, 0.5, 0.5));
    // Without objects there is nothing to put a margin around, so this fails as well.
    EXPECT_FALSE(box.SetMargin(0.5, 0.5));
    EXPECT_FALSE(box.HasBox());
    EXPECT_EQ(BuildWeedShape(box), nullptr);
}

TEST(WeedBox, ShapeHoldsTheBoxAndOneOpenPathPerLine)
{
    Design design;
    design.Add(RectInches(1, 1, 2, 2));
    CZM_TalvoObjectWeedBox box;
    box.SetName("<Weeding>");
    ASSERT_TRUE(box.SetObjects(design.objects, 0.5, 0.5));
    ASSERT_TRUE(box.AddHorizontalLine(1.5, 1.5, CZM_WeedLineType::Normal));
    ASSERT_TRUE(box.AddVerticalLine(1.5, 1.5, CZM_WeedLineType::Invert));
    const auto shape = BuildWeedShape(box);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(std::string_view(shape->GetName()), "<Weeding>");
    const auto paths = shape->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 4U);  // box, the vertical stretch, the two horizontal stretches
    EXPECT_TRUE(paths[0]->IsClosed());
    const CZM_Bounds& outline = paths[0]->GetHullBounds();
    EXPECT_EQ((std::vector<double> {outline.left, outline.top, outline.right, outline.bottom}),
              (std::vector<double> {48, 48, 240, 240}));
    // Path 0 is the box outline, so the stretches start at 1.
    for (std::size_t i = 1; i < paths.size(); ++i) {
        EXPECT_FALSE(paths[i]->IsClosed());
        EXPECT_EQ(paths[i]->GetNodeCount(), 2);
    }
    CZM_FillType fill {};
    ASSERT_EQ(shape->GetFillType(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill, CZM_FillType::None);
    std::uint32_t stroke = 0;
    ASSERT_EQ(shape->GetStrokeColor(stroke), CZM_QueryAnswer::Same);
    EXPECT_EQ(stroke, 0xff888888U);
}

namespace {

/// WKT of a shape's paths: closed ones as polygons, open ones as lines (internal units).
std::string PathsAsWkt(const CZM_TalvoObject& object, bool closed)
{
    std::ostringstream out;
    // 17 significant digits bring a double back unchanged, so points lying exactly on an edge are
    // not moved by the trip through text.
    out.precision(17);
    out << (closed ? "GEOMETRYCOLLECTION(" : "MULTILINESTRING(");
    bool first = true;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        if (path->IsClosed() != closed)
            continue;
        // Curves become straight segments, since the text written here can only list points.
        const auto fine = path->CopyFlattened(0.25, 1.0, false);
        out << (first ? "" : ",") << (closed ? "POLYGON((" : "(");
        first = false;
        for (const auto& node : fine->Nodes())
            out << node->x << " " << node->y << ",";
        // Each node was followed by a comma, so one more point is needed. A polygon ring must end
        // where it began and repeats its first node; a line repeats its last, which adds no
        // length. The path needs at least one node.
        const auto& end = closed ? fine->Nodes().front() : fine->Nodes().back();
        out << end->x << " " << end->y << (closed ? "))" : ")");
    }
    out << ")";
    return out.str();
}

}  // namespace

TEST(WeedBox, ShapelyFindsNoWeedLineInsideTheDesign)
{
    ASSERT_TRUE(marlo::test::HasProgram("python3"));
    // Touching, overlapping, a frame with a hole and a circle, at margin 0, with lines of every type
    // on a grid that runs along edges and through corners.
    Design design;
    design.Add(RectInches(1, 1, 2, 2));
    design.Add(RectInches(2, 1, 3, 2));
    design.Add(RectInches(2.5, 1.5, 3.5, 2.5));
    design.Add(Frame(1, 2.5, 1.5, 0.4));
    design.Add(Circle(3, 3.5, 0.6));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 0, 0));
    const CZM_WeedLineType types[] = {CZM_WeedLineType::Normal, CZM_WeedLineType::Detail,
                                      CZM_WeedLineType::Short, CZM_WeedLineType::Invert};
    int lines = 0;
    // Steps from 1.0 to 5.0 inches, past the box, which ends at 3.6 across and 4.1 down. Without
    // the Invert ones, 19 horizontal lines up to 4.0 and 16 vertical ones up to 3.5 fit, 35 in
    // all.
    for (int i = 0; i <= 32; ++i) {
        const double at = 1.0 + i * 0.125;
        const CZM_WeedLineType type = types[i % 4];
        // Invert lines run through the design on purpose and would fail the check below.
        if (type == CZM_WeedLineType::Invert)
            continue;
        lines += box.AddHorizontalLine(1.3 + 0.07 * i, at, type) ? 1 : 0;
        lines += box.AddVerticalLine(at, 1.3 + 0.07 * i, type) ? 1 : 0;
    }
    ASSERT_GT(lines, 30);
    const auto shape = BuildWeedShape(box);
    ASSERT_NE(shape, nullptr);

    // The script takes the open paths as its first argument, which leaves out the box outline, and
    // each object as a further one. Symmetric difference combines an object's rings so that a hole
    // stays empty, and the union merges the objects. Shrinking the design by 1e-6 keeps a line
    // along an edge from counting as inside.
    std::vector<std::string> argv {
        "/usr/bin/python3", "-c",
        "import sys\nfrom shapely import wkt\nfrom shapely.geometry import Polygon\n"
        "from shapely.ops import unary_union\n"
        "lines = wkt.loads(sys.argv[1])\n"
        "def region(text):\n"
        "    acc = Polygon()\n"
        "    for ring in wkt.loads(text).geoms: acc = acc.symmetric_difference(ring)\n"
        "    return acc\n"
        "design = unary_union([region(a) for a in sys.argv[2:]])\n"
        "inside = lines.intersection(design.buffer(-1e-6)).length\n"
        "print(repr(inside), repr(lines.length))\n",
        PathsAsWkt(*shape, false)};
    for (const CZM_TalvoObject* object : design.objects)
        argv.push_back(PathsAsWkt(*object, true));
    std::string output;
    ASSERT_EQ(marlo::test::RunProgram(argv, &output), 0) << output;
    std::istringstream in(output);
    double inside = -1;
    double total = 0;
    in >> inside >> total;
    EXPECT_LT(inside, 1e-6) << "weed lines run through the design";
    // Also catches output that cannot be parsed: `total` then stays 0, while the check above would
    // pass.
    EXPECT_GT(total, 100.0);
}

TEST(WeedBox, DrawsTheBoxOutlineAndTheStretchesInRed)
{
    // One internal unit is one pixel: the square spans 24..48, the box 12..60, the line row 36.
    Design design;
    design.Add(MakeRect(24, 24, 48, 48));
    CZM_TalvoObjectWeedBox box;
    ASSERT_TRUE(box.SetObjects(design.objects, 12 / kInch, 12 / kInch));
    // 36.5 is the middle of pixel row 36, so the stroke is centred on the row that is read back.
    ASSERT_TRUE(box.AddHorizontalLine(0, 36.5 / kInch, CZM_WeedLineType::Normal));
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(80, 80, CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    box.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke, 0, 0xFF00FF00);
    const auto at = [&](int x, int y) {
        // The stride is in bytes and a pixel takes four, stored blue first, so the channels are
        // read backwards to give red, green, blue.
        const std::uint8_t* p
            = context.GetPixels().data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
        return std::array<int, 3> {p[2], p[1], p[0]};
    };
    EXPECT_EQ(at(18, 36), (std::array<int, 3> {255, 0, 0}));
    EXPECT_EQ(at(54, 36), (std::array<int, 3> {255, 0, 0}));
    EXPECT_EQ(at(36, 36), (std::array<int, 3> {255, 255, 255}));  // the design is left alone
    EXPECT_EQ(at(36, 40), (std::array<int, 3> {255, 255, 255}));  // no fill
    // The outline runs along x = 12, the border between two pixels, so this pixel may be blended
    // with the white ground. Green is therefore only compared with red, and row 20 is clear of the
    // red line.
    const std::array<int, 3> edge = at(12, 20);
    EXPECT_GT(edge[1], edge[0]);  // the outline in the given stroke colour
}
