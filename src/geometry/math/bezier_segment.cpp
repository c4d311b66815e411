#include "geometry/math/bezier_segment.h"

#include "geometry/math/plane_geometry.h"
#include "geometry/math/polynomial.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLengthChords = 50;
constexpr double kLengthStep = 0.02;

CZM_PointD Lerp(CZM_PointD a, CZM_PointD b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

double DistanceSquared(CZM_PointD a, CZM_PointD b)
{
    const CZM_PointD d = a - b;
    return Dot(d, d);
}

/// de Casteljau at t in full double precision.
CZM_PointD Casteljau(const std::array<CZM_PointD, 4>& p, double t)
{
    const CZM_PointD q0 = Lerp(p[0], p[1], t);
    const CZM_PointD q1 = Lerp(p[1], p[2], t);
    const CZM_PointD q2 = Lerp(p[2], p[3], t);
    const CZM_PointD r0 = Lerp(q0, q1, t);
    const CZM_PointD r1 = Lerp(q1, q2, t);
    return Lerp(r0, r1, t);
}

/// Chord length in single precision, as the length walks measure it.
double ChordLength(CZM_PointD a, CZM_PointD b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

// ---- Nearest point: roots of the quintic (B(t) - P) . B'(t) in Bezier form.

constexpr int kQuinticDegree = 5;
constexpr int kMaxDepth = 64;
using Quintic = std::array<CZM_PointD, kQuinticDegree + 1>;

int SignOf(double v)
{
    return v < 0.0 ? -1 : 1;
}

int CrossingCount(const Quintic& w)
{
    int crossings = 0;
    int previous = SignOf(w[0].y);
    for (int i = 1; i <= kQuinticDegree; ++i) {
        const int sign = SignOf(w[i].y);
        if (sign != previous) {
            ++crossings;
        }
        previous = sign;
    }
    return crossings;
}

bool ControlPolygonFlatEnough(const Quintic& w)
{
    const double a = w[0].y - w[kQuinticDegree].y;
    const double b = w[kQuinticDegree].x - w[0].x;
    const double c = w[0].x * w[kQuinticDegree].y - w[kQuinticDegree].x * w[0].y;
    double maxAbove = 0.0;
    double maxBelow = 0.0;
    for (int i = 1; i < kQuinticDegree; ++i) {
        const double value = a * w[i].x + b * w[i].y + c;
        if (value > maxAbove) {
            maxAbove = value;
        } else if (value < maxBelow) {
            maxBelow = value;
        }
    }
    const double intercept1 = (c - maxAbove) / -a;
    const double intercept2 = (c - maxBelow) / -a;
    const double error = std::fabs(intercept1 - intercept2);
    return error < std::ldexp(1.0, -(kMaxDepth + 1));
}

double ComputeXIntercept(const Quintic& w)
{
    const double xnm = w[kQuinticDegree].x - w[0].x;
    const double ynm = w[kQuinticDegree].y - w[0].y;
    return (xnm * w[0].y - ynm * w[0].x) / -ynm;
}

void SplitQuintic(const Quintic& w, Quintic& left, Quintic& right)
{
    std::array<std::array<CZM_PointD, kQuinticDegree + 1>, kQuinticDegree + 1> table {};
    table[0] = w;
    for (int level = 1; level <= kQuinticDegree; ++level) {
        for (int j = 0; j <= kQuinticDegree - level; ++j) {
            table[level][j] = Lerp(table[level - 1][j], table[level - 1][j + 1], 0.5);
        }
    }
    for (int j = 0; j <= kQuinticDegree; ++j) {
        left[j] = table[j][0];
        right[j] = table[kQuinticDegree - j][j];
    }
}

void FindRoots(const Quintic& w, int depth, std::vector<double>& roots)
{
    switch (CrossingCount(w)) {
    case 0:
        return;
    case 1:
        if (depth >= kMaxDepth) {
            roots.push_back((w[0].x + w[kQuinticDegree].x) / 2.0);
            return;
        }
        if (ControlPolygonFlatEnough(w)) {
            roots.push_back(ComputeXIntercept(w));
            return;
        }
        break;
    default:
        break;
    }
    Quintic left;
    Quintic right;
    SplitQuintic(w, left, right);
    FindRoots(left, depth + 1, roots);
    FindRoots(right, depth + 1, roots);
}

}  // namespace

void CZM_TalvoBezierSegment::Set(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                 double y3)
{
    p0 = {x0, y0};
    p1 = {x1, y1};
    p2 = {x2, y2};
    p3 = {x3, y3};
}

void CZM_TalvoBezierSegment::Assign(const CZM_TalvoBezierSegment& other)
{
    p0 = other.p0;
    p1 = other.p1;
    p2 = other.p2;
    p3 = other.p3;
}

CZM_PointD CZM_TalvoBezierSegment::PointAt(double t, bool reverse) const
{
    const double single = static_cast<float>(t);
    const std::array<CZM_PointD, 4> points
        = reverse ? std::array {p3, p2, p1, p0} : std::array {p0, p1, p2, p3};
    return Casteljau(points, single);
}

void CZM_TalvoBezierSegment::PointAndDerivative(double t, CZM_PointD& point, CZM_PointD& derivative,
                                                bool reverse) const
{
    const CZM_PointD q0 = reverse ? p3 : p0;
    const CZM_PointD q1 = reverse ? p2 : p1;
    const CZM_PointD q2 = reverse ? p1 : p2;
    const CZM_PointD q3 = reverse ? p0 : p3;
    const CZM_PointD a1 = (q1 - q0) * 3.0;
    const CZM_PointD a2 = q0 * 3.0 - q1 * 6.0 + q2 * 3.0;
    const CZM_PointD a3 = q3 - q2 * 3.0 + q1 * 3.0 - q0;
    point = q0 + a1 * t + a2 * (t * t) + a3 * (t * t * t);
    derivative = a1 + a2 * (2.0 * t) + a3 * (3.0 * t * t);
}

double CZM_TalvoBezierSegment::GetLength()
{
    double sum = 0.0;
    CZM_PointD previous = p0;
    double t = kLengthStep;
    for (int i = 0; i < kLengthChords; ++i) {
        const CZM_PointD point = PointAt(t);
        sum += ChordLength(previous, point);
        previous = point;
        t = std::min(1.0, t + kLengthStep);
    }
    length = sum;
    return sum;
}

bool CZM_TalvoBezierSegment::ParameterAtLength(double L, double& t, bool reverse)
{
    const std::array<CZM_PointD, 4> points
        = reverse ? std::array {p3, p2, p1, p0} : std::array {p0, p1, p2, p3};
    double sum = 0.0;
    CZM_PointD previous = points[0];
    double previousT = 0.0;
    double current = kLengthStep;
    for (int i = 0; i < kLengthChords; ++i) {
        const CZM_PointD point = Casteljau(points, current);
        const double chord = ChordLength(previous, point);
        sum += chord;
        if (sum > L) {
            // A zero chord can only pass a negative length: the walk is still at its start.
            t = chord > 0.0 ? previousT + (current - previousT) * (chord - (sum - L)) / chord : previousT;
            return true;
        }
        previous = point;
        previousT = current;
        current = std::min(1.0, current + kLengthStep);
    }
    length = sum;
    return false;
}

void CZM_TalvoBezierSegment::SplitAt(CZM_TalvoBezierSegment& left, CZM_TalvoBezierSegment& right,
                                     double t) const
{
    const CZM_PointD q0 = Lerp(p0, p1, t);
    const CZM_PointD q1 = Lerp(p1, p2, t);
    const CZM_PointD q2 = Lerp(p2, p3, t);
    const CZM_PointD r0 = Lerp(q0, q1, t);
    const CZM_PointD r1 = Lerp(q1, q2, t);
    const CZM_PointD s = Lerp(r0, r1, t);
    left = CZM_TalvoBezierSegment(p0, q0, r0, s);
    right = CZM_TalvoBezierSegment(s, r1, q2, p3);
}

void CZM_TalvoBezierSegment::SplitRange(CZM_TalvoBezierSegment& first, CZM_TalvoBezierSegment& middle,
                                        CZM_TalvoBezierSegment& last, double a, double b) const
{
    CZM_TalvoBezierSegment rest;
    SplitAt(first, rest, a);
    CZM_TalvoBezierSegment upToB;
    SplitAt(upToB, last, b);
    CZM_TalvoBezierSegment unused;
    upToB.SplitAt(unused, middle, a / b);
}

namespace {

/// The roots of a t^2 + b t + c that lie in [0, 1], as SolveQuadraticInUnitRange lists them, into
/// `out` (room for two); how many.
int UnitRangeRoots(double a, double b, double c, double* out)
{
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) {
        return 0;
    }
    int count = 0;
    auto keep = [&](double root) {
        if (root >= 0.0 && root <= 1.0) {
            out[count++] = root;
        }
    };
    if (a == 0.0) {
        keep(-c / b);
        return count;
    }
    // q carries the sign of -b, so b + copysign(root, b) never cancels; the two roots are q / a and
    // c / q. Listed in the order (root - b) / 2a, then (-root - b) / 2a.
    const double root = std::sqrt(discriminant);
    const double q = -0.5 * (b + std::copysign(root, b));
    double plusRoot = 0.0;  // (root - b) / 2a
    double minusRoot = 0.0;  // (-root - b) / 2a
    if (q == 0.0) {
        // b = 0 and c = 0: the double root 0.
        plusRoot = minusRoot = 0.0;
    } else if (b >= 0.0) {
        minusRoot = q / a;
        plusRoot = c / q;
    } else {
        plusRoot = q / a;
        minusRoot = c / q;
    }
    keep(plusRoot);
    if (discriminant == 0.0) {
        return count;
    }
    keep(minusRoot);
    return count;
}

}  // namespace

