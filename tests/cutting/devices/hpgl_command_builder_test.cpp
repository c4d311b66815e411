#include "cutting/devices/hpgl_command_builder.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/output_placement.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

template <typename T> const T& As(const CZM_TalvoHpglCommand& command)
{
    return static_cast<const T&>(command);
}

std::vector<HpglCommandType> Types(const CZM_TalvoHpglCommandBuilder& builder)
{
    std::vector<HpglCommandType> types;
    for (const auto& command : builder.GetCommands()) {
        types.push_back(command->GetType());
    }
    return types;
}

const CZM_TalvoHpglCommandCutPath& OnlyStroke(const CZM_TalvoHpglCommandBuilder& builder)
{
    const CZM_TalvoHpglCommandCutPath* found = nullptr;
    for (const auto& command : builder.GetCommands()) {
        if (command->GetType() == HpglCommandType::CutPath) {
            EXPECT_EQ(found, nullptr) << "more than one stroke";
            found = &As<CZM_TalvoHpglCommandCutPath>(*command);
        }
    }
    EXPECT_NE(found, nullptr);
    static const CZM_TalvoHpglCommandCutPath none;
    return found != nullptr ? *found : none;
}

void Polyline(CZM_TalvoHpglCommandBuilder& builder, const std::vector<CZM_PointD>& points, bool closed)
{
    builder.MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        builder.LineTo(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
    builder.ClosePath(closed);
}

CZM_TalvoHpglBladeSettings Blade(double offset, double overcut, bool compensate, bool withOvercut,
                                 int style = 0)
{
    CZM_TalvoHpglBladeSettings blade;
    blade.tools[0] = {offset, overcut, compensate, withOvercut};
    blade.overcutStyle = style;
    return blade;
}

}  // namespace

TEST(HpglCommandRecords, EveryKindReportsItsStoredTypeAndClonesAsItself)
{
    CZM_TalvoHpglCommandCutPath path;
    path.input.push_back({1, 2, CZM_TalvoHpglPoint::kPassStart, 3});
    const CZM_TalvoHpglCommandMove move(1, 2);
    const CZM_TalvoHpglCommandCutLine line({0, 0}, {1, 1});
    const CZM_TalvoHpglCommandCutCurve curve({0, 0}, {1, 1}, {2, 2}, {3, 3});
    const CZM_TalvoHpglCommandCutLineStart swivel({10, 0}, {0, 10}, {0, 0}, 10);
    const CZM_TalvoHpglCommandCutLineContinue continuation({10, 0}, {0, 10}, {0, 0}, 10);
    const CZM_TalvoHpglCommandStartCut startCut;
    const CZM_TalvoHpglCommandCutActionDraw draw;
    const CZM_TalvoHpglCommandCutActionCut cut;
    const CZM_TalvoHpglCommandCutActionScore score;
    const CZM_TalvoHpglCommandCutBeginBlackout beginBlackout;
    const CZM_TalvoHpglCommandCutEndBlackout endBlackout;
    const CZM_TalvoHpglCommandCutBeginPierce beginPierce;
    const CZM_TalvoHpglCommandCutEndPierce endPierce;
    const CZM_TalvoHpglCommandSetColor color(nullptr);
    const CZM_TalvoHpglCommandEngraveImage image(nullptr);
    const CZM_TalvoHpglCommandToolIndex tool(1);
    const CZM_TalvoHpglCommandSetZDepth depth(4);
    const CZM_TalvoHpglCommandMultiCutPass passes(2);

    const std::vector<std::pair<const CZM_TalvoHpglCommand*, int>> table = {
        {&move, 1},           {&path, 2},         {&line, 3},         {&curve, 4},      {&swivel, 5},
        {&continuation, 7},   {&startCut, 9},     {&draw, 11},        {&cut, 12},       {&score, 13},
        {&beginBlackout, 14}, {&endBlackout, 15}, {&beginPierce, 16}, {&endPierce, 17}, {&color, 18},
        {&image, 19},         {&tool, 20},        {&depth, 21},       {&passes, 22},
    };
    for (const auto& [command, type] : table) {
        EXPECT_EQ(static_cast<int>(command->GetType()), type);
        EXPECT_EQ(command->Clone()->GetType(), command->GetType());
    }
    const auto clonedPath = path.Clone();
    EXPECT_EQ(As<CZM_TalvoHpglCommandCutPath>(*clonedPath).input[0].pass, 3);

    const auto clonedSwivel = swivel.Clone();
    const auto& arc = As<CZM_TalvoHpglCommandCutLineStart>(*clonedSwivel).points;
    ASSERT_EQ(arc.size(), swivel.points.size());
    for (std::size_t i = 0; i < arc.size(); ++i) {
        EXPECT_DOUBLE_EQ(arc[i].x, swivel.points[i].x);
        EXPECT_DOUBLE_EQ(arc[i].y, swivel.points[i].y);
    }
}

