// The booleans and merge on small figures, measured against shapely, and the eraser's cut.
#include "../../objects/operations/clipping_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_bool_op.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using marlo::test::FilledArea;
using marlo::test::MakeCircle;
using marlo::test::PageFixture;
using marlo::test::ShapelyAreaAndLength;

/// Two overlapping circles on a page: the back one at (0, 0) radius 40, the front at (50, 0)
/// radius 30.
struct TwoCircles : PageFixture {
    // The centres are 50 apart, less than 40 + 30 and more than 40 - 30, so the circles cross and
    // neither holds the other. Each boolean therefore has a non-empty result. The fills differ so
    // that a test can tell which input gave a result its style.
    TwoCircles()
    {
        back = Add(MakeCircle(0, 0, 40));
        front = Add(MakeCircle(50, 0, 30));
        back->SetFillColor(0xFF0000FF);
        front->SetFillColor(0xFF00FF00);
        page().RenumberObjects();
    }
    // The page owns both circles. Once an operation run with Replace has taken them off the page,
    // these pointers must not be followed.
    CZM_TalvoObject* back;
    CZM_TalvoObject* front;
};

// Must stay in step with TwoCircles: a is the back circle, b the front. At 256 segments to a
// quarter circle the polygon falls only about 0.03 short of the back circle's true area of 5026.5.
constexpr const char* kCircles = "a = Point(0, 0).buffer(40, 256)\nb = Point(50, 0).buffer(30, 256)";

// Gives 0 when no colour is written. Every fill expected here starts with 0xFF, so a missing fill
// cannot pass for a right one.
std::uint32_t FillOf(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    return color;
}

// Sums the leaves only, since a result may be one shape or a parent holding several pieces. Leaves
// that overlapped would be counted twice.
double TotalArea(const CZM_TalvoObject& object)
{
    if (!object.HasChildren())
        return FilledArea(object);
    double sum = 0.0;
    for (const auto& child : object.Children())
        sum += TotalArea(*child);
    return sum;
}

TEST(ObjectUtilsBoolOp, CombinationsMatchShapely)
{
    using BoolOp = CZM_TalvoObjectUtilsBoolOp;
    struct Case {
        const char* name;
        // A member pointer lets one loop run all five operations. Default arguments do not apply
        // through such a pointer, so the call below has to pass the tolerance as well.
        CZM_OperationResult (BoolOp::*run)(CZM_BoolOpFlags, double);
        const char* expression;
        // The fill the result must inherit: the back circle's for union, intersection and back
        // minus front, the front circle's for the other two.
        std::uint32_t fill;
    };
    const Case cases[] = {
        {"<Union>", &BoolOp::Union, "a.union(b)", 0xFF0000FF},
        {"<Intersection>", &BoolOp::Intersect, "a.intersection(b)", 0xFF0000FF},
        {"<Exclude>", &BoolOp::Exclude, "a.symmetric_difference(b)", 0xFF00FF00},
        {"<F-B>", &BoolOp::FrontMinusBack, "b.difference(a)", 0xFF00FF00},
        {"<B-F>", &BoolOp::BackMinusFront, "a.difference(b)", 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, because Replace uses up the inputs.
        TwoCircles f;
        BoolOp utility;
        utility.AddObjects(std::vector<CZM_TalvoObject*> {f.back, f.front}, CZM_LeafFilter::All);
        const CZM_OperationResult result
            = (utility.*c.run)(CZM_BoolOpFlags::Replace, clipping::kFitTolerance);
        ASSERT_TRUE(result);
        // With Replace the result already belongs to the page, so nothing is handed to the caller
        // and result.object merely points into the page.
        EXPECT_EQ(result.owned, nullptr);
        ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
        EXPECT_EQ(f.page().GetRoot().GetChild(0), result.object);
        EXPECT_EQ(std::string_view(result.object->GetName()), c.name);
        const auto [area, length] = ShapelyAreaAndLength(kCircles, c.expression);
        // A NaN would fail the comparison below anyway; stopping here shows that the reference
        // value is what is missing.
        ASSERT_FALSE(std::isnan(area));
        // The slack equals an edge that is off by 1/32 unit along its whole length: an outline 251
        // units long allows about 7.8 square units.
        EXPECT_NEAR(TotalArea(*result.object), area, length / 32.0);
        // The fill is read from a piece when the result is a parent, as it may be for the two
        // separate crescents that exclude leaves.
        const CZM_TalvoObject* styled
            = result.object->HasChildren() ? result.object->GetChild(0) : result.object;
        EXPECT_EQ(FillOf(*styled), c.fill);
    }
}

TEST(ObjectUtilsBoolOp, WrongCountsGiveNothingAndChangeNothing)
{
    TwoCircles f;
    CZM_TalvoObjectUtilsBoolOp single;
    single.AddObject(f.back, CZM_LeafFilter::All);
    EXPECT_FALSE(single.Union(CZM_BoolOpFlags::Replace));
    EXPECT_FALSE(single.Intersect(CZM_BoolOpFlags::Replace));
    // Read after both calls, so this is the error left by Intersect.
    EXPECT_EQ(single.GetLastError(), CZM_UtilsError::NeedsTwoObjects);
    CZM_TalvoObjectUtilsMerge merge;
    EXPECT_FALSE(merge.Merge(CZM_BoolOpFlags::Replace));
    EXPECT_EQ(merge.GetLastError(), CZM_UtilsError::NothingToWorkOn);
    // Replace was asked for, yet a refused operation must leave both circles on the page.
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 2);
}

