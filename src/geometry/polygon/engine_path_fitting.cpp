// Curve fitting of EnginePath: greedy runs of polyline points, each as long as one cubic with fixed
// ends still follows it within the tolerance.
#include "geometry/polygon/engine_path.h"

#include "foundation/progress/work_limit.h"

#include <algorithm>
#include <cmath>

namespace {

/// The limit is asked after attempts over this many points in all: a long, nearly straight run
/// costs one pass over all its points per added point.
constexpr std::size_t kPointsPerLimitCheck = 1U << 20;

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

/// The four Bernstein weights of one parameter, worked out once for both the solve and the error.
struct CubicWeights {
    double w0;
    double w1;
    double w2;
    double w3;
};

inline CubicWeights WeightsAt(double t)
{
    const double u = 1.0 - t;
    return {u * u * u, B1(t), B2(t), t * t * t};
}

inline CZM_PointD CurveAt(const CZM_PointD (&c)[4], const CubicWeights& w)
{
    return c[0] * w.w0 + c[1] * w.w1 + c[2] * w.w2 + c[3] * w.w3;
}

struct LeastSquaresFit {
    bool ok = false;
    CZM_PointD control1;
    CZM_PointD control2;
};

/// The normal equations for the inner controls that minimise the squared distances of the inner
/// points to the cubic at their parameters, the ends being fixed. Points are added in order.
class NormalEquations {
public:
    NormalEquations(CZM_PointD first, CZM_PointD last)
        : first_(first)
        , last_(last)
    { }

    void Add(CZM_PointD q, const CubicWeights& w)
    {
        const double b1 = w.w1;
        const double b2 = w.w2;
        const CZM_PointD r = q - first_ * w.w0 - last_ * w.w3;
        a11_ += b1 * b1;
        a12_ += b1 * b2;
        a22_ += b2 * b2;
        x1_ = x1_ + r * b1;
        x2_ = x2_ + r * b2;
    }

    LeastSquaresFit Solve() const
    {
        const double det = a11_ * a22_ - a12_ * a12_;
        if (std::fabs(det) < 1e-6)
            return {};
        LeastSquaresFit fit;
        fit.ok = true;
        fit.control1 = (x1_ * a22_ - x2_ * a12_) * (1.0 / det);
        fit.control2 = (x2_ * a11_ - x1_ * a12_) * (1.0 / det);
        return fit;
    }

private:
    CZM_PointD first_;
    CZM_PointD last_;
    double a11_ = 0.0;
    double a12_ = 0.0;
    double a22_ = 0.0;
    CZM_PointD x1_;
    CZM_PointD x2_;
};

/// RefineParameter for many points of one cubic: the control differences are worked out once, and
/// each point brings the curve point at its parameter, already known from the error sum.
class ParameterRefiner {
public:
    explicit ParameterRefiner(const CZM_PointD (&c)[4])
        : d01_(c[1] - c[0])
        , d12_(c[2] - c[1])
        , d23_(c[3] - c[2])
        , s012_(c[2] - c[1] * 2.0 + c[0])
        , s123_(c[3] - c[2] * 2.0 + c[1])
    { }

    /// The same arithmetic as EnginePath::RefineParameter, `at` being the cubic at t.
    double Refine(CZM_PointD q, CZM_PointD at, double t) const
    {
        const double u = 1.0 - t;
        const CZM_PointD d = q - at;
        const CZM_PointD first = d01_ * (3.0 * u * u) + d12_ * (6.0 * u * t) + d23_ * (3.0 * t * t);
        const CZM_PointD second = s012_ * (6.0 * u) + s123_ * (6.0 * t);
        const double den = 2.0 * (Dot(first, first) - Dot(second, d));
        if (std::fabs(den) > 1e-7)
            return t + 2.0 * Dot(first, d) / den;
        return t;
    }

private:
    CZM_PointD d01_;
    CZM_PointD d12_;
    CZM_PointD d23_;
    CZM_PointD s012_;
    CZM_PointD s123_;
};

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
    return ParameterRefiner(c).Refine(q, CurveAt(c, WeightsAt(t)), t);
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

    // Three passes over the points: the parameters and the first solve; the first error, the
    // refined parameters and their solve; the error of the refit. Each sum runs over the points
    // in order, so an attempt answers exactly what a pass per step would.
    // Scratch kept between attempts to spare the allocator.
    thread_local std::vector<double> t;
    thread_local std::vector<CubicWeights> weights;
    thread_local std::vector<CubicWeights> refinedWeights;
    const double total = lengths[m - 1];
    if (total < 1e-5)
        return std::nullopt;
    t.resize(m);
    weights.resize(m);
    refinedWeights.resize(m);

