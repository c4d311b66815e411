// The stencil bridge: a gap of the asked width cut across shapes, or a strip welded to them.
#include "../../objects/operations/clipping_fixtures.h"
#include "../../objects/text/text_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_stencil_bridge.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

using marlo::test::FilledArea;
using marlo::test::MakeCircle;
using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::ShapelyAreaAndLength;

constexpr double kInch = 96.0;

int Apply(PageFixture& f, const CZM_ObjectList& objects, CZM_PointD from, CZM_PointD to, double width,
          bool subtract)
{
    CZM_TalvoObjectUtilsStencilBridge bridge;
    bridge.AddObjects(objects, CZM_LeafFilter::All);
    return bridge.Apply(f.page(), from, to, width, subtract);
}

double TotalArea(const CZM_TalvoObject& object)
{
    double area = FilledArea(object);
    for (int i = 0; i < object.GetChildCount(); ++i) {
        area += TotalArea(*object.GetChild(i));
    }
    return area;
}

/// Processor time of a bridge across the one object, which the load of other programs does not
/// stretch.
long long BridgeMilliseconds(PageFixture& f, CZM_TalvoObject* object, CZM_PointD from, CZM_PointD to)
{
    const std::clock_t started = std::clock();
    EXPECT_EQ(Apply(f, {object}, from, to, 0.25, true), 1);
    return static_cast<long long>(std::clock() - started) * 1000 / CLOCKS_PER_SEC;
}

}  // namespace

TEST(ObjectUtilsStencilBridge, SubtractLeavesAGapOfTheAskedWidth)
{
    PageFixture f;
    CZM_TalvoObject* plate = f.Add(MakeRectInches(0, 0, 4, 2));
    EXPECT_EQ(Apply(f, {plate}, {2, -1}, {2, 3}, 0.25, true), 1);
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
    const CZM_TalvoObject& cut = *f.page().GetRoot().GetChild(0);
    // Shapely's answer for the same plate and strip, in 1/96 inch.
    const auto [area, length]
        = ShapelyAreaAndLength("", "box(0, 0, 384, 192).difference(box(180, -96, 204, 288))");
    static_cast<void>(length);
    EXPECT_NEAR(FilledArea(cut), area, 0.002 * area);
    ASSERT_EQ(cut.GetPathList().GetPathCount(), 2) << "two pieces either side of the gap";
    const CZM_Bounds left = cut.GetPathList().GetPath(0)->ComputeTightBounds();
    const CZM_Bounds right = cut.GetPathList().GetPath(1)->ComputeTightBounds();
    const double gap = std::max(left.left, right.left) - std::min(left.right, right.right);
    EXPECT_NEAR(gap, 0.25 * kInch, 0.05);
}

TEST(ObjectUtilsStencilBridge, SubtractInAGroupChangesOnlyCrossedUnlockedLeaves)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0, 0, 1, 1));
    group->AddChild(MakeRectInches(0, 2, 1, 3));
    CZM_TalvoObject* locked = group->AddChild(MakeRectInches(0, 4, 1, 5));
    locked->SetLocked(true);
    CZM_TalvoObject* added = f.Add(std::move(group));
    EXPECT_EQ(Apply(f, {added}, {0.5, -1}, {0.5, 6}, 0.1, true), 2);
    EXPECT_EQ(added->GetChild(2), locked);
    EXPECT_NEAR(FilledArea(*added->GetChild(2)), kInch * kInch, 1.0);
    EXPECT_NEAR(FilledArea(*added->GetChild(0)), 0.9 * kInch * kInch, 0.01 * kInch * kInch);

    // Nothing crossed, a zero or negative width: nothing happens.
    CZM_TalvoObject* aside = f.Add(MakeRectInches(6, 6, 7, 7));
    EXPECT_EQ(Apply(f, {aside}, {8, 0}, {8, 9}, 0.1, true), 0);
    EXPECT_EQ(Apply(f, {aside}, {6.5, 5}, {6.5, 8}, 0.0, true), 0);
    EXPECT_EQ(Apply(f, {aside}, {6.5, 5}, {6.5, 8}, -0.2, false), 0);
    EXPECT_EQ(f.page().GetRoot().GetChild(1), aside);
}