TEST(HpglCommandRecords, SwivelArcRunsInTwentyDegreeStepsAndEndsExactlyAtItsEnd)
{
    // A quarter circle: 0, 20, 40, 60, 80 degrees, then 90, then the end point itself.
    const CZM_TalvoHpglCommandCutLineStart swivel({10, 0}, {0, 10}, {0, 0}, 10);
    ASSERT_EQ(swivel.points.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        const double a = 20.0 * i * std::numbers::pi / 180.0;
        EXPECT_NEAR(swivel.points[i].x, 10 * std::cos(a), 1e-9);
        EXPECT_NEAR(swivel.points[i].y, 10 * std::sin(a), 1e-9);
    }
    EXPECT_NEAR(swivel.points[5].x, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(swivel.points[6].y, 10.0);

    // The shorter way round: from 350 to 10 degrees goes up through 0.
    const CZM_TalvoHpglCommandCutLineStart across({std::cos(-0.1745), std::sin(-0.1745)},
                                                  {std::cos(0.1745), std::sin(0.1745)}, {0, 0}, 1);
    EXPECT_EQ(across.points.size(), 3u);
    EXPECT_GT(across.points[1].y, 0.0);

    const CZM_TalvoHpglCommandCutLineStart still({5, 0}, {5, 0}, {0, 0}, 5);
    EXPECT_EQ(still.points.size(), 1u);
}

TEST(HpglCommandBuilder, NewBuilderHasEmptyBoundsAndNothingToMark)
{
    CZM_TalvoHpglCommandBuilder builder;
    EXPECT_EQ(builder.GetBounds().left, 0.0);
    EXPECT_EQ(builder.GetBounds().bottom, 0.0);
    EXPECT_FALSE(builder.MarkStartCut(0));
    EXPECT_EQ(builder.GetCommandCount(), 0);
    EXPECT_DOUBLE_EQ(builder.GetLastHeading(), 90.0);
}

TEST(HpglCommandBuilder, TinyStepsAreDroppedOutsidePierceModeButNotInIt)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.MoveTo(0, 0);
    builder.LineTo(0, 0, 0.5, 0.9);
    builder.ClosePath(false);
    EXPECT_EQ(Types(builder), std::vector {HpglCommandType::Move});

    builder.BeginPierce();
    builder.MoveTo(5, 5);
    builder.LineTo(5, 5, 5, 5);
    EXPECT_TRUE(builder.MarkStartCut(0));
    builder.MoveTo(8, 5);
    builder.LineTo(8, 5, 8, 5);
    builder.ClosePath(false);
    builder.EndPierce();
    const CZM_TalvoHpglCommandCutPath& dots = OnlyStroke(builder);
    EXPECT_TRUE(dots.pierce);
    ASSERT_EQ(dots.output.size(), 2u);
    EXPECT_EQ(dots.output[0].flags, CZM_TalvoHpglPoint::kPassStart);
    EXPECT_DOUBLE_EQ(dots.output[1].x, 8.0);
}

TEST(HpglCommandBuilder, DensePolylineOfSubUnitStepsStillCuts)
{
    // 200 steps of 0.6 units: each step alone is below a unit, the line is 120 units long.
    std::vector<CZM_PointD> points;
    for (int i = 0; i <= 200; ++i) {
        points.push_back({0.6 * i, 0.0});
    }
    CZM_TalvoHpglCommandBuilder builder;
    Polyline(builder, points, false);
    const CZM_TalvoHpglCommandCutPath& stroke = OnlyStroke(builder);
    ASSERT_GE(stroke.output.size(), 50u);
    EXPECT_NEAR(stroke.output.back().x, 120.0, 1.5);
    for (std::size_t i = 1; i < stroke.output.size(); ++i) {
        EXPECT_GT(stroke.output[i].x - stroke.output[i - 1].x, 1.0);
    }
}

