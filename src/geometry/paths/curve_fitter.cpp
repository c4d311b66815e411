#include "geometry/paths/curve_fitter.h"

#include "geometry/paths/path.h"

#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr int kMaxReparameterisations = 20;
/// A range of more points than this that no one cubic fits is split in the middle rather than at
/// its worst point. The worst point of a jagged outline (a random edge) often lies near one end,
/// so splitting there peels off a few points at a time and fits what is left again: the work grew
/// with the square of the points. Halving bounds it; each cubic kept still passes the error test,
/// and shorter runs of points are fitted as before. An effect's refit reads no outline at more
/// than about 2^18 points, so only an unreduced run of points handed in whole comes this far.
constexpr std::size_t kLongRange = std::size_t {1} << 20;

double Length(CZM_PointD v)
{
    return std::hypot(v.x, v.y);
}

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

/// The vector of the given length `current` brought to `length`; a zero vector stays zero.
CZM_PointD ScaledFrom(CZM_PointD v, double current, double length)
{
    return current == 0.0 ? CZM_PointD() : v * (length / current);
}

/// The vector brought to the given length; a zero vector stays zero.
CZM_PointD Scaled(CZM_PointD v, double length)
{
    return ScaledFrom(v, Length(v), length);
}

CZM_PointD Unit(CZM_PointD v)
{
    return Scaled(v, 1.0);
}

double DistanceFromLine(CZM_PointD p, CZM_PointD first, CZM_PointD last)
{
    if (first.x == last.x) {
        return std::fabs(p.x - first.x);
    }
    const double slope = (last.y - first.y) / (last.x - first.x);
    return std::fabs(p.x * slope - p.y + (first.y - first.x * slope)) / std::sqrt(slope * slope + 1.0);
}

/// The index of the first interior point farthest from the chord of points[first..last], if it
/// lies farther than the tolerance.
std::optional<std::size_t> SplitPoint(std::span<const CZM_PointD> points, std::size_t first, std::size_t last,
                                      double tolerance)
{
    double farthest = 0.0;
    std::size_t split = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = DistanceFromLine(points[i], points[first], points[last]);
        if (d > farthest) {
            farthest = d;
            split = i;
        }
    }
    if (farthest > tolerance) {
        return split;
    }
    return std::nullopt;
}

struct FitResult {
    double maxError = 0.0;
    std::size_t splitPoint = 0;
};

FitResult MaxError(std::span<const CZM_PointD> points, std::size_t first, std::size_t last,
                   const CZM_TalvoBezierSegment& curve, std::span<const double> parameters)
{
    FitResult result;
    result.splitPoint = (first + last) / 2;
    for (std::size_t i = first + 1; i < last; ++i) {
        const CZM_PointD difference = curve.PointAt(parameters[i - first]) - points[i];
        const double error = Dot(difference, difference);
        if (error >= result.maxError) {
            result.maxError = error;
            result.splitPoint = i;
        }
    }
    return result;
}

struct FitRange {
    std::size_t first;
    std::size_t last;
    CZM_PointD startTangent;
    CZM_PointD endTangent;
};

/// Fits one range; returns true with the cubic appended, or false with the point to split at.
bool FitOne(CZM_TalvoPath& path, std::span<const CZM_PointD> points, const FitRange& range, double error,
            std::size_t& split)
{
    const CZM_PointD& from = points[range.first];
    const CZM_PointD& to = points[range.last];
    if (range.last - range.first == 1) {
        const double third = Length(to - from) / 3.0;
        const CZM_PointD c1 = from + Scaled(range.startTangent, third);
        const CZM_PointD c2 = to + Scaled(range.endTangent, third);
        path.CurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
        return true;
    }

    // Chord-length parameters.
    std::vector<double> u(range.last - range.first + 1, 0.0);
    for (std::size_t j = 1; j < u.size(); ++j) {
        u[j] = u[j - 1] + Length(points[range.first + j] - points[range.first + j - 1]);
    }
    const double total = u.back();
    for (double& value : u) {
        value /= total;
    }

    const auto append = [&](const CZM_TalvoBezierSegment& curve) {
        path.CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, to.x, to.y);
    };
    CZM_TalvoBezierSegment curve
        = GenerateBezierSegment(points, range.first, range.last, u, range.startTangent, range.endTangent);
    FitResult fit = MaxError(points, range.first, range.last, curve, u);
    if (error > fit.maxError) {
        append(curve);
        return true;
    }
    if (fit.maxError < error * error) {
        std::vector<double> refined(u.size());
        for (int iteration = 0; iteration < kMaxReparameterisations; ++iteration) {
            for (std::size_t j = 0; j < u.size(); ++j) {
                const CZM_PointD& p = points[range.first + j];
                refined[j] = curve.RefineParameter(p.x, p.y, u[j]);
            }
            curve = GenerateBezierSegment(points, range.first, range.last, refined, range.startTangent,
                                          range.endTangent);
            fit = MaxError(points, range.first, range.last, curve, refined);
            if (error > fit.maxError) {
                append(curve);
                return true;
            }
            u = refined;
        }
    }
    split = fit.splitPoint;
    return false;
}

}  // namespace

