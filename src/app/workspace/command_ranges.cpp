/*
 * Maps blocks of command numbers to handlers that take an index within the block. Add registers a
 * block under its first number, and Dispatch uses IndexIn to find the block for a command.
 */
#include "app/workspace/command_ranges.h"

#include <algorithm>

bool CZM_CommandRanges::Add(std::uint32_t first, Count count, Handler handler, std::uint32_t size)
{
    // Refuses empty functions, since both are called later without a check.
    if (!count || !handler || Find(first) != nullptr) {
        return false;
    }
    ranges_.push_back({first, std::move(count), std::move(handler), size});
    return true;
}

const CZM_CommandRanges::Range* CZM_CommandRanges::Find(std::uint32_t first) const
{
    const auto found = std::ranges::find(ranges_, first, &Range::first);
    return found != ranges_.end() ? &*found : nullptr;
}

int CZM_CommandRanges::IndexIn(std::uint32_t first, std::uint32_t command) const
{
    const Range* range = Find(first);
    if (range == nullptr || command < first || command >= first + range->size) {
        return -1;
    }
    const int index = static_cast<int>(command - first);
    // The count is asked for at each call: with first 100, size 10 and count 3, command 102 gives
    // 2 and 103 gives -1.
    const int count = std::min(range->count(), static_cast<int>(range->size));
    return index < count ? index : -1;
}

bool CZM_CommandRanges::Dispatch(std::uint32_t command) const
{
    // Blocks are tried in the order they were added.
    for (const Range& range : ranges_) {
        const int index = IndexIn(range.first, command);
        if (index >= 0) {
            range.handler(index);
            return true;
        }
    }
    return false;
}