TEST(ObjectUtilsBoolOp, IntersectCutsEachMemberOfTheBackGroup)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeCircle(0, 0, 20))->SetFillColor(0xFF112233);
    group->AddChild(MakeCircle(60, 0, 20))->SetFillColor(0xFF445566);
    CZM_TalvoObject* back = f.Add(std::move(group));
    // Spans -96 to 96 on both axes, while the circles reach from -20 to 20 and from 40 to 80 in x.
    // Both lie wholly inside, so the test is about structure and colour, not about area.
    CZM_TalvoObject* front = f.Add(marlo::test::MakeRectInches(-1, -1, 1, 1));  // 96 units a side
    f.page().RenumberObjects();
    CZM_TalvoObjectUtilsBoolOp utility;
    utility.AddObjects(std::vector<CZM_TalvoObject*> {back, front}, CZM_LeafFilter::All);
    const CZM_OperationResult result = utility.Intersect(CZM_BoolOpFlags::None);
    ASSERT_TRUE(result);
    // Without Replace the result is not put on the page; the caller owns it through this field.
    ASSERT_NE(result.owned, nullptr);
    EXPECT_EQ(result.object->GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(result.object->GetChildCount(), 2);
    EXPECT_EQ(FillOf(*result.object->GetChild(0)), 0xFF112233u);
    EXPECT_EQ(FillOf(*result.object->GetChild(1)), 0xFF445566u);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 2);  // without Replace the inputs stay
}

TEST(ObjectUtilsBoolOp, MergeKeepsEveryOutlineWithoutCombining)
{
    TwoCircles f;
    CZM_TalvoObjectUtilsMerge merge;
    merge.AddObjects(std::vector<CZM_TalvoObject*> {f.back, f.front}, CZM_LeafFilter::All);
    const CZM_OperationResult result = merge.Merge(CZM_BoolOpFlags::Replace);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::string_view(result.object->GetName()), "<Merge>");
    // The circles cross, so a union would give one outline. Two paths show that they were only
    // gathered into one shape.
    EXPECT_EQ(result.object->GetPathList().GetPathCount(), 2);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
}

// A clipped group's clip outline only bounds what the group shows: it is no operand, and a
// union or a merge of the group never makes a shape of it.
TEST(ObjectUtilsBoolOp, AClipOutlineIsNoOperand)
{
    using marlo::test::MakeRectInches;
    const struct {
        const char* name;
        // The overlapping members unite into one outline, while merge keeps both. One path more
        // would be the clip outline.
        int paths;  // of the two members'
        // Each run builds its own utility and returns the result by value, so the result outlives
        // the utility.
        std::function<CZM_OperationResult(CZM_TalvoObject*)> run;
    } operations[] = {
        {"union", 1,
         [](CZM_TalvoObject* group) {
             CZM_TalvoObjectUtilsBoolOp utility;
             utility.AddObject(group, CZM_LeafFilter::All);
             return utility.Union(CZM_BoolOpFlags::None);
         }},
        {"merge", 2,
         [](CZM_TalvoObject* group) {
             CZM_TalvoObjectUtilsMerge utility;
             utility.AddObject(group, CZM_LeafFilter::All);
             return utility.Merge(CZM_BoolOpFlags::None);
         }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        PageFixture f;
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 0, 2, 2));
        group->AddChild(MakeRectInches(1, 1, 3, 3));
        group->AddChild(MakeRectInches(1.5, 1.5, 3.5, 3.5));
        const CZM_OperationResult result = operation.run(f.Add(std::move(group)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result.object->GetPathList().GetPathCount(), operation.paths);
        // The members start at 1 and 1.5 inches and the clip at 0. A left edge of 96 units shows
        // that the clip added nothing; as an operand it would have pulled the edge to 0.
        EXPECT_NEAR(result.object->GetTightBox().left, CZM_TalvoObject::kUnitsPerInch, 1e-6);
    }
}

