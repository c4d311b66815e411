#include "foundation/system/in_parts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

struct Taken {
    std::size_t calls = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

}  // namespace

// Every range is run once, whichever thread takes it, the ranges in order cover the items once
// each, and the call returns only once every range has: what the ranges wrote is all there. A
// range that holds its thread up leaves the others to the threads that are free.
TEST(InTakenParts, EachRangeRunsOnceAndTheCallWaitsForAll)
{
    struct Case {
        std::size_t count;
        std::size_t parts;
        std::size_t threads;
        bool firstIsSlow;
    };
    for (const Case c :
         {Case {0, 1, 1, false}, Case {10, 1, 4, false}, Case {10, 4, 1, false}, Case {1000, 7, 3, false},
          Case {1000, 48, 8, false}, Case {5, 8, 8, false}, Case {4096, 16, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.parts << " on " << c.threads);
        std::vector<Taken> taken(c.parts);
        std::vector<std::size_t> items(c.count, 0);
        InTakenParts(c.count, c.parts, c.threads, [&](std::size_t part, std::size_t begin, std::size_t end) {
            if (c.firstIsSlow && part == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            taken[part] = {taken[part].calls + 1, begin, end};
            for (std::size_t i = begin; i < end; ++i)
                ++items[i];
        });
        std::size_t next = 0;
        for (std::size_t part = 0; part < c.parts; ++part) {
            ASSERT_EQ(taken[part].calls, 1U) << part;
            ASSERT_EQ(taken[part].begin, next) << part;
            ASSERT_GE(taken[part].end, taken[part].begin) << part;
            next = taken[part].end;
        }
        EXPECT_EQ(next, c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(items[i], 1U) << i;
    }
}
