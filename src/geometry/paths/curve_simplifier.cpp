/*
 * Covers a point list greedily with lines and cubics. Simplify lengthens a run while ExtendFit
 * accepts it, and after a rejection calls AttemptFit so that the fit describes the accepted points
 * again. Both lead to FitRun unless the run is very short; it solves for the tangents, compares
 * the error with the squared threshold and refines the parameters once. ExtendFit and AttemptFit
 * read their points through source_ and runStart_, which must be set first. The tables belong to
 * one run start and must be reset when it moves.
 */
#include "geometry/paths/curve_simplifier.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

#include <algorithm>
#include <cmath>

namespace {

// Step 1 comes last, so a run stops growing only when one more point fails or the input ends.
constexpr int kSteps[] = {64, 32, 16, 8, 4, 2, 1};
constexpr double kFlatness = 0.01;  // control points this close to the chord make a line
// Compared with a determinant of basis weights, which carry no length unit, so scaling the points
// does not affect it.
constexpr double kSingular = 1e-6;
constexpr double kPointRunTables = 1e-4;  // a run shorter than this is one point
constexpr double kPointRunPlain = 1e-5;
constexpr int kPlainErrorAbove = 20;  // longer runs sum their squared deviations

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

double Distance(CZM_PointD a, CZM_PointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The weights of the four control points at u; they sum to 1, and at u = 0.5 are 0.125, 0.375,
// 0.375 and 0.125.
struct Basis {
    double n0, n1, n2, n3;
    explicit Basis(double u)
    {
        const double v = 1.0 - u;
        n0 = v * v * v;
        n1 = 3.0 * u * v * v;
        n2 = 3.0 * u * u * v;
        n3 = u * u * u;
    }
};

struct Cubic {
    CZM_PointD a, c1, c2, d;
    CZM_PointD At(double u) const
    {
        const Basis b(u);
        return a * b.n0 + c1 * b.n1 + c2 * b.n2 + d * b.n3;
    }
};

double SquaredDistance(CZM_PointD a, CZM_PointD b)
{
    const CZM_PointD d = a - b;
    return Dot(d, d);
}

/// Distance from the point to the segment, the projection clamped to the segment's ends.
double DistanceToSegment(CZM_PointD p, CZM_PointD a, CZM_PointD b)
{
    const CZM_PointD ab = b - a;
    const double length2 = Dot(ab, ab);
    // A segment of zero length takes u = 0, which avoids the division and measures to a.
    double u = length2 > 0.0 ? Dot(p - a, ab) / length2 : 0.0;
    // Without the clamp, a control point in line with the chord but beyond its end would pass as
    // flat.
    u = std::clamp(u, 0.0, 1.0);
    return Distance(p, a + ab * u);
}

/// How far the cubic strays from the run at the parameters. Long runs sum the squared deviations
/// of their interior points; short ones estimate the deviation along each piece (points and
/// piece midpoints), weighted, and per unit of run length.
double RunError(std::span<const CZM_PointD> run, std::span<const double> t, const Cubic& cubic,
                std::span<const double> weights, double total)
{
    const std::size_t n = run.size();
    double error = 0.0;
    // The sum is not averaged: at threshold 0.5, one interior point 0.5 away rejects a long run,
    // as 0.25 is not below 0.25.
    if (n > static_cast<std::size_t>(kPlainErrorAbove)) {
        for (std::size_t i = 1; i + 1 < n; ++i) {
            error += SquaredDistance(cubic.At(t[i]), run[i]);
        }
        return error;
    }
    double previous = 0.0;  // d[0] = 0: the cubic starts on the run's first point
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double here = SquaredDistance(cubic.At(t[i]), run[i]);
        const double middle = SquaredDistance(cubic.At((t[i] + t[i - 1]) / 2.0), (run[i] + run[i - 1]) * 0.5);
        const double weight = weights.empty() ? 1.0 : weights[i];
        // Roughly the mean of three squared deviations. Squares 0, 0.04 and 0.01 on a piece
        // weighted by its length 10 add 0.3333 * 0.05 * 10 = 0.167; a run 40 long divides that to
        // 0.0042.
        error += 0.3333 * (previous + here + middle) * weight;
        previous = here;
    }
    return error / total;
}

}  // namespace

std::unique_ptr<CZM_TalvoPath> CZM_CurveSimplifier::Simplify(const CZM_TalvoPath& path, double threshold)
{
    std::vector<CZM_PointD> points;
    points.reserve(path.Nodes().size());
    for (const auto& node : path.Nodes()) {
        points.push_back(node->Point());
    }
    return Simplify(points, threshold);
}

