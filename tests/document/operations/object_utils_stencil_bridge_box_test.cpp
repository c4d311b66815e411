// The stencil box: the rectangle around the objects, and bridge lines across it broken at the
// objects' outlines by the rule of their kind.
#include "../../objects/operations/clipping_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_stencil_bridge_box.h"
#include "objects/draw/draw_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using marlo::test::MakeCircle;
using marlo::test::MakeRectInches;
using Kind = CZM_StencilLineKind;
using Segments = std::vector<double>;

// The box takes its rectangle, margins and line positions in inches, while paths and line segments
// are held in internal units: multiply by this to reach path coordinates, divide to come back.
constexpr double kU = CZM_TalvoObject::kUnitsPerInch;

/// A shape with the ring between two nested squares (inches).
std::unique_ptr<CZM_TalvoObjectShape> MakeRing(double outerLeft, double outerRight, double innerLeft,
                                               double innerRight, double top, double bottom)
{
    // The outer square comes from the shared maker and the inner one is added as a second path, so
    // the ring stays a single leaf with two outlines. The hole is inset by a fixed inch at top and
    // bottom, so the height must exceed 2 for there to be a hole.
    auto ring = MakeRectInches(outerLeft, top, outerRight, bottom);
    CZM_TalvoPathList& paths = ring->GetPathList();
    paths.MoveTo(innerLeft * kU, (top + 1) * kU, CZM_PathEnd::AsIs);
    paths.LineTo(innerRight * kU, (top + 1) * kU);
    paths.LineTo(innerRight * kU, (bottom - 1) * kU);
    paths.LineTo(innerLeft * kU, (bottom - 1) * kU);
    // The four points give three sides. Closing adds the fourth, the hole's left side, which a
    // horizontal line has to meet at innerLeft.
    paths.EndPath(CZM_PathEnd::Close);
    return ring;
}

/// Two one-inch squares side by side, x 1..2 and 3..4, y 1..2, in a box with a margin of 0.25.
class StencilBoxTest : public ::testing::Test {
protected:
    // The squares' union is 1..4 by 1..2, so the margin makes the box 0.75..4.25 by 0.75..2.25.
    // These are the edge values that the tests of this fixture expect.
    void SetUp() override
    {
        shapes.push_back(MakeRectInches(1, 1, 2, 2));
        shapes.push_back(MakeRectInches(3, 1, 4, 2));
        for (const auto& shape : shapes) {
            objects.push_back(shape.get());
        }
        // The box hands back the address of the list it was built from, so the list is a member
        // that lives as long as the box and not a local of this method.
        ASSERT_TRUE(box.Build(objects, 0.25, 0.25));
    }

    // Members are destroyed in reverse order: the box goes first, then the list of raw pointers,
    // then the shapes they point to. Keep this order.
    std::vector<std::unique_ptr<CZM_TalvoObject>> shapes;
    CZM_ObjectList objects;
    CZM_TalvoObjectStencilBox box;
};

/// The segments in inches, for comparing with hand-computed pieces.
Segments Inches(const CZM_TalvoStencilLine& line)
{
    Segments out;
    for (double s : line.segments) {
        out.push_back(s / kU);
    }
    return out;
}

// A size mismatch ends only this helper, before the loop can read past the shorter list; the
// calling test goes on to its next case.
void ExpectNear(const Segments& actual, const Segments& expected, const char* name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << name << " at " << i;
    }
}

}  // namespace

