/*
 * Checks whether nonzero and even-odd filling are rightly found to agree for an outline. Small
 * helpers build rings of corners, and Flattened turns them into an EnginePath for the deciders.
 * RulesAgreeByEngine gives a plain yes or no, while RulesAgreeByWindings reads the flattened
 * polyline and may decline to answer. Any answer it gives must equal the engine's, which the
 * hand-made table and the seeded random outlines both hold it to; the rings turning one way go
 * through the whole decision, RulesAgree.
 */
#include "exchange/svg/svg_fill_rule_decision.h"

#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Ring = std::vector<CZM_PointD>;

// Each ring needs at least one corner, since the first is read unchecked. Flattening comes last,
// once the rings are closed, because RulesAgreeByWindings is handed the polyline taken from this
// path.
EnginePath Flattened(const std::vector<Ring>& rings)
{
    EnginePath path;
    for (const Ring& ring : rings) {
        path.MoveTo(ring[0].x, ring[0].y);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.LineTo(ring[i].x, ring[i].y);
        path.Close();
    }
    path.FlattenPlain(1.0);
    return path;
}

Ring Square(double left, double top, double size, bool clockwise = true)
{
    Ring ring {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
    // Exchanging the second and fourth corners reverses the way round but keeps the start: (0,0),
    // (30,0), (30,30), (0,30) becomes (0,0), (0,30), (30,30), (30,0).
    if (!clockwise)
        std::swap(ring[1], ring[3]);
    return ring;
}

Ring Star(double cx, double cy, double radius, int points, int step)
{
    Ring ring;
    for (int i = 0; i < points; ++i) {
        // The remainder picks which of the evenly spaced corners comes next: 5 points with step 2
        // visit 0, 2, 4, 1, 3, going twice round the centre. Points and step must share no factor,
        // or corners repeat and others are left out.
        const double angle = 2.0 * M_PI * (i * step % points) / points;
        ring.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return ring;
}

/// A run of arcs each looping back over the one before, closed by a long diagonal: the outline a
/// drawing program writes for a wavy ribbon, flattened as the decision flattens it.
Ring Ribbon()
{
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    for (int k = 0; k < 6; ++k) {
        const double x = k * 4.0 / 3.0;
        // An arc begins where the one before ended: that end is x + 17/6, and the next x is 4/3
        // further on, leaving 17/6 - 4/3 = 3/2. The first has no predecessor and starts at the
        // origin instead.
        const CZM_PointD p0 {k == 0 ? 0.0 : x + 1.5, 0.0};
        const CZM_PointD p1 {x + 1.0 / 3.0, -2.0};
        const CZM_PointD p2 {x + 7.0 / 3.0, -2.0};
        const CZM_PointD p3 {x + 17.0 / 6.0, 0.0};
        // CubicTo is given the end point and the slopes at both ends rather than Bezier control
        // points; three times the difference of neighbouring control points is the curve's
        // derivative there.
        path.CubicTo(p3.x, p3.y, 3.0 * (p1.x - p0.x), 3.0 * (p1.y - p0.y), 3.0 * (p3.x - p2.x),
                     3.0 * (p3.y - p2.y));
    }
    path.LineTo(0.0, -4.0);
    path.Close();
    path.FlattenPlain(1.0);
    Ring ring;
    for (const EnginePolylinePoint& point : path.Polyline())
        ring.push_back(point.point);
    return ring;
}

/// Squares inside each other, from the outermost, each drawn clockwise ('+') or against it ('-'):
/// an upright line through the innermost crosses two edges of every square.
std::vector<Ring> NestedSquares(std::string_view turns)
{
    std::vector<Ring> rings;
    const double count = static_cast<double>(turns.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // The side shrinks by twice the inset, so the squares share one centre and the innermost
        // always has side 4: eight squares run from side 32 down to 32 - 2 * 14 = 4.
        const double inset = 2.0 * static_cast<double>(i);
        rings.push_back(Square(inset, inset, 4.0 * count - 2.0 * inset, turns[i] == '+'));
    }
    return rings;
}

TEST(FillRuleDecision, TheWindingsAnswerAsTheEngineDoes)
{
    struct Case {
        std::string name;
        std::vector<Ring> rings;
        bool agree;  // the engine's answer
        bool windingsAnswer;  // whether the outline is clear enough to be answered without it
    };
    const Ring ribbon = Ribbon();
    // The rules part where a winding number is even but not zero. The five-pointed star's middle
    // is wound 2 times, so they differ; the bow tie has 1 and -1, so they agree. Going inwards,
    // "+-+-+-+-++" counts 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, and the last square alone makes the
    // difference.
    const std::vector<Case> cases = {
        {"a five-pointed star, its middle wound twice", {Star(50, 50, 40, 5, 2)}, false, true},
        {"a seven-pointed star wound three times in the middle", {Star(50, 50, 40, 7, 3)}, false, true},
        {"a bow tie, wound once each way", {{{0, 0}, {40, 40}, {40, 0}, {0, 40}}}, true, true},
        {"two squares crossing, drawn alike", {Square(0, 0, 30), Square(15, 15, 30)}, false, true},
        {"two squares crossing, drawn against each other",
         {Square(0, 0, 30), Square(15, 15, 30, false)},
         true,
         true},
        {"a square inside another, drawn alike", {Square(0, 0, 30), Square(10, 10, 10)}, false, true},
        {"a hole drawn against its outline", {Square(0, 0, 30), Square(10, 10, 10, false)}, true, true},
        {"a ribbon of arcs looping over each other", {ribbon}, true, true},
        {"eight squares inside each other, drawn alike", NestedSquares("++++++++"), false, true},
        {"nine squares inside each other, each against the one around it", NestedSquares("+-+-+-+-+"), true,
         true},
        {"ten squares inside each other, wound twice only inside the last two", NestedSquares("+-+-+-+-++"),
         false, true},
        {"a square drawn twice round",
         {{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {30, 0}, {30, 30}, {0, 30}}},
         false,
         false},
        {"two squares sharing part of an edge", {Square(0, 0, 30), Square(30, 10, 30)}, true, false},
        {"a square overlapping another along an edge, drawn alike",
         {Square(0, 0, 30), Square(0, 0, 30), Square(40, 0, 5)},
         false,
         false},
        {"an outline touching itself at a corner",
         {{{0, 0}, {20, 0}, {20, 20}, {10, 0}, {0, 20}}},
         true,
         false},
        {"a spike folding back along itself",
         {{{0, 0}, {30, 0}, {30, 30}, {30, 10}, {30, 40}, {0, 30}}},
         true,
         false},
        // Snapped to the grid, a step and a half rounds away from zero to two steps, just clear.
        {"a corner a step and a half right of the other square",
         {Square(0, 0, 30), Square(30 + 3.0 / 64, 10, 30)},
         true,
         true},
        {"a corner a step and a half left of the other square",
         {Square(0, 0, 30), Square(-30 - 3.0 / 64, 10, 30)},
         true,
         true},
        {"a corner a hair's breadth from the other square",
         {Square(0, 0, 30), Square(30.01, 10, 30)},
         true,
         false},
        {"a loop too small to tell",
         {{{0, 0}, {100, 0}, {100.02, 0.03}, {100.04, -0.02}, {100, 100}, {0, 100}}},
         true,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const EnginePath path = Flattened(test.rings);
        EXPECT_EQ(svg::RulesAgreeByEngine(path), test.agree);
        const std::optional<bool> windings = svg::RulesAgreeByWindings(path.Polyline());
        // Declining is part of the expectation: an answer for an outline listed as unclear fails
        // here even when it happens to be right.
        EXPECT_EQ(windings.has_value(), test.windingsAnswer);
        if (windings) {
            EXPECT_EQ(*windings, test.agree);
        }
    }
}

TEST(FillRuleDecision, LoneRingsTurningOneWayAreToldApart)
{
    // Rings whose every corner turns the same way: convex ones, told without any search, and
    // those that go round more than once, which wind twice somewhere. Each is answered through
    // the whole decision and by the engine alone.
    const auto polygon = [](int corners, double turns, double rx, double ry, double x, double y) {
        Ring ring;
        // The corners are counted over all the turns: 4 corners and 2 turns give 8 points a
        // quarter turn apart, so the second lap retraces the first.
        const int count = static_cast<int>(corners * turns);
        for (int i = 0; i < count; ++i) {
            const double angle = 2.0 * M_PI * turns * i / count;
            ring.push_back({x + rx * std::cos(angle), y + ry * std::sin(angle)});
        }
        return ring;
    };
    Ring straightCorner = polygon(12, 1, 20, 20, 50, 50);
    // Moving a corner to the midpoint of its neighbours makes it turn by nothing, apart from
    // rounding, while the outline stays convex.
    straightCorner[1]
        = {(straightCorner[0].x + straightCorner[2].x) / 2, (straightCorner[0].y + straightCorner[2].y) / 2};
    Ring tornCorner = Square(0, 0, 30);
    tornCorner.insert(tornCorner.begin() + 2, {30.5, 15});  // one corner turning the other way
    struct Case {
        std::string name;
        std::vector<Ring> rings;
        bool agree;
    };
    const std::vector<Case> cases = {
        {"a triangle", {{{0, 0}, {40, 5}, {10, 30}}}, true},
        {"a square drawn the other way", {Square(0, 0, 30, false)}, true},
        {"a polygon of sixty corners far from the origin", {polygon(60, 1, 20, 20, 9.0e5, -4.0e5)}, true},
        {"a sliver of an ellipse", {polygon(40, 1, 300, 0.2, 0, 0)}, true},
        {"a corner in line with its neighbours", {straightCorner}, true},
        {"a corner turning the other way", {tornCorner}, true},
        {"a square drawn twice round", {polygon(4, 2, 15, 15, 0, 0)}, false},
        {"a five-pointed star", {Star(50, 50, 40, 5, 2)}, false},
        {"a convex ring with a hole drawn alike", {Square(0, 0, 30), Square(10, 10, 10)}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // RulesAgree takes the program's own path list, so the rings are entered here a second
        // way; the engine's answer below comes from the same corners through Flattened.
        CZM_TalvoPathList paths;
        for (const Ring& ring : test.rings) {
            paths.MoveTo(ring[0].x, ring[0].y, CZM_PathEnd::AsIs);
            for (std::size_t i = 1; i < ring.size(); ++i)
                paths.LineTo(ring[i].x, ring[i].y);
            paths.EndPath(CZM_PathEnd::Close);
        }
        EXPECT_EQ(svg::RulesAgree(paths), test.agree);
        EXPECT_EQ(svg::RulesAgreeByEngine(Flattened(test.rings)), test.agree);
    }
}

TEST(FillRuleDecision, RandomOutlinesAreAnsweredAsTheEngineAnswers)
{
    // Small outlines of random corners, some on a coarse lattice so that they touch, run along
    // each other and pass through each other's corners; the grid's own step is 1/32.
    std::mt19937 random(7);
    int answered = 0;
    int disagreeing = 0;
    constexpr int kOutlines = 3000;
    for (int n = 0; n < kOutlines; ++n) {
        const bool lattice = n % 3 == 0;
        // Multiples of 4 use size 1, other even numbers 4 and odd ones 60. On lattice outlines
        // corners are rounded to eighths of the size, so size 1 gives steps of 0.125, which is
        // four steps of the grid.
        const double size = n % 4 == 0 ? 1.0 : n % 2 == 0 ? 4.0 : 60.0;
        std::uniform_real_distribution<double> coordinate(0.0, size);
        std::uniform_int_distribution<int> corners(3, 9);
        std::uniform_int_distribution<int> rings(1, 3);
        std::vector<Ring> outline(static_cast<std::size_t>(rings(random)));
        for (Ring& ring : outline) {
            ring.resize(static_cast<std::size_t>(corners(random)));
            for (CZM_PointD& p : ring) {
                // A braced list is evaluated left to right, so x is drawn before y and the
                // sequence of random numbers is fixed.
                p = {coordinate(random), coordinate(random)};
                if (lattice)
                    p = {std::round(p.x / (size / 8.0)) * (size / 8.0),
                         std::round(p.y / (size / 8.0)) * (size / 8.0)};
            }
        }
        const EnginePath path = Flattened(outline);
        const std::optional<bool> windings = svg::RulesAgreeByWindings(path.Polyline());
        if (!windings)
            continue;
        ++answered;
        disagreeing += *windings ? 0 : 1;
        // Stops at the first mismatch. The outlines share one generator, so number n can be had
        // again only by making the draws for those before it.
        ASSERT_EQ(*windings, svg::RulesAgreeByEngine(path)) << "outline " << n;
    }
    // Most random outlines are clear enough to answer, of both kinds.
    EXPECT_GT(answered, kOutlines / 5);
    // Without these floors, 600 answers and a tenth of them "differ", a decider that always
    // declined or always said "agree" could pass much of the loop unnoticed.
    EXPECT_GT(disagreeing, answered / 10);
}

}  // namespace
