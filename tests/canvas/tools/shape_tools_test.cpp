/*
 * Drives the canvas's shape tools with simulated mouse and key input, then checks the objects left
 * on the page, the selection and the number of undo steps. One fixture covers shapes that fill the
 * dragged box, the other covers stars and polygons that grow from the press point. Outlines are
 * checked by their corner nodes or by area against a shape built in Python, so those tests need
 * /usr/bin/python3 with shapely installed. Options live in shared preferences: a test sets them
 * before a drag, or changes them afterwards and calls OnOptionsChanged so that the tool rebuilds
 * its last shape.
 */
#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/shape_rect_rounded_tool.h"
#include "tool_fixture.h"

#include "foundation/strings/string.h"
#include "objects/styles/style_record.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

/// The object's outline as a WKT polygon in inches, flattened finely.
std::string OutlineWkt(const CZM_TalvoObject& object)
{
    std::string wkt = "POLYGON ((";
    const auto flat = object.GetPathList().GetPath(0)->CopyFlattened(0.25, 1.0, false);
    bool first = true;
    CZM_PointD start;
    for (const auto& node : flat->Nodes()) {
        const CZM_PointD p {node->x / 96.0, node->y / 96.0};
        if (first) {
            start = p;
        }
        wkt += (first ? "" : ", ") + std::to_string(p.x) + " " + std::to_string(p.y);
        first = false;
    }
    // A WKT polygon ring must end on its first point, so the start is repeated here. If the path
    // already closed itself, this adds only a zero-length edge, which leaves the area unchanged.
    wkt += ", " + std::to_string(start.x) + " " + std::to_string(start.y) + "))";
    return wkt;
}

/// The area of the symmetric difference between the outline and the shapely shape that
/// `expected` builds (a Python expression over shapely names), relative to the expected area.
double MismatchWithShapely(const CZM_TalvoObject& object, const std::string& expected)
{
    // With "python3 -c", sys.argv[0] is "-c", so the outline arrives as argv[1]. `expected` is
    // pasted in as source and must be a single expression using only the names imported here.
    const std::string script = "import math, sys\n"
                               "from shapely import wkt, affinity\n"
                               "from shapely.geometry import Point, Polygon, box\n"
                               "got = wkt.loads(sys.argv[1])\n"
                               "want = "
        + expected
        + "\n"
          "print(got.symmetric_difference(want).area / want.area)\n";
    std::string output;
    // A failed run reports the script's output and returns 1.0, which is above every tolerance
    // used in these tests, so the caller's comparison fails as well.
    if (marlo::test::RunProgram({"/usr/bin/python3", "-c", script, OutlineWkt(object)}, &output) != 0) {
        ADD_FAILURE() << output;
        return 1.0;
    }
    return std::stod(output);
}

class ShapeToolTest : public CanvasToolTest {
protected:
    // Returns null for an empty page and also for two or more objects, so a non-null check in a
    // test proves that exactly one shape was placed.
    CZM_TalvoObject* OnlyObject()
    {
        return Page().GetRoot().GetChildCount() == 1 ? Page().GetRoot().GetChild(0) : nullptr;
    }

    void ExpectBox(const CZM_TalvoObject& object, double left, double top, double width, double height)
    {
        // One pixel is 1/96 in, about 0.0104, so this slack admits a rounding error of one pixel
        // but not of two.
        constexpr double kSlack = 0.011;  // a pixel at zoom 1
        EXPECT_NEAR(object.GetLeft(), left, kSlack);
        EXPECT_NEAR(object.GetTop(), top, kSlack);
        EXPECT_NEAR(object.GetWidth(), width, kSlack);
        EXPECT_NEAR(object.GetHeight(), height, kSlack);
    }
};