TEST(ObjectUtilsBoolOp, EraserCutsTheOthersInPlace)
{
    PageFixture f;
    CZM_TalvoObject* target = f.Add(MakeCircle(0, 0, 40));
    CZM_TalvoObject* untouched = f.Add(MakeCircle(300, 0, 10));
    // Never added to the page: the test keeps ownership, and the page holds two objects before and
    // after the cut.
    auto eraser = MakeCircle(40, 0, 20);
    eraser->SetOrderIndex(9999999);
    CZM_TalvoObjectUtilsBoolOp utility;
    // The position in the list sets the roles: the first object is the cutter and the others are
    // cut.
    utility.AddObjects(std::vector<CZM_TalvoObject*> {eraser.get(), target, untouched}, CZM_LeafFilter::All);
    const CZM_OperationResult result = utility.SubtractFirstFromOthers(CZM_BoolOpFlags::Replace);
    // The result is false even though the cut succeeds, so the outcome has to be read from the
    // page.
    EXPECT_FALSE(result);
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 2);
    const auto [area, length] = ShapelyAreaAndLength(
        "a = Point(0, 0).buffer(40, 256)\nb = Point(40, 0).buffer(20, 256)", "a.difference(b)");
    EXPECT_NEAR(FilledArea(*f.page().GetRoot().GetChild(0)), area, length / 32.0);
    // The eraser reaches no further than x = 60 and this circle starts at 290, so its full area of
    // about 314 must remain.
    EXPECT_NEAR(FilledArea(*f.page().GetRoot().GetChild(1)), M_PI * 100.0, 2.0);
}

}  // namespace

namespace {

/// A one-inch square in front of a four-inch one.
struct Layered : PageFixture {
    // The small square spans 1 to 2 inches inside one of 0 to 4. Even grown by 0.1 it stays
    // inside, so the gap is a hole all round.
    Layered()
    {
        back = Add(marlo::test::MakeRectInches(0, 0, 4, 4));
        front = Add(marlo::test::MakeRectInches(1, 1, 2, 2));
        page().RenumberObjects();
    }
    CZM_TalvoObject* back;
    CZM_TalvoObject* front;
};

TEST(ObjectUtilsKnockout, GapAroundTheFrontAndItsOverlapAsPieces)
{
    struct Case {
        double distance;
        // A positive distance widens the hole on both sides: 1 + 2 * 0.1 = 1.2. A negative one
        // leaves it at 1.0 and shrinks the front piece instead, to 1 - 2 * 0.1 = 0.8.
        double hole;  // side of the hole in the back piece, inches
        double front;  // side of the front piece
    };
    for (const Case c : {Case {0.1, 1.2, 1.0}, Case {0.0, 1.0, 1.0}, Case {-0.1, 1.0, 0.8}}) {
        SCOPED_TRACE(c.distance);
        Layered f;
        CZM_TalvoObjectUtilsKnockout knockout;
        // The front is passed first, yet the back has to come out as child 0.
        knockout.AddObjects(std::vector<CZM_TalvoObject*> {f.front, f.back}, CZM_LeafFilter::All);
        const std::unique_ptr<CZM_TalvoObject> result = knockout.Knockout({c.distance, 0});
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::string_view(result->GetName()), "<Knockout>");
        ASSERT_EQ(result->GetChildCount(), 2);
        const CZM_TalvoObject* back = result->GetChild(0);
        const CZM_TalvoObject* front = result->GetChild(1);
        EXPECT_EQ(std::string_view(back->GetName()), "Back");
        EXPECT_EQ(std::string_view(front->GetName()), "Front");
        constexpr double k = 96.0;
        // Mitred corners keep the grown square square.
        EXPECT_NEAR(TotalArea(*back), (16.0 - c.hole * c.hole) * k * k, 4 * 4 * k / 32.0);
        // For the distance -0.1 this expects 0.64 * 9216 = 5898.24 square units, give or take 12.
        EXPECT_NEAR(TotalArea(*front), c.front * c.front * k * k, 4 * k / 32.0);
        EXPECT_EQ(f.page().GetRoot().GetChildCount(), 2);  // inputs unchanged
    }
}

TEST(ObjectUtilsKnockout, NeedsTwoObjects)
{
    Layered f;
    CZM_TalvoObjectUtilsKnockout knockout;
    knockout.AddObject(f.front, CZM_LeafFilter::All);
    // A lone object gives null rather than a result with one piece.
    EXPECT_EQ(knockout.Knockout({0.1, 0}), nullptr);
}

}  // namespace
