/*
 * Exercises a vector that keeps its first few elements within its own object and moves them to
 * separate storage once they outgrow it. The first test takes one vector of ints through growth,
 * erasure and clearing, each step working on what the last one left; the second looks for the same
 * placement through a path list. Both tell the two kinds of storage apart by comparing the
 * elements' address with the object's extent.
 */
#include "geometry/paths/inline_vector.h"

#include "geometry/paths/path_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

template <typename T, std::size_t N> std::vector<T> Contents(const CZM_InlineVector<T, N>& v)
{
    return {v.begin(), v.end()};
}

template <typename T, std::size_t N> bool StoredInside(const CZM_InlineVector<T, N>& v)
{
    // Integers are compared because ordering pointers into unrelated objects gives unspecified
    // results.
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    const auto self = reinterpret_cast<std::uintptr_t>(&v);
    return at >= self && at < self + sizeof(v);
}

}  // namespace

TEST(InlineVector, SpillsToTheHeapPastItsInlineRoomKeepingOrder)
{
    CZM_InlineVector<int, 2> v;
    EXPECT_TRUE(v.empty());
    v.push_back(1);
    v.push_back(2);
    EXPECT_TRUE(StoredInside(v));
    for (int i = 3; i <= 9; ++i)
        v.push_back(i);
    EXPECT_FALSE(StoredInside(v));
    EXPECT_EQ(Contents(v), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(v.front(), 1);
    EXPECT_EQ(v.back(), 9);
    EXPECT_EQ(v[4], 5);

    // Erasures close the gap and hand back the position of the next element.
    EXPECT_EQ(*v.erase(v.begin() + 1), 3);
    // The vector reads 1, 3, 4, 5, 6, 7, 8, 9 here, so the range from index 5 takes off 7, 8 and
    // 9.
    const int* const afterTail = v.erase(v.begin() + 5, v.end());
    EXPECT_EQ(afterTail, v.end());
    EXPECT_EQ(Contents(v), (std::vector<int> {1, 3, 4, 5, 6}));
    EXPECT_EQ(erase_if(v, [](int x) { return x % 2 == 0; }), 2U);
    EXPECT_EQ(Contents(v), (std::vector<int> {1, 3, 5}));

    // Clearing keeps the room it has grown.
    const std::size_t room = v.capacity();
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), room);
    v.push_back(7);
    EXPECT_EQ(Contents(v), (std::vector<int> {7}));
}

TEST(InlineVector, APathListOfOnePathKeepsItsPointerInside)
{
    CZM_TalvoPathList list;
    const auto inside = [&list] {
        const auto at = reinterpret_cast<std::uintptr_t>(list.Paths().data());
        const auto self = reinterpret_cast<std::uintptr_t>(&list);
        return at >= self && at < self + sizeof(list);
    };
    list.AddRectangle({0, 0, 10, 10});
    EXPECT_TRUE(inside());
    list.AddRectangle({20, 0, 30, 10});
    list.AddRectangle({40, 0, 50, 10});
    EXPECT_FALSE(inside());
    ASSERT_EQ(list.GetPathCount(), 3);
    EXPECT_EQ(list.GetPath(2)->GetHullBounds().left, 40);
    // The rectangle at 0 goes, so the list's hull has to shrink to start at 20.
    list.RemovePathAt(0);
    EXPECT_EQ(list.GetPath(0)->GetHullBounds().left, 20);
    EXPECT_EQ(list.GetHullBounds().left, 20);
}