// The expected box is the union widened on each axis by its own margin. The rectangle and circle
// span 1..6 by 2..5, which 0.2 turns into 0.8..6.2 by 1.8..5.2. The circle alone spans 4..6 by
// 3..5, and margins of 0.5 and 0 widen it only sideways, which would show the two being swapped.
TEST(StencilBox, BuildWidensTheUnionBoxByTheMarginsAndOutlinesItUnfilled)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> owned;
    owned.push_back(MakeRectInches(1, 2, 3, 3));
    owned.push_back(MakeCircle(5 * kU, 4 * kU, kU));  // x 4..6, y 3..5
    // The lists are named variables because GetObjects is compared by address below, so a
    // temporary would not do.
    const CZM_ObjectList both {owned[0].get(), owned[1].get()};
    const CZM_ObjectList circle {owned[1].get()};
    struct Case {
        const char* name;
        const CZM_ObjectList* objects;
        double marginX;
        double marginY;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"rectangle and circle", &both, 0.2, 0.2, 0.8, 1.8, 6.2, 5.2},
        {"circle, margins apart", &circle, 0.5, 0.0, 3.5, 3.0, 6.5, 5.0},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectStencilBox box;
        ASSERT_TRUE(box.Build(*c.objects, c.marginX, c.marginY)) << c.name;
        EXPECT_NEAR(box.GetX1(), c.x1, 1e-3) << c.name;
        EXPECT_NEAR(box.GetY1(), c.y1, 1e-3) << c.name;
        EXPECT_NEAR(box.GetX2(), c.x2, 1e-3) << c.name;
        EXPECT_NEAR(box.GetY2(), c.y2, 1e-3) << c.name;
        EXPECT_EQ(box.GetObjects(), c.objects) << c.name;
        EXPECT_EQ(box.GetKind(), CZM_ObjectKind::Shape);
        // Starts at a value other than the expected one, so a getter that leaves its argument
        // untouched fails the check.
        CZM_FillType fill = CZM_FillType::Color;
        (void)box.GetFillType(fill);
        EXPECT_EQ(fill, CZM_FillType::None) << c.name;
        // The outline is the rectangle, in internal units, as one closed path.
        ASSERT_EQ(box.GetPathList().GetPathCount(), 1) << c.name;
        const CZM_TalvoPath& outline = *box.GetPathList().GetPath(0);
        EXPECT_TRUE(outline.IsClosed()) << c.name;
        const CZM_Bounds tight = outline.ComputeTightBounds();
        EXPECT_NEAR(tight.left, c.x1 * kU, 0.1) << c.name;
        EXPECT_NEAR(tight.bottom, c.y2 * kU, 0.1) << c.name;
    }
}

TEST(StencilBox, AnEmptyListFailsAndLeavesTheRectangleZero)
{
    CZM_TalvoObjectStencilBox box;
    EXPECT_FALSE(box.Build({}, 0.2, 0.2));
    EXPECT_EQ(box.GetX1(), 0.0);
    EXPECT_EQ(box.GetY2(), 0.0);
    EXPECT_EQ(box.GetObjects(), nullptr);
    // A failed Build must leave no outline behind either, since the box is itself a shape and
    // would draw it.
    EXPECT_EQ(box.GetPathList().GetPathCount(), 0);
    // Without a rectangle only a line through 0 fits, and it crosses nothing.
    EXPECT_FALSE(box.AddHorizontalLine(0.5, 0.5, Kind::Normal));
    EXPECT_TRUE(box.HorizontalLines().empty());
}

// The expected lists are read in pairs of start and end along the line: {0.75, 1, 2, 3, 4, 4.25}
// is three pieces, 0.75 to 1, 2 to 3 and 4 to 4.25. Normal keeps what lies outside the shapes,
// Invert what lies inside them, and Short the one piece around the clicked point.
TEST_F(StencilBoxTest, EachKindBreaksTheLineAtTheOutlinesByItsRule)
{
    struct Case {
        const char* name;
        bool horizontal;
        // For a horizontal line y places it and x only says where along it the click fell, which
        // matters to Short; for a vertical line the two swap roles.
        double x, y;
        Kind kind;
        Segments expected;  // inches
    };
    const Case cases[] = {
        // Box edge to the first square, between the squares, the second square to the other edge.
        {"normal between two shapes", true, 2.5, 1.5, Kind::Normal, {0.75, 1, 2, 3, 4, 4.25}},
        {"invert over two shapes", true, 0.9, 1.5, Kind::Invert, {1, 2, 3, 4}},
        {"short clicked between the shapes", true, 2.5, 1.5, Kind::Short, {2, 3}},
        {"short clicked inside a shape", true, 1.5, 1.5, Kind::Short, {1, 2}},
        // Clicked left of everything, the short line keeps its whole list.
        {"short clicked at the box edge", true, 0.75, 1.5, Kind::Short, {0.75, 1, 2, 3, 4, 4.25}},
        {"vertical normal through a square", false, 1.5, 0.9, Kind::Normal, {0.75, 1, 2, 2.25}},
        {"vertical normal between the squares", false, 2.5, 1.5, Kind::Normal, {0.75, 2.25}},
        {"vertical invert missing everything", false, 2.5, 1.5, Kind::Invert, {}},
    };
    for (const Case& c : cases) {
        // Drops the line of the previous case but keeps the rectangle, so that exactly one line is
        // expected below.
        box.ClearLines();
        ASSERT_TRUE(c.horizontal ? box.AddHorizontalLine(c.x, c.y, c.kind)
                                 : box.AddVerticalLine(c.x, c.y, c.kind))
            << c.name;
        const auto& lines = c.horizontal ? box.HorizontalLines() : box.VerticalLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        const CZM_TalvoStencilLine& line = *lines.front();
        EXPECT_EQ(line.Kind(), c.kind) << c.name;
        // Kind and direction share one integer, so the whole value is compared as well as the kind
        // read back from it.
        EXPECT_EQ(line.flags,
                  static_cast<int>(c.kind)
                      | (c.horizontal ? CZM_TalvoStencilLine::kHorizontal : CZM_TalvoStencilLine::kVertical))
            << c.name;
        EXPECT_DOUBLE_EQ(line.x, c.x);
        EXPECT_DOUBLE_EQ(line.y, c.y);
        // A line can be added and still have no pieces: the vertical Invert at 2.5 passes between
        // the squares, so its list is empty although the add succeeded.
        ExpectNear(Inches(line), c.expected, c.name);
    }
}

