/*
 * Turns pointer travel into selection geometry and finds the grip under a point. For a grip drag,
 * ResizeFromGrip works out the new rectangle and SnapResizedRect then pulls its moving edges onto
 * hits, both reading the same CZM_GripResize. Which edges move is decided by the grip sets below,
 * and KeepProportions ties one side to the other for dragged and factor scaling alike. Hit testing
 * builds on GripSquares and GripBand. Nothing is stored between calls.
 */
#include "canvas/tools/transform_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

bool HasAny(CZM_GripBits set, CZM_GripBits bits)
{
    return (set & bits) != CZM_GripBits::None;
}

// Corner grips are in this set and in the horizontal one, so a corner drag counts on both axes and
// a side grip on one. AboutCentre is in neither set and never moves an edge by itself.
constexpr CZM_GripBits kVerticalEdgeGrips = CZM_GripBits::TopLeft | CZM_GripBits::TopRight
    | CZM_GripBits::Left | CZM_GripBits::Right | CZM_GripBits::BottomLeft | CZM_GripBits::BottomRight;
constexpr CZM_GripBits kHorizontalEdgeGrips = CZM_GripBits::TopLeft | CZM_GripBits::Top
    | CZM_GripBits::TopRight | CZM_GripBits::BottomLeft | CZM_GripBits::Bottom | CZM_GripBits::BottomRight;
constexpr CZM_GripBits kLeftEdgeGrips = CZM_GripBits::TopLeft | CZM_GripBits::Left | CZM_GripBits::BottomLeft;
constexpr CZM_GripBits kTopEdgeGrips = CZM_GripBits::TopLeft | CZM_GripBits::Top | CZM_GripBits::TopRight;
constexpr CZM_GripBits kRightEdgeGrips
    = CZM_GripBits::TopRight | CZM_GripBits::Right | CZM_GripBits::BottomRight;
constexpr CZM_GripBits kBottomEdgeGrips
    = CZM_GripBits::BottomLeft | CZM_GripBits::Bottom | CZM_GripBits::BottomRight;

}  // namespace

// The bits do not follow the position order (Right is position 3 but bit 0x10), so the mapping is
// spelled out instead of shifting by the position.
CZM_GripBits GripBitOf(CZM_GripPosition position)
{
    switch (position) {
    case CZM_GripPosition::TopLeft:
        return CZM_GripBits::TopLeft;
    case CZM_GripPosition::Top:
        return CZM_GripBits::Top;
    case CZM_GripPosition::TopRight:
        return CZM_GripBits::TopRight;
    case CZM_GripPosition::Right:
        return CZM_GripBits::Right;
    case CZM_GripPosition::BottomRight:
        return CZM_GripBits::BottomRight;
    case CZM_GripPosition::Bottom:
        return CZM_GripBits::Bottom;
    case CZM_GripPosition::BottomLeft:
        return CZM_GripBits::BottomLeft;
    case CZM_GripPosition::Left:
        return CZM_GripBits::Left;
    }
    return CZM_GripBits::None;
}

// Collects one edge for a side grip and two for a corner: TopLeft gives Left | Top, which is 3.
CZM_EdgeMask EdgesMovedBy(CZM_GripBits grip)
{
    CZM_EdgeMask edges = CZM_EdgeMask::None;
    if (HasAny(grip, kLeftEdgeGrips)) {
        edges = edges | CZM_EdgeMask::Left;
    }
    if (HasAny(grip, kTopEdgeGrips)) {
        edges = edges | CZM_EdgeMask::Top;
    }
    if (HasAny(grip, kRightEdgeGrips)) {
        edges = edges | CZM_EdgeMask::Right;
    }
    if (HasAny(grip, kBottomEdgeGrips)) {
        edges = edges | CZM_EdgeMask::Bottom;
    }
    return edges;
}

bool GripMovesVerticalEdge(CZM_GripBits grip)
{
    return HasAny(grip, kVerticalEdgeGrips);
}

bool GripMovesHorizontalEdge(CZM_GripBits grip)
{
    return HasAny(grip, kHorizontalEdgeGrips);
}

