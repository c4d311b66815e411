// CZM_Point: a point or vector of the plane. Outline geometry uses CZM_Point<double> in storage
// units (1/96 inch) unless a signature says inches.
#pragma once

template <typename T> struct CZM_Point {
    T x {};
    T y {};

    constexpr CZM_Point() = default;
    constexpr CZM_Point(T px, T py)
        : x(px)
        , y(py)
    { }

    constexpr void Assign(const CZM_Point& other) { *this = other; }

    friend constexpr bool operator==(const CZM_Point&, const CZM_Point&) = default;
    friend constexpr CZM_Point operator+(CZM_Point a, CZM_Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr CZM_Point operator-(CZM_Point a, CZM_Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr CZM_Point operator*(CZM_Point a, T s) { return {a.x * s, a.y * s}; }
};

using CZM_PointD = CZM_Point<double>;
