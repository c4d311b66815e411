/*
 * Evaluates, edits and splits B-spline curves of any degree and dimension, on records of flat
 * float arrays. Evaluation fills a net with the whole de Boor triangle for one u; knot insertion
 * reads its new control points off the edges of that triangle, and the Bezier conversion repeats
 * evaluate-then-insert until each interior knot has full multiplicity. A net therefore belongs to
 * the spline it was evaluated on and must be made again after a change. The free functions return
 * error codes, and the class at the end wraps one record and throws instead.
 */
#include "geometry/math/bspline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr unsigned kUnsignedMax = std::numeric_limits<unsigned>::max();

/// The counts and the arrays agree, so every index below stays inside the arrays.
bool SizesAgree(const BSplineRecord& spline)
{
    // The degree test also keeps degree + 1 from wrapping, and the knot sum is taken in 64 bits
    // for the same reason. Degree 3 with 5 points in 2 dimensions needs order 4, 9 knots and 10
    // floats.
    return spline.dimension > 0 && spline.order == spline.degree + 1
        && spline.controlPointCount > spline.degree
        && static_cast<std::uint64_t>(spline.knotCount)
        == static_cast<std::uint64_t>(spline.controlPointCount) + spline.degree + 1
        && spline.knots.size() == spline.knotCount
        && spline.controlPoints.size()
        == static_cast<std::size_t>(spline.controlPointCount) * spline.dimension;
}

/// Knots read from a file may be anything; the evaluation relies on finite, non-decreasing ones
/// (its divisions are by differences of knots on either side of u).
bool KnotsUsable(const BSplineRecord& spline)
{
    // This must come before the sort test: a NaN compares false with everything, so is_sorted
    // could let it through.
    if (!std::all_of(spline.knots.begin(), spline.knots.end(), [](float k) { return std::isfinite(k); })) {
        return false;
    }
    return std::is_sorted(spline.knots.begin(), spline.knots.end());
}

bool Usable(const BSplineRecord& spline)
{
    return SizesAgree(spline) && KnotsUsable(spline);
}

/// Position of row r of a de Boor triangle whose first row has `first` points.
unsigned RowStart(unsigned first, unsigned r)
{
    // Each row is one point shorter than the one before: with 4 points in the first, the rows
    // start at 0, 4, 7 and 9. For r = 0 the wrapped r - 1 is multiplied by 0.
    return r * first - r * (r - 1) / 2;
}

/// Runs `step`, turning an allocation failure into its error code.
template <typename Step> BSplineError Allocating(Step&& step)
{
    // A vector throws length_error rather than bad_alloc when asked for more than its maximum
    // size; other exceptions pass through.
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return BSplineError::MallocFailed;
    } catch (const std::length_error&) {
        return BSplineError::MallocFailed;
    }
}

/// Reports `error`, leaving a separate output record empty.
BSplineError Fail(BSplineError error, const BSplineRecord& in, BSplineRecord& out)
{
    // When both are one record, emptying it would destroy the caller's input.
    if (&in != &out) {
        BSplineFree(out);
    }
    return error;
}

}  // namespace

std::span<const float> DeBoorNet::Result() const
{
    // The triangle's last row is a single point, the curve point, stored at the very end. For a
    // net of two points this gives the second, where the next piece starts.
    if (pointCount == 0 || points.size() < dimension) {
        return {};
    }
    return std::span<const float>(points).subspan(points.size() - dimension, dimension);
}

bool BSplineKnotsEqual(float a, float b)
{
    // The absolute test settles values near zero, and also two zeros, which would otherwise divide
    // 0 by 0. Larger values are compared relatively: 1000 and 1000.005 count as equal, 1000 and
    // 1000.02 do not. The relation is not transitive, so two knots may both equal u without
    // equalling each other.
    const float difference = a - b;
    if (std::fabs(static_cast<double>(difference)) <= 1e-7) {
        return true;
    }
    const float larger = std::fabs(a) > std::fabs(b) ? a : b;
    return std::fabs(static_cast<double>(difference / larger)) <= 1e-5;
}