int CZM_TalvoBezierSegment::SolveQuadraticInUnitRange(double a, double b, double c,
                                                      std::vector<double>& roots)
{
    std::array<double, 2> found {};
    const int count = UnitRangeRoots(a, b, c, found.data());
    roots.insert(roots.end(), found.begin(), found.begin() + count);
    return count;
}

namespace {

/// A value for each axis, x then y, worked on side by side: each half's arithmetic is the
/// one-axis arithmetic in the same order, so it gives the same bits.
using AxisPair = double __attribute__((vector_size(16)));
/// Per half, all bits set where a comparison of two AxisPairs holds.
using AxisMask = decltype(AxisPair {} < AxisPair {});

AxisPair PairOf(CZM_PointD point)
{
    return AxisPair {point.x, point.y};
}

/// The half of the pair for one axis, in both halves.
template <int Axis> AxisPair Both(AxisPair pair)
{
    return AxisPair {pair[Axis], pair[Axis]};
}

template <int Axis> AxisMask Both(AxisMask mask)
{
    return AxisMask {mask[Axis], mask[Axis]};
}

/// Per half, `yes` where the mask is set, else `no`, by their bits alone.
AxisPair Select(AxisMask mask, AxisPair yes, AxisPair no)
{
    return std::bit_cast<AxisPair>((mask & std::bit_cast<AxisMask>(yes))
                                   | (~mask & std::bit_cast<AxisMask>(no)));
}

}  // namespace

