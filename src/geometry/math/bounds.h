// CZM_Bounds: an axis-aligned box {left, top, right, bottom} = {min x, min y, max x, max y} in the
// caller's unit. Outline code keeps its cached boxes in this form; the all-zero box is the box of
// an empty outline.
#pragma once

#include "geometry/math/point.h"

#include <algorithm>
#include <optional>

struct CZM_Bounds {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    /// The box of a single point.
    static constexpr CZM_Bounds At(CZM_PointD point) { return {point.x, point.y, point.x, point.y}; }

    constexpr void Grow(CZM_PointD point)
    {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }

    constexpr void Unite(const CZM_Bounds& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }

    constexpr void Translate(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    constexpr bool IsAllZero() const { return left == 0.0 && top == 0.0 && right == 0.0 && bottom == 0.0; }
    constexpr double Width() const { return right - left; }
    constexpr double Height() const { return bottom - top; }

    friend constexpr bool operator==(const CZM_Bounds&, const CZM_Bounds&) = default;
};

/// The part two boxes share; none when they do not meet.
constexpr std::optional<CZM_Bounds> IntersectionOf(const CZM_Bounds& a, const CZM_Bounds& b)
{
    const CZM_Bounds both {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                           std::min(a.bottom, b.bottom)};
    if (both.left > both.right || both.top > both.bottom)
        return std::nullopt;
    return both;
}