BSplineError BSplineNew(unsigned degree, unsigned dimension, unsigned controlPointCount, BSplineKnots kind,
                        BSplineRecord& out)
{
    // Emptied first, so each failure below leaves an empty record.
    BSplineFree(out);
    if (dimension == 0) {
        return BSplineError::DimensionZero;
    }
    if (degree >= controlPointCount) {
        return BSplineError::DegreeTooHigh;
    }
    // Summed in 64 bits so that a count too large for unsigned is detected instead of wrapping.
    const std::uint64_t knotCount = static_cast<std::uint64_t>(controlPointCount) + degree + 1;
    if (knotCount > kUnsignedMax) {
        return BSplineError::OverUnderflow;
    }
    const BSplineError allocated = Allocating([&] {
        out.controlPoints.assign(static_cast<std::size_t>(controlPointCount) * dimension, 0.0F);
        out.knots.assign(knotCount, 0.0F);
        return BSplineError::None;
    });
    if (allocated != BSplineError::None) {
        BSplineFree(out);
        return allocated;
    }
    // The counts are set only once both arrays exist, so they never describe missing storage.
    out.degree = degree;
    out.order = degree + 1;
    out.dimension = dimension;
    out.controlPointCount = controlPointCount;
    out.knotCount = static_cast<unsigned>(knotCount);
    // Input and output are the same record here, so the knots are filled in place; with kind None
    // they stay zero.
    return BSplineSetupKnots(out, kind, out);
}

BSplineError BSplineCopy(const BSplineRecord& in, BSplineRecord& out)
{
    if (&in == &out) {
        return BSplineError::InputIsOutput;
    }
    const BSplineError copied = Allocating([&] {
        out = in;
        return BSplineError::None;
    });
    // An assignment that fails midway can leave counts and arrays disagreeing, hence the reset.
    if (copied != BSplineError::None) {
        BSplineFree(out);
    }
    return copied;
}

void BSplineFree(BSplineRecord& spline)
{
    spline = BSplineRecord();
}

BSplineError BSplineSetupKnots(const BSplineRecord& in, BSplineKnots kind, BSplineRecord& out)
{
    if (&in != &out) {
        if (const BSplineError copied = BSplineCopy(in, out); copied != BSplineError::None) {
            return copied;
        }
    }
    const unsigned count = out.knotCount;
    const unsigned order = out.order;
    if (kind == BSplineKnots::None || count == 0 || out.knots.size() != count) {
        return BSplineError::None;
    }
    // Evenly spaced from 0 to 1: 5 knots give 0, 0.25, 0.5, 0.75, 1. A record from BSplineNew has
    // at least 2 knots, so the divisor is not zero.
    if (kind == BSplineKnots::Opened) {
        for (unsigned i = 0; i < count; ++i) {
            out.knots[i] = static_cast<float>(i) / static_cast<float>(count - 1);
        }
        return BSplineError::None;
    }
    // Clamped, also for any value other than the two above.
    const float span = static_cast<float>(count - 2 * out.degree - 1);
    // The first and last `order` knots are 0 and 1, which makes the curve start and end on its
    // outer control points. Degree 3 with 6 points has 10 knots and a span of 3, so knots 4 and 5
    // become 1/3 and 2/3.
    for (unsigned i = 0; i < count; ++i) {
        if (i < order) {
            out.knots[i] = 0.0F;
        } else if (i < count - order) {
            out.knots[i] = static_cast<float>(i - out.degree) / span;
        } else {
            out.knots[i] = 1.0F;
        }
    }
    return BSplineError::None;
}

