/*
 * Checks the box DrawnBounds reports for an object, in two ways. Stroked shapes with various
 * joins, caps and clips are held against InkBox, which paints the same object on a white picture
 * and measures the pixels that changed. Groups and roots made mostly of plain rectangles are
 * compared exactly with boxes worked out by hand. In a group the order of the AddChild calls
 * carries meaning, because a clip child cuts only the siblings added after it.
 */
#include "objects/draw/draw_context.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/groups/object_root.h"

#include "../object_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

/// A rectangle of the clip-child kind, as the drawing readers make them: it paints nothing.
class ClipRect : public CZM_TalvoObjectShape {
public:
    // Inside a group this shape adds no box of its own: a clip of 0 to 10 followed by a shape
    // wholly outside it is expected to give no bounds at all.
    ClipRect(double left, double top, double right, double bottom)
    {
        SetKind(CZM_ObjectKind::ClipChild);
        GetPathList().MoveTo(left, top, CZM_PathEnd::AsIs);
        GetPathList().LineTo(right, top);
        GetPathList().LineTo(right, bottom);
        GetPathList().LineTo(left, bottom);
        GetPathList().EndPath(CZM_PathEnd::Close);
        SetFillType(CZM_FillType::None);
        SetStrokeType(CZM_StrokeType::None);
    }
};

// With the stroke off, the bounds are exactly the four numbers passed in, so tests can compare
// without tolerance.
std::unique_ptr<CZM_TalvoObjectShape> FilledRect(double left, double top, double right, double bottom)
{
    auto shape = MakeRect(left, top, right, bottom);
    shape->SetStrokeType(CZM_StrokeType::None);
    return shape;
}

/// A stroke-only shape of one open or closed path, written as the moves of a drawing: "M x y",
/// "L x y", "C x1 y1 x2 y2 x y", and "Z" to close.
std::unique_ptr<CZM_TalvoObjectShape> Stroked(const std::string& moves, double width)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    std::istringstream in(moves);
    std::string op;
    bool closed = false;
    // Each branch reads its numbers inside its condition, so an operator with too few of them
    // falls through to the failure at the end, and the failed stream then stops the loop.
    while (in >> op) {
        double v[6] {};
        if (op == "M" && in >> v[0] >> v[1]) {
            paths.MoveTo(v[0], v[1], CZM_PathEnd::AsIs);
        } else if (op == "L" && in >> v[0] >> v[1]) {
            paths.LineTo(v[0], v[1]);
        } else if (op == "C" && in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) {
            paths.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (op == "Z") {
            closed = true;
        } else {
            ADD_FAILURE() << "bad moves: " << moves;
        }
    }
    // The close is only noted while reading and applied here, once all segments are in the path.
    paths.EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeType(CZM_StrokeType::Color);
    // InkBox finds paint by its difference from white, so the line needs a dark colour to be seen.
    shape->SetStrokeColor(0x000000);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_TRUE(shape->SetStrokeWidth(width));
    return shape;
}

