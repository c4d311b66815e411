// CZM_CommandRanges: the numbered commands of the main window. A range is a first command and a
// count that is asked for at dispatch (the items its menu holds right now); a command inside it
// goes to the range's handler with its index. Commands of one range never reach another.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CZM_CommandRanges {
public:
    /// First commands of the ranges; each range has room for 100 items, so they never meet.
    static constexpr std::uint32_t kRecentFiles = 5000;
    static constexpr std::uint32_t kSavedWorkspaces = 6000;
    static constexpr std::uint32_t kPages = 6500;
    static constexpr std::uint32_t kCutters = 6600;
    static constexpr std::uint32_t kCustomMatSizes = 6900;
    static constexpr std::uint32_t kFonts = 7000;
    static constexpr std::uint32_t kRangeSize = 100;
    /// The fonts come last and may be many more than 100.
    static constexpr std::uint32_t kFontRangeSize = 10000;

    using Count = std::function<int()>;
    /// Runs the item; the command counts as handled whatever the handler does.
    using Handler = std::function<void(int index)>;

    /// Adds a range of at most `size` items; a first command already taken is refused.
    [[nodiscard]] bool Add(std::uint32_t first, Count count, Handler handler,
                           std::uint32_t size = kRangeSize);
    /// True when the command lies in a range below its current count (the handler ran).
    bool Dispatch(std::uint32_t command) const;
    /// The index of the command in the range that starts at `first`, or -1 outside its count.
    int IndexIn(std::uint32_t first, std::uint32_t command) const;

private:
    struct Range {
        std::uint32_t first;
        Count count;
        Handler handler;
        std::uint32_t size;
    };
    const Range* Find(std::uint32_t first) const;

    std::vector<Range> ranges_;
};