BSplineError BSplineEvaluate(const BSplineRecord& spline, float u, DeBoorNet& net)
{
    // Cleared first, so a rejected spline or u leaves an empty net.
    net = DeBoorNet();
    if (!Usable(spline)) {
        return BSplineError::Undefined;
    }
    const unsigned degree = spline.degree;
    const unsigned order = spline.order;
    const unsigned dim = spline.dimension;

    unsigned s = 0;  // knots equal to u
    unsigned c = 0;  // knots passed: those below or equal to u
    // For knots 0 0 0 0 0.5 1 1 1 1, u = 0.5 gives s = 1 and c = 5, while u = 0.25 gives s = 0 and
    // c = 4. A knot within tolerance counts as equal even when slightly above u.
    for (const float knot : spline.knots) {
        if (BSplineKnotsEqual(knot, u)) {
            ++s;
        } else if (u < knot) {
            break;
        }
        ++c;
    }
    if (s > order) {
        return BSplineError::MultiplicityOverOrder;
    }
    // c - s is the number of knots below u; the last test adds s to the other side to stay
    // unsigned. With 9 knots i/8 and degree 3 the domain is [0.375, 0.625]: u = 0.625 has c = 6, s
    // = 1 and passes, u = 0.7 has c = 6, s = 0 and fails. A NaN u passes every knot with s = 0 and
    // fails too.
    if (c <= degree || (c == spline.knotCount && s == 0) || c > spline.knotCount - degree - 1 + s) {
        return BSplineError::Undefined;  // outside [knot[degree], knot[knotCount - order]]
    }
    const unsigned k = c - 1;
    // Snapping u to the stored knot lets a later insertion repeat exactly that value.
    if (BSplineKnotsEqual(spline.knots[k], u)) {
        u = spline.knots[k];
    }
    net.u = u;
    net.k = k;
    net.s = s;
    // h is how many more insertions would bring the knot to multiplicity `degree`; at full
    // multiplicity degree - s would wrap below zero.
    net.h = s > degree ? 0 : degree - s;
    net.dimension = dim;
    const auto point = [&](unsigned index) {
        return std::span<const float>(spline.controlPoints)
            .subspan(static_cast<std::size_t>(index) * dim, dim);
    };

    return Allocating([&] {
        if (s == order) {
            // A knot of full multiplicity: the curve passes through a control point.
            if (k == degree || c == spline.knotCount) {
                // At the domain's start k - s would be -1, so index 0 is named outright; at the
                // last knot k - s is the last control point.
                const auto p = point(k == degree ? 0 : k - s);
                net.points.assign(p.begin(), p.end());
                net.pointCount = 1;
            } else {
                // Inside the curve, the piece on the left ends at p and the piece on the right
                // starts at q; the two may differ.
                const auto p = point(k - s);
                const auto q = point(k - s + 1);
                net.points.assign(p.begin(), p.end());
                net.points.insert(net.points.end(), q.begin(), q.end());
                net.pointCount = 2;
            }
            return BSplineError::None;
        }
        const unsigned h = net.h;
        const unsigned first = k - degree;  // index of the first control point used
        // Rows of h + 1, h, ..., 1 points: degree 3 on a simple knot has h = 2 and 3 + 2 + 1 = 6
        // points.
        net.pointCount = (h + 1) * (h + 2) / 2;
        net.points.resize(static_cast<std::size_t>(net.pointCount) * dim);
        for (unsigned i = 0; i <= h; ++i) {
            const auto p = point(first + i);
            std::copy(p.begin(), p.end(), net.points.begin() + static_cast<std::ptrdiff_t>(i) * dim);
        }
        for (unsigned r = 1; r <= h; ++r) {
            const unsigned previous = RowStart(h + 1, r - 1);
            const unsigned current = RowStart(h + 1, r);
            for (unsigned j = first + r; j <= k - s; ++j) {
                // The divisor is positive: j stops at k - s, whose knot is below u, and the other
                // index is at least k + 1, whose knot is above u. With knots 0 0 0 0 1 1 1 1 each
                // a equals u, which is de Casteljau's construction.
                const float a = (u - spline.knots[j]) / (spline.knots[j + degree - r + 1] - spline.knots[j]);
                const unsigned at = j - first - r;  // position of P_j - 1 in the previous row
                for (unsigned d = 0; d < dim; ++d) {
                    const float lower = net.points[(previous + at) * dim + d];
                    const float upper = net.points[(previous + at + 1) * dim + d];
                    net.points[(current + at) * dim + d] = a * upper + (1.0F - a) * lower;
                }
            }
        }
        return BSplineError::None;
    });
}

BSplineError BSplineResize(const BSplineRecord& spline, int n, bool back, BSplineRecord& out)
{
    const bool same = &spline == &out;
    // Handled apart because BSplineCopy refuses a record as its own output.
    if (n == 0) {
        return same ? BSplineError::None : BSplineCopy(spline, out);
    }
    if (!SizesAgree(spline)) {
        return Fail(BSplineError::Undefined, spline, out);
    }
    // Signed 64-bit arithmetic keeps a negative result visible. From 5 points of degree 3, n = -1
    // is allowed, n = -2 is DegreeTooHigh and n = -6 is OverUnderflow.
    const std::int64_t wanted = static_cast<std::int64_t>(spline.controlPointCount) + n;
    if (wanted < 0 || wanted + spline.degree + 1 > kUnsignedMax) {
        return Fail(BSplineError::OverUnderflow, spline, out);
    }
    const auto count = static_cast<unsigned>(wanted);
    if (count <= spline.degree) {
        return Fail(BSplineError::DegreeTooHigh, spline, out);
    }

    // Built apart, so `out` may be `spline`, which then stays intact on failure. New slots hold
    // zeros, and after growth the knots may be out of order until the caller fills them.
    BSplineRecord resized;
    if (const BSplineError made
        = BSplineNew(spline.degree, spline.dimension, count, BSplineKnots::None, resized);
        made != BSplineError::None) {
        return Fail(made, spline, out);
    }
    const std::size_t dim = spline.dimension;
    const std::size_t keptPoints = std::min(spline.controlPointCount, count);
    const std::size_t keptKnots = std::min(spline.knotCount, resized.knotCount);
    // Growth at the front leaves the new slots before the old data; shrinking there skips the
    // first |n| points and knots; at the back everything keeps its position.
    const std::size_t skip = !back && n < 0 ? static_cast<std::size_t>(-n) : 0;
    const std::size_t shift = !back && n > 0 ? static_cast<std::size_t>(n) : 0;
    std::copy_n(spline.controlPoints.begin() + static_cast<std::ptrdiff_t>(skip * dim), keptPoints * dim,
                resized.controlPoints.begin() + static_cast<std::ptrdiff_t>(shift * dim));
    std::copy_n(spline.knots.begin() + static_cast<std::ptrdiff_t>(skip), keptKnots,
                resized.knots.begin() + static_cast<std::ptrdiff_t>(shift));
    out = std::move(resized);
    return BSplineError::None;
}