    // Only the inner points take part: the ends are fixed.
    NormalEquations equations(q[0], q[m - 1]);
    for (std::size_t i = 1; i + 1 < m; ++i) {
        t[i] = lengths[i] / total;
        weights[i] = WeightsAt(t[i]);
        equations.Add(q[i], weights[i]);
    }
    const LeastSquaresFit fit = equations.Solve();
    if (!fit.ok)
        return std::nullopt;
    const CZM_PointD cubic[4] = {q[0], fit.control1, fit.control2, q[m - 1]};

    const ParameterRefiner refiner(cubic);
    NormalEquations refinedEquations(q[0], q[m - 1]);
    double error = 0.0;
    double refined = 0.0;
    for (std::size_t i = 1; i + 1 < m; ++i) {
        const CZM_PointD at = CurveAt(cubic, weights[i]);
        const CZM_PointD miss = at - q[i];
        error += Dot(miss, miss);
        refined = std::max(refined, refiner.Refine(q[i], at, t[i]));
        refinedWeights[i] = WeightsAt(refined);
        refinedEquations.Add(q[i], refinedWeights[i]);
    }
    if (error >= tolerance * tolerance)
        return std::nullopt;

    const LeastSquaresFit refit = refinedEquations.Solve();
    if (!refit.ok)
        return AsDerivatives(cubic);
    const CZM_PointD better[4] = {q[0], refit.control1, refit.control2, q[m - 1]};
    // The sum only grows: once it reaches the bound the refit has lost.
    const double bound = error + 1e-5;
    double refitError = 0.0;
    for (std::size_t i = 1; i + 1 < m; ++i) {
        const CZM_PointD miss = CurveAt(better, refinedWeights[i]) - q[i];
        refitError += Dot(miss, miss);
        if (refitError >= bound)
            return std::nullopt;
    }
    if (refitError < bound)
        return AsDerivatives(better);
    return std::nullopt;  // a point that is not a number
}

bool EnginePath::FitCurvesToPolyline(double tolerance, const CZM_WorkLimit* limit)
{
    if (polyline_.size() < 2)
        return true;
    Reset();
    std::vector<CZM_PointD> points;
    points.reserve(polyline_.size());
    std::size_t work = 0;
    for (std::size_t i = 0; i < polyline_.size(); ++i) {
        if (polyline_[i].isMove && !points.empty()) {
            if (!FitSubpath(tolerance, points, limit, work))
                return false;
            points.clear();
        }
        points.push_back(polyline_[i].point);
    }
    return FitSubpath(tolerance, points, limit, work);
}

bool EnginePath::FitSubpath(double tolerance, std::span<const CZM_PointD> p, const CZM_WorkLimit* limit,
                            std::size_t& work)
{
    const std::size_t n = p.size();
    if (n < 2)
        return true;
    MoveTo(p[0].x, p[0].y);
    const auto reached = [&](std::size_t attempted) {
        work += attempted;
        if (limit == nullptr || work < kPointsPerLimitCheck)
            return false;
        work = 0;
        return limit->Reached();
    };
    // The chord lengths from the run's first point: every attempt of one run shares them, so each
    // longer attempt adds only its new points.
    std::vector<double> lengths;
    std::size_t s = 0;
    while (s < n - 1) {
        lengths.clear();
        std::size_t e = s + 1;
        EngineCubicFit fit {};
        std::size_t noJumpBefore = 0;
        std::size_t steps = 0;
        // The run grows by a stride that doubles while the fits hold; past the first end that fails,
        // it halves the gap to that end until the run stops one point short of it. Grown point by
        // point, each step refitting the whole run, a run of m points cost m * m / 2 point fits.
        std::size_t stride = 1;
        std::size_t failsAt = n;  // the nearest end known to fail, or none
        while (e + 1 < n && steps < kMaxRunSteps) {
            std::optional<EngineCubicFit> attempt;
            if (e - s >= 3 && e >= noJumpBefore) {
                // Long straight runs would otherwise cost one whole refit per added point.
                const std::size_t k = StraightRunEnd(p, s, e + 1, tolerance);
                if (k > e + 1) {
                    if (reached(k - s + 1))
                        return false;
                    ChordLengths(p.subspan(s, k - s + 1), lengths);
                    if ((attempt = AttemptCubicFit(tolerance, p.subspan(s, k - s + 1), lengths, fit))) {
                        fit = *attempt;
                        e = k;
                        stride = 1;
                        failsAt = n;
                        continue;
                    }
                    noJumpBefore = k;
                }
            }
            if (e + 1 >= failsAt)
                break;
            const std::size_t wanted = failsAt == n ? stride : (failsAt - e) / 2;
            const std::size_t grow = std::min({wanted, n - 1 - e, kMaxRunSteps - steps});
            const std::size_t count = e - s + 1 + grow;
            if (reached(count))
                return false;
            ChordLengths(p.subspan(s, count), lengths);
            attempt = AttemptCubicFit(tolerance, p.subspan(s, count), lengths, fit);
            if (!attempt) {
                failsAt = e + grow;
                continue;
            }
            fit = *attempt;
            e += grow;
            steps += grow;
            stride *= 2;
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
    return true;
}