/// The box of the pixels painting the object covers, internal units, painted at eight pixels to
/// the unit onto a white picture of units (0, 0) to (250, 150).
std::optional<CZM_Bounds> InkBox(CZM_TalvoObject& object)
{
    // The picture is 2000 by 1200 pixels. Paint outside its 250 by 150 units is lost and would
    // make the ink box too small, so shapes need room for their strokes on every side.
    constexpr double kScale = 8.0;
    constexpr int kWidth = 250 * 8;
    constexpr int kHeight = 150 * 8;
    CZM_DrawContext context;
    EXPECT_TRUE(context.Create(kWidth, kHeight, CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    context.Scale(kScale, kScale);
    context.SetScale(kScale);
    object.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    // Drawing must have reached the pixel memory before it is read directly below.
    context.Flush();
    std::optional<CZM_Bounds> ink;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row
            = context.GetPixels().data() + static_cast<std::size_t>(y) * context.GetStride();
        for (int x = 0; x < kWidth; ++x) {
            // A single channel off white is enough, so a faintly antialiased pixel counts as a
            // whole one. Pixel (160, 8) becomes the box 20, 1 to 20.125, 1.125.
            if (row[x * 4] != 255 || row[x * 4 + 1] != 255 || row[x * 4 + 2] != 255) {
                const CZM_Bounds pixel {x / kScale, y / kScale, (x + 1) / kScale, (y + 1) / kScale};
                // The first inked pixel starts the box. Uniting with a zero box instead would drag
                // every result to the origin, and an unpainted object could not answer with
                // nothing.
                if (ink) {
                    ink->Unite(pixel);
                } else {
                    ink = pixel;
                }
            }
        }
    }
    return ink;
}

TEST(DrawnBounds, HoldsEveryCornerAndCapTheStrokePaintsAndLittleMore)
{
    const auto with = [](const std::string& moves, CZM_LineCap cap, CZM_LineJoin join, double miter) {
        auto shape = Stroked(moves, 12.0);
        shape->SetStrokeCap(cap);
        shape->SetStrokeJoin(join);
        EXPECT_TRUE(shape->SetStrokeMiter(miter));
        return shape;
    };
    using Cap = CZM_LineCap;
    using Join = CZM_LineJoin;
    // Both legs are 100 long, and the sine of half the corner angle is 0.8, so the mitre ratio is
    // 1 / 0.8 = 1.25: within a limit of 10, beyond one of 1.2. With half the width at 6, the mitre
    // tip reaches y = 20 - 7.5 = 12.5, a round join 14 and a bevel 15.2. That 1.2 between round
    // and bevel is why the bevel cases allow a slack of 1.3.
    const std::string peak = "M 20 80 L 100 20 L 180 80";
    // The direction is (0.8, 0.6), so at the start a square cap reaches 8.4 units left and up, a
    // round one 6, and a butt end only 3.6 left and 4.8 up. The butt case therefore needs slack
    // for 6 - 3.6 = 2.4.
    const std::string slope = "M 20 20 L 100 80";
    // A curve arriving level at (100, 20) and a line turning sharply back from there.
    const std::string hook = "M 20 80 C 20 40 60 20 100 20 L 40 60";
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CZM_TalvoObject>()> make;
        double slack;  // how far the box may reach past the painted pixels, units
    };
    // Bevels and butt ends stop short of the round pen the box is grown by.
    const std::vector<Case> cases {
        {"a mitre within the limit", [&] { return with(peak, Cap::Round, Join::Miter, 10.0); }, 0.3},
        {"a mitre beyond the limit is bevelled", [&] { return with(peak, Cap::Round, Join::Miter, 1.2); },
         1.3},
        {"a bevel", [&] { return with(peak, Cap::Round, Join::Bevel, 10.0); }, 1.3},
        {"a round join", [&] { return with(peak, Cap::Round, Join::Round, 10.0); }, 0.3},
        {"square caps on a slope", [&] { return with(slope, Cap::Square, Join::Miter, 10.0); }, 0.3},
        {"round caps on a slope", [&] { return with(slope, Cap::Round, Join::Miter, 10.0); }, 0.3},
        {"butt caps on a slope", [&] { return with(slope, Cap::Butt, Join::Miter, 10.0); }, 2.5},
        {"a curve meeting a line at a sharp corner",
         [&] { return with(hook, Cap::Round, Join::Miter, 10.0); }, 0.3},
        {"the corners of a closed outline, the closing one too",
         [&] { return with("M 40 40 L 200 60 L 60 100 Z", Cap::Butt, Join::Miter, 10.0); }, 0.3},
        {"a hair of a segment at a corner, as read from a drawing",
         [&] { return with("M 40 40 L 200 60 L 60 100 L 60 100.0000001 Z", Cap::Butt, Join::Miter, 10.0); },
         0.3},
        {"a mitre in a stretched frame",
         [&] {
             // Unequal factors matter here: an even scale would keep the angle of the corner.
             auto shape = with(peak, Cap::Round, Join::Miter, 10.0);
             EXPECT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Scaling(3.0, 1.0)));
             return shape;
         },
         0.3},
        {"square caps in a stretched frame",
         [&] {
             auto shape = with(slope, Cap::Square, Join::Miter, 10.0);
             EXPECT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Scaling(1.0, 3.0)));
             return shape;
         },
         0.3},
        {"a group of mitred shapes",
         [&] {
             // The first peak sets the left and top of the united box, the second the right and
             // bottom, so leaving out either child shows.
             auto group = MakeGroup();
             group->AddChild(with(peak, Cap::Round, Join::Miter, 10.0));
             group->AddChild(with("M 150 130 L 190 110 L 230 130", Cap::Round, Join::Miter, 10.0));
             return group;
         },
         0.3},
        {"a clip cutting the mitre off",
         [&] {
             auto group = MakeGroup();
             // The clip is as wide as the picture and starts at y = 18, so it takes off the mitre
             // tip at 12.5 and leaves the other sides alone. It has to be added before the peak to
             // cut it.
             group->AddChild(std::make_unique<ClipRect>(0, 18, 250, 150));
             group->AddChild(with(peak, Cap::Round, Join::Miter, 10.0));
             return group;
         },
         0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CZM_TalvoObject> object = c.make();
        const std::optional<CZM_Bounds> drawn = DrawnBounds(*object);
        const std::optional<CZM_Bounds> ink = InkBox(*object);
        // Either box may be empty, and the checks below dereference both, so the test stops here
        // if one is.
        ASSERT_TRUE(drawn && ink);
        // A pixel of ink is partly covered at most: the paint lies inside it.
        constexpr double kPixel = 1.0 / 8.0;
        // These four checks fail if paint falls outside the reported box; the next four fail if
        // the box is larger than the paint by more than the slack.
        EXPECT_LE(drawn->left, ink->left + kPixel);
        EXPECT_LE(drawn->top, ink->top + kPixel);
        EXPECT_GE(drawn->right, ink->right - kPixel);
        EXPECT_GE(drawn->bottom, ink->bottom - kPixel);
        EXPECT_GE(drawn->left, ink->left - c.slack);
        EXPECT_GE(drawn->top, ink->top - c.slack);
        EXPECT_LE(drawn->right, ink->right + c.slack);
        EXPECT_LE(drawn->bottom, ink->bottom + c.slack);
    }
}