BSplineError BSplineInsertKnot(const BSplineRecord& spline, const DeBoorNet& net, unsigned n,
                               BSplineRecord& out)
{
    if (net.s + n > spline.order) {
        return Fail(BSplineError::MultiplicityOverOrder, spline, out);
    }
    if (n == 0) {
        return BSplineResize(spline, 0, true, out);
    }
    // The net must come from an evaluation of this spline: its triangle is read by index.
    const unsigned degree = spline.degree;
    // The order of the tests matters: s <= degree and k >= degree come before the differences that
    // would otherwise wrap. The bound on k - s + 1 keeps the tail copied below inside the old
    // points.
    const bool netFits = Usable(spline) && net.dimension == spline.dimension && net.s <= degree
        && net.h == degree - net.s && net.k >= degree && net.k < spline.knotCount
        && net.k - net.s + 1 <= spline.controlPointCount && net.pointCount == (net.h + 1) * (net.h + 2) / 2
        && net.points.size() == static_cast<std::size_t>(net.pointCount) * net.dimension;
    if (!netFits) {
        return Fail(BSplineError::Undefined, spline, out);
    }

    return Allocating([&] {
        const BSplineRecord old = spline;  // `out` may be `spline`
        if (const BSplineError grown = BSplineResize(old, static_cast<int>(n), true, out);
            grown != BSplineError::None) {
            return Fail(grown, spline, out);
        }
        const std::size_t dim = old.dimension;
        const unsigned h = net.h;
        const unsigned k = net.k;
        const auto copyNetPoint = [&](unsigned from, std::size_t to) {
            std::copy_n(net.points.begin() + static_cast<std::ptrdiff_t>(from * dim), dim,
                        out.controlPoints.begin() + static_cast<std::ptrdiff_t>(to * dim));
        };
        // The new points run round the triangle: down its left edge, across row n and back up its
        // right edge. They replace h + 1 old points by h + 1 + n, so for degree 3, s = 0, n = 1,
        // four points become five.
        std::size_t to = k - degree;  // points before this one stay
        for (unsigned r = 0; r < n; ++r) {
            copyNetPoint(RowStart(h + 1, r), to++);
        }
        // With n = h + 1 there is no row n and this loop does nothing. The apex is then written
        // twice, by the loops before and after, as the end of one piece and the start of the next.
        for (unsigned i = 0; i + n <= h; ++i) {
            copyNetPoint(RowStart(h + 1, n) + i, to++);
        }
        for (unsigned r = n; r-- > 0;) {
            copyNetPoint(RowStart(h + 1, r) + (h - r), to++);
        }
        // The last old point in the triangle is k - s; those after it move up by n places.
        const std::size_t from = k - net.s + 1;
        std::copy(old.controlPoints.begin() + static_cast<std::ptrdiff_t>(from * dim),
                  old.controlPoints.end(), out.controlPoints.begin() + static_cast<std::ptrdiff_t>(to * dim));

        // Knots up to k kept their places in the resize; the copies follow them, and the old tail
        // moves up by n.
        std::fill_n(out.knots.begin() + k + 1, n, net.u);
        std::copy(old.knots.begin() + k + 1, old.knots.end(), out.knots.begin() + k + 1 + n);
        return BSplineError::None;
    });
}