std::unique_ptr<CZM_TalvoPath> CZM_CurveSimplifier::Simplify(std::span<const CZM_PointD> points,
                                                             double threshold)
{
    const int n = static_cast<int>(points.size());
    if (n < 2) {
        return nullptr;
    }
    source_ = points;
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    path->StartAt(points[0].x, points[0].y);
    CZM_FittingTables tables;
    runStart_ = 0;
    // Each run starts on the last point of the one before, so the segments join. Within a run,
    // count stays equal to last - runStart_ + 1.
    while (runStart_ < n - 1) {
        int count = 2;
        int last = runStart_ + 1;
        tables.Reset();
        CZM_SimplifierFit fit;
        // If 100 points all fit one cubic, last goes from 1 to 65, 97 and 99 through steps 64, 32
        // and 2; steps that would pass the end are skipped.
        for (const int step : kSteps) {
            while (true) {
                const int candidate = last + step;
                if (candidate >= n) {
                    break;
                }
                if (ExtendFit(count + step, tables, threshold, fit)) {
                    count += step;
                    last = candidate;
                    continue;
                }
                // The longer run failed: refresh the fit of the last run that passed.
                static_cast<void>(AttemptFit(count, threshold, fit));
                break;
            }
        }

        const CZM_PointD d = points[last];
        const CZM_PointD a = path->GetLastNode()->Point();
        // With two points, fit may still hold a rejected candidate, because AttemptFit leaves it
        // alone then; it is not read here.
        if (count <= 2) {
            path->LineTo(d.x, d.y);
        } else {
            const CZM_PointD c1 = a + fit.start * (1.0 / 3.0);
            const CZM_PointD c2 = d - fit.endTangent * (1.0 / 3.0);
            // Zero tangents put c1 on a and c2 on d, so such runs become lines here too.
            if (DistanceToSegment(c1, a, d) <= kFlatness && DistanceToSegment(c2, a, d) <= kFlatness) {
                path->LineTo(d.x, d.y);
            } else {
                path->CurveTo(c1.x, c1.y, c2.x, c2.y, d.x, d.y);
            }
        }
        runStart_ = last;
    }
    // The span may view the local vector of the path overload, which is gone once that call
    // returns.
    source_ = {};
    return path;
}

bool CZM_CurveSimplifier::ExtendFit(int count, CZM_FittingTables& tables, double threshold,
                                    CZM_SimplifierFit& fit)
{
    if (count < 1) {
        return false;
    }
    const std::span<const CZM_PointD> run = source_.subspan(runStart_, count);
    // Only points not measured yet are measured; the sums of a shorter candidate are a prefix.
    if (count > tables.filled) {
        tables.lengths.resize(count, 0.0);
        tables.sums.resize(count, 0.0);
        for (int i = std::max(tables.filled, 1); i < count; ++i) {
            tables.lengths[i] = Distance(run[i], run[i - 1]);
            tables.sums[i] = tables.sums[i - 1] + tables.lengths[i];
        }
        tables.filled = count;
    }
    fit = {run[count - 1], {}, {}};
    if (count < 3) {
        return true;
    }
    if (tables.sums[count - 1] < kPointRunTables) {
        return true;  // the run is one point: zero tangents make it a line
    }
    return AttemptFitTables(count, tables, threshold, fit);
}

bool CZM_CurveSimplifier::AttemptFitTables(int count, const CZM_FittingTables& tables, double threshold,
                                           CZM_SimplifierFit& fit)
{
    const std::span<const CZM_PointD> run = source_.subspan(runStart_, count);
    fit.end = run.back();
    // An input of exactly three points is accepted with its two chords as tangents and no error
    // check. In a longer input, a three-point run goes on to FitRun, where its single interior
    // point makes the system singular.
    if (count == 3 && source_.size() == 3) {
        fit.start = run[1] - run[0];
        fit.endTangent = run[2] - run[1];
        return true;
    }
    // The table can be longer than this candidate, so the view is cut to count.
    const std::span<const double> lengths(tables.lengths.data(), count);
    return FitRun(run, lengths, tables.sums[count - 1], Weights::SegmentLengths, threshold, fit);
}

bool CZM_CurveSimplifier::AttemptFit(int count, double threshold, CZM_SimplifierFit& fit)
{
    if (count <= 2) {
        return true;
    }
    const std::span<const CZM_PointD> run = source_.subspan(runStart_, count);
    fit.end = run.back();
    if (count == 3) {
        fit.start = run[1] - run[0];
        fit.endTangent = run[2] - run[1];
        return true;
    }
    lengths_.assign(count, 0.0);
    double total = 0.0;
    for (int i = 1; i < count; ++i) {
        lengths_[i] = Distance(run[i], run[i - 1]);
        total += lengths_[i];
    }
    if (total < kPointRunPlain) {
        // Simplify ignores the false result and draws a line from these zero tangents.
        fit.start = fit.endTangent = {};
        return false;
    }
    return FitRun(run, lengths_, total, Weights::Plain, threshold, fit);
}