std::vector<const CZM_PointD*> ReducePolyline(std::span<const CZM_PointD> points, double tolerance)
{
    std::vector<const CZM_PointD*> kept;
    if (points.size() <= 2) {
        for (const CZM_PointD& point : points) {
            kept.push_back(&point);
        }
        return kept;
    }
    // Depth first, the first half before the second, with an explicit stack: a long stroke can
    // split as many times as it has points. Each stretch that needs no split keeps its first
    // point; the stroke's last point closes the list.
    std::vector<std::pair<std::size_t, std::size_t>> pending {{0, points.size() - 1}};
    while (!pending.empty()) {
        const auto [first, last] = pending.back();
        pending.pop_back();
        if (const std::optional<std::size_t> split = SplitPoint(points, first, last, tolerance)) {
            pending.emplace_back(*split, last);
            pending.emplace_back(first, *split);
        } else {
            kept.push_back(&points[first]);
        }
    }
    kept.push_back(&points.back());
    return kept;
}

void ReducePolylineCopy(std::span<const CZM_PointD> points, double tolerance, std::vector<CZM_PointD>& out)
{
    for (const CZM_PointD* point : ReducePolyline(points, tolerance)) {
        out.push_back(*point);
    }
}

std::unique_ptr<CZM_TalvoPath> FitCurveToPoints(std::span<const CZM_PointD> points, double error)
{
    if (points.empty()) {
        return nullptr;
    }
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    path->StartAt(points.front().x, points.front().y);
    if (points.size() == 1) {
        return path;
    }
    const std::size_t n = points.size();
    FitCubicRange(*path, points, 0, n - 1, Unit(points[1] - points[0]), Unit(points[n - 2] - points[n - 1]),
                  error);
    return path;
}

void FitCubicRange(CZM_TalvoPath& path, std::span<const CZM_PointD> points, std::size_t first,
                   std::size_t last, CZM_PointD startTangent, CZM_PointD endTangent, double error)
{
    // Depth first, left half before right half, with an explicit stack: a long fine polyline can
    // split many times over.
    std::vector<FitRange> pending {{first, last, startTangent, endTangent}};
    while (!pending.empty()) {
        const FitRange range = pending.back();
        pending.pop_back();
        std::size_t split = 0;
        if (FitOne(path, points, range, error, split)) {
            continue;
        }
        if (range.last - range.first > kLongRange) {
            split = range.first + (range.last - range.first) / 2;
        }
        const CZM_PointD center = ComputeCenterTangent(points, split);
        pending.push_back({split, range.last, center * -1.0, range.endTangent});
        pending.push_back({range.first, split, range.startTangent, center});
    }
}

CZM_TalvoBezierSegment GenerateBezierSegment(std::span<const CZM_PointD> points, std::size_t first,
                                             std::size_t last, std::span<const double> parameters,
                                             CZM_PointD startTangent, CZM_PointD endTangent)
{
    const CZM_PointD& from = points[first];
    const CZM_PointD& to = points[last];
    double c00 = 0.0;
    double c01 = 0.0;
    double c11 = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    // The tangents' lengths, measured once for every point.
    const double startLength = Length(startTangent);
    const double endLength = Length(endTangent);
    for (std::size_t j = 0; j <= last - first; ++j) {
        const double u = parameters[j];
        const double s = 1.0 - u;
        const double b0 = s * s * s;
        const double b1 = 3.0 * u * s * s;
        const double b2 = 3.0 * u * u * s;
        const double b3 = u * u * u;
        const CZM_PointD a1 = ScaledFrom(startTangent, startLength, b1);
        const CZM_PointD a2 = ScaledFrom(endTangent, endLength, b2);
        c00 += Dot(a1, a1);
        c01 += Dot(a1, a2);
        c11 += Dot(a2, a2);
        const CZM_PointD r = points[first + j] - from * (b0 + b1) - to * (b2 + b3);
        x0 += Dot(a1, r);
        x1 += Dot(a2, r);
    }
    const double det = c00 * c11 - c01 * c01;
    double alphaLeft = 0.0;
    double alphaRight = 0.0;
    if (det != 0.0) {
        alphaLeft = (x0 * c11 - x1 * c01) / det;
        alphaRight = (c00 * x1 - c01 * x0) / det;
    }
    const double chord = Length(to - from);
    const double epsilon = 1e-6 * chord;
    if (alphaLeft < epsilon || alphaRight < epsilon) {
        alphaLeft = alphaRight = chord / 3.0;
    }
    return {from, from + Scaled(startTangent, alphaLeft), to + Scaled(endTangent, alphaRight), to};
}

CZM_PointD ComputeCenterTangent(std::span<const CZM_PointD> points, std::size_t index)
{
    const CZM_PointD before = points[index - 1] - points[index];
    const CZM_PointD after = points[index] - points[index + 1];
    return Unit((before + after) * 0.5);
}
