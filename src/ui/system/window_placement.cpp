#include "ui/system/window_placement.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

/// The session's moved windows by window name; only the main thread places windows.
std::map<std::string, QPoint, std::less<>>& MovedPlaces()
{
    static std::map<std::string, QPoint, std::less<>> places;
    return places;
}

/// `value` moved into [low, high], the low end winning where the range is empty.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

}  // namespace

QPoint FramePlaceBeside(const QRect& keepClear, const QSize& frame, const QRect& area, int gap)
{
    // The room each side leaves between the area kept clear and the work area's edge.
    const int right = area.right() - keepClear.right() - gap;
    const int left = keepClear.left() - area.left() - gap;
    const int below = area.bottom() - keepClear.bottom() - gap;
    const int above = keepClear.top() - area.top() - gap;
    // Beside it the frame starts level with its top; below or above it, level with its left.
    const int level = Clamp(keepClear.top(), area.top(), area.bottom() + 1 - frame.height());
    const int aligned = Clamp(keepClear.left(), area.left(), area.right() + 1 - frame.width());
    const std::array<std::pair<int, QPoint>, 4> sides {{
        {right - frame.width(), {keepClear.right() + 1 + gap, level}},
        {left - frame.width(), {keepClear.left() - gap - frame.width(), level}},
        {below - frame.height(), {aligned, keepClear.bottom() + 1 + gap}},
        {above - frame.height(), {aligned, keepClear.top() - gap - frame.height()}},
    }};
    for (const auto& [spare, corner] : sides) {
        if (spare >= 0) {
            return corner;
        }
    }
    const auto roomiest = std::max_element(sides.begin(), sides.end(),
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
    const QPoint corner = roomiest->second;
    return {Clamp(corner.x(), area.left(), area.right() + 1 - frame.width()),
            Clamp(corner.y(), area.top(), area.bottom() + 1 - frame.height())};
}

std::optional<QPoint> MovedWindowPlace(std::string_view windowName)
{
    const auto found = MovedPlaces().find(windowName);
    if (found == MovedPlaces().end()) {
        return std::nullopt;
    }
    return found->second;
}

void RememberMovedWindowPlace(std::string_view windowName, QPoint frameTopLeft)
{
    MovedPlaces().insert_or_assign(std::string(windowName), frameTopLeft);
}