TEST_F(ShapeToolTest, EachShapeIsPlacedSelectedAsOneUndoStepWithTheDraggedOutline)
{
    ThePreferences().shapeRoundRectRadius = 0.25;
    struct Case {
        CZM_ToolKind kind;
        const char* expected;  // shapely, inches, for the box (2, 1)-(5, 3)
    };
    // Each expression fills the same 3 x 2 in box. The ellipse is a unit circle about (3.5, 2)
    // stretched to half-axes 1.5 and 1. The rounded rectangle is the box shrunk by the 0.25 radius
    // on each side and then grown by 0.25, which brings the edges back to 2, 1, 5 and 3 and rounds
    // the corners.
    const Case cases[] = {
        {CZM_ToolKind::ShapeRect, "box(2, 1, 5, 3)"},
        {CZM_ToolKind::ShapeCircle, "affinity.scale(Point(3.5, 2).buffer(1, 256), 1.5, 1)"},
        {CZM_ToolKind::ShapeTriangle, "Polygon([(3.5, 1), (5, 3), (2, 3)])"},
        {CZM_ToolKind::ShapeRoundRect, "box(2.25, 1.25, 4.75, 2.75).buffer(0.25, 256)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Canvas().SelectTool(c.kind, true);
        const int stepsBefore = UndoSteps();
        // Dragged from the bottom right to the top left: the same shape as the other way.
        Drag(5, 3, 2, 1);
        CZM_TalvoObject* shape = OnlyObject();
        ASSERT_NE(shape, nullptr);
        ExpectBox(*shape, 2, 1, 3, 2);
        EXPECT_TRUE(Selection().Contains(shape));
        EXPECT_LT(MismatchWithShapely(*shape, c.expected), 0.01);
        EXPECT_EQ(UndoSteps(), stepsBefore + 1);
        // Undoing empties the page again, which the next case relies on: OnlyObject would return
        // null if this shape were still there.
        ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    }
}

TEST_F(ShapeToolTest, ANewShapeTakesTheCurrentFillAndStroke)
{
    CZM_TalvoStyleRecord& style = CurrentStyleRecord();
    style.Reset();
    style.SetFillColor(0xFFF0A020);
    style.SetStrokeColor(0xFF2020D0);
    style.SetStrokeWidth(3.0);
    Canvas().SelectTool(CZM_ToolKind::ShapeRect, true);
    Drag(1, 1, 3, 2);
    // The current style is cleared before the shape is read, so the values checked below must be
    // held by the shape and cannot come from the record.
    style.Reset();
    CZM_TalvoObject* shape = OnlyObject();
    ASSERT_NE(shape, nullptr);
    // Starts at a value other than the expected one, so a getter that writes nothing fails the
    // check.
    std::uint32_t fill = 0;
    shape->GetFillColor(fill);
    double width = 0;
    shape->GetStrokeWidth(width);
    EXPECT_EQ(fill, 0xFFF0A020u);
    EXPECT_EQ(shape->GetStrokeColor(), 0xFF2020D0u);
    EXPECT_EQ(width, 3.0);
}

TEST_F(ShapeToolTest, ShiftMakesASquareOnTheBoxTopLeftWithTheLongerSide)
{
    Canvas().SelectTool(CZM_ToolKind::ShapeRect, true);
    // 2 x 1 inches up and to the left of the press.
    Drag(6, 5, 4, 4, KeyModifier::Shift);
    CZM_TalvoObject* shape = OnlyObject();
    ASSERT_NE(shape, nullptr);
    // The drag spans x 4 to 6 and y 4 to 5. The longer side, 2, is used for both, measured from
    // the top left corner (4, 4), so the square reaches down to y 6, past the press at y 5.
    ExpectBox(*shape, 4, 4, 2, 2);
}

TEST_F(ShapeToolTest, AClickPlacesNothing)
{
    for (CZM_ToolKind kind : {CZM_ToolKind::ShapeRect, CZM_ToolKind::ShapeCircle, CZM_ToolKind::ShapeTriangle,
                              CZM_ToolKind::ShapeRoundRect}) {
        Canvas().SelectTool(kind, true);
        Click(3, 3);
        Drag(3, 3, 3, 3);  // moves that come back to the press point
        EXPECT_EQ(Page().GetRoot().GetChildCount(), 0) << static_cast<int>(kind);
        // A click must not leave an empty undo step behind either.
        EXPECT_EQ(UndoSteps(), 0);
    }
}

TEST_F(ShapeToolTest, RoundedRectangleNeedsFourPixelsOfTravelOnOneAxis)
{
    Canvas().SelectTool(CZM_ToolKind::ShapeRoundRect, true);
    const int press = V(3);
    Canvas().OnMouseDown(press, press, 0);
    // Three pixels on both axes is about 4.2 pixels in a straight line. Nothing may be placed,
    // which shows that the limit applies to each axis and not to the distance.
    Canvas().OnMouseMoved(press + 3, press + 3, 0);
    Canvas().OnMouseReleased(press + 3, press + 3, 0);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);

    Canvas().OnMouseDown(press, press, 0);
    // The x travel is still short, but 10 pixels on y is enough by itself.
    Canvas().OnMouseMoved(press + 3, press + 10, 0);
    Canvas().OnMouseReleased(press + 3, press + 10, 0);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
}

