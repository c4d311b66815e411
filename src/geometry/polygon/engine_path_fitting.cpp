// Curve fitting of EnginePath: greedy runs of polyline points, each as long as one cubic with fixed
// ends still follows it within the tolerance.
#include "geometry/polygon/engine_path.h"

#include <algorithm>
#include <cmath>

namespace {

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}
double Distance(CZM_PointD a, CZM_PointD b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

double B1(double t)
{
    return 3.0 * t * (1.0 - t) * (1.0 - t);
}
double B2(double t)
{
    return 3.0 * t * t * (1.0 - t);
}

CZM_PointD CubicAt(const CZM_PointD (&c)[4], double t)
{
    const double u = 1.0 - t;
    return c[0] * (u * u * u) + c[1] * B1(t) + c[2] * B2(t) + c[3] * (t * t * t);
}

/// The four Bernstein weights of one parameter, worked out once for both the solve and the error.
struct CubicWeights {
    double w0;
    double w1;
    double w2;
    double w3;
};

void WeightsOf(std::span<const double> t, std::vector<CubicWeights>& weights)
{
    weights.resize(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double u = 1.0 - t[i];
        weights[i] = {u * u * u, B1(t[i]), B2(t[i]), t[i] * t[i] * t[i]};
    }
}

struct LeastSquaresFit {
    bool ok = false;
    CZM_PointD control1;
    CZM_PointD control2;
};

/// The inner controls that minimise the squared distances of the inner points to the cubic at the
/// given parameters, the ends being fixed.
LeastSquaresFit SolveControls(std::span<const CZM_PointD> q, std::span<const CubicWeights> w)
{
    const std::size_t m = q.size();
    const CZM_PointD first = q[0];
    const CZM_PointD last = q[m - 1];
    double a11 = 0.0;
    double a12 = 0.0;
    double a22 = 0.0;
    CZM_PointD x1;
    CZM_PointD x2;
    for (std::size_t i = 1; i + 1 < m; ++i) {
        const double b1 = w[i].w1;
        const double b2 = w[i].w2;
        const CZM_PointD r = q[i] - first * w[i].w0 - last * w[i].w3;
        a11 += b1 * b1;
        a12 += b1 * b2;
        a22 += b2 * b2;
        x1 = x1 + r * b1;
        x2 = x2 + r * b2;
    }
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1e-6)
        return {};
    LeastSquaresFit fit;
    fit.ok = true;
    fit.control1 = (x1 * a22 - x2 * a12) * (1.0 / det);
    fit.control2 = (x2 * a11 - x1 * a12) * (1.0 / det);
    return fit;
}

double FitError(std::span<const CZM_PointD> q, std::span<const CubicWeights> w, const CZM_PointD (&c)[4])
{
    double error = 0.0;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        const CZM_PointD d = c[0] * w[i].w0 + c[1] * w[i].w1 + c[2] * w[i].w2 + c[3] * w[i].w3 - q[i];
        error += Dot(d, d);
    }
    return error;
}

EngineCubicFit AsDerivatives(const CZM_PointD (&c)[4])
{
    return {c[3], (c[1] - c[0]) * 3.0, (c[3] - c[2]) * 3.0};
}

/// The last index k >= e such that p(s) ... p(k) lie on one straight line, in order. Fits over any
/// prefix of such a run succeed with a near-zero error, so the greedy extension may jump to k.
std::size_t StraightRunEnd(std::span<const CZM_PointD> p, std::size_t s, std::size_t e, double tolerance)
{
    const CZM_PointD base = p[s];
    const double length = Distance(base, p[e]);
    if (!(length > 0.0))
        return e;
    const CZM_PointD direction = (p[e] - base) * (1.0 / length);
    const double slack = tolerance * 1e-6;
    double along = -1.0;
    for (std::size_t j = s; j <= e; ++j) {
        const CZM_PointD h = p[j] - base;
        const double projection = Dot(h, direction);
        if (std::fabs(Cross(direction, h)) > slack || projection <= along)
            return e;
        along = projection;
    }
    std::size_t k = e;
    while (k + 1 < p.size()) {
        const CZM_PointD h = p[k + 1] - base;
        const double projection = Dot(h, direction);
        if (std::fabs(Cross(direction, h)) > slack || projection <= along)
            break;
        along = projection;
        ++k;
    }
    return k;
}

}  // namespace

double EnginePath::RefineParameter(CZM_PointD q, const CZM_PointD (&c)[4], double t)
{
    const double u = 1.0 - t;
    const CZM_PointD d = q - CubicAt(c, t);
    const CZM_PointD first
        = (c[1] - c[0]) * (3.0 * u * u) + (c[2] - c[1]) * (6.0 * u * t) + (c[3] - c[2]) * (3.0 * t * t);
    const CZM_PointD second = (c[2] - c[1] * 2.0 + c[0]) * (6.0 * u) + (c[3] - c[2] * 2.0 + c[1]) * (6.0 * t);
    const double den = 2.0 * (Dot(first, first) - Dot(second, d));
    if (std::fabs(den) > 1e-7)
        return t + 2.0 * Dot(first, d) / den;
    return t;
}