TEST(StencilBox, InvertAcrossARingAndNormalAcrossCurvesAndGroups)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRing(0, 4, 1, 3, 0, 4));
    group->AddChild(MakeCircle(6 * kU, 2 * kU, kU));  // x 5..7, y 1..3
    // Only the group is listed, so the outlines have to be found by going down to its leaves. They
    // span 0..7 by 0..4, and the margin of 0.5 puts the box's sides at -0.5 and 7.5.
    const CZM_ObjectList objects {group.get()};
    CZM_TalvoObjectStencilBox box;
    ASSERT_TRUE(box.Build(objects, 0.5, 0.5));

    // One piece over each side of the ring; inside the circle from one curve to the other.
    ASSERT_TRUE(box.AddHorizontalLine(2, 2.5, Kind::Invert));
    const double half = std::sqrt(1.0 - 0.25);  // half the circle's chord at 0.5 in from its centre
    // The half chord is the root of 0.75, about 0.866, so the line enters the circle near 5.134
    // and leaves it near 6.866. The ring gives 0..1 and 3..4, with its hole left out.
    ExpectNear(Inches(*box.HorizontalLines().back()), {0, 1, 3, 4, 6 - half, 6 + half}, "invert");

    // A normal line skips each leaf as a whole, the ring's hole included.
    ASSERT_TRUE(box.AddHorizontalLine(2, 2.5, Kind::Normal));
    // The first line is still in the box, so back() is needed to reach the new one. No piece runs
    // from 1 to 3 in the hole: the gaps are 0..4 and the circle's chord.
    ExpectNear(Inches(*box.HorizontalLines().back()), {-0.5, 0, 4, 6 - half, 6 + half, 7.5}, "normal");
}

TEST_F(StencilBoxTest, LinesOutsideTheBoxAreRefusedAndItsEdgesCount)
{
    // The box runs from 0.75 to 2.25 in y and from 0.75 to 4.25 in x, so the first two lines miss
    // it by a hundredth of an inch and the third by 0.05.
    EXPECT_FALSE(box.AddHorizontalLine(2.5, 0.74, Kind::Normal));
    EXPECT_FALSE(box.AddHorizontalLine(2.5, 2.26, Kind::Normal));
    EXPECT_FALSE(box.AddVerticalLine(0.7, 1.5, Kind::Normal));
    // NaN compares false with everything, so a check that only looks for values below one edge or
    // above the other would let it through.
    EXPECT_FALSE(box.AddVerticalLine(std::nan(""), 1.5, Kind::Normal));
    EXPECT_TRUE(box.HorizontalLines().empty());
    EXPECT_TRUE(box.VerticalLines().empty());
    // Placed beyond the box along its own direction, a line still fits.
    EXPECT_TRUE(box.AddHorizontalLine(9.0, 0.75, Kind::Normal));
    // Each of these two lines lies exactly on an edge, the top at 0.75 and the right side at 4.25,
    // so the range check has to include its ends.
    EXPECT_TRUE(box.AddVerticalLine(4.25, -3.0, Kind::Normal));
}