BSplineError BSplineToBeziers(const BSplineRecord& in, BSplineRecord& out)
{
    if (&in != &out) {
        if (const BSplineError copied = BSplineCopy(in, out); copied != BSplineError::None) {
            return copied;
        }
    }
    BSplineRecord& spline = out;
    if (!Usable(spline)) {
        return Fail(BSplineError::Undefined, in, out);
    }
    DeBoorNet net;
    // Raises the knot evaluated into `net` to full multiplicity; returns the index of its last copy.
    const auto saturate = [&](unsigned& last) {
        // k is the last existing copy and h + 1 = order - s are missing. For 0 0 0 0 0.5 1 1 1 1
        // and u = 0.5, k = 4 and h = 2, so three copies go in and the last is at 7.
        last = net.k;
        if (net.s == spline.order) {
            return BSplineError::None;
        }
        last = net.k + net.h + 1;
        return BSplineInsertKnot(spline, net, net.h + 1, spline);
    };
    const auto check = [&](BSplineError error) { return error == BSplineError::None; };

    BSplineError error = BSplineError::None;
    unsigned last = 0;
    // Cut the part before the domain's start.
    if (!BSplineKnotsEqual(spline.knots[0], spline.knots[spline.degree])) {
        // The steps run in this order and stop at the first error. Dropping last - degree knots
        // and points from the front puts the last copy at index `degree`, so the spline starts
        // with `order` equal knots. With 9 knots i/8 and degree 3, three copies of 0.375 go in and
        // three knots and points come off.
        if (!check(error = BSplineEvaluate(spline, spline.knots[spline.degree], net))
            || !check(error = saturate(last))
            || !check(error = BSplineResize(spline, static_cast<int>(spline.degree) - static_cast<int>(last),
                                            false, spline))) {
            return Fail(error, in, out);
        }
    }
    // And the part after its end.
    if (!BSplineKnotsEqual(spline.knots[spline.knotCount - 1],
                           spline.knots[spline.knotCount - spline.order])) {
        // The knot count in the resize is read after the insertion has raised it, so everything
        // behind the last copy is dropped.
        if (!check(error = BSplineEvaluate(spline, spline.knots[spline.knotCount - spline.order], net))
            || !check(error = saturate(last))
            || !check(error
                      = BSplineResize(spline, static_cast<int>(last + 1) - static_cast<int>(spline.knotCount),
                                      true, spline))) {
            return Fail(error, in, out);
        }
    }
    // Every interior knot to full multiplicity.
    for (unsigned i = spline.order; i < spline.knotCount - spline.order;) {
        // The loop bound follows the growing knot count, and i then jumps past all copies of this
        // knot. Five cubic points with one simple interior knot become eight, four for each of two
        // Beziers.
        if (!check(error = BSplineEvaluate(spline, spline.knots[i], net)) || !check(error = saturate(last))) {
            return Fail(error, in, out);
        }
        i = last + 1;
    }
    return BSplineError::None;
}

const char* BSplineErrorText(int code)
{
    // With no default case, compilers can warn about an enumerator left out. Success and unlisted
    // codes share the final text.
    switch (static_cast<BSplineError>(code)) {
    case BSplineError::MallocFailed:
        return "malloc failed";
    case BSplineError::OverUnderflow:
        return "over/underflow detected";
    case BSplineError::DimensionZero:
        return "dim == 0";
    case BSplineError::DegreeTooHigh:
        return "deg >= number of control points";
    case BSplineError::Undefined:
        return "spline is undefined at given u";
    case BSplineError::MultiplicityOverOrder:
        return "s > order";
    case BSplineError::InputIsOutput:
        return "input == output";
    case BSplineError::None:
        break;
    }
    return "unknown error";
}

namespace {

void ThrowOnError(BSplineError error)
{
    if (error != BSplineError::None) {
        throw std::runtime_error(BSplineErrorText(error));
    }
}

}  // namespace

CZM_BSpline::CZM_BSpline(unsigned degree, unsigned dimension, unsigned controlPointCount, BSplineKnots kind)
{
    // A throw here means the destructor does not run; BSplineNew has already emptied the record by
    // then.
    ThrowOnError(BSplineNew(degree, dimension, controlPointCount, kind, record_));
}

CZM_BSpline::CZM_BSpline(const CZM_BSpline& other)
{
    ThrowOnError(BSplineCopy(other.record_, record_));
}

CZM_BSpline::~CZM_BSpline()
{
    BSplineFree(record_);
}

void CZM_BSpline::ToBeziers()
{
    // Converted in place, so after a throw the record is not emptied and may keep knots already
    // inserted.
    ThrowOnError(BSplineToBeziers(record_, record_));
}