TEST(HpglCommandBuilder, AShortLastStepIsNotCutOnItsOwnYetTheStrokeEndsWhereItWasDrawn)
{
    // The closing step, from (99.4, 0) to (100, 0.4), is too short to cut on its own: the closed
    // outline ends exactly where it began, the open line at its own last point, with the step
    // before taken there in its place.
    const std::vector<CZM_PointD> points {{100, 0.4}, {100, 100}, {0, 100}, {0, 0}, {99.4, 0}, {100, 0.4}};
    for (const bool closed : {true, false}) {
        CZM_TalvoHpglCommandBuilder builder;
        Polyline(builder, points, closed);
        const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
        ASSERT_EQ(out.size(), 5u) << closed;
        EXPECT_EQ(out.front().Point(), (CZM_PointD {100, 0.4}));
        EXPECT_EQ(out.back().Point(), out.front().Point()) << closed;
        EXPECT_EQ(out[3].Point(), (CZM_PointD {0, 0})) << closed;
    }

    struct Case {
        const char* what;
        std::vector<CZM_PointD> line;
        CZM_PointD end;  // where the cut ends
        std::size_t points;
    };
    const std::vector<Case> cases {
        {"short last step", {{0, 0}, {100, 0}, {100, 50}, {100.9, 50.6}}, {100.9, 50.6}, 3u},
        {"several short steps at the end",
         {{0, 0}, {100, 0}, {100.6, 0}, {101.2, 0.5}, {101.9, 0}},
         {101.9, 0},
         3u},
        {"a step back within a unit stays left out", {{0, 0}, {1.5, 0}, {0.6, 0}}, {1.5, 0}, 2u},
    };
    for (const Case& c : cases) {
        CZM_TalvoHpglCommandBuilder builder;
        Polyline(builder, c.line, false);
        const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
        ASSERT_EQ(out.size(), c.points) << c.what;
        EXPECT_EQ(out.back().Point(), c.end) << c.what;
    }

    // A curve whose last flattened step falls within a unit of the point before.
    CZM_TalvoHpglCommandBuilder builder;
    builder.MoveTo(0, 0);
    builder.LineTo(0, 0, 100, 0);
    builder.CurveTo(100, 0, 100.6, 0, 101.2, 0, 101.8, 0);
    builder.ClosePath(false);
    const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out.back().x, 101.8, 1e-5);
}

TEST(HpglCommandBuilder, ShortStrokeIsDiscardedAndAMoveDoesNotEndAnOpenStroke)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.MoveTo(0, 0);
    builder.ClosePath(true);
    EXPECT_EQ(builder.GetCommandCount(), 1);

    builder.LineTo(0, 0, 100, 0);
    builder.MoveTo(500, 500);
    builder.LineTo(100, 0, 100, 100);
    builder.ClosePath(false);
    EXPECT_EQ(Types(builder),
              (std::vector {HpglCommandType::Move, HpglCommandType::Move, HpglCommandType::CutPath}));
    EXPECT_EQ(OnlyStroke(builder).output.size(), 3u);
    EXPECT_EQ(builder.GetRenderedPointTotal(), 3);
}

TEST(HpglCommandBuilder, CurvesAreFlattenedByTheirLength)
{
    struct Case {
        double length;
        std::size_t segments;
    };
    for (const Case& c : {Case {60.0, 3u}, Case {610.0, 15u}, Case {250.0, 8u}}) {
        CZM_TalvoHpglCommandBuilder builder;
        const double l = c.length;
        builder.MoveTo(0, 0);
        builder.CurveTo(0, 0, l / 3, 0, 2 * l / 3, 0, l, 0);
        builder.ClosePath(false);
        EXPECT_EQ(OnlyStroke(builder).output.size(), c.segments + 1) << "length " << l;
        EXPECT_DOUBLE_EQ(OnlyStroke(builder).output.back().x, l);
    }
}

