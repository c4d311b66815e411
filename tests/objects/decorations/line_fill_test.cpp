/*
 * Checks the line fills and pierce marks laid out for an outline, from a bare builder call up to a
 * tree of objects that carry them. The shape makers take inches and write nodes in internal units,
 * so node positions are compared with multiples of the units constant. The first three tests call
 * the builders directly and look at the paths they return, and also at what building a line fill
 * does to the source shape. The last test goes through the objects' own setters, where one kind of
 * decoration displaces another.
 */
#include "objects/decorations/line_fill.h"

#include "geometry/paths/path.h"
#include "objects/decorations/object_pierce.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

// One corner lies at the origin and the square runs to positive x and y, so its inside is 0 to
// side * k on both axes. The bounds checks and ExpectedLines rely on that.
std::unique_ptr<CZM_TalvoObjectShape> MakeSquare(double side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    paths.LineTo(side * k, 0.0);
    paths.LineTo(side * k, side * k);
    paths.LineTo(0.0, side * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// An open path of two nodes: ending it with AsIs adds no way back, so a walk along it covers the
// length once.
std::unique_ptr<CZM_TalvoObjectShape> MakeLine(double inches)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(inches * k, 0.0);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// Sums the straight distance between neighbouring nodes of each path. The side from the last node
// back to the first is not counted, so a closed path comes out short by it, and a path of fewer
// than two nodes adds nothing.
double TotalLength(const CZM_TalvoPathList& paths)
{
    double total = 0.0;
    for (const CZM_TalvoPath* path : paths.Paths()) {
        const auto& nodes = path->Nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            total += std::hypot(nodes[i]->x - nodes[i - 1]->x, nodes[i]->y - nodes[i - 1]->y);
    }
    return total;
}

/// How many lines of the default hatch cross the inside of a square of the side, from the
/// geometry of the covering square.
int ExpectedLines(double side, double spacing)
{
    const double width = side * k;
    // The covering square is as wide as the diagonal plus 40 units and is centred on the outline.
    // For a side of 1 inch, 96 units, e is 175.76 and top is -39.88.
    const double e = std::sqrt(2.0 * width * width) + 40.0;
    const double top = -(e - width) / 2.0;
    const double gap = spacing * k;
    int count = 0;
    // Half of what whole gaps leave over, cut to a whole unit, shifts the first line. With a gap
    // of 4.8, 36 gaps take 172.8, about 2.96 is left and the shift is 1. Lines start at -38.88,
    // and those from 4.32 to 95.52 lie strictly inside, which makes 20.
    for (double y = top + std::trunc((e - std::trunc(e / gap) * gap) * 0.5); y < top + e; y += gap)
        count += y > 0.0 && y < width ? 1 : 0;
    return count;
}

}  // namespace

TEST(LineFill, HatchLinesFillTheOutlineInEveryDirectionAsked)
{
    struct Case {
        const char* what;
        CZM_TalvoLineFillSettings settings;
        int sets;
    };
    // The third value is the number of directions beyond the first, so 0 gives one set, 1 gives
    // two and 2 gives three.
    const Case cases[] = {
        {"default", {}, 1},
        {"two sets", {0.0, 0.05, 1, true, false}, 2},
        {"three sets", {0.0, 0.05, 2, true, false}, 3},
        {"turned", {45.0, 0.05, 0, true, false}, 1},
    };
    for (const Case& c : cases) {
        auto square = MakeSquare(1.0);
        std::unique_ptr<CZM_TalvoObjectShape> fill = CreateLineFillObject(c.settings, square.get());
        ASSERT_NE(fill, nullptr) << c.what;
        // Every set covers the square's area with lines one spacing apart.
        const double expected = c.sets * (k * k) / (c.settings.spacing * k);
        // One set at spacing 0.05 comes to 96 / 0.05 = 1920 units, or 20 lines of 96. A single
        // line more or less near an edge is already 5 percent, hence the slack of 6.
        EXPECT_NEAR(TotalLength(fill->GetPathList()), expected, expected * 0.06) << c.what;
        for (const CZM_TalvoPath* path : fill->GetPathList().Paths())
            for (const auto& node : path->Nodes()) {
                // Half a unit is allowed for the clipped ends. An unclipped line of the covering
                // square would reach about 40 units outside.
                EXPECT_GE(node->x, -0.5) << c.what;
                EXPECT_LE(node->x, k + 0.5) << c.what;
            }
        EXPECT_EQ(fill->GetDecorationOwner(), square.get()) << c.what;
    }

    // The untilted default: one line per spacing across the inside, every one a separate path.
    auto square = MakeSquare(1.0);
    auto hatch = HatchOneDirection({}, square.get(), 0.0);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->GetPathList().GetPathCount(), ExpectedLines(1.0, 0.05));
}