TEST(ObjectUtilsStencilBridge, WeldJoinsEveryCrossedPartWithTheStrip)
{
    PageFixture f;
    CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* b = f.Add(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* c = f.Add(MakeRectInches(4, 0, 5, 1));
    EXPECT_EQ(Apply(f, {a, b, c}, {0.5, 0.5}, {4.5, 0.5}, 0.2, false), 3);
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1) << "all three parts and the strip are one piece";
    const CZM_TalvoObject& welded = *f.page().GetRoot().GetChild(0);
    EXPECT_TRUE(f.page().GetSelection().Contains(&welded));
    const auto [area, length]
        = ShapelyAreaAndLength("",
                               "box(0, 0, 96, 96).union(box(192, 0, 288, 96)).union(box(384, 0, 480, "
                               "96)).union(box(48, 38.4, 432, 57.6))");
    static_cast<void>(length);
    EXPECT_NEAR(TotalArea(welded), area, 0.002 * area);
}

TEST(ObjectUtilsStencilBridge, ABridgeAcrossAWideCircleTakesAboutAsLongAsAcrossASquareOfItsSize)
{
    // Both are 20 inches across and give the refit about as many points. The circle's gentle
    // curve lets one cubic follow hundreds of them: grown point by point, each step refitting the
    // whole run, its bridge took fifteen times as long as the square's straight sides.
    PageFixture f;
    CZM_TalvoObject* square = f.Add(MakeRectInches(0, 0, 20, 20));
    CZM_TalvoObject* circle = f.Add(MakeCircle(40 * kInch, 10 * kInch, 10 * kInch));
    const double before = FilledArea(*circle);
    const long long squareMs = std::max(1LL, BridgeMilliseconds(f, square, {10, -1}, {10, 21}));
    const long long circleMs = BridgeMilliseconds(f, circle, {40, -1}, {40, 21});
    EXPECT_LT(circleMs, 4 * squareMs + 25) << "square " << squareMs << " ms, circle " << circleMs << " ms";

    // Two halves either side of the gap, of the circle's area less the strip's, as far as a refit
    // within 0.1 of the outline moves it.
    const CZM_TalvoObject& cut = *f.page().GetRoot().GetChild(1);
    ASSERT_EQ(cut.GetPathList().GetPathCount(), 2);
    const double r = 10 * kInch;
    const double h = 0.125 * kInch;
    const double strip = 2.0 * (h * std::sqrt(r * r - h * h) + r * r * std::asin(h / r));
    EXPECT_NEAR(FilledArea(cut), before - strip, 2.0 * M_PI * r * 0.1);
}

class StencilBridgeText : public marlo::test::TextFixture { };

TEST_F(StencilBridgeText, GlyphsTheBridgeMissesStayWholeWithTheirPatternImages)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*made, "AB");
    made->GetChild(0)->AddPatternImageId(7, false);
    CZM_TalvoObject* text = f.Add(std::move(made));
    const CZM_Bounds a = text->GetChild(0)->GetTightBox();
    const CZM_Bounds b = text->GetChild(1)->GetTightBox();
    const double x = (b.left + b.right) / 2.0 / kInch;
    const double areaB = FilledArea(*text->GetChild(1));
    // A bridge down through the middle of "B" only.
    ASSERT_EQ(Apply(f, {text}, {x, b.top / kInch - 0.5}, {x, b.bottom / kInch + 0.5}, 0.05, true), 1);

    const CZM_TalvoObject* rebuilt = f.page().GetRoot().GetChild(0);
    ASSERT_EQ(rebuilt->GetKind(), CZM_ObjectKind::Group);
    ASSERT_EQ(rebuilt->GetChildCount(), 2);
    const CZM_TalvoObject* whole = rebuilt->GetChild(0);
    EXPECT_EQ(whole->GetPatternImageIds(), std::vector<int> {7});
    EXPECT_NEAR(whole->GetTightBox().left, a.left, 1e-6);
    EXPECT_NEAR(whole->GetTightBox().right, a.right, 1e-6);
    EXPECT_LT(TotalArea(*rebuilt->GetChild(1)), areaB);
}