CZM_PointD ConstrainTo45Degrees(double dx, double dy)
{
    const double length = std::hypot(dx, dy);
    if (length == 0.0) {
        return {0.0, 0.0};
    }
    const double angle = std::atan2(dy, dx) * kDegreesPerRadian;
    const int remainder = static_cast<int>(angle) % 45;  // keeps the sign of the angle
    // The cast drops the fraction toward zero, so steps and remainder carry the same sign and the
    // correction below moves away from zero.
    const int steps = static_cast<int>(angle / 45.0);
    int snapped = steps * 45;
    // At 68 degrees, steps is 1 and remainder 23, so 45 becomes 90. 67.9 truncates to 67 with
    // remainder 22 and stays at 45; -67 has remainder -22 and stays at -45.
    if (remainder >= 23) {
        snapped += 45;
    } else if (remainder < -22) {
        snapped -= 45;
    }
    const double radians = snapped / kDegreesPerRadian;
    return {length * std::cos(radians), length * std::sin(radians)};
}

double ConstrainAngle(double degrees, double step)
{
    // The step loses its fraction too: 15.9 works as 15. The check below also keeps 0 from
    // becoming a divisor.
    const int whole = static_cast<int>(step);
    if (whole < 1) {
        return degrees;
    }
    // Integer division drops the part beyond the last whole step: 52.9 degrees with step 15 gives
    // 52 / 15 = 3, so 45, and -52.9 gives -45.
    return static_cast<double>(static_cast<int>(degrees) / whole * whole);
}

double RoundToStep(double value, double step)
{
    // Written as a negated comparison so that a NaN step also returns the value unchanged.
    if (!(step > 0.0)) {
        return value;
    }
    // For example 5.2 with step 0.25 is 20.8 steps; adding 0.5 and truncating gives 21, so 5.25.
    return std::trunc(value / step + 0.5) * step;
}

CZM_SizeD KeepProportions(CZM_SizeD size, CZM_SizeD start, bool xCounts, bool yCounts)
{
    // A side that was 0 at the start would be a divisor or give a ratio of 0, so it is taken out
    // before a case is chosen.
    xCounts = xCounts && start.w != 0.0;
    yCounts = yCounts && start.h != 0.0;
    if (xCounts && yCounts) {
        // When both sides count, a changed width leads and the given height is overwritten: start
        // 4 x 2 and size 6 x 5 give 6 x 3. The height leads only if the width is exactly
        // unchanged, so 4 x 3 gives 6 x 3.
        if (size.w != start.w) {
            size.h = start.h / start.w * size.w;
        } else {
            size.w = start.w / start.h * size.h;
        }
    } else if (xCounts) {
        if (size.w != start.w) {
            size.h = start.h / start.w * size.w;
        }
    } else if (yCounts) {
        if (size.h != start.h) {
            size.w = start.w / start.h * size.h;
        }
    }
    return size;
}

CZM_RectD ResizeFromGrip(const CZM_GripResize& r)
{
    const bool aboutCentre = Has(r.grip, CZM_GripBits::AboutCentre);
    // A side of no extent cannot be scaled: its change is ignored.
    const double dw = r.saved.w == 0.0 ? 0.0 : r.dw;
    const double dh = r.saved.h == 0.0 ? 0.0 : r.dh;
    // About the centre the opposite edge mirrors the travel, so it counts twice: width 4 with dw 1
    // becomes 6.
    CZM_SizeD size {r.saved.w + dw + (aboutCentre ? dw : 0.0), r.saved.h + dh + (aboutCentre ? dh : 0.0)};
    if (r.keepProportions) {
        size = KeepProportions(size, r.dragStart, GripMovesVerticalEdge(r.grip),
                               GripMovesHorizontalEdge(r.grip));
    }
    // The minimum is applied before the growth is measured, so the origin below fits the final
    // size. A left grip dragged 5 inward on width 4 gives 0.005, x moves by 3.995 and the right
    // edge stays put.
    size.w = std::max(size.w, kMinimumSelectionSize);
    size.h = std::max(size.h, kMinimumSelectionSize);

    CZM_RectD out {r.saved.x, r.saved.y, size.w, size.h};
    // Measured from the final size and not from dw, because keeping proportions can change a side
    // the grip never moved.
    const double grownW = size.w - r.saved.w;
    const double grownH = size.h - r.saved.h;
    if (aboutCentre) {
        out.x -= grownW / 2.0;
        out.y -= grownH / 2.0;
    } else {
        // Only left and top grips shift the origin; for the others the left and top edges are the
        // fixed ones.
        if (HasAny(r.grip, kLeftEdgeGrips)) {
            out.x -= grownW;
        }
        if (HasAny(r.grip, kTopEdgeGrips)) {
            out.y -= grownH;
        }
    }
    return out;
}

