/*
 * Exercises the static calls of CZM_TalvoClipperAdapter: combining two or many objects,
 * offsetting, cleaning in place and uniting to integer polygons. Inputs are simple enough that the
 * expected area is either worked out by hand or computed by shapely from the same figures written
 * as python source. FilledArea measures the result, and its signed sum relies on holes winding
 * against their outlines. Two kinds of nothing are kept apart throughout: unusable operands give
 * null or false, while a valid operation with nothing left gives a shape without paths.
 */
#include "clipping_fixtures.h"

#include "objects/operations/clipper_adapter.h"

#include <gtest/gtest.h>

using marlo::test::FilledArea;
using marlo::test::MakeCircle;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;

namespace {

// Counts the paths that are not closed, to tell cut lines from filled outlines.
int OpenPathCount(const CZM_TalvoObject& object)
{
    int count = 0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths())
        count += path->IsClosed() ? 0 : 1;
    return count;
}

}  // namespace

TEST(ClipperAdapter, BooleansOfACircleAndASquareMatchShapely)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto circle = MakeCircle(100, 100, 50);
    auto square = MakeRect(100, 60, 200, 160);
    // The python names follow the operand order below: a is the circle, passed first, and b is the
    // square, passed second.
    const std::string setup = "a = Point(100,100).buffer(50, 256)\nb = box(100, 60, 200, 160)";
    struct Case {
        CZM_ClipCombine code;
        const char* expression;
    };
    // The first operand acts as the front object and the second as the back one, so BackMinusFront
    // is b.difference(a). Swapping the operands would swap the two difference cases.
    const Case cases[] = {
        {CZM_ClipCombine::Union, "a.union(b)"},
        {CZM_ClipCombine::Intersection, "a.intersection(b)"},
        {CZM_ClipCombine::BackMinusFront, "b.difference(a)"},
        {CZM_ClipCombine::FrontMinusBack, "a.difference(b)"},
        {CZM_ClipCombine::ExclusiveOr, "a.symmetric_difference(b)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Smoothing may change how the outline is described but not its area beyond the tolerance,
        // so both settings are held to the same figure.
        for (bool smooth : {false, true}) {
            auto result = CZM_TalvoClipperAdapter::CombineTwo(circle.get(), square.get(), c.code, smooth);
            ASSERT_TRUE(result);
            const auto [area, length] = marlo::test::ShapelyAreaAndLength(setup, c.expression);
            // The allowance grows with the perimeter, because flattening and rounding errors
            // gather along the outline and not across the inside. If python fails both figures are
            // NaN and the check fails.
            EXPECT_NEAR(FilledArea(*result), area, length / 32) << "smooth " << smooth;
        }
    }
    // The inputs are left alone.
    EXPECT_EQ(circle->GetPathList().GetPathCount(), 1);
    EXPECT_EQ(square->GetPathList().GetPathCount(), 1);
}

TEST(ClipperAdapter, ResultsCountTheirOutlinesAndTakeTheFirstStyle)
{
    auto a = MakeRect(0, 0, 10, 10);
    auto overlapping = MakeRect(5, 5, 15, 15);
    auto disjoint = MakeRect(20, 0, 30, 10);
    // Encloses the first rectangle completely, so taking it away from that rectangle leaves
    // nothing.
    auto covering = MakeRect(-5, -5, 20, 20);
    a->SetFillColor(0x0000FF);
    a->AddPatternImageId(7, true);
    disjoint->AddPatternImageId(3, true);

    auto merged
        = CZM_TalvoClipperAdapter::CombineTwo(a.get(), overlapping.get(), CZM_ClipCombine::Union, false);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->GetPathList().GetPathCount(), 1);
    // Two 100-unit squares share a 5 x 5 corner: 100 + 100 - 25 = 175.
    EXPECT_NEAR(FilledArea(*merged), 175, 1e-6);
    std::uint32_t fill = 0;
    merged->GetFillColor(fill);
    EXPECT_EQ(fill, 0x0000FFu);

    auto apart = CZM_TalvoClipperAdapter::CombineTwo(a.get(), disjoint.get(), CZM_ClipCombine::Union, false);
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->GetPathList().GetPathCount(), 2);
    // The ids of both operands are gathered and come back in ascending order, although the first
    // operand holds 7 and the second 3.
    EXPECT_EQ(apart->GetPatternImageIds(), (std::vector<int> {3, 7}));

    // Empty results are shapes without paths, not null.
    auto none
        = CZM_TalvoClipperAdapter::CombineTwo(a.get(), disjoint.get(), CZM_ClipCombine::Intersection, true);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetPathList().GetPathCount(), 0);
    auto eaten
        = CZM_TalvoClipperAdapter::CombineTwo(a.get(), covering.get(), CZM_ClipCombine::FrontMinusBack, true);
    ASSERT_TRUE(eaten);
    EXPECT_EQ(eaten->GetPathList().GetPathCount(), 0);
    CZM_TalvoClipOptions options;
    // The combine code is passed here as a plain number, and 9 is not a known operation. The
    // answer is an empty shape, the same as for an operation that leaves nothing.
    auto unknown = CZM_TalvoClipperAdapter::CombineObjects(a.get(), overlapping.get(), 9, options);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->GetPathList().GetPathCount(), 0);
}