TEST_F(ShapeToolTest, EscapeDuringADragPlacesTheShapeAsAReleaseWould)
{
    Canvas().SelectTool(CZM_ToolKind::ShapeCircle, true);
    Canvas().OnMouseDown(V(1), V(1), 0);
    Canvas().OnMouseMoved(V(2), V(3), 0);
    // No release event is sent in this test, so the shape found below can only have been placed by
    // Escape.
    Canvas().OnSpecialKey(CanvasKey::Escape);
    CZM_TalvoObject* shape = OnlyObject();
    ASSERT_NE(shape, nullptr);
    ExpectBox(*shape, 1, 1, 1, 2);
    // The drag is over: later moves change nothing.
    Canvas().OnMouseMoved(V(6), V(6), 0);
    ExpectBox(*shape, 1, 1, 1, 2);
}

TEST_F(ShapeToolTest, OtherButtonDragsChangeNothing)
{
    Canvas().SelectTool(CZM_ToolKind::ShapeRect, true);
    // The travel of 2 in on both axes is far longer than a click, so the page stays empty because
    // of the button and not because the drag was short.
    Canvas().OnOtherMouseDown(V(1), V(1), 3, 0);
    Canvas().OnOtherMouseDragged(V(3), V(3), 3, 0);
    Canvas().OnOtherMouseUp(V(3), V(3), 3, 0);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ShapeToolTest, RadiusChangeRebuildsTheLastRoundedRectangleAsItsOwnUndoStep)
{
    ThePreferences().shapeRoundRectRadius = 0.25;
    Canvas().SelectTool(CZM_ToolKind::ShapeRoundRect, true);
    Drag(1, 1, 4, 3);
    CZM_TalvoObject* shape = OnlyObject();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(UndoSteps(), 1);

    ThePreferences().shapeRoundRectRadius = 0.5;
    Canvas().GetTool(CZM_ToolKind::ShapeRoundRect)->OnOptionsChanged();
    // The object is fetched again because the pointer from before the rebuild may no longer be the
    // one on the page.
    shape = OnlyObject();
    ASSERT_NE(shape, nullptr);
    // The limit of 0.01 tells the two radii apart. Corners of radius r cut (4 - pi) * r * r from
    // the 6 sq in box, so going from 0.25 to 0.5 changes the area by about 0.16 sq in, or nearly 3
    // percent.
    EXPECT_LT(MismatchWithShapely(*shape, "box(1.5, 1.5, 3.5, 2.5).buffer(0.5, 256)"), 0.01);
    EXPECT_EQ(UndoSteps(), 2);

    // Undo of the rebuild restores the old corners; undo of the placement removes the shape, and a
    // later option change finds nothing to rebuild.
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_NE(OnlyObject(), nullptr);
    EXPECT_LT(MismatchWithShapely(*OnlyObject(), "box(1.25, 1.25, 3.75, 2.75).buffer(0.25, 256)"), 0.01);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 0);
    ThePreferences().shapeRoundRectRadius = 0.1;
    Canvas().GetTool(CZM_ToolKind::ShapeRoundRect)->OnOptionsChanged();
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ShapeToolTest, AnotherToolEndsTheRoundedRectangleFollowingTheOptions)
{
    Canvas().SelectTool(CZM_ToolKind::ShapeRoundRect, true);
    Drag(1, 1, 4, 3);
    auto* tool
        = static_cast<CZM_TalvoToolUI_ShapeRectRounded*>(Canvas().GetTool(CZM_ToolKind::ShapeRoundRect));
    // A nonzero id means that the tool still follows the shape it placed, and an option change
    // would rebuild it. Choosing another tool must bring the id back to 0.
    EXPECT_NE(tool->GetPlacedShapeId(), 0);
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    EXPECT_EQ(tool->GetPlacedShapeId(), 0);
    ThePreferences().shapeRoundRectRadius = 0.5;
    tool->OnOptionsChanged();
    // The one step is the placement. With no shape to follow, the option change adds none.
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ShapeToolTest, TheCanvasHasAToolForExactlyTheKindsThePaletteOffers)
{
    // Comparing the two answers for equality catches both a kind offered without a tool and a tool
    // that is not offered. A kind numbered above 30 is not covered until this bound is raised.
    for (int kind = 0; kind <= 30; ++kind) {
        const auto k = static_cast<CZM_ToolKind>(kind);
        EXPECT_EQ(Canvas().GetTool(k) != nullptr, CZM_CanvasTools::HasTool(k)) << kind;
    }
}

}  // namespace

