/*
 * Checks the sequence of commands a path sends when it is written out for cutting. A recording
 * builder turns each call into a line of text, and a test cutter supplies an easily recognised
 * coordinate mapping and the number of passes per tool. `Emit` ties the two together and returns
 * the recorded lines, which the tests compare in full, so the order of calls matters as much as
 * their arguments.
 */
#include "geometry/paths/command_builder_base.h"
#include "geometry/paths/cut_point_mapper.h"
#include "geometry/paths/path.h"
#include "path_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using marlo::test::Polyline;
using marlo::test::Square;

namespace {

/// Writes every builder call as one word with its integer arguments.
class RecordingBuilder : public CZM_TalvoCommandBuilderBase {
public:
    void BeginBlackout() override { calls.push_back("blackout"); }
    void EndBlackout() override { calls.push_back("/blackout"); }
    void BeginPierce() override { calls.push_back("pierce"); }
    void EndPierce() override { calls.push_back("/pierce"); }
    void SetMultiCutPasses(int passes) override { calls.push_back("passes " + std::to_string(passes)); }
    bool MarkStartCut(int pass) override
    {
        calls.push_back("mark " + std::to_string(pass));
        // True means the mark was placed, and the path stops asking; false makes it ask again
        // after the next segment.
        return acceptMark;
    }
    void MoveTo(double x, double y) override { calls.push_back("move " + Pair(x, y)); }
    void LineTo(double fx, double fy, double tx, double ty) override
    {
        calls.push_back("line " + Pair(fx, fy) + " " + Pair(tx, ty));
    }
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override
    {
        calls.push_back("curve " + Pair(x0, y0) + " " + Pair(x1, y1) + " " + Pair(x2, y2) + " "
                        + Pair(x3, y3));
    }
    void ClosePath(bool closed) override { calls.push_back(closed ? "close true" : "close false"); }

    std::vector<std::string> calls;
    bool acceptMark = true;

private:
    static std::string Pair(double x, double y)
    {
        // A stream prints whole numbers without decimals, so 20.0 becomes "20"; `std::to_string`
        // would give "20.000000".
        std::ostringstream text;
        text << x << ',' << y;
        return text.str();
    }
};

/// A cutter that doubles x, shifts y by 1000 and gives tool 3 two passes, any other tool one.
class TestCutter : public CZM_TalvoCutPointMapper {
public:
    // Different changes to x and y expose swapped or unmapped coordinates: (10, 5) becomes (20,
    // 1005).
    CZM_PointD ToDevicePoint(CZM_PointD p) const override { return {2.0 * p.x, p.y + 1000.0}; }
    int GetToolPasses(int tool) const override { return tool == 3 ? 2 : 1; }
};

std::vector<std::string> Emit(const CZM_TalvoPath& path, int tool, bool acceptMark = false)
{
    RecordingBuilder builder;
    // The path learns its number of passes by way of this index, so it has to be set before
    // emitting.
    builder.SetToolIndex(tool);
    builder.acceptMark = acceptMark;
    const TestCutter cutter;
    EXPECT_TRUE(path.EmitToCommandBuilder(&cutter, builder));
    return builder.calls;
}

using Calls = std::vector<std::string>;

}  // namespace

// The second pass of a closed path starts without a move, so its start-of-cut mark is asked for
// after its first segment.
TEST(PathOutputTest, ClosedPathIsCutPassAfterPassWithoutLifting)
{
    // The first mark is accepted before any segment, so the first pass asks no more. The second
    // pass continues from the start point, where the first one ended, and its request carries 2
    // because it comes after a segment of that pass.
    const Calls expected {
        "passes 2",
        "move 0,1000",
        "mark 0",
        "line 0,1000 20,1000",
        "line 20,1000 20,1010",
        "line 20,1010 0,1010",
        "line 0,1010 0,1000",
        "line 0,1000 20,1000",
        "mark 2",
        "line 20,1000 20,1010",
        "line 20,1010 0,1010",
        "line 0,1010 0,1000",
        "close true",
    };
    EXPECT_EQ(Emit(*Square(0, 0, 10), 3, true), expected);
}

TEST(PathOutputTest, OpenPathMovesAndClosesOnEveryPass)
{
    // The number in a mark request is the count of passes begun: 0 before the first segment, 1
    // after it, 1 again at the start of the second pass and 2 after its first segment. An open
    // path ends away from its start, so each pass needs its own move.
    const Calls expected {
        "passes 2",
        "move 0,1000",
        "mark 0",
        "line 0,1000 20,1000",
        "mark 1",
        "line 20,1000 20,1005",
        "mark 1",
        "close false",
        "move 0,1000",
        "mark 1",
        "line 0,1000 20,1000",
        "mark 2",
        "line 20,1000 20,1005",
        "mark 2",
        "close false",
    };
    // The builder never places its mark, so it is asked again after every segment.
    EXPECT_EQ(Emit(*Polyline({{0, 0}, {10, 0}, {10, 5}}), 3), expected);
}

TEST(PathOutputTest, InnerAndPiercePathsAreBracketed)
{
    auto hole = Polyline({{0, 0}});
    hole->CurveTo(1, 2, 3, 4, 5, 6);
    // The inner mark is set by hand, as no list classifies this path; it alone causes the blackout
    // calls around the whole output.
    hole->SetContainment(CZM_Containment::Inner);
    const Calls expectedHole {
        "blackout",    "passes 1",  "move 0,1000", "mark 0", "curve 0,1000 2,1002 6,1004 10,1006",
        "close false", "/blackout",
    };
    EXPECT_EQ(Emit(*hole, 0, true), expectedHole);

    auto pierce = Polyline({{0, 0}, {1, 0}, {2, 0}});
    pierce->SetPierce(true);
    // A pierce path first sends a line of zero length at its start and then asks for the mark.
    // Every segment after that gets its own move, even where the previous one ended at the same
    // point.
    const Calls expectedPierce {
        "pierce",      "passes 1",           "move 0,1000", "line 0,1000 0,1000", "mark 0",
        "move 0,1000", "line 0,1000 2,1000", "move 2,1000", "line 2,1000 4,1000", "close false",
        "/pierce",
    };
    EXPECT_EQ(Emit(*pierce, 0, true), expectedPierce);
}

TEST(PathOutputTest, NothingIsSentWithoutACutterOrNodes)
{
    RecordingBuilder builder;
    EXPECT_FALSE(Square(0, 0, 10)->EmitToCommandBuilder(nullptr, builder));
    const TestCutter cutter;
    CZM_TalvoPath empty(CZM_Containment::Inner);
    // A path without nodes counts as success but sends nothing, not even the blackout pair its
    // inner mark would otherwise bring. Both calls share one builder, so the last check covers the
    // missing cutter as well.
    EXPECT_TRUE(empty.EmitToCommandBuilder(&cutter, builder));
    EXPECT_TRUE(builder.calls.empty());
}