#if defined(__x86_64__) && !defined(MARLO_NO_PROCESSOR_CLONES)
// Built twice on this processor family, once for those with the wider vector instructions, the
// one to run chosen as the program loads: the same operations in the same order round alike in
// both, and neither contracts a product and a sum into one rounding.
#define MARLO_BOUNDS_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MARLO_BOUNDS_CLONES
#endif

MARLO_BOUNDS_CLONES CZM_Bounds CZM_TalvoBezierSegment::GetBounds() const
{
    // Every path's box is made of these, and a page of letters has millions. The roots of the
    // derivative on both axes are found side by side and without a branch on them, each half as
    // UnitRangeRoots finds its axis's (SolveQuadraticInUnitRange's order and values), and the
    // box grows by the point at each root kept, in that order, as CZM_Bounds::Grow does: the box
    // is the one a root-by-root walk gives, to the bit.
    const AxisPair q0 = PairOf(p0);
    const AxisPair q1 = PairOf(p1);
    const AxisPair q2 = PairOf(p2);
    const AxisPair q3 = PairOf(p3);
    const AxisPair a = 3.0 * q3 - 9.0 * q2 + 9.0 * q1 - 3.0 * q0;
    const AxisPair b = 6.0 * q0 - 12.0 * q1 + 6.0 * q2;
    const AxisPair c = 3.0 * q1 - 3.0 * q0;
    const AxisPair discriminant = b * b - 4.0 * a * c;
    // A half without real roots is left out below; its square root is not taken (a negative one
    // would go through the library for errno). A half that is not a number stays one. Both roots
    // are taken at once where the processor has that instruction, rounded as std::sqrt rounds.
    const AxisMask none = discriminant < 0.0;
    const AxisPair rooted = Select(none, AxisPair {}, discriminant);
#if defined(__x86_64__)
    const AxisPair root = std::bit_cast<AxisPair>(_mm_sqrt_pd(std::bit_cast<__m128d>(rooted)));
#else
    const AxisPair root = {std::sqrt(rooted[0]), std::sqrt(rooted[1])};
#endif
    const AxisPair q = -0.5 * (b + AxisPair {std::copysign(root[0], b[0]), std::copysign(root[1], b[1])});
    const AxisPair qOverA = q / a;
    const AxisPair cOverQ = c / q;
    const AxisPair linear = -c / b;
    const AxisMask qZero = q == 0.0;
    const AxisMask bNotNegative = b >= 0.0;
    const AxisMask aZero = a == 0.0;
    const AxisPair zero {};
    // (root - b) / 2a first, then (-root - b) / 2a; a straight derivative has the one root.
    const AxisPair plus = Select(aZero, linear, Select(qZero, zero, Select(bNotNegative, cOverQ, qOverA)));
    const AxisPair minus = Select(qZero, zero, Select(bNotNegative, qOverA, cOverQ));
    const auto inUnitRange = [](AxisPair t) { return (t >= 0.0) & (t <= 1.0); };
    const AxisMask keepPlus = ~none & inUnitRange(plus);
    const AxisMask keepMinus = ~none & ~aZero & (discriminant != 0.0) & inUnitRange(minus);

    // The box of p0 grown by p3, then by the point at each root as PointAndDerivative gives it,
    // without the derivative; a side moves only past what it holds.
    AxisPair low = Select(q3 < q0, q3, q0);
    AxisPair high = Select(q0 < q3, q3, q0);
    const AxisPair a1 = (q1 - q0) * 3.0;
    const AxisPair a2 = q0 * 3.0 - q1 * 6.0 + q2 * 3.0;
    const AxisPair a3 = q3 - q2 * 3.0 + q1 * 3.0 - q0;
    const auto grow = [&](AxisPair t, AxisMask kept) {
        const AxisPair point = q0 + a1 * t + a2 * (t * t) + a3 * (t * t * t);
        low = Select(kept & (point < low), point, low);
        high = Select(kept & (high < point), point, high);
    };
    grow(Both<0>(plus), Both<0>(keepPlus));
    grow(Both<0>(minus), Both<0>(keepMinus));
    grow(Both<1>(plus), Both<1>(keepPlus));
    grow(Both<1>(minus), Both<1>(keepMinus));
    return CZM_Bounds {low[0], low[1], high[0], high[1]};
}

