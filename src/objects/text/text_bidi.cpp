#include "objects/text/text_bidi.h"

#include <algorithm>
#include <utility>

namespace {

/// The bidirectional kinds the rules tell apart: strong left-to-right, right-to-left and Arabic
/// letters, European and Arabic digits, white space, other neutrals, and marks that take the kind
/// of the letter they follow.
enum class Kind { L, R, AL, EN, AN, WS, ON, NSM };

using Range = std::pair<std::uint16_t, std::uint16_t>;

bool InAny(std::uint16_t code, std::span<const Range> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const Range& r) { return code >= r.first && code <= r.second; });
}

constexpr Range kMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};
constexpr Range kHebrew[] = {{0x0590, 0x05FF}, {0x07C0, 0x085F}, {0xFB1D, 0xFB4F}, {0x200F, 0x200F}};
constexpr Range kArabic[] = {{0x0600, 0x07BF}, {0x0860, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFE}};
constexpr Range kSpaces[] = {{0x0009, 0x000A}, {0x0020, 0x0020}, {0x2000, 0x200A}, {0x3000, 0x3000}};
constexpr Range kNeutrals[] = {
    {0x0000, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x00BF}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7}, {0x200B, 0x200D}, {0x2010, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x2BFF},
    {0x3001, 0x303F}, {0xFE30, 0xFE4F}, {0xFEFF, 0xFEFF}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20},
};

Kind KindOf(std::uint16_t code)
{
    if ((code >= '0' && code <= '9') || (code >= 0x06F0 && code <= 0x06F9))
        return Kind::EN;
    if ((code >= 0x0660 && code <= 0x0669) || code == 0x066B || code == 0x066C)
        return Kind::AN;
    if (InAny(code, kMarks))
        return Kind::NSM;
    if (InAny(code, kHebrew))
        return Kind::R;
    if (InAny(code, kArabic))
        return Kind::AL;
    if (InAny(code, kSpaces))
        return Kind::WS;
    if (InAny(code, kNeutrals))
        return Kind::ON;
    return Kind::L;
}

bool IsStrong(Kind kind)
{
    return kind == Kind::L || kind == Kind::R || kind == Kind::AL;
}

bool IsNeutral(Kind kind)
{
    return kind == Kind::WS || kind == Kind::ON;
}

/// The strong kind before the index, or `start` (the line's own) when there is none.
Kind StrongBefore(const std::vector<Kind>& kinds, std::size_t index, Kind start)
{
    for (std::size_t i = index; i-- > 0;)
        if (IsStrong(kinds[i]))
            return kinds[i];
    return start;
}

/// Numbers count as right-to-left among neutrals.
Kind DirectionOf(Kind kind)
{
    return kind == Kind::L ? Kind::L : Kind::R;
}

}  // namespace

namespace text_bidi {

bool IsRightToLeft(std::uint16_t code)
{
    // Below Hebrew, between the scripts and the presentation forms, no character reads right to
    // left: most texts are told apart without a look at the tables.
    if (code < 0x0590 || (code > 0x08FF && code < 0xFB1D) || code > 0xFEFE)
        return code == 0x200F;
    const Kind kind = KindOf(code);
    return kind == Kind::R || kind == Kind::AL || kind == Kind::AN;
}

bool IsMark(std::uint16_t code)
{
    return InAny(code, kMarks);
}

bool HasRightToLeft(std::span<const std::uint16_t> codes)
{
    return std::any_of(codes.begin(), codes.end(), IsRightToLeft);
}

std::vector<int> ResolveLevels(std::span<const std::uint16_t> codes)
{
    const std::size_t n = codes.size();
    std::vector<Kind> kinds(n);
    std::transform(codes.begin(), codes.end(), kinds.begin(), KindOf);
    const auto firstStrong = std::find_if(kinds.begin(), kinds.end(), IsStrong);
    const bool rightToLeft = firstStrong != kinds.end() && *firstStrong != Kind::L;
    const Kind edge = rightToLeft ? Kind::R : Kind::L;

    // Marks take the kind before them; digits after Arabic letters are Arabic numbers, and after
    // left-to-right letters left-to-right text; Arabic letters are then right-to-left letters.
    for (std::size_t i = 0; i < n; ++i)
        if (kinds[i] == Kind::NSM)
            kinds[i] = i > 0 ? kinds[i - 1] : edge;
    for (std::size_t i = 0; i < n; ++i) {
        if (kinds[i] != Kind::EN)
            continue;
        const Kind strong = StrongBefore(kinds, i, edge);
        kinds[i] = strong == Kind::AL ? Kind::AN : strong == Kind::L ? Kind::L : Kind::EN;
    }
    std::replace(kinds.begin(), kinds.end(), Kind::AL, Kind::R);

    // A run of neutrals takes the direction on both its sides where they agree, else the line's.
    for (std::size_t i = 0; i < n;) {
        if (!IsNeutral(kinds[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && IsNeutral(kinds[end]))
            ++end;
        const Kind before = i > 0 ? DirectionOf(kinds[i - 1]) : edge;
        const Kind after = end < n ? DirectionOf(kinds[end]) : edge;
        std::fill(kinds.begin() + static_cast<std::ptrdiff_t>(i),
                  kinds.begin() + static_cast<std::ptrdiff_t>(end), before == after ? before : edge);
        i = end;
    }

    const int base = rightToLeft ? 1 : 0;
    std::vector<int> levels(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (kinds[i] == Kind::L)
            levels[i] = rightToLeft ? 2 : 0;
        else if (kinds[i] == Kind::R)
            levels[i] = 1;
        else
            levels[i] = 2;  // numbers
    }
    // Spaces at the end of the line stay at its end.
    for (std::size_t i = n; i-- > 0 && KindOf(codes[i]) == Kind::WS;)
        levels[i] = base;
    return levels;
}

std::vector<int> VisualOrder(std::span<const int> levels, std::span<const std::uint16_t> codes)
{
    std::vector<int> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (levels.empty())
        return order;
    std::vector<int> placed(levels.begin(), levels.end());  // the level at each place
    const int highest = *std::max_element(placed.begin(), placed.end());
    int lowestOdd = highest + 1;
    for (const int level : placed)
        if (level % 2 == 1)
            lowestOdd = std::min(lowestOdd, level);
    // From the highest level down to the lowest odd one, each run at that level or above turns
    // round.
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < placed.size();) {
            std::size_t end = i;
            while (end < placed.size() && placed[end] >= level)
                ++end;
            if (end == i) {
                ++i;
                continue;
            }
            const auto from = static_cast<std::ptrdiff_t>(i);
            const auto to = static_cast<std::ptrdiff_t>(end);
            std::reverse(order.begin() + from, order.begin() + to);
            std::reverse(placed.begin() + from, placed.begin() + to);
            i = end;
        }
    }
    // A turned run puts a letter's marks before it; a mark hangs left of where it stands, over
    // the letter before it, so the letter goes back in front of its marks.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto at = static_cast<std::size_t>(order[i]);
        if (levels[at] % 2 == 0 || KindOf(codes[at]) != Kind::NSM)
            continue;
        std::size_t base = i;
        while (base < order.size() && KindOf(codes[static_cast<std::size_t>(order[base])]) == Kind::NSM)
            ++base;
        if (base == order.size())
            break;
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                     order.begin() + static_cast<std::ptrdiff_t>(base) + 1);
        i = base;
    }
    return order;
}

}  // namespace text_bidi
