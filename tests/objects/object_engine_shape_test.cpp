/*
 * Checks the conversion of object outlines to engine polygons and back to paths, mostly by
 * comparing filled areas with values worked out by hand. Shapes are built from an object, offset
 * from the outline kept by that build, and turned back into paths for measuring. Offsetting
 * therefore needs a successful build first. Other tests cover single cubics and the fitting of
 * paths outline by outline.
 */
#include "objects/object_engine_shape.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_shape.h"

#include "object_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using marlo::test::MakeRect;

namespace {

/// The filled area of a list of line contours: holes run the other way and subtract.
double Area(const CZM_TalvoPathList& list)
{
    // Each edge adds its cross product, which comes to twice the signed area of a contour. For the
    // 96-unit frame the contours give 18432 and -4608, together 13824, halved to 6912.
    double sum = 0.0;
    for (int i = 0; i < list.GetPathCount(); ++i) {
        const CZM_TalvoPath* path = list.GetPath(i);
        const int n = path->GetNodeCount();
        // The modulo joins the last node to the first, so a contour counts as closed. A path
        // without nodes skips the loop, and the modulo by zero with it.
        for (int j = 0; j < n; ++j) {
            const CZM_TalvoPathNode* a = path->GetNode(j);
            const CZM_TalvoPathNode* b = path->GetNode((j + 1) % n);
            sum += a->x * b->y - b->x * a->y;
        }
    }
    // The absolute value comes after the whole sum. Taken for each contour, it would add holes
    // instead of subtracting them.
    return std::abs(sum) / 2.0;
}

double PolygonArea(const EngineShape& shape)
{
    // The polygon has to become paths before Area can measure it. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    CZM_TalvoObjectEngineShape holder;
    EXPECT_TRUE(holder.SetPathsFromPolygon(&shape, false, 0.0));
    return Area(holder.GetPathList());
}

/// A 96-unit square with a 48-unit square hole, like a letter with a counter.
std::unique_ptr<CZM_TalvoObjectShape> MakeFrame()
{
    auto frame = MakeRect(0, 0, 96, 96);
    CZM_TalvoPathList& paths = frame->GetPathList();
    // These corners go down first, the opposite way round to the ones MakeRect lays.
    paths.MoveTo(24, 24, CZM_PathEnd::AsIs);
    paths.LineTo(24, 72);
    paths.LineTo(72, 72);
    paths.LineTo(72, 24);
    paths.EndPath(CZM_PathEnd::Close);
    paths.ClassifyContainment();
    return frame;
}

TEST(ObjectEngineShape, BuildsTheFilledRegionAndIgnoresCountersUnderBlackout)
{
    auto frame = MakeFrame();
    CZM_TalvoObjectEngineShape normal;
    ASSERT_TRUE(normal.BuildFromObject(frame.get(), CZM_EngineSource::OwnCurrent));
    // The hole is left out: 9216 less 2304 is 6912.
    EXPECT_NEAR(Area(normal.GetPathList()), 96.0 * 96.0 - 48.0 * 48.0, 1.0);
    ASSERT_NE(normal.GetEngineShape(), nullptr);
    EXPECT_EQ(normal.GetKind(), CZM_ObjectKind::Shape);

    frame->SetStyle(CZM_ObjectStyle::Blackout);
    CZM_TalvoObjectEngineShape blackout;
    ASSERT_TRUE(blackout.BuildFromObject(frame.get(), CZM_EngineSource::OwnCurrent));
    // With blackout the hole is filled, so the area is the full 9216.
    EXPECT_NEAR(Area(blackout.GetPathList()), 96.0 * 96.0, 1.0);

    // An object without paths builds successfully into an empty result, while a null object is a
    // failure.
    CZM_TalvoObjectShape empty;
    CZM_TalvoObjectEngineShape none;
    EXPECT_TRUE(none.BuildFromObject(&empty, CZM_EngineSource::OwnCurrent));
    EXPECT_EQ(none.GetPathList().GetPathCount(), 0);
    EXPECT_FALSE(none.BuildFromObject(nullptr, CZM_EngineSource::OwnCurrent));
}

TEST(ObjectEngineShape, OriginalPointsIgnoreTheObjectsMove)
{
    auto rect = MakeRect(0, 0, 96, 96);
    rect->Translate(1.0, 0.0, CZM_TransformFlags::Store);  // one inch: current points at 96..192
    CZM_TalvoObjectEngineShape current;
    CZM_TalvoObjectEngineShape original;
    ASSERT_TRUE(current.BuildFromObject(rect.get(), CZM_EngineSource::OwnCurrent));
    // Both builds read the same moved object, so the choice of source alone accounts for the
    // different left edges.
    ASSERT_TRUE(original.BuildFromObject(rect.get(), CZM_EngineSource::OriginalPoints));
    EXPECT_NEAR(current.GetTightBox().left, 96.0, 0.05);
    EXPECT_NEAR(original.GetTightBox().left, 0.0, 0.05);
}

TEST(ObjectEngineShape, OffsetsTheKeptOutlineAndRefusesWhatTheEngineRefuses)
{
    // Without a build there is no kept outline to offset, so the result is null.
    CZM_TalvoObjectEngineShape unbuilt;
    EXPECT_EQ(unbuilt.MakeOffsetShape(10.0, 2), nullptr);

    auto rect = MakeRect(0, 0, 96, 96);
    CZM_TalvoObjectEngineShape engine;
    ASSERT_TRUE(engine.BuildFromObject(rect.get(), CZM_EngineSource::OwnCurrent));
    struct Case {
        const char* name;
        double distance;
        unsigned join;
        double area;
    };
    constexpr double pi = 3.14159265358979;
    // Growing by 10 adds four side strips of 960 to 9216, and the corners make the difference:
    // four full squares (400) for miter, a whole circle (about 314) for round, four half squares
    // (200) for bevel. Shrinking by 8 takes 16 off each side, leaving 80.
    for (const Case& c : {Case {"miter", 10.0, 2, 116.0 * 116.0},
                          Case {"round", 10.0, 1, 96.0 * 96.0 + 4 * 96.0 * 10.0 + pi * 100.0},
                          Case {"bevel for an unknown join", 10.0, 7, 96.0 * 96.0 + 4 * 96.0 * 10.0 + 200.0},
                          Case {"shrink", -8.0, 2, 80.0 * 80.0}}) {
        // Every offset starts from the kept outline and leaves it unchanged. Otherwise the shrink
        // after three growths would not measure 80 by 80.
        const std::unique_ptr<EngineShape> grown = engine.MakeOffsetShape(c.distance, c.join);
        ASSERT_NE(grown, nullptr) << c.name;
        // Half a percent is about 67 here, less than the gap of 86 between miter and round, so a
        // wrong join fails.
        EXPECT_NEAR(PolygonArea(*grown), c.area, c.area / 200.0) << c.name;
    }
    EXPECT_EQ(engine.MakeOffsetShape(std::numeric_limits<double>::quiet_NaN(), 0), nullptr);
    EXPECT_FALSE(engine.SetPathsFromPolygon(nullptr, true, 0.1));
}

TEST(ObjectEngineShape, NearlyStraightCubicsComeBackAsLines)
{
    struct Case {
        double bulge;  // distance of both controls from the chord, internal units
        bool curve;
    };
    for (const Case& c : {Case {0.005, false}, Case {0.02, true}}) {
        EnginePath engine;
        engine.MoveTo(0, 0);
        // Controls at (30, bulge) and (60, bulge) on a chord from (0, 0) to (90, 0).
        engine.CubicTo(90, 0, 90, 3 * c.bulge, 90, -3 * c.bulge);
        const std::unique_ptr<CZM_TalvoPath> path = CZM_TalvoObjectEngineShape::EnginePathToPath(engine);
        ASSERT_NE(path, nullptr);
        // A curve keeps its start, two controls and end as four nodes, while a line has only its
        // two ends.
        EXPECT_EQ(path->GetNodeCount(), c.curve ? 4 : 2) << c.bulge;
    }
}

TEST(ObjectEngineShape, FittedPathsFollowEachOutlineOnItsOwn)
{
    auto frame = MakeFrame();
    CZM_TalvoObjectEngineShape fitted;
    ASSERT_TRUE(fitted.BuildFittedPaths(*frame, 0.0));
    // The outer square and the hole stay two separate paths.
    ASSERT_EQ(fitted.GetPathList().GetPathCount(), 2);
    EXPECT_NEAR(fitted.GetTightBox().left, 0.0, 0.02);
    EXPECT_NEAR(fitted.GetTightBox().right, 96.0, 0.02);
    EXPECT_TRUE(fitted.GetPathList().GetPath(0)->IsClosed());
}

}  // namespace