std::optional<EngineCubicFit> EnginePath::AttemptCubicFit(double tolerance, std::span<const CZM_PointD> q,
                                                          const EngineCubicFit& previous)
{
    std::vector<double> lengths;
    ChordLengths(q, lengths);
    return AttemptCubicFit(tolerance, q, lengths, previous);
}

void EnginePath::ChordLengths(std::span<const CZM_PointD> q, std::vector<double>& lengths)
{
    if (q.empty())
        return;
    if (lengths.empty())
        lengths.push_back(0.0);
    for (std::size_t i = lengths.size(); i < q.size(); ++i)
        lengths.push_back(lengths[i - 1] + Distance(q[i - 1], q[i]));
}

std::optional<EngineCubicFit> EnginePath::AttemptCubicFit(double tolerance, std::span<const CZM_PointD> q,
                                                          std::span<const double> lengths,
                                                          const EngineCubicFit& previous)
{
    const std::size_t m = q.size();
    if (m < 3)
        return previous;
    if (m == 3)
        return EngineCubicFit {q[2], q[1] - q[0], q[2] - q[1]};

    // Scratch for the parameters of one attempt, kept between attempts to spare the allocator.
    thread_local std::vector<double> t;
    thread_local std::vector<double> refined;
    thread_local std::vector<CubicWeights> weights;
    t.resize(m);
    refined.resize(m);
    const double total = lengths[m - 1];
    if (total < 1e-5)
        return std::nullopt;
    for (std::size_t i = 0; i < m; ++i)
        t[i] = lengths[i] / total;

    WeightsOf(t, weights);
    const LeastSquaresFit fit = SolveControls(q, weights);
    if (!fit.ok)
        return std::nullopt;
    const CZM_PointD cubic[4] = {q[0], fit.control1, fit.control2, q[m - 1]};
    const double error = FitError(q, weights, cubic);
    if (error >= tolerance * tolerance)
        return std::nullopt;

    refined[0] = 0.0;
    for (std::size_t i = 1; i + 1 < m; ++i)
        refined[i] = std::max(refined[i - 1], RefineParameter(q[i], cubic, t[i]));
    refined[m - 1] = 1.0;

    WeightsOf(refined, weights);
    const LeastSquaresFit refit = SolveControls(q, weights);
    if (!refit.ok)
        return AsDerivatives(cubic);
    const CZM_PointD better[4] = {q[0], refit.control1, refit.control2, q[m - 1]};
    if (FitError(q, weights, better) < error + 1e-5)
        return AsDerivatives(better);
    return std::nullopt;
}

void EnginePath::FitCurvesToPolyline(double tolerance)
{
    if (polyline_.size() < 2)
        return;
    Reset();
    std::vector<CZM_PointD> points;
    points.reserve(polyline_.size());
    for (std::size_t i = 0; i < polyline_.size(); ++i) {
        if (polyline_[i].isMove && !points.empty()) {
            FitSubpath(tolerance, points);
            points.clear();
        }
        points.push_back(polyline_[i].point);
    }
    FitSubpath(tolerance, points);
}

void EnginePath::FitSubpath(double tolerance, std::span<const CZM_PointD> p)
{
    const std::size_t n = p.size();
    if (n < 2)
        return;
    MoveTo(p[0].x, p[0].y);
    // The chord lengths from the run's first point: every attempt of one run shares them, so each
    // longer attempt adds only its new points.
    std::vector<double> lengths;
    std::size_t s = 0;
    while (s < n - 1) {
        lengths.clear();
        std::size_t e = s + 1;
        EngineCubicFit fit {};
        std::size_t noJumpBefore = 0;
        while (e + 1 < n) {
            std::optional<EngineCubicFit> attempt;
            if (e - s >= 3 && e >= noJumpBefore) {
                // Long straight runs would otherwise cost one whole refit per added point.
                const std::size_t k = StraightRunEnd(p, s, e + 1, tolerance);
                if (k > e + 1) {
                    ChordLengths(p.subspan(s, k - s + 1), lengths);
                    if ((attempt = AttemptCubicFit(tolerance, p.subspan(s, k - s + 1), lengths, fit))) {
                        fit = *attempt;
                        e = k;
                        continue;
                    }
                    noJumpBefore = k;
                }
            }
            ChordLengths(p.subspan(s, e - s + 2), lengths);
            attempt = AttemptCubicFit(tolerance, p.subspan(s, e - s + 2), lengths, fit);
            if (!attempt)
                break;
            fit = *attempt;
            ++e;
        }
        if (e - s >= 2)
            CubicTo(p[e].x, p[e].y, fit.startDerivative.x, fit.startDerivative.y, fit.endDerivative.x,
                    fit.endDerivative.y);
        else
            LineTo(p[e].x, p[e].y);
        s = e;
    }
    if (std::fabs(p[n - 1].x - p[0].x) < 1e-5 && std::fabs(p[n - 1].y - p[0].y) < 1e-5)
        Close();
}
