/*
 * Checks the choice of a place for a frame beside an area that must stay uncovered, using plain
 * rectangles and no real window, and the memory of moved windows by name.
 */
#include "ui/system/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, AFrameGoesRightOfTheKeptAreaElseLeftElseBelowElseAbove)
{
    const QRect area(0, 24, 1366, 744);  // below a top panel
    const QSize frame(300, 200);
    constexpr int kGap = 10;
    struct Case {
        const char* where;
        QRect kept;
        QPoint expected;
    };
    // The gap counts on the chosen side: 100 + 400 + 10 gives x 510. From 900 the right side would
    // end at 1510, past 1366, so the left gives 900 - 10 - 300 = 590. A top of 700 is pulled up to
    // 24 + 744 - 200 = 568.
    const Case cases[] = {
        {"right, level with its top", {100, 100, 400, 300}, {510, 100}},
        {"left: too little room on the right", {900, 100, 300, 300}, {590, 100}},
        {"right, kept level inside the area near its bottom", {100, 700, 300, 50}, {410, 568}},
        {"below: as wide as the area", {0, 100, 1366, 200}, {0, 310}},
        {"above: as wide as the area, low down", {0, 500, 1366, 200}, {0, 290}},
        {"below: too little room on either side", {150, 100, 1100, 100}, {150, 210}},
    };
    for (const Case& c : cases) {
        const QPoint at = FramePlaceBeside(c.kept, frame, area, kGap);
        EXPECT_EQ(at, c.expected) << c.where << ": " << at.x() << "," << at.y();
        const QRect placed(at, frame);
        EXPECT_TRUE(area.contains(placed)) << c.where;
        EXPECT_FALSE(placed.intersects(c.kept)) << c.where;
    }
}

TEST(WindowPlacement, WithNoRoomOnAnySideTheFrameTakesTheRoomiestInsideTheArea)
{
    const QRect area(0, 0, 1000, 700);
    // 100 pixels spare on the right, 50 on the left, none above or below.
    const QPoint at = FramePlaceBeside({50, 0, 850, 700}, {400, 300}, area, 0);
    // No side has 400 pixels, so the right, with 100, wins and the frame is pushed back inside:
    // 1000 - 400 = 600, overlapping the kept area.
    EXPECT_EQ(at, QPoint(600, 0));
}

TEST(WindowPlacement, AMovedWindowIsRememberedByNameForTheSession)
{
    EXPECT_FALSE(MovedWindowPlace("IDD_PLACEMENT_TEST"));
    RememberMovedWindowPlace("IDD_PLACEMENT_TEST", {40, 60});
    RememberMovedWindowPlace("IDD_PLACEMENT_TEST", {70, 80});
    EXPECT_EQ(MovedWindowPlace("IDD_PLACEMENT_TEST"), QPoint(70, 80));
    EXPECT_FALSE(MovedWindowPlace("IDD_PLACEMENT_OTHER"));
}

}  // namespace