bool CZM_TalvoBezierSegment::IsFlat(double tolerance) const
{
    return DistanceToSegment(p1, p0, p3) <= tolerance && DistanceToSegment(p2, p0, p3) <= tolerance;
}

int CZM_TalvoBezierSegment::IntersectLineSegment(CZM_PointD a, CZM_PointD b, std::vector<CZM_PointD>& points,
                                                 std::vector<double>& parameters) const
{
    points.clear();
    parameters.clear();
    points.reserve(3);
    parameters.reserve(3);

    // The line through A and B as N . X + C = 0; the cubic substituted in power form.
    const CZM_PointD normal {a.y - b.y, b.x - a.x};
    const double c = a.x * b.y - b.x * a.y;
    const CZM_PointD a1 = (p1 - p0) * 3.0;
    const CZM_PointD a2 = p0 * 3.0 - p1 * 6.0 + p2 * 3.0;
    const CZM_PointD a3 = p3 - p2 * 3.0 + p1 * 3.0 - p0;
    std::vector<double> coefficients {Dot(normal, p0) + c, Dot(normal, a1), Dot(normal, a2), Dot(normal, a3)};
    std::vector<double> roots;
    SolvePolynomial(coefficients, roots);

    const double minX = std::min(a.x, b.x);
    const double maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y);
    const double maxY = std::max(a.y, b.y);
    const std::array<CZM_PointD, 4> controls {p0, p1, p2, p3};
    for (const double t : roots) {
        if (t < 0.0 || t > 1.0) {
            continue;
        }
        const CZM_PointD q = Casteljau(controls, t);
        const bool inX = minX <= q.x && q.x <= maxX;
        const bool inY = minY <= q.y && q.y <= maxY;
        bool accepted = false;
        if (a.x == b.x) {
            accepted = inY;
        } else if (a.y == b.y) {
            accepted = inX;
        } else {
            accepted = inX && inY;
        }
        if (accepted) {
            parameters.push_back(t);
            points.push_back(q);
        }
    }
    return static_cast<int>(points.size());
}

