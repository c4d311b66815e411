/*
 * Checks which puzzle settings are accepted and what lines are built from them. Sizes are set in
 * inches through setters that can refuse a value, and Build then returns one unfilled shape whose
 * first path is the outline and whose other paths are the inner lines. The builder also keeps the
 * wavy lines and the knobbed ones, so its getters are read after Build and while it is alive. The
 * lines are random, so the tests compare ends, joints and counts and leave the curves alone.
 */
#include "document/operations/puzzle_builder.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PuzzleParams, SettersRefuseWhatMakesNoPuzzle)
{
    CZM_TalvoPuzzleParams params;
    // A refused value leaves the earlier one standing: the radius is still 0 and the rows still 2
    // after these calls.
    EXPECT_FALSE(params.SetCornerRadius(-1.0));
    EXPECT_EQ(params.GetCornerRadius(), 0.0);
    EXPECT_FALSE(params.SetRows(0));
    EXPECT_FALSE(params.SetColumns(-2));
    EXPECT_FALSE(params.SetWidth(0.0));
    EXPECT_FALSE(params.SetHeight(std::nan("")));
    EXPECT_FALSE(params.SetReservedValue(-0.5));
    EXPECT_EQ(params.GetRows(), 2);
    EXPECT_TRUE(params.SetWidth(4.0));
    EXPECT_TRUE(params.SetRows(3));
    params.Reset();
    EXPECT_EQ(params.GetWidth(), 1.0);
    EXPECT_EQ(params.GetRows(), 2);
}

TEST(PuzzleBuilder, OnePieceIsTheOutlineAlone)
{
    CZM_TalvoPuzzleParams params;
    // The setters report refusal by returning false, so chaining them stops the test if a single
    // one is not taken.
    ASSERT_TRUE(params.SetColumns(1) && params.SetRows(1) && params.SetWidth(3.0) && params.SetHeight(2.0));
    CZM_TalvoPuzzleBuilder builder;
    const auto plain = builder.Build(params);
    ASSERT_EQ(plain->GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(plain->GetWidth(), 3.0, 1e-9);
    EXPECT_NEAR(plain->GetHeight(), 2.0, 1e-9);
    ASSERT_TRUE(params.SetCornerRadius(0.25));
    const auto rounded = builder.Build(params);
    ASSERT_EQ(rounded->GetPathList().GetPathCount(), 1);
    // The path count is 1 with or without rounding, so the extra nodes at the corners are what
    // shows that the radius was used.
    EXPECT_GT(rounded->GetPathList().GetPath(0)->GetNodeCount(),
              plain->GetPathList().GetPath(0)->GetNodeCount());
}

TEST(PuzzleBuilder, InnerLinesRunEdgeToEdgeThroughTheGridWithOneKnobPerSpan)
{
    CZM_TalvoPuzzleParams params;
    ASSERT_TRUE(params.SetColumns(4) && params.SetRows(3) && params.SetWidth(4.0) && params.SetHeight(3.0));
    // Without jitter the lines run through exact grid points, which lets the checks below compare
    // coordinates with ==.
    params.SetColumnJitter(0.0);
    params.SetRowJitter(0.0);
    CZM_TalvoPuzzleBuilder builder;
    const auto shape = builder.Build(params);
    // The outline, three lines between four columns and two between three rows.
    EXPECT_EQ(shape->GetPathList().GetPathCount(), 1 + 3 + 2);
    ASSERT_EQ(builder.GetKnobbedVerticalLines().size(), 3U);
    ASSERT_EQ(builder.GetKnobbedHorizontalLines().size(), 2U);
    for (std::size_t k = 0; k < 3; ++k) {
        const CZM_TalvoSegmentList& wavy = builder.GetWavyVerticalLines()[k];
        // Four inches over four columns makes each column 96 units wide, so the boundaries are at
        // 96, 192 and 288.
        const double x = std::trunc((k + 1) * 96.0);  // no jitter: exactly on the column boundary
        // Two segments for each of the three rows, which is why the end of segment 1 is the first
        // grid point, at y 96.
        ASSERT_EQ(wavy.size(), 6U);
        EXPECT_EQ(wavy.front().p0, (CZM_PointD {x, 0.0}));
        EXPECT_EQ(wavy.back().p3, (CZM_PointD {x, 288.0}));
        EXPECT_EQ(wavy[1].p3, (CZM_PointD {x, 96.0})) << "through the grid point";
        const CZM_TalvoSegmentList& knobbed = builder.GetKnobbedVerticalLines()[k];
        ASSERT_EQ(knobbed.size(), 12U) << "four segments per row span";
        for (std::size_t i = 1; i < knobbed.size(); ++i) {
            EXPECT_EQ(knobbed[i].p0, knobbed[i - 1].p3) << "one continuous line";
        }
        EXPECT_EQ(knobbed.back().p3, (CZM_PointD {x, 288.0}));
    }
    // The first path is the closed outline and is skipped; the inner lines are open.
    for (const CZM_TalvoPath* path : shape->GetPathList().Paths().subspan(1)) {
        EXPECT_FALSE(path->IsClosed());
    }
    CZM_FillType fill = CZM_FillType::Color;
    static_cast<void>(shape->GetFillType(fill));
    EXPECT_EQ(fill, CZM_FillType::None);

    // The lines are random: two builds differ.
    CZM_TalvoPuzzleBuilder again;
    static_cast<void>(again.Build(params));
    bool differs = false;
    for (std::size_t i = 0; i < 12 && !differs; ++i) {
        // Compares a control point and not the ends, because the ends lie on the grid in both
        // builds.
        differs = !(again.GetKnobbedVerticalLines()[0][i].p1 == builder.GetKnobbedVerticalLines()[0][i].p1);
    }
    EXPECT_TRUE(differs);
}

TEST(PuzzleBuilder, OneColumnGivesOnlyHorizontalLinesOfOneKnob)
{
    CZM_TalvoPuzzleParams params;
    ASSERT_TRUE(params.SetColumns(1) && params.SetRows(4));
    CZM_TalvoPuzzleBuilder builder;
    const auto shape = builder.Build(params);
    EXPECT_TRUE(builder.GetKnobbedVerticalLines().empty());
    ASSERT_EQ(builder.GetKnobbedHorizontalLines().size(), 3U);
    for (const CZM_TalvoSegmentList& line : builder.GetKnobbedHorizontalLines()) {
        // One column is a single span, so each line has just four segments and runs the whole
        // default width of one inch, 0 to 96.
        ASSERT_EQ(line.size(), 4U);
        EXPECT_EQ(line.front().p0.x, 0.0);
        EXPECT_EQ(line.back().p3.x, 96.0);
    }
}
