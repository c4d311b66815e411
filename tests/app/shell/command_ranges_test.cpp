/*
 * Checks that a command number goes to the handler of its range as an index from the range's
 * start, and only while that index is below the count.
 */
#include "app/workspace/command_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandRangesTest, ACommandReachesOnlyItsOwnRangeWithinTheCurrentCount)
{
    CZM_CommandRanges ranges;
    int pageCount = 150;  // more pages than the page range has room for
    std::vector<int> pages;
    std::vector<int> cutters;
    ASSERT_TRUE(ranges.Add(
        CZM_CommandRanges::kPages, [&] { return pageCount; }, [&](int i) { pages.push_back(i); }));
    ASSERT_TRUE(ranges.Add(
        CZM_CommandRanges::kCutters, [] { return 2; }, [&](int i) { cutters.push_back(i); }));
    // A range can be added once; the dispatches below still reach the first handler.
    EXPECT_FALSE(ranges.Add(
        CZM_CommandRanges::kPages, [] { return 1; }, [](int) {}));

    EXPECT_TRUE(ranges.Dispatch(6500));
    EXPECT_TRUE(ranges.Dispatch(6599));
    EXPECT_TRUE(ranges.Dispatch(6601));
    EXPECT_FALSE(ranges.Dispatch(6602));  // only two cutters
    EXPECT_FALSE(ranges.Dispatch(6499));
    // 6500 gives page 0 and 6599 page 99, the last before the cutters begin at 6600.
    EXPECT_EQ(pages, (std::vector<int> {0, 99}));
    EXPECT_EQ(cutters, (std::vector<int> {1}));

    // The count is asked again at each dispatch, so 6500 now fails.
    pageCount = 0;
    EXPECT_FALSE(ranges.Dispatch(6500));
    EXPECT_EQ(ranges.IndexIn(CZM_CommandRanges::kCutters, 6601), 1);
    EXPECT_EQ(ranges.IndexIn(CZM_CommandRanges::kFonts, 7000), -1);
}

}  // namespace