TEST_F(StencilBoxTest, FindLinePrefersAHorizontalLineWithinThreeUnitsThenRemoveAndClear)
{
    // The vertical line is added first, so the horizontal one cannot win at the crossing merely by
    // being older.
    ASSERT_TRUE(box.AddVerticalLine(2.5, 1.5, Kind::Normal));
    ASSERT_TRUE(box.AddHorizontalLine(2.5, 1.5, Kind::Normal));
    // The box owns its lines; these are borrowed pointers, and the horizontal one must not be
    // followed once RemoveLine has taken it.
    CZM_TalvoStencilLine* vertical = box.VerticalLines().front().get();
    CZM_TalvoStencilLine* horizontal = box.HorizontalLines().front().get();

    EXPECT_EQ(box.FindLine(2.5, 1.5), horizontal) << "the horizontal line wins at the crossing";
    EXPECT_EQ(box.FindLine(2.5, 1.5 + 2.9 / kU), horizontal);
    // The point is 2.9 units beside the vertical line and 3.0 below the horizontal one. The limit
    // is strict, so the horizontal line drops out and the vertical one is found.
    EXPECT_EQ(box.FindLine(2.5 + 2.9 / kU, 1.5 + 3.0 / kU), vertical) << "three units away is not near";
    EXPECT_EQ(box.FindLine(1.0, 1.0), nullptr);

    box.RemoveLine(horizontal);
    EXPECT_TRUE(box.HorizontalLines().empty());
    EXPECT_EQ(box.FindLine(2.5, 1.5), vertical);
    // A line the box does not own lives on the stack here, so RemoveLine has to look it up and
    // ignore it rather than delete what it is given. Null is ignored in the same way.
    CZM_TalvoStencilLine stranger;
    box.RemoveLine(&stranger);
    box.RemoveLine(nullptr);
    EXPECT_EQ(box.VerticalLines().size(), 1u);

    // Puts a line back in the horizontal list, so that ClearLines has both lists to empty.
    ASSERT_TRUE(box.AddHorizontalLine(2.5, 1.2, Kind::Invert));
    box.ClearLines();
    EXPECT_TRUE(box.HorizontalLines().empty());
    EXPECT_TRUE(box.VerticalLines().empty());
    EXPECT_NEAR(box.GetX1(), 0.75, 1e-9) << "the rectangle stays";
}

TEST_F(StencilBoxTest, DrawStrokesTheRectangleAndThePiecesInRed)
{
    ASSERT_TRUE(box.AddHorizontalLine(2.5, 1.5, Kind::Normal));
    // At x 1.5 the box's height splits into 0.75..1, 1..2 and 2..2.25; the click at 0.9 picks the
    // first piece.
    ASSERT_TRUE(box.AddVerticalLine(1.5, 0.9, Kind::Short));  // the piece above the first square
    CZM_DrawContext picture;
    // One pixel stands for one internal unit, so 480 by 240 covers 5 by 2.5 inches, enough for the
    // box's far corner at 4.25, 2.25.
    ASSERT_TRUE(picture.Create(480, 240, CZM_SurfaceKind::Argb32));
    picture.PaintColor(0xFFFFFF);
    // Green is passed for both colours and a fill is asked for, so a box that obeyed either would
    // fail the checks for red below.
    box.Draw(picture, CZM_DrawFlags::Fill, 0x00FF00, 0x00FF00);
    picture.Flush();
    // Tells whether a red line passes at a place given in inches. White has a high red value too,
    // so red must also exceed green and blue by 50: a half-covered pure red pixel on white is
    // about 255, 128, 128 and passes, while white differs by 0.
    const auto red = [&](double x, double y) {
        const auto pixels = picture.GetPixels();
        const int px = static_cast<int>(std::lround(x * kU));
        const int py = static_cast<int>(std::lround(y * kU));
        // Looks at the pixel, its left and its upper neighbour, so the place must be at least one
        // pixel away from the picture's left and top edges or the index would run out of its row.
        for (const auto& [dx, dy] : {std::pair {0, 0}, std::pair {-1, 0}, std::pair {0, -1}}) {
            const std::size_t at
                = static_cast<std::size_t>(py + dy) * static_cast<std::size_t>(picture.GetStride())
                + static_cast<std::size_t>(px + dx) * 4;
            // A one-unit line on a whole pixel covers two rows or columns half each.
            if (pixels[at + 2] > 200 && pixels[at + 2] - pixels[at + 1] > 50
                && pixels[at + 2] - pixels[at] > 50) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(red(2.5, 0.75)) << "the rectangle's top edge";
    EXPECT_TRUE(red(0.85, 1.5));
    EXPECT_TRUE(red(2.5, 1.5));
    EXPECT_TRUE(red(4.15, 1.5));
    EXPECT_FALSE(red(1.5, 1.5)) << "not through the square";
    EXPECT_TRUE(red(1.5, 0.85));
    EXPECT_FALSE(red(1.5, 2.12)) << "the short line keeps only the piece above the square";
    // The point is inside the rectangle but away from its edges and from both lines, and it sits
    // on the first square's right side, so it also shows that the objects' outlines are not
    // stroked.
    EXPECT_FALSE(red(2.0, 1.2)) << "unfilled, and not in the colours passed";

    const std::unique_ptr<CZM_TalvoObject> fresh = box.NewInstance();
    EXPECT_NE(dynamic_cast<CZM_TalvoObjectStencilBox*>(fresh.get()), nullptr);
}
