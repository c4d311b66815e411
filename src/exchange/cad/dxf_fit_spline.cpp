#include "exchange/cad/dxf_fit_spline.h"

#include <cmath>

namespace {

CZM_PointD Minus(CZM_PointD a, CZM_PointD b)
{
    return {a.x - b.x, a.y - b.y};
}

CZM_PointD Scaled(CZM_PointD a, double k)
{
    return {a.x * k, a.y * k};
}

double Length(CZM_PointD a)
{
    return std::hypot(a.x, a.y);
}

double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}

/// The direction at an end from the five-point estimate: the chords at the end, extended past it
/// by repeating their change, blended by how much each pair of them turns.
CZM_PointD EndDirection(CZM_PointD q0, CZM_PointD q1)
{
    // q0 is the end chord, q1 the next one inward; e1 and e2 extend them outward.
    const CZM_PointD e1 {2.0 * q0.x - q1.x, 2.0 * q0.y - q1.y};
    const CZM_PointD e2 {2.0 * e1.x - q0.x, 2.0 * e1.y - q0.y};
    const double outer = std::fabs(Cross(e2, e1));
    const double inner = std::fabs(Cross(q0, q1));
    const double alpha = outer + inner > 0.0 ? outer / (outer + inner) : 0.5;
    return {(1.0 - alpha) * e1.x + alpha * q0.x, (1.0 - alpha) * e1.y + alpha * q0.y};
}

/// A given direction as a derivative of unit speed along the chord-length parameter.
std::optional<CZM_PointD> UnitDerivative(std::optional<CZM_PointD> tangent)
{
    if (!tangent)
        return std::nullopt;
    const double length = Length(*tangent);
    if (!(length > 1e-12) || !std::isfinite(length))
        return std::nullopt;
    return Scaled(*tangent, 1.0 / length);
}

}  // namespace

std::vector<CZM_BezierSegment> FitSplineThrough(std::span<const CZM_PointD> input,
                                                std::optional<CZM_PointD> startTangent,
                                                std::optional<CZM_PointD> endTangent)
{
    std::vector<CZM_PointD> p;
    for (const CZM_PointD& point : input) {
        if (p.empty() || Length(Minus(point, p.back())) > 1e-12)
            p.push_back(point);
    }
    std::vector<CZM_BezierSegment> segments;
    if (p.size() < 2)
        return segments;
    const std::size_t n = p.size() - 1;  // segments
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i)
        h[i] = Length(Minus(p[i + 1], p[i]));
    // Derivatives m at every point: the ends as given or estimated, the inner ones from the
    // conditions that the second derivative be continuous (a tridiagonal system).
    std::vector<CZM_PointD> m(n + 1);
    const CZM_PointD chord = Scaled(Minus(p[1], p[0]), 1.0 / h[0]);
    const CZM_PointD lastChord = Scaled(Minus(p[n], p[n - 1]), 1.0 / h[n - 1]);
    const CZM_PointD startEstimate = n >= 2 ? EndDirection(Minus(p[1], p[0]), Minus(p[2], p[1])) : chord;
    m[0] = UnitDerivative(startTangent).value_or(UnitDerivative(startEstimate).value_or(chord));
    const CZM_PointD endEstimate
        = n >= 2 ? EndDirection(Minus(p[n - 1], p[n]), Minus(p[n - 2], p[n - 1])) : Scaled(lastChord, -1.0);
    // The end's estimate runs backwards along the curve.
    m[n] = UnitDerivative(endTangent).value_or(UnitDerivative(Scaled(endEstimate, -1.0)).value_or(lastChord));
    if (n >= 2) {
        // Row i (1..n-1): h[i] m[i-1] + 2 (h[i-1] + h[i]) m[i] + h[i-1] m[i+1]
        //                 = 3 (h[i] δ[i-1] + h[i-1] δ[i]).
        std::vector<double> diagonal(n + 1);
        std::vector<double> upper(n + 1);
        std::vector<CZM_PointD> rhs(n + 1);
        for (std::size_t i = 1; i < n; ++i) {
            const CZM_PointD before = Scaled(Minus(p[i], p[i - 1]), 1.0 / h[i - 1]);
            const CZM_PointD after = Scaled(Minus(p[i + 1], p[i]), 1.0 / h[i]);
            diagonal[i] = 2.0 * (h[i - 1] + h[i]);
            upper[i] = h[i - 1];
            rhs[i] = {3.0 * (h[i] * before.x + h[i - 1] * after.x),
                      3.0 * (h[i] * before.y + h[i - 1] * after.y)};
        }
        // The known end derivatives move to the right-hand side.
        rhs[1] = Minus(rhs[1], Scaled(m[0], h[1]));
        rhs[n - 1] = Minus(rhs[n - 1], Scaled(m[n], h[n - 2]));
        // Forward elimination (row i's lower coefficient is h[i]) and back substitution.
        for (std::size_t i = 2; i < n; ++i) {
            const double k = h[i] / diagonal[i - 1];
            diagonal[i] -= k * upper[i - 1];
            rhs[i] = Minus(rhs[i], Scaled(rhs[i - 1], k));
        }
        m[n - 1] = Scaled(rhs[n - 1], 1.0 / diagonal[n - 1]);
        for (std::size_t i = n - 1; i-- > 1;)
            m[i] = Scaled(Minus(rhs[i], Scaled(m[i + 1], upper[i])), 1.0 / diagonal[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double third = h[i] / 3.0;
        segments.push_back({p[i],
                            {p[i].x + third * m[i].x, p[i].y + third * m[i].y},
                            {p[i + 1].x - third * m[i + 1].x, p[i + 1].y - third * m[i + 1].y},
                            p[i + 1]});
    }
    return segments;
}