struct Part {
    enum Kind { Shape, Clip } kind;
    CZM_Bounds box;
};

TEST(DrawnBounds, ClipChildrenCutTheSiblingsAfterThemToTheirBox)
{
    struct Case {
        const char* what;
        std::vector<Part> group;
        std::optional<CZM_Bounds> expected;
    };
    // In the last case the first shape is cut to 0 to 10 and the second to 80 to 90, giving 0 to
    // 90 together. If the clips were intersected instead, the second shape would vanish and the
    // result would be 0 to 10.
    const std::vector<Case> cases {
        {"clipped content shrinks to the clip",
         {{Part::Clip, {40, 40, 60, 60}}, {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {40, 40, 60, 60}},
        {"content before the clip stays whole",
         {{Part::Shape, {0, 0, 30, 30}}, {Part::Clip, {40, 40, 60, 60}}, {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {0, 0, 60, 60}},
        {"content smaller than the clip keeps its own box",
         {{Part::Clip, {0, 0, 100, 100}}, {Part::Shape, {10, 20, 30, 40}}},
         CZM_Bounds {10, 20, 30, 40}},
        {"content outside the clip paints nothing",
         {{Part::Clip, {0, 0, 10, 10}}, {Part::Shape, {50, 50, 60, 60}}},
         std::nullopt},
        {"a later clip replaces the earlier one",
         {{Part::Clip, {0, 0, 10, 10}},
          {Part::Shape, {0, 0, 100, 100}},
          {Part::Clip, {80, 80, 90, 90}},
          {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {0, 0, 90, 90}},
    };
    for (const Case& c : cases) {
        auto group = MakeGroup();
        for (const Part& part : c.group) {
            const CZM_Bounds& b = part.box;
            if (part.kind == Part::Clip) {
                group->AddChild(std::make_unique<ClipRect>(b.left, b.top, b.right, b.bottom));
            } else {
                group->AddChild(FilledRect(b.left, b.top, b.right, b.bottom));
            }
        }
        EXPECT_EQ(DrawnBounds(*group), c.expected) << c.what;
    }
}

TEST(DrawnBounds, StrokesWidenEachShapeAndAClipCutsThemToo)
{
    auto group = MakeGroup();
    auto thick = MakeRect(0, 0, 10, 10);
    thick->SetStrokeWidth(4.0);
    auto thin = MakeRect(50, 50, 60, 60);
    thin->SetStrokeWidth(1.0);
    group->AddChild(std::move(thick));
    group->AddChild(std::move(thin));
    // Each shape grows by half its own width: 0 - 2 = -2 and 60 + 0.5 = 60.5. Growing the whole
    // group by the thicker stroke would give 62.
    EXPECT_EQ(DrawnBounds(*group), (CZM_Bounds {-2, -2, 60.5, 60.5}));

    // The stroke widens the rectangle to -2 to 12 before the clip cuts it back. Cutting first and
    // widening afterwards would leave -2 to 12.
    auto clipped = MakeGroup();
    clipped->AddChild(std::make_unique<ClipRect>(0, 0, 10, 10));
    auto stroked = MakeRect(0, 0, 10, 10);
    stroked->SetStrokeWidth(4.0);
    clipped->AddChild(std::move(stroked));
    EXPECT_EQ(DrawnBounds(*clipped), (CZM_Bounds {0, 0, 10, 10})) << "the stroke outside is clipped away";
}

TEST(DrawnBounds, ANestedClipGroupCountsOnlyWhatShowsAndTheRootDoesNotClip)
{
    CZM_TalvoObjectRoot root;
    root.AddChild(FilledRect(200, 200, 210, 210));
    auto clipGroup = MakeGroup();
    clipGroup->AddChild(std::make_unique<ClipRect>(40, 40, 60, 60));
    clipGroup->AddChild(FilledRect(0, 0, 1000, 1000));
    auto outer = MakeGroup();
    outer->AddChild(std::move(clipGroup));
    root.AddChild(std::move(outer));
    // At the root a clip-kind child is an ordinary child: it clips nothing and counts as shapes do.
    root.AddChild(std::make_unique<ClipRect>(300, 300, 310, 310));
    // Added after the clip-kind child on purpose: if the root did clip, this rectangle would
    // disappear and the box would start at 40 instead of 0.
    root.AddChild(FilledRect(0, 0, 5, 5));

    // The far corner 310 comes from the clip-kind child, which GetTightBox leaves out, ending at
    // the 210 of the first rectangle. The 1000-unit rectangle counts only as its visible 40 to 60
    // in both.
    EXPECT_EQ(DrawnBounds(root), (CZM_Bounds {0, 0, 310, 310}));
    EXPECT_EQ(root.GetTightBox(), (CZM_Bounds {0, 0, 210, 210})) << "the nested clip group counts what shows";

    // A root without children has no bounds, as distinct from a zero-sized box at the origin.
    CZM_TalvoObjectRoot empty;
    EXPECT_EQ(DrawnBounds(empty), std::nullopt);
}

}  // namespace