TEST(LineFill, TheObjectStrokesInItsFillColourAndLosesItsFill)
{
    auto square = MakeSquare(1.0);
    square->SetFillColor(0x00336699);
    square->SetStrokeType(CZM_StrokeType::None);
    // The builder writes to the object it is given as well as returning a new one, so the square
    // is read back after this call.
    std::unique_ptr<CZM_TalvoObjectShape> fill = CreateLineFillObject({}, square.get());
    // Each variable starts at a value other than the expected one, so a getter that writes nothing
    // fails the check.
    CZM_StrokeType stroke = CZM_StrokeType::None;
    std::uint32_t colour = 0;
    CZM_FillType type = CZM_FillType::Color;
    (void)square->GetStrokeType(stroke);
    (void)square->GetStrokeColor(colour);
    (void)square->GetFillType(type);
    EXPECT_EQ(stroke, CZM_StrokeType::Color);
    EXPECT_EQ(colour, 0x00336699u);
    EXPECT_EQ(type, CZM_FillType::None);

    // No direction at all: nothing, or only the outline when it is kept.
    CZM_TalvoLineFillSettings none;
    // One set is laid more than this number says, so -1 asks for none. The builder still returns
    // an object, with an empty path list, and not null.
    none.extraDirections = -1;
    EXPECT_EQ(CreateLineFillObject(none, MakeSquare(1.0).get())->GetPathList().GetPathCount(), 0);
    none.keepOutline = true;
    EXPECT_EQ(CreateLineFillObject(none, MakeSquare(1.0).get())->GetPathList().GetPathCount(), 1);

    CZM_TalvoLineFillSettings other;
    other.keepOutline = true;
    EXPECT_TRUE(CZM_TalvoLineFillSettings().Differs(other));
    EXPECT_FALSE(CZM_TalvoLineFillSettings().Differs(CZM_TalvoLineFillSettings()));
}

TEST(Pierce, PointsFallEverySpacingAlongTheOutline)
{
    struct Case {
        double length;
        std::vector<double> xs;
    };
    // The first point is at 0 and the step is 0.5 inch, 48 units. A line of 1.2 inches ends at
    // 115.2, short of the next step at 144.
    const Case cases[] = {
        {1.0, {0.0, 48.0, 96.0}}, {1.2, {0.0, 48.0, 96.0}},  // the last 0.2 inch gets no point
    };
    for (const Case& c : cases) {
        auto line = MakeLine(c.length);
        std::unique_ptr<CZM_TalvoObjectPierce> pierce = CreatePierceObject({0.5}, line.get());
        ASSERT_NE(pierce, nullptr);
        // All marks share one path with a node for each, so counting its nodes counts the marks.
        ASSERT_EQ(pierce->GetPathList().GetPathCount(), 1);
        const CZM_TalvoPath& path = *pierce->GetPathList().GetPath(0);
        EXPECT_TRUE(path.IsPierce());
        std::vector<double> xs;
        // Rounded to thousandths so that computed positions can be compared with == against the
        // exact ones.
        for (const auto& node : path.Nodes())
            xs.push_back(std::round(node->x * 1000.0) / 1000.0);
        EXPECT_EQ(xs, c.xs) << c.length;
        EXPECT_EQ(pierce->GetDecorationOwner(), line.get());
    }
    // A closed square is walked all the way round: 4 inches at 0.5 gives eight points past the start.
    auto square = MakeSquare(1.0);
    std::unique_ptr<CZM_TalvoObjectPierce> round = CreatePierceObject({0.5}, square.get());
    ASSERT_NE(round, nullptr);
    // The eighth step comes back to the starting corner and still gets a node of its own, so 8 + 1
    // = 9.
    EXPECT_EQ(round->GetPathList().GetPath(0)->GetNodeCount(), 9);
    // A spacing of nothing is refused.
    EXPECT_EQ(CreatePierceObject({0.0}, square.get()), nullptr);

    struct Scale {
        double sx, sy, factor;
    };
    // One factor serves both axes, the one further from 1: 2.0 wins over 1.1, and 0.5 over 1.1.
    // For 1.5 and 0.5, equally far off, the second is taken.
    for (const Scale& s : {Scale {2.0, 1.1, 2.0}, Scale {1.1, 0.5, 0.5}, Scale {1.5, 0.5, 0.5}}) {
        auto marks = CreatePierceObject({0.5}, MakeLine(1.0).get());
        const double before = marks->GetWidth();
        marks->ScaleUniform(s.sx, s.sy);
        EXPECT_NEAR(marks->GetWidth(), before * s.factor, 1e-9) << s.sx << " " << s.sy;
    }
}

