// How a parent's list of children changed since it was read: one walk of the list as it is
// beside the list as it was, for those who keep something per child and follow it through edits.
#pragma once

#include <cstddef>

/// How far ahead in either list the walk looks for the other list's entry before it takes a
/// difference for an entry that came or one that left.
inline constexpr std::size_t kChildListLookAhead = 8;

/// Walks the list as it is (`now(i)`, `count` entries) beside the list as it was (`was(j)`,
/// `before` entries) from `from` on in both; the entries before `from` are the same in both.
/// An entry met in both at once is kept: kept(i, j). Otherwise the old entry met further on among
/// the new ones means the new one came (came(i)), the new one met further on among the old means
/// the old one left (left(j)), and neither or both means the old one left and the new one came
/// (a restacked child leaves and comes back). Each such difference is counted, and
/// `withinRoom(changes)` asked before it is told: false from it ends the walk, which then answers
/// false. Every entry of either list from `from` on is told once otherwise, in order.
template <typename Now, typename Was, typename Kept, typename Came, typename Left, typename WithinRoom>
bool WalkChildListChanges(std::size_t from, std::size_t count, std::size_t before, const Now& now,
                          const Was& was, const Kept& kept, const Came& came, const Left& left,
                          const WithinRoom& withinRoom)
{
    std::size_t changes = 0;
    std::size_t i = from;
    std::size_t j = from;
    while (i < count || j < before) {
        if (i < count && j < before && now(i) == was(j)) {
            kept(i, j);
            ++i;
            ++j;
            continue;
        }
        if (!withinRoom(++changes))
            return false;
        if (i == count) {
            left(j++);
            continue;
        }
        if (j == before) {
            came(i++);
            continue;
        }
        bool wasAhead = false;
        bool nowAhead = false;
        for (std::size_t k = 1; k <= kChildListLookAhead; ++k) {
            wasAhead = wasAhead || (i + k < count && now(i + k) == was(j));
            nowAhead = nowAhead || (j + k < before && was(j + k) == now(i));
        }
        if (wasAhead && !nowAhead) {
            came(i++);
        } else if (nowAhead && !wasAhead) {
            left(j++);
        } else {
            left(j++);
            came(i++);
        }
    }
    return true;
}
