#include "objects/object.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list_reference.h"

#include "object_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using marlo::test::MakeRect;

namespace {

/// A 96-unit square with a 48-unit square hole.
std::unique_ptr<CZM_TalvoObjectShape> MakeFrame()
{
    auto frame = MakeRect(0, 0, 96, 96);
    CZM_TalvoPathList& paths = frame->GetPathList();
    paths.MoveTo(24, 24, CZM_PathEnd::AsIs);
    paths.LineTo(24, 72);
    paths.LineTo(72, 72);
    paths.LineTo(72, 24);
    paths.EndPath(CZM_PathEnd::Close);
    return frame;
}

TEST(ObjectShadow, RoundedShadowGrowsInFiveUnitStepsWhereTheObjectIsNow)
{
    auto small = MakeRect(0, 0, 96, 96);
    small->SetShadowSize(0.05);  // 0.512 units: not one step
    small->BuildRoundedShadow();
    EXPECT_EQ(small->GetShadowObject(), nullptr);

    auto rect = MakeRect(0, 0, 96, 96);
    rect->Translate(1.0, 0.0, CZM_TransformFlags::Store);  // one inch right: 96..192
    rect->SetShadowSize(1.0);  // 10.24 units: two steps of 5
    rect->BuildRoundedShadow();
    const CZM_TalvoObject* shadow = rect->GetShadowObject();
    ASSERT_NE(shadow, nullptr);
    const CZM_Bounds box = shadow->GetPathList().GetTightBounds();
    EXPECT_NEAR(box.left, 86.0, 0.1);
    EXPECT_NEAR(box.right, 202.0, 0.1);
    EXPECT_NEAR(box.top, -10.0, 0.1);
    EXPECT_NEAR(box.bottom, 106.0, 0.1);
    EXPECT_TRUE(shadow->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(shadow->GetDecorationOwner(), rect.get());

    // A second call keeps the shadow that is there.
    rect->BuildRoundedShadow();
    EXPECT_EQ(rect->GetShadowObject(), shadow);
}

TEST(ObjectShadow, BlackoutMarksTheInnerPathsOfTheChosenOutline)
{
    auto frame = MakeFrame();
    frame->SetShadowSize(1.0);
    frame->BuildRoundedShadow();
    ASSERT_NE(frame->GetShadowObject(), nullptr);
    const CZM_TalvoPathList& shadow = frame->GetShadowObject()->GetPathList();
    ASSERT_EQ(shadow.GetPathCount(), 2);

    frame->ApplyBlackout(true);
    int innerShadow = 0;
    for (int i = 0; i < shadow.GetPathCount(); ++i)
        innerShadow += shadow.GetPath(i)->GetContainment() == CZM_Containment::Inner;
    EXPECT_EQ(innerShadow, 1);
    EXPECT_NE(frame->GetPathList().GetPath(1)->GetContainment(), CZM_Containment::Inner);

    frame->ApplyBlackout(false);
    EXPECT_EQ(frame->GetPathList().GetPath(1)->GetContainment(), CZM_Containment::Inner);
    EXPECT_EQ(frame->GetPathList().GetPath(0)->GetContainment(), CZM_Containment::Outer);

    auto plain = MakeFrame();
    plain->ApplyBlackout(true);  // no shadow object: nothing to mark
    EXPECT_EQ(plain->GetShadowObject(), nullptr);
    EXPECT_EQ(plain->GetDisplayPathCount(), 2);
}

TEST(ObjectShadow, OwnPathEdits)
{
    auto frame = MakeFrame();
    auto other = MakeRect(0, 0, 10, 10);
    EXPECT_EQ(frame->RemoveOwnPath(nullptr), 0);
    EXPECT_EQ(frame->RemoveOwnPath(other->GetPathList().GetPath(0)), 0);
    EXPECT_EQ(other->GetPathList().GetPathCount(), 1);

    frame->DeleteInnerPaths();
    ASSERT_EQ(frame->GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(frame->GetPathList().GetPath(0)->GetNode(2)->x, 96.0, 1e-9);  // the outer square stays
    EXPECT_EQ(frame->RemoveOwnPath(frame->GetPathList().GetPath(0)), 1);
    EXPECT_EQ(frame->GetDisplayPathCount(), 0);
}

/// How far `(x, y)` lies outside the square from 0 to `side` on both axes.
double DistanceOutsideSquare(double x, double y, double side)
{
    const double dx = std::max({0.0, -x, x - side});
    const double dy = std::max({0.0, -y, y - side});
    return std::hypot(dx, dy);
}

TEST(ObjectShadow, ShadowStyleGrowsTheOutlineBySizeWithTheChosenCorners)
{
    struct Case {
        CZM_ShadowCorner corner;
        double farthestLow, farthestHigh;  // units: the anchor farthest from the square
    };
    // Half an inch is 48 units; a mitred right-angle corner reaches 48 * sqrt(2).
    const Case cases[] = {
        {CZM_ShadowCorner::Rounded, 47.5, 48.5},
        {CZM_ShadowCorner::Straight, 48.5, 60.0},
        {CZM_ShadowCorner::Pointed, 67.0, 68.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.corner));
        auto square = MakeRect(0, 0, 288, 288);  // three inches
        square->SetShadowType(c.corner);
        square->SetShadowSize(0.5);
        EXPECT_EQ(square->GetShadowObject(), nullptr);  // a normal object has none
        square->SetStyle(CZM_ObjectStyle::Shadow);
        const CZM_TalvoObject* shadow = square->GetShadowObject();
        ASSERT_NE(shadow, nullptr);
        const CZM_Bounds box = square->GetTightBox();
        EXPECT_NEAR(box.left, -48.0, 0.2);
        EXPECT_NEAR(box.top, -48.0, 0.2);
        EXPECT_NEAR(box.right, 336.0, 0.2);
        EXPECT_NEAR(box.bottom, 336.0, 0.2);
        double farthest = 0.0;
        for (const CZM_TalvoPath* path : shadow->GetPathList().Paths())
            for (const auto& node : path->Nodes())
                if (node->IsAnchor())
                    farthest = std::max(farthest, DistanceOutsideSquare(node->x, node->y, 288));
        EXPECT_GT(farthest, c.farthestLow);
        EXPECT_LT(farthest, c.farthestHigh);
        // The own outline stays the square.
        EXPECT_EQ(square->GetPathList().GetTightBounds().right, 288.0);
    }
}

TEST(ObjectShadow, ShadowFollowsSizeCornerAndStyleAndIsCutInPlaceOfTheOutline)
{
    auto square = MakeRect(0, 0, 288, 288);
    square->SetShadowType(CZM_ShadowCorner::Rounded);
    square->SetShadowSize(0.5);
    square->SetStyle(CZM_ObjectStyle::Shadow);
    ASSERT_NE(square->GetShadowObject(), nullptr);

    {
        // A reference list holds the shadow's paths, which go with the shadow: it is let go first.
        CZM_TalvoPathListReference cut;
        square->CollectOutputPaths(cut);
        ASSERT_EQ(cut.GetPathCount(), 1);
        EXPECT_NEAR(cut.GetTightBounds().left, -48.0, 0.2);
    }

    (void)square->SetShadowSize(0.25);
    EXPECT_NEAR(square->GetTightBox().left, -24.0, 0.2);
    square->SetShadowType(CZM_ShadowCorner::Pointed);
    EXPECT_NEAR(square->GetTightBox().left, -24.0, 0.2);

    // A committed scale keeps the shadow's size: it is grown again from the scaled outline.
    square->ApplyMatrix(CZM_Matrix::Scaling(2.0, 2.0), CZM_TransformFlags::None);
    square->ApplyMatrix(CZM_Matrix(), CZM_TransformFlags::Commit);
    EXPECT_NEAR(square->GetTightBox().left, -24.0, 0.2);
    EXPECT_NEAR(square->GetTightBox().right, 600.0, 0.2);

    square->SetStyle(CZM_ObjectStyle::Normal);
    EXPECT_EQ(square->GetShadowObject(), nullptr);
    EXPECT_NEAR(square->GetTightBox().left, 0.0, 1e-9);
    CZM_TalvoPathListReference cut;
    square->CollectOutputPaths(cut);
    EXPECT_NEAR(cut.GetTightBounds().right, 576.0, 1e-6);
}

TEST(ObjectShadow, ShadowAndBlackoutLeavesTheHoleOutAndPlainShadowKeepsIt)
{
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->SetShadowSize(0.1));  // the hole shrinks but stays
    const auto shadowPaths = [&] { return frame->GetShadowObject()->GetPathList().Paths(); };
    frame->SetStyle(CZM_ObjectStyle::ShadowBlackout);
    ASSERT_NE(frame->GetShadowObject(), nullptr);
    EXPECT_EQ(shadowPaths().size(), 1u);
    frame->SetStyle(CZM_ObjectStyle::Shadow);
    ASSERT_NE(frame->GetShadowObject(), nullptr);
    ASSERT_EQ(shadowPaths().size(), 2u);
    for (const CZM_TalvoPath* path : shadowPaths())
        EXPECT_NE(path->GetContainment(), CZM_Containment::Inner);
    EXPECT_EQ(frame->GetDisplayPathCount(), 2);
}

/// What a frame shows and cuts of its style and shadow: the values, the boxes, the paths it
/// cuts and the marks of its shadow's paths. (The marks of its own paths are left out: they say
/// where its hole lies, found the first time a blackout asked, whatever the style now.)
struct StyleAndShadow {
    CZM_ObjectStyle style;
    double size, miter;
    CZM_ShadowCorner corner;
    CZM_Bounds box;
    int displayed, cut;
    CZM_Bounds cutBox, shadowBox;
    std::vector<int> shadowMarks;
    bool operator==(const StyleAndShadow&) const = default;
    friend void PrintTo(const StyleAndShadow& s, std::ostream* out)
    {
        const auto list = [out](const char* name, const std::vector<int>& marks) {
            *out << name;
            for (const int mark : marks)
                *out << ' ' << mark;
        };
        const auto box = [out](const CZM_Bounds& b) {
            *out << " (" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
        };
        *out << "style " << int(s.style) << ", size " << s.size << ", miter " << s.miter << ", corner "
             << int(s.corner) << ", box";
        box(s.box);
        *out << ", " << s.displayed << " shown, " << s.cut << " cut";
        box(s.cutBox);
        *out << ", shadow";
        box(s.shadowBox);
        list(",", s.shadowMarks);
    }
};

std::vector<int> MarksOf(const CZM_TalvoPathList& paths)
{
    std::vector<int> marks;
    for (const CZM_TalvoPath* path : paths.Paths())
        marks.push_back(static_cast<int>(path->GetContainment()));
    return marks;
}

StyleAndShadow StyleAndShadowOf(CZM_TalvoObject& frame)
{
    StyleAndShadow seen {};
    (void)frame.GetStyle(seen.style);
    (void)frame.GetShadowSize(seen.size);
    (void)frame.GetShadowMiter(seen.miter);
    (void)frame.GetShadowType(seen.corner);
    seen.box = frame.GetTightBox();
    seen.displayed = frame.GetDisplayPathCount();
    {
        // The reference holds the shadow's paths: it goes before the frame can change.
        CZM_TalvoPathListReference cut;
        frame.CollectOutputPaths(cut);
        seen.cut = cut.GetPathCount();
        seen.cutBox = cut.GetTightBounds();
    }
    if (const CZM_TalvoObject* shadow = frame.GetShadowObject()) {
        seen.shadowMarks = MarksOf(shadow->GetPathList());
        seen.shadowBox = shadow->GetPathList().GetTightBounds();
    }
    return seen;
}

/// A frame given a style and a shadow's values, as a fresh object.
struct FrameStyle {
    CZM_ObjectStyle style;
    double size, miter;
    CZM_ShadowCorner corner;
};
std::unique_ptr<CZM_TalvoObjectShape> MakeStyledFrame(const FrameStyle& look)
{
    auto frame = MakeFrame();
    frame->RefreshGeometry(CZM_TransformFlags::None);
    (void)frame->SetShadowSize(look.size);
    (void)frame->SetShadowMiter(look.miter);
    frame->SetShadowType(look.corner);
    frame->SetStyle(look.style);
    return frame;
}

// A copy of the style, of the shadow's values or of both, from any style onto any other, leaves
// the target as a fresh object given what it now holds: the shadow grown for the values and the
// style copied, or none, and the holes marked where a blackout leaves them out.
TEST(ObjectShadow, ACopiedStyleOrShadowLeavesWhatAFreshObjectGivenThemShows)
{
    using enum CZM_ObjectStyle;
    const CZM_ObjectStyle styles[] = {Normal, Shadow, Blackout, ShadowBlackout};
    const CZM_PropertyFlags copies[] = {CZM_PropertyFlags::Style, CZM_PropertyFlags::Shadow,
                                        CZM_PropertyFlags::Style | CZM_PropertyFlags::Shadow};
    for (const CZM_ObjectStyle from : styles) {
        for (const CZM_ObjectStyle to : styles) {
            for (const CZM_PropertyFlags flags : copies) {
                SCOPED_TRACE(testing::Message()
                             << "from " << int(from) << " onto " << int(to) << ", flags " << int(flags));
                const FrameStyle source {from, 0.1, 4.0, CZM_ShadowCorner::Pointed};
                FrameStyle target {to, 0.2, 1.0, CZM_ShadowCorner::Straight};
                auto copy = MakeStyledFrame(target);
                MakeStyledFrame(source)->CopyPropertiesTo(*copy, flags);
                if (Has(flags, CZM_PropertyFlags::Style))
                    target.style = source.style;
                if (Has(flags, CZM_PropertyFlags::Shadow)) {
                    target.size = source.size;
                    target.miter = source.miter;
                    target.corner = source.corner;
                }
                EXPECT_EQ(StyleAndShadowOf(*copy), StyleAndShadowOf(*MakeStyledFrame(target)));
            }
        }
    }
}

}  // namespace