namespace {

using marlo::test::CanvasToolTest;

// Fixture for shapes drawn outward from the press point. The unnamed namespaces of one source file
// are the same namespace, so these tests can call MismatchWithShapely defined above.
class RadialShapeToolTest : public CanvasToolTest {
protected:
    CZM_TalvoObject* OnlyObject()
    {
        return Page().GetRoot().GetChildCount() == 1 ? Page().GetRoot().GetChild(0) : nullptr;
    }

    /// The outline's corners, inches, without the closing node that repeats the first.
    static std::vector<CZM_PointD> Corners(const CZM_TalvoObject& object)
    {
        std::vector<CZM_PointD> out;
        // Reads the nodes as stored, without flattening, so for a straight-sided shape each node
        // is a corner.
        for (const auto& node : object.GetPathList().GetPath(0)->Nodes()) {
            out.push_back({node->x / 96.0, node->y / 96.0});
        }
        // The last node is dropped only if it coincides with the first, so open and closed node
        // lists give the same count. The size check keeps a lone node, which would otherwise match
        // itself.
        if (out.size() > 1 && std::abs(out.front().x - out.back().x) < 1e-9
            && std::abs(out.front().y - out.back().y) < 1e-9) {
            out.pop_back();
        }
        return out;
    }
};

TEST_F(RadialShapeToolTest, AStarIsCentredOnThePressWithItsFirstPointAtThePointer)
{
    ThePreferences().shapeStarPoints = 5;
    // This is the inner radius as a fraction of the outer one: with an outer radius of 2 in, the
    // inner corners lie 1 in from the centre.
    ThePreferences().shapeStarRadius = 0.5;
    Canvas().SelectTool(CZM_ToolKind::ShapeStar, true);
    Drag(4, 4, 4, 6);  // radius 2, pointing straight down
    CZM_TalvoObject* star = OnlyObject();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(UndoSteps(), 1);
    const std::vector<CZM_PointD> corners = Corners(*star);
    ASSERT_EQ(corners.size(), 10u);
    // Outer points and inner corners alternate, beginning with an outer point, so five points give
    // ten corners with the outer ones at even indices.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double distance = std::hypot(corners[i].x - 4, corners[i].y - 4);
        EXPECT_NEAR(distance, i % 2 == 0 ? 2.0 : 1.0, 0.011) << i;
    }
    EXPECT_NEAR(corners[0].x, 4.0, 0.011);
    EXPECT_NEAR(corners[0].y, 6.0, 0.011);
    EXPECT_EQ(star->GetAuxiliaryValue(), 2);
    // The factor 2 - i % 2 gives radius 2 for even i and 1 for odd i, in steps of 36 degrees.
    // Since y grows downward, the starting angle pi / 2 points down, which puts corner 0 at (4,
    // 6), where the drag ended.
    const char* expected = "Polygon([(4 + (2 - i % 2) * math.cos(math.pi / 2 + math.pi / 5 * i),"
                           " 4 + (2 - i % 2) * math.sin(math.pi / 2 + math.pi / 5 * i)) for i in range(10)])";
    EXPECT_LT(MismatchWithShapely(*star, expected), 0.001);
}

