// CZM_TalvoBezierSegment: one cubic Bezier segment as a small value, with the numerics every
// outline operation needs: evaluation, arc length, parameter at a length, subdivision, the exact
// box, a flatness test, intersection with a straight segment and the nearest point on the curve.
//
// Coordinates are the caller's (outline storage units of 1/96 inch in practice). Operations with a
// `reverse` flag work on the segment run backwards (p3, p2, p1, p0), so t there denotes the stored
// segment's point at 1 - t.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <array>
#include <vector>

class CZM_TalvoBezierSegment {
public:
    CZM_PointD p0;  // start
    CZM_PointD p1;  // first control point
    CZM_PointD p2;  // second control point
    CZM_PointD p3;  // end
    /// Arc length as last measured by GetLength (or by ParameterAtLength when asked for a length
    /// beyond the end). Nothing else reads or clears it.
    double length = 0.0;

    CZM_TalvoBezierSegment() = default;
    CZM_TalvoBezierSegment(CZM_PointD start, CZM_PointD control1, CZM_PointD control2, CZM_PointD end)
        : p0(start)
        , p1(control1)
        , p2(control2)
        , p3(end)
    { }

    void Set(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
    /// Copies the four points; `length` stays as it is.
    void Assign(const CZM_TalvoBezierSegment& other);

    /// The point at t by de Casteljau's construction. t is rounded to single precision first, as
    /// the length walk does, so that lengths and sampled points agree.
    CZM_PointD PointAt(double t, bool reverse = false) const;
    /// Point and first derivative at t (full double precision).
    void PointAndDerivative(double t, CZM_PointD& point, CZM_PointD& derivative, bool reverse = false) const;

    /// Arc length as the sum of 50 chords; also stored in `length`.
    double GetLength();
    /// The parameter at arc length L along the same 50 chords. False, with `length` set to the full
    /// length and t untouched, when the curve is not longer than L.
    bool ParameterAtLength(double L, double& t, bool reverse = false);

    /// The halves [0, t] and [t, 1].
    void SplitAt(CZM_TalvoBezierSegment& left, CZM_TalvoBezierSegment& right, double t) const;
    /// The pieces [0, a], [a, b] and [b, 1]; requires 0 <= a <= b <= 1 and b > 0.
    void SplitRange(CZM_TalvoBezierSegment& first, CZM_TalvoBezierSegment& middle,
                    CZM_TalvoBezierSegment& last, double a, double b) const;

    /// Appends the roots of a t^2 + b t + c that lie in [0, 1] to `roots` and returns how many it
    /// appended (a double root once). Uses the cancellation-free form of the quadratic formula, so
    /// a nearly vanishing a (a cubic raised from a quadratic, say) still yields its true root.
    static int SolveQuadraticInUnitRange(double a, double b, double c, std::vector<double>& roots);

    /// The tight axis-aligned box of the curve: ends plus the extremes in between.
    CZM_Bounds GetBounds() const;

    /// True when both control points lie within `tolerance` of the chord p0-p3 (equality counts).
    bool IsFlat(double tolerance) const;

    /// Crossings with the straight segment AB, in the polynomial solver's order; both lists are
    /// emptied first. Returns the number of crossings. A vertical or horizontal AB is tested on its
    /// one varying axis only; ends count.
    int IntersectLineSegment(CZM_PointD a, CZM_PointD b, std::vector<CZM_PointD>& points,
                             std::vector<double>& parameters) const;

    /// One Newton-Raphson step towards the parameter of the point nearest to (x, y), starting from
    /// u. Not clamped to [0, 1]; u itself when the step is undefined.
    double RefineParameter(double x, double y, double u) const;

    /// The point of the curve nearest to P, and its parameter when `t` is given.
    CZM_PointD NearestPoint(CZM_PointD p, double* t = nullptr) const;
    /// The work behind NearestPoint: roots of the quintic (B(t) - P) . B'(t) by recursive
    /// subdivision of its Bezier form, then the best of those and the two ends.
    static CZM_PointD NearestPointOnCurve(double px, double py, const std::array<CZM_PointD, 4>& controls,
                                          double* t);
};

/// The point at t of the cubic through the four points, by de Casteljau's construction; t is taken
/// in single precision, as the flatteners sample.
CZM_PointD EvaluateCubicPoint(CZM_PointD start, CZM_PointD control1, CZM_PointD control2, CZM_PointD end,
                              float t);