namespace {

/// One axis of a rectangle as its two edges.
struct Span {
    double low;
    double high;
};

/// Puts a moving edge onto its hit; about the centre the opposite edge mirrors the move.
bool SnapSpan(Span& span, bool lowMoves, bool highMoves, std::optional<double> lowHit,
              std::optional<double> highHit, bool aboutCentre)
{
    // The low edge is tried first and at most one hit is used. About the centre, a span 2..6 with
    // a low hit at 1 shifts by -1 and becomes 1..7.
    if (lowMoves && lowHit) {
        const double shift = *lowHit - span.low;
        span.low = *lowHit;
        if (aboutCentre) {
            span.high -= shift;
        }
        return true;
    }
    if (highMoves && highHit) {
        const double shift = *highHit - span.high;
        span.high = *highHit;
        if (aboutCentre) {
            span.low -= shift;
        }
        return true;
    }
    return false;
}

/// Sets the axis to a new length, keeping its fixed edge (or its centre) where it is.
void ResizeSpan(Span& span, double length, bool lowMoves, bool aboutCentre)
{
    if (aboutCentre) {
        const double centre = (span.low + span.high) / 2.0;
        span.low = centre - length / 2.0;
        span.high = centre + length / 2.0;
    } else if (lowMoves) {
        // With neither edge moving, the last branch applies and the low edge stays. A span 2..6
        // set to length 3 becomes 3..6 when the low edge moves, otherwise 2..5.
        span.low = span.high - length;
    } else {
        span.high = span.low + length;
    }
}

}  // namespace

CZM_RectD SnapResizedRect(const CZM_RectD& rect, const CZM_GripResize& r, const CZM_EdgeHits& hits)
{
    const bool aboutCentre = Has(r.grip, CZM_GripBits::AboutCentre);
    const CZM_EdgeMask edges = EdgesMovedBy(r.grip);
    const bool leftMoves = Has(edges, CZM_EdgeMask::Left);
    const bool topMoves = Has(edges, CZM_EdgeMask::Top);
    Span xs {rect.x, rect.x + rect.w};
    Span ys {rect.y, rect.y + rect.h};
    // Both start sides must be nonzero because each is a divisor in one of the two ratios below.
    const bool keep = r.keepProportions && r.dragStart.w != 0.0 && r.dragStart.h != 0.0;

    const bool xSnapped
        = SnapSpan(xs, leftMoves, Has(edges, CZM_EdgeMask::Right), hits.left, hits.right, aboutCentre);
    // With proportions kept, an x hit settles the height through the ratio, so y hits are not
    // consulted; snapping y as well would break the ratio. Without proportions, both axes snap
    // independently.
    if (xSnapped && keep) {
        ResizeSpan(ys, r.dragStart.h / r.dragStart.w * (xs.high - xs.low), topMoves, aboutCentre);
    } else {
        const bool ySnapped
            = SnapSpan(ys, topMoves, Has(edges, CZM_EdgeMask::Bottom), hits.top, hits.bottom, aboutCentre);
        if (ySnapped && keep) {
            ResizeSpan(xs, r.dragStart.w / r.dragStart.h * (ys.high - ys.low), leftMoves, aboutCentre);
        }
    }
    return {xs.low, ys.low, std::max(xs.high - xs.low, kMinimumSelectionSize),
            std::max(ys.high - ys.low, kMinimumSelectionSize)};
}