TEST(HpglCommandBuilder, CompensationWalksTheKnifeRoundASharpCorner)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.SetBladeSettings(Blade(10, 0, true, false));
    Polyline(builder, {{0, 0}, {100, 0}, {100, 100}}, false);
    const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
    // Start and first corner shifted forward by the offset, then the arc about (100, 0) at 0, 22,
    // 44, 66 and 88 degrees, the point at 90 degrees and the end of the arc itself, then the end
    // shifted along the outgoing edge.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_DOUBLE_EQ(out[0].x, 10.0);
    EXPECT_DOUBLE_EQ(out[1].x, 110.0);
    for (int i = 0; i < 5; ++i) {
        const double a = 22.0 * i * std::numbers::pi / 180.0;
        EXPECT_NEAR(out[2 + i].x, 100 + 10 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(out[2 + i].y, 10 * std::sin(a), 1e-9) << i;
    }
    EXPECT_NEAR(out[7].x, 100.0, 1e-9);
    EXPECT_NEAR(out[7].y, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(out[8].y, 10.0);
    EXPECT_DOUBLE_EQ(out[9].x, 100.0);
    EXPECT_DOUBLE_EQ(out[9].y, 110.0);
}

TEST(HpglCommandBuilder, ShallowTurnsAndShortSegmentsShiftForward)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.SetBladeSettings(Blade(10, 0, true, false));
    Polyline(builder, {{0, 0}, {100, 0}, {200, 10}, {205, 10}}, false);
    const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
    ASSERT_EQ(out.size(), 4u);
    const double n = std::hypot(100.0, 10.0);
    EXPECT_NEAR(out[2].x, 200 + 10 * 100 / n, 1e-9);
    EXPECT_NEAR(out[3].x, 205 + 14, 1e-9);  // under 10 units long: offset + 4
}

TEST(HpglCommandBuilder, ClosedOutlineStartsOnTheEdgeThatContinuesTheHeading)
{
    // The knife starts heading 90 degrees (up); the square's first edge goes right, its third edge
    // (from (100, 100) back up... here the edge from (100, 0) to (100, 100)) goes up.
    CZM_TalvoHpglCommandBuilder builder;
    Polyline(builder, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, true);
    const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
    ASSERT_EQ(out.size(), 5u);
    const std::vector<CZM_PointD> expected = {{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out[i].Point(), expected[i]) << i;
    }
}

TEST(HpglCommandBuilder, RotatedOutlineKeepsItsPassMarksAtTheSameIndices)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.MoveTo(0, 0);
    builder.LineTo(0, 0, 100, 0);
    ASSERT_TRUE(builder.MarkStartCut(0));
    builder.LineTo(100, 0, 100, 100);
    builder.LineTo(100, 100, 0, 100);
    builder.LineTo(0, 100, 0, 0);
    builder.ClosePath(true);
    const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
    EXPECT_EQ(out[0].flags, CZM_TalvoHpglPoint::kPassStart);
    EXPECT_EQ(out[0].pass, 1);
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i].flags, 0u) << i;
    }
}

TEST(HpglCommandBuilder, OvercutByStyle)
{
    {
        CZM_TalvoHpglCommandBuilder builder;
        builder.SetBladeSettings(Blade(0, 5, false, true, CZM_TalvoHpglBladeSettings::kExtendEnds));
        Polyline(builder, {{10, 0}, {20, 0}}, false);
        const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
        ASSERT_EQ(out.size(), 4u);
        EXPECT_DOUBLE_EQ(out[0].x, 5.0);
        EXPECT_DOUBLE_EQ(out[3].x, 25.0);
    }
    {
        CZM_TalvoHpglCommandBuilder builder;
        builder.SetBladeSettings(Blade(0, 5, false, true, 0));
        Polyline(builder, {{10, 0}, {20, 0}}, false);
        EXPECT_EQ(OnlyStroke(builder).output.size(), 2u);
    }
    {
        // Retracing the start of a closed square: past the first corner and 30 units up the next
        // edge.
        CZM_TalvoHpglCommandBuilder builder;
        builder.SetBladeSettings(Blade(0, 130, false, true, 0));
        Polyline(builder, {{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}}, true);
        const CZM_TalvoHpglPointList& out = OnlyStroke(builder).output;
        ASSERT_EQ(out.size(), 7u);
        EXPECT_EQ(out[5].Point(), (CZM_PointD {100, 100}));
        EXPECT_EQ(out[6].Point(), (CZM_PointD {70, 100}));
    }
}