// Callers must test for null before using a result: a null operand, two operands without paths, or
// a list of one object all give it. CleanObject has no result object and reports the same
// condition as false.
TEST(ClipperAdapter, NullAndEmptyOperandsGiveNoResult)
{
    auto a = MakeRect(0, 0, 10, 10);
    auto empty = std::make_unique<CZM_TalvoObjectShape>();
    auto emptyToo = std::make_unique<CZM_TalvoObjectShape>();
    EXPECT_EQ(CZM_TalvoClipperAdapter::CombineTwo(a.get(), nullptr, CZM_ClipCombine::Union, false), nullptr);
    EXPECT_EQ(CZM_TalvoClipperAdapter::CombineTwo(empty.get(), emptyToo.get(), CZM_ClipCombine::Union, false),
              nullptr);
    const CZM_TalvoObject* one[] = {a.get()};
    EXPECT_EQ(CZM_TalvoClipperAdapter::CombineMany(one, false), nullptr);
    EXPECT_EQ(CZM_TalvoClipperAdapter::OffsetObject(nullptr, CZM_TalvoClipOptions {}), nullptr);
    EXPECT_FALSE(CZM_TalvoClipperAdapter::CleanObject(nullptr, CZM_TalvoClipOptions {}));
}

TEST(ClipperAdapter, OpenLinesMinusFrontKeepsTheLinePiecesOutside)
{
    // B's closed outline is cut as a line by A: the parts of its edge outside A come back open.
    auto a = MakeRect(0, 0, 10, 10);
    auto b = MakeRect(5, 2, 20, 8);
    auto cut
        = CZM_TalvoClipperAdapter::CombineTwo(a.get(), b.get(), CZM_ClipCombine::OpenLinesMinusFront, false);
    ASSERT_TRUE(cut);
    // Without this check the next one could pass on an empty result, since 0 open paths would
    // equal 0 paths.
    ASSERT_GT(cut->GetPathList().GetPathCount(), 0);
    EXPECT_EQ(OpenPathCount(*cut), cut->GetPathList().GetPathCount());
    // The second rectangle spans x = 5 to 20 and the first covers it up to x = 10, so the
    // surviving edge pieces run from 10 to 20.
    EXPECT_NEAR(cut->GetTightBox().left, 10, 1e-6);
    EXPECT_NEAR(cut->GetTightBox().right, 20, 1e-6);
}

TEST(ClipperAdapter, UnitingManyObjectsMatchesShapely)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    // A chain of overlapping circles with one far away: balanced merging unites them in pairs.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> owned;
    // Holds plain pointers into the shapes owned by the other vector. Growing that vector moves
    // the unique_ptrs but not the shapes, so these pointers stay valid.
    std::vector<const CZM_TalvoObject*> objects;
    std::string setup = "from shapely.ops import unary_union\nparts = []";
    for (int i = 0; i < 13; ++i) {
        // Centres 30 apart with radius 20 overlap by 10, so the first twelve circles form one
        // chain from x = -20 to 350. The thirteenth stands alone at 1000, which gives the two
        // outlines expected below.
        const double x = i < 12 ? 30.0 * i : 1000.0;
        owned.push_back(MakeCircle(x, 50, 20));
        objects.push_back(owned.back().get());
        setup += "\nparts.append(Point(" + std::to_string(x) + ", 50).buffer(20, 256))";
    }
    // Only the first object gets a stroke colour, so finding it on the result shows whose style
    // survives the repeated merging.
    owned.front()->SetStrokeColor(0x00FF00);
    auto united = CZM_TalvoClipperAdapter::CombineMany(objects, true);
    ASSERT_TRUE(united);
    EXPECT_EQ(united->GetPathList().GetPathCount(), 2);
    const auto [area, length] = marlo::test::ShapelyAreaAndLength(setup, "unary_union(parts)");
    EXPECT_NEAR(FilledArea(*united), area, length / 32);
    std::uint32_t stroke = 0;
    united->GetStrokeColor(stroke);
    EXPECT_EQ(stroke, 0x00FF00u);
}

TEST(ClipperAdapter, BlackoutStyleLosesItsHoles)
{
    auto ring = MakeRect(0, 0, 100, 100);
    // A 50 x 50 rectangle inside the first path serves as a hole of area 2500.
    ring->GetPathList().AddRectangle({25, 25, 75, 75});
    auto other = MakeRect(200, 0, 210, 10);
    auto plain = CZM_TalvoClipperAdapter::CombineTwo(ring.get(), other.get(), CZM_ClipCombine::Union, false);
    ASSERT_TRUE(plain);
    // The hole is kept: 10000 - 2500 + 100 = 7600.
    EXPECT_NEAR(FilledArea(*plain), 10000 - 2500 + 100, 1e-6);

    ring->SetStyle(CZM_ObjectStyle::Blackout);
    auto solid = CZM_TalvoClipperAdapter::CombineTwo(ring.get(), other.get(), CZM_ClipCombine::Union, false);
    ASSERT_TRUE(solid);
    // The same inputs now give 10100, because the first object's Blackout style makes the hole
    // count as filled.
    EXPECT_NEAR(FilledArea(*solid), 10000 + 100, 1e-6);
}