double CZM_TalvoBezierSegment::RefineParameter(double x, double y, double u) const
{
    const CZM_PointD p {x, y};
    const CZM_PointD q = PointAt(u);
    // Control points of the first and second derivative curves.
    const std::array<CZM_PointD, 3> d1 {(p1 - p0) * 3.0, (p2 - p1) * 3.0, (p3 - p2) * 3.0};
    const std::array<CZM_PointD, 2> d2 {(d1[1] - d1[0]) * 2.0, (d1[2] - d1[1]) * 2.0};
    const double s = 1.0 - u;
    const CZM_PointD q1 = d1[0] * (s * s) + d1[1] * (2.0 * u * s) + d1[2] * (u * u);
    const CZM_PointD q2 = d2[0] * s + d2[1] * u;
    const double numerator = Dot(q - p, q1);
    const double denominator = Dot(q1, q1) + Dot(q - p, q2);
    if (denominator == 0.0) {
        return u;
    }
    return u - numerator / denominator;
}

CZM_PointD CZM_TalvoBezierSegment::NearestPoint(CZM_PointD p, double* t) const
{
    return NearestPointOnCurve(p.x, p.y, {p0, p1, p2, p3}, t);
}

CZM_PointD CZM_TalvoBezierSegment::NearestPointOnCurve(double px, double py,
                                                       const std::array<CZM_PointD, 4>& controls, double* t)
{
    static constexpr double z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    const CZM_PointD p {px, py};
    std::array<CZM_PointD, 4> c;
    for (int i = 0; i < 4; ++i) {
        c[i] = controls[i] - p;
    }
    std::array<CZM_PointD, 3> d;
    for (int j = 0; j < 3; ++j) {
        d[j] = (controls[j + 1] - controls[j]) * 3.0;
    }
    Quintic w;
    for (int k = 0; k <= kQuinticDegree; ++k) {
        w[k] = {k / 5.0, 0.0};
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
            w[i + j].y += Dot(d[j], c[i]) * z[j][i];
        }
    }

    std::vector<double> candidates;
    FindRoots(w, 0, candidates);

    double best = DistanceSquared(p, controls[0]);
    double bestT = 0.0;
    for (const double root : candidates) {
        const double distance = DistanceSquared(p, Casteljau(controls, root));
        if (distance < best) {
            best = distance;
            bestT = root;
        }
    }
    if (DistanceSquared(p, controls[3]) < best) {
        bestT = 1.0;
    }
    if (t != nullptr) {
        *t = bestT;
    }
    return Casteljau(controls, bestT);
}

CZM_PointD EvaluateCubicPoint(CZM_PointD start, CZM_PointD control1, CZM_PointD control2, CZM_PointD end,
                              float t)
{
    return Casteljau({start, control1, control2, end}, static_cast<double>(t));
}