bool CZM_CurveSimplifier::FitRun(std::span<const CZM_PointD> run, std::span<const double> lengths,
                                 double total, Weights weights, double threshold, CZM_SimplifierFit& fit)
{
    const std::size_t n = run.size();
    // Chord-length parameters.
    std::vector<double>& t = parameters_;
    t.assign(n, 0.0);
    double sum = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        sum += lengths[i];
        // Both callers turn away runs of nearly zero length, so total is not zero here.
        t[i] = sum / total;
    }
    t[n - 1] = 1.0;

    const CZM_PointD a = run.front();
    const CZM_PointD d = run.back();
    // FitTangents takes the end point from fit, so it has to be set before the call.
    fit.end = d;
    if (!FitTangents(a, fit, run, t)) {
        return false;
    }
    const Cubic first {a, a + fit.start * (1.0 / 3.0), d - fit.endTangent * (1.0 / 3.0), d};
    const std::span<const double> errorWeights
        = weights == Weights::SegmentLengths ? lengths : std::span<const double>();
    const double error = RunError(run, t, first, errorWeights, total);
    if (error >= threshold * threshold) {
        return false;
    }

    fit.start = (first.c1 - a) * 3.0;
    fit.endTangent = (d - first.c2) * 3.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // Keeps the parameters in run order: a step to 0.30 after a neighbour at 0.35 becomes
        // 0.35. As t[0] is 0, none falls below 0.
        t[i] = std::max(RefineParameter(run[i], a, first.c1, first.c2, d, t[i]), t[i - 1]);
    }
    // Solved on a copy, so that a singular second system leaves the accepted first fit intact.
    CZM_SimplifierFit refined = fit;
    if (!FitTangents(a, refined, run, t)) {
        return true;
    }
    // The refined parameters are judged on the first fit's control points.
    if (RunError(run, t, first, errorWeights, total) < error + 1e-5) {
        fit = refined;
    }
    return true;
}

bool CZM_CurveSimplifier::FitTangents(CZM_PointD start, CZM_SimplifierFit& fit,
                                      std::span<const CZM_PointD> points, std::span<const double> parameters)
{
    const std::size_t n = points.size();
    const CZM_PointD d = fit.end;
    double m00 = 0.0;
    double m01 = 0.0;
    double m11 = 0.0;
    CZM_PointD r1;
    CZM_PointD r2;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Basis b(parameters[i]);
        m00 += b.n1 * b.n1;
        m01 += b.n1 * b.n2;
        m11 += b.n2 * b.n2;
        // The fixed ends' share is subtracted, leaving what c1 and c2 must account for.
        const CZM_PointD q = points[i] - start * b.n0 - d * b.n3;
        r1 = r1 + q * b.n1;
        r2 = r2 + q * b.n2;
    }
    // One interior point at 0.5 gives m00 = m01 = m11 = 0.140625 and det 0; two at 1/3 and 2/3
    // give about 0.022.
    const double det = m00 * m11 - m01 * m01;
    if (std::fabs(det) < kSingular) {
        fit.start = fit.endTangent = {};
        return false;
    }
    const CZM_PointD c1 = (r1 * m11 - r2 * m01) * (1.0 / det);
    const CZM_PointD c2 = (r2 * m00 - r1 * m01) * (1.0 / det);
    fit.start = (c1 - start) * 3.0;
    fit.endTangent = (d - c2) * 3.0;
    return true;
}

double CZM_CurveSimplifier::RefineParameter(CZM_PointD point, CZM_PointD a, CZM_PointD c1, CZM_PointD c2,
                                            CZM_PointD d, double u)
{
    const Cubic cubic {a, c1, c2, d};
    const CZM_PointD off = point - cubic.At(u);
    const double v1 = 1.0 - u;
    // The first and second derivatives without their factors 3 and 6, which return in the 18, 12
    // and 6 below.
    const CZM_PointD velocity = (c1 - a) * (v1 * v1) + (c2 - c1) * (2.0 * u * v1) + (d - c2) * (u * u);
    const CZM_PointD bend = (d - c2 * 2.0 + c1) * u + (a - c1 * 2.0 + c2) * v1;
    const double denominator = 18.0 * Dot(velocity, velocity) - 12.0 * Dot(off, bend);
    if (std::fabs(denominator) > 1e-7) {
        // For controls at x = 0, 1, 2, 3, u = 0.5 and a point at x = 1.8, off is 0.3 and the step
        // 6 * 0.3 / 18 = 0.1, giving 0.6, where the cubic is at 1.8.
        return u + 6.0 * Dot(off, velocity) / denominator;
    }
    return u;
}