TEST(ClipperAdapter, OffsetsMatchShapelyBuffers)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto square = MakeRect(0, 0, 100, 100);
    struct Case {
        int joinKind;
        double distance;
        const char* expression;
    };
    // Square corners tell the joins apart: growing by 10 gives 120 x 120 = 14400 with miters but
    // about 14314 with round joins, and the tolerance is only about 15. Shrinking by 20 gives 60 x
    // 60 for either join, since the corners of a square stay sharp when moved inwards.
    const Case cases[] = {
        {1, 10, "a.buffer(10, 256)"},
        {2, 10, "a.buffer(10, join_style=2)"},
        {5, 10, "a.buffer(10, join_style=2)"},  // codes above 2 are miters
        {0, -20, "a.buffer(-20, join_style=2)"},
        {1, -20, "a.buffer(-20, 256)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        CZM_TalvoClipOptions options;
        options.joinKind = c.joinKind;
        options.distance = c.distance;
        auto result = CZM_TalvoClipperAdapter::OffsetObject(square.get(), options);
        ASSERT_TRUE(result);
        const auto [area, length]
            = marlo::test::ShapelyAreaAndLength("a = box(0, 0, 100, 100)", c.expression);
        EXPECT_NEAR(FilledArea(*result), area, length / 32);
    }
}

TEST(ClipperAdapter, OffsetModesAddTheOutlineOrTheInset)
{
    auto square = MakeRect(0, 0, 100, 100);
    // One options object serves all three calls, so a field keeps its value until it is set again.
    // The second call still uses distance 10 and no smoothing.
    CZM_TalvoClipOptions options;
    options.smooth = false;
    options.distance = 10;
    options.offsetMode = 1;
    auto withOutline = CZM_TalvoClipperAdapter::OffsetObject(square.get(), options);
    ASSERT_TRUE(withOutline);
    ASSERT_EQ(withOutline->GetPathList().GetPathCount(), 2);
    options.offsetMode = 2;
    auto withInset = CZM_TalvoClipperAdapter::OffsetObject(square.get(), options);
    ASSERT_TRUE(withInset);
    ASSERT_EQ(withInset->GetPathList().GetPathCount(), 2);
    // Mode 2 still contains the outline grown by 10, which is what reaches x = -10.
    EXPECT_NEAR(withInset->GetTightBox().left, -10, 1e-6);

    // Too deep an inset leaves nothing.
    options.offsetMode = 0;
    // Moving both sides in by 60 would need a width of 120, and the square has only 100.
    options.distance = -60;
    auto gone = CZM_TalvoClipperAdapter::OffsetObject(square.get(), options);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->GetPathList().GetPathCount(), 0);
}

TEST(ClipperAdapter, CleanObjectUntanglesAFigureEight)
{
    // A bow tie crossing itself becomes two simple triangles of the same area.
    auto bowTie = MakePolygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    CZM_TalvoClipOptions options;
    options.smooth = false;
    // The object is changed in place, so the checks below read the same bow tie again.
    ASSERT_TRUE(CZM_TalvoClipperAdapter::CleanObject(bowTie.get(), options));
    EXPECT_EQ(bowTie->GetPathList().GetPathCount(), 2);
    // The edges cross at (50, 50), leaving two triangles of 100 * 50 / 2 = 2500 each. Before
    // cleaning, the signed sum of this polygon is 0 because its halves wind opposite ways, so 5000
    // also shows that both now wind alike.
    EXPECT_NEAR(FilledArea(*bowTie), 5000, 1e-6);
}

TEST(ClipperAdapter, UniteToPolygonsCollectsPatternIdsInOrder)
{
    auto a = MakeRect(0, 0, 10, 10);
    auto b = MakeRect(5, 0, 15, 10);
    a->AddPatternImageId(4, true);
    b->AddPatternImageId(2, true);
    b->AddPatternImageId(4, true);
    const CZM_TalvoObject* both[] = {a.get(), b.get()};
    CZM_TalvoClipOptions options;
    CZM_IntPolygons closed;
    CZM_IntPolygons open;
    std::vector<int> ids;
    ASSERT_TRUE(CZM_TalvoClipperAdapter::UniteToPolygons(both, options, closed, open, ids));
    // The options are an in-out argument: the call itself switches manyMode on.
    EXPECT_TRUE(options.manyMode);
    EXPECT_EQ(closed.size(), 1u);
    // Ids are appended object by object and duplicates stay, unlike the sorted list that
    // CombineTwo puts on its result.
    EXPECT_EQ(ids, (std::vector<int> {4, 2, 4}));
    // An empty list of objects is refused with false.
    EXPECT_FALSE(CZM_TalvoClipperAdapter::UniteToPolygons({}, options, closed, open, ids));
}