CZM_RectD ScaleFromFactors(const CZM_RectD& saved, double sx, double sy, bool keepProportions,
                           CZM_SizeD dragStart, CZM_GripBits flags, double gridStep)
{
    // Sizes are rounded before proportions are applied, so the following side may leave the grid:
    // 4 x 2 with sx 1.3 and grid 0.25 gives width 5.25, and a height that follows it becomes
    // 2.625.
    CZM_SizeD size {RoundToStep(sx * saved.w, gridStep), RoundToStep(sy * saved.h, gridStep)};
    if (keepProportions) {
        const bool xCounts = HasAny(flags,
                                    CZM_GripBits::TopLeft | CZM_GripBits::Left | CZM_GripBits::Right
                                        | CZM_GripBits::BottomRight);
        const bool yCounts = HasAny(flags,
                                    CZM_GripBits::TopLeft | CZM_GripBits::Top | CZM_GripBits::Bottom
                                        | CZM_GripBits::BottomRight);
        size = KeepProportions(size, dragStart, xCounts, yCounts);
    }
    size.w = std::max(size.w, kMinimumSelectionSize);
    size.h = std::max(size.h, kMinimumSelectionSize);
    CZM_RectD out {saved.x, saved.y, size.w, size.h};
    // Without AboutCentre the saved top left corner stays where it is, whichever grip bits are
    // set.
    if (Has(flags, CZM_GripBits::AboutCentre)) {
        out.x -= (size.w - saved.w) / 2.0;
        out.y -= (size.h - saved.h) / 2.0;
    }
    return out;
}

CZM_PointD ClampOntoContent(double x, double y, double w, double h, double cw, double ch)
{
    // At the limits the selection just touches the content: with w 2 and cw 10, x stays within
    // -2..10. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    return {std::clamp(x, -w, std::max(-w, cw)), std::clamp(y, -h, std::max(-h, ch))};
}

std::array<CZM_GripZone, kGripCount> GripSquares(int x0, int y0, int w, int h, const CZM_GripMetrics& m)
{
    const int s = m.size;
    // A negative offset pulls the squares inward: with size 32, offset -16 and x0 100, the left
    // squares span 84..116, centred on the frame's edge.
    const int o = m.offset;
    const int left = x0 - s - o;
    const int middle = x0 + w / 2 - s / 2;
    const int right = x0 + w + o;
    const int top = y0 - s - o;
    const int centre = y0 + h / 2 - s / 2;
    const int bottom = y0 + h + o;
    // Both ends are inclusive, so a square of size 32 covers 33 pixels each way.
    const auto square = [s](int x, int y) { return CZM_GripZone {x, y, x + s, y + s}; };
    // The order must match CZM_GripPosition, since HitTestGrips turns the array index into the
    // position.
    return {square(left, top),     square(middle, top),    square(right, top),   square(right, centre),
            square(right, bottom), square(middle, bottom), square(left, bottom), square(left, centre)};
}

CZM_GripZone GripBand(const CZM_GripZone& square, CZM_GripPosition position, const CZM_GripMetrics& m)
{
    const int b = m.size + m.margin;
    // A corner's band still contains its square, while a side's band starts one pixel beyond it.
    // With size 32 and margin 8, a Top square starting at 68 gets the band 28..67.
    CZM_GripZone band = square;
    switch (position) {
    case CZM_GripPosition::TopLeft:
        band.left -= b;
        band.top -= b;
        break;
    case CZM_GripPosition::TopRight:
        band.right += b;
        band.top -= b;
        break;
    case CZM_GripPosition::BottomRight:
        band.right += b;
        band.bottom += b;
        break;
    case CZM_GripPosition::BottomLeft:
        band.left -= b;
        band.bottom += b;
        break;
    case CZM_GripPosition::Top:
        band = {square.left, square.top - b, square.right, square.top - 1};
        break;
    case CZM_GripPosition::Bottom:
        band = {square.left, square.bottom + 1, square.right, square.bottom + b};
        break;
    case CZM_GripPosition::Left:
        band = {square.left - b, square.top, square.left - 1, square.bottom};
        break;
    case CZM_GripPosition::Right:
        band = {square.right + 1, square.top, square.right + b, square.bottom};
        break;
    }
    return band;
}

std::optional<CZM_GripHit> HitTestGrips(int x, int y, int x0, int y0, int w, int h, const CZM_GripMetrics& m,
                                        bool advanced)
{
    const std::array<CZM_GripZone, kGripCount> squares = GripSquares(x0, y0, w, h, m);
    for (int i = 0; i < kGripCount; ++i) {
        const auto position = static_cast<CZM_GripPosition>(i);
        // The square is tested before its own band, so a corner hit inside the square is not
        // reported as a band hit. Where zones of different grips overlap on a small frame, the
        // earlier position wins.
        if (squares[i].Contains(x, y)) {
            return CZM_GripHit {position, false};
        }
        if (advanced && GripBand(squares[i], position, m).Contains(x, y)) {
            return CZM_GripHit {position, true};
        }
    }
    return std::nullopt;
}