TEST(Decorations, OneKindAtATimeRemovedAndCopiedThroughTheTree)
{
    const CZM_TalvoLineFillSettings lines;
    const CZM_TalvoPierceSettings marks;
    auto square = MakeSquare(1.0);
    ASSERT_TRUE(square->SetLineFill(&lines, true));
    ASSERT_NE(square->GetLineFillObject(), nullptr);
    EXPECT_TRUE(square->HasDecorations());
    // A pierce replaces the line fill.
    ASSERT_TRUE(square->SetPierce(&marks, true));
    EXPECT_EQ(square->GetLineFillObject(), nullptr);
    EXPECT_EQ(square->GetLineFillSettings(), nullptr);
    ASSERT_NE(square->GetPierceObject(), nullptr);

    // The copy takes the settings and builds its own decoration.
    auto copy = MakeSquare(2.0);
    square->CopyPropertiesTo(*copy, CZM_PropertyFlags::Pierce);
    ASSERT_NE(copy->GetPierceSettings(), nullptr);
    EXPECT_NE(copy->GetPierceObject(), nullptr);

    // In a group: the group passes settings on, and removing line fills leaves the pierce marks.
    CZM_TalvoObjectGroup group;
    group.AddChild(std::move(copy));
    group.AddChild(MakeSquare(1.0));
    // Child 0 is the copy, which still carries its pierce marks here, and child 1 is plain. Both
    // receive the line fill, while the group keeps no settings of its own.
    ASSERT_TRUE(group.SetLineFill(&lines, true));
    EXPECT_EQ(group.GetLineFillSettings(), nullptr);
    EXPECT_NE(group.GetChild(1)->GetLineFillObject(), nullptr);
    EXPECT_EQ(group.GetChild(0)->GetPierceObject(), nullptr);  // setting one kind removes the others
    // The children now carry different kinds, so the removal below can show that it takes one kind
    // and leaves the other.
    ASSERT_TRUE(group.GetChild(0)->SetPierce(&marks, true));
    group.RemoveDecorations(kDecorationLineFill);
    EXPECT_EQ(group.GetChild(1)->GetLineFillObject(), nullptr);
    EXPECT_NE(group.GetChild(0)->GetPierceObject(), nullptr);

    // A text's baseline takes no decoration.
    auto baseline = MakeSquare(1.0);
    ASSERT_TRUE(baseline->CreatePathObject(true));
    // The setter reports success on a baseline although nothing is laid out, so its result does
    // not tell whether a decoration exists.
    ASSERT_TRUE(baseline->SetLineFill(&lines, true));
    EXPECT_EQ(baseline->GetLineFillObject(), nullptr);
}