TEST_F(RadialShapeToolTest, PolygonCornersFollowTheCountAndTheCountChangeRebuildsTheLastOne)
{
    ThePreferences().shapePolygonCorners = 3;
    Canvas().SelectTool(CZM_ToolKind::ShapePolygon, true);
    Drag(5, 5, 6, 5);
    CZM_TalvoObject* polygon = OnlyObject();
    ASSERT_NE(polygon, nullptr);
    std::vector<CZM_PointD> corners = Corners(*polygon);
    ASSERT_EQ(corners.size(), 3u);
    // The centre is (5, 5) and the radius 1, so the corner at 120 degrees has x = 5 - 0.5 and y =
    // 5 + 0.866.
    EXPECT_NEAR(corners[0].x, 6.0, 0.011);  // angle 0: to the right of the centre
    EXPECT_NEAR(corners[1].x, 4.5, 0.011);  // 120 degrees, clockwise on screen
    EXPECT_NEAR(corners[1].y, 5.0 + std::sqrt(3.0) / 2, 0.011);

    ThePreferences().shapePolygonCorners = 6;
    Canvas().GetTool(CZM_ToolKind::ShapePolygon)->OnOptionsChanged();
    ASSERT_NE(OnlyObject(), nullptr);
    EXPECT_EQ(Corners(*OnlyObject()).size(), 6u);
    // A hexagon of radius 1 has corners at 0 and 180 degrees and spans x 4 to 6. The triangle it
    // replaces spanned only 4.5 to 6.
    EXPECT_NEAR(OnlyObject()->GetWidth(), 2.0, 0.011);  // same centre and size
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Corners(*OnlyObject()).size(), 3u);

    // After another tool and back, the placed polygon no longer follows.
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    Canvas().SelectTool(CZM_ToolKind::ShapePolygon, true);
    ThePreferences().shapePolygonCorners = 8;
    Canvas().GetTool(CZM_ToolKind::ShapePolygon)->OnOptionsChanged();
    EXPECT_EQ(Corners(*OnlyObject()).size(), 3u);
}

TEST_F(RadialShapeToolTest, ShortDragsAndCornerlessOptionsPlaceNothing)
{
    ThePreferences().shapeStarPoints = 5;
    Canvas().SelectTool(CZM_ToolKind::ShapeStar, true);
    const int press = V(3);
    Canvas().OnMouseDown(press, press, 0);
    // Three pixels on each axis counts as too short here too. The star has a valid point count, so
    // only the travel can stop it.
    Canvas().OnMouseMoved(press + 3, press - 3, 0);
    Canvas().OnMouseReleased(press + 3, press - 3, 0);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);

    // This drag is long enough to place a polygon, so it is the corner count of zero that must
    // prevent one.
    ThePreferences().shapePolygonCorners = 0;
    Canvas().SelectTool(CZM_ToolKind::ShapePolygon, true);
    Drag(3, 3, 5, 5);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
