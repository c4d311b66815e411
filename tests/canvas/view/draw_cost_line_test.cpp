// A page's drawings near the line cost a little more or less each time: once the page is found
// slow it stays so until a drawing costs well under the line, and one found fast stays fast until
// a drawing reaches the line, so a move of everything goes the same way from key to key.
#include "canvas/view/draw_cost_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(DrawCostLine, APageKeepsItsWayWhileItsDrawingsWanderNearTheLine)
{
    struct Case {
        const char* what;
        std::vector<double> costs;
        std::vector<bool> slow;  // after each cost
    };
    const std::vector<Case> cases {
        {"fast under the line however near", {60, 99, 80, 99.9}, {false, false, false, false}},
        {"slow from the first at the line", {100, 170}, {true, true}},
        {"slow kept through drawings under the line", {120, 90, 60, 50, 140}, {true, true, true, true, true}},
        {"slow given up well under it, then fast again near it",
         {120, 49, 80, 99},
         {true, false, false, false}},
        {"and found slow again at the line", {120, 30, 101, 55}, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZM_DrawCostLine line(100.0, 0.5);
        for (std::size_t i = 0; i < c.costs.size(); ++i) {
            line.Note(c.costs[i]);
            EXPECT_EQ(line.IsSlow(), c.slow[i]) << "after a drawing of " << c.costs[i];
        }
    }
}

TEST(DrawCostLine, ALineOfNothingFindsEveryPageSlowAtOnce)
{
    CZM_DrawCostLine line(100.0, 0.5);
    line.Note(3.0);
    ASSERT_FALSE(line.IsSlow());
    line.SetLine(0.0);
    EXPECT_TRUE(line.IsSlow());
    CZM_DrawCostLine unmeasured(0.0, 0.5);
    EXPECT_TRUE(unmeasured.IsSlow());
}

TEST(DrawCostLine, ALineMovedPastTheLatestDrawingHoldsItsWayAsADrawingWould)
{
    // One drawing of 60 against lines moved under it, back over it and well over it.
    CZM_DrawCostLine line(100.0, 0.5);
    line.Note(60.0);
    const std::pair<double, bool> moves[]
        = {{50.0, true}, {100.0, true}, {119.0, true}, {130.0, false}, {100.0, false}};
    for (const auto& [to, slow] : moves) {
        line.SetLine(to);
        EXPECT_EQ(line.IsSlow(), slow) << "with the line at " << to;
    }
}