TEST(HpglCommandBuilder, SecondStrokeInAnotherDirectionGetsASwivelFirstStrokeAMove)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.SetBladeSettings(Blade(10, 0, true, false));
    Polyline(builder, {{0, 0}, {0, 100}}, false);
    Polyline(builder, {{200, 0}, {300, 0}}, false);
    EXPECT_EQ(Types(builder),
              (std::vector {HpglCommandType::Move, HpglCommandType::Move, HpglCommandType::CutPath,
                            HpglCommandType::Move, HpglCommandType::CutLineStart, HpglCommandType::CutPath}));
    const auto commands = builder.GetCommands();
    // The moves lead to the compensated start of their stroke.
    EXPECT_DOUBLE_EQ(As<CZM_TalvoHpglCommandMove>(*commands[0]).y, 10.0);
    EXPECT_DOUBLE_EQ(As<CZM_TalvoHpglCommandMove>(*commands[3]).x, 210.0);
    const auto& swivel = As<CZM_TalvoHpglCommandCutLineStart>(*commands[4]);
    EXPECT_EQ(swivel.centre.Point(), (CZM_PointD {200, 0}));
    EXPECT_EQ(swivel.points.back().Point(), (CZM_PointD {210, 0}));
    EXPECT_EQ(builder.GetStrokeCount(), 2);
    EXPECT_DOUBLE_EQ(builder.GetLastHeading(), 0.0);
}

TEST(HpglCommandBuilder, FinalizeMirrorsAboutTheBoundsCentreOnlyWhenAsked)
{
    const auto build = [](CZM_TalvoHpglCommandBuilder& builder) {
        Polyline(builder, {{10.25, 20.5}, {110.75, 20.5}}, false);
    };
    CZM_TalvoHpglCommandBuilder plain;
    build(plain);
    plain.Finalize(false, false);
    EXPECT_DOUBLE_EQ(OnlyStroke(plain).output[0].x, 10.25);

    CZM_TalvoHpglCommandBuilder mirrored;
    build(mirrored);
    mirrored.Finalize(false, true);  // horizontally: about x = 60.5
    const CZM_TalvoHpglPointList& out = OnlyStroke(mirrored).output;
    EXPECT_DOUBLE_EQ(out[0].x, 111.0);  // trunc(121 - 10)
    EXPECT_DOUBLE_EQ(out[0].y, 20.0);  // truncated, not mirrored
    EXPECT_DOUBLE_EQ(out[1].x, 11.0);
    EXPECT_DOUBLE_EQ(As<CZM_TalvoHpglCommandMove>(*mirrored.GetCommands()[0]).x, 111.0);
}

TEST(HpglCommandBuilder, ResetStartsTheNextJobEmptyButKeepsTheKnife)
{
    CZM_TalvoHpglCommandBuilder builder;
    builder.SetToolIndex(1);
    Polyline(builder, {{0, 0}, {100, 0}}, false);
    EXPECT_DOUBLE_EQ(builder.GetBounds().right, 100.0);
    ASSERT_TRUE(builder.Reset());
    EXPECT_EQ(builder.GetCommandCount(), 0);
    EXPECT_EQ(builder.GetBounds().right, 0.0);
    EXPECT_EQ(builder.GetStrokeCount(), 0);
    builder.MoveTo(-5, 7);
    EXPECT_DOUBLE_EQ(builder.GetBounds().left, -5.0);
    EXPECT_DOUBLE_EQ(builder.GetBounds().top, 7.0);
    EXPECT_EQ(builder.GetCurrentTool(), 1);
}

TEST(HpglCommandBuilder, EngravedImagePlacesTheJobByItsOutline)
{
    SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    SetOutputRotation(1, 0, 0);  // turned output: x = -y, y = -x in steps
    CZM_TalvoCutter_Ostral cutter;
    ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-14"));  // 1016 steps per inch
    CZM_TalvoObjectShape image;
    image.GetPathList().AddRectangle({96, 192, 192, 288});  // storage units: 1 to 2 by 2 to 3 inches
    CZM_TalvoHpglCommandBuilder builder;
    builder.EngraveImage(&image, &cutter);
    SetOutputRotation(0, 0, 0);
    ASSERT_EQ(builder.GetCommandCount(), 1);
    EXPECT_EQ(builder.GetCommands()[0]->GetType(), HpglCommandType::EngraveImage);
    EXPECT_DOUBLE_EQ(builder.GetBounds().left, -3048.0);
    EXPECT_DOUBLE_EQ(builder.GetBounds().right, -2032.0);
    EXPECT_DOUBLE_EQ(builder.GetBounds().top, -2032.0);
    EXPECT_DOUBLE_EQ(builder.GetBounds().bottom, -1016.0);
}
