#include "objects/draw/rect_coverage.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

/// cairo's default tolerance, in device pixels: no context of ours sets another.
constexpr double kTolerance = 0.1;
/// How near 1 cairo takes a determinant's square, and how near 0 an entry, for a matrix that
/// keeps lengths: 1/256.
constexpr double kScalingEpsilon = 1.0 / 256.0;
/// Device coordinates past which fixed point would wrap (cairo's has 24 bits of whole pixels);
/// no surface comes near.
constexpr double kMostCoordinate = 1 << 22;
/// The least mitre limit cairo strokes right-angled corners of as boxes.
constexpr double kLeastBoxMitreLimit = std::numbers::sqrt2;

bool HasUnityScale(const cairo_matrix_t& m)
{
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (std::fabs(det * det - 1.0) < kScalingEpsilon) {
        if (std::fabs(m.xy) < kScalingEpsilon && std::fabs(m.yx) < kScalingEpsilon)
            return true;
        if (std::fabs(m.xx) < kScalingEpsilon && std::fabs(m.yy) < kScalingEpsilon)
            return true;
    }
    return false;
}

/// The longest radius of the ellipse a circle of the radius becomes under the matrix.
double MajorAxis(const cairo_matrix_t& m, double radius)
{
    if (HasUnityScale(m))
        return radius;
    const double i = m.xx * m.xx + m.yx * m.yx;
    const double j = m.xy * m.xy + m.yy * m.yy;
    const double f = 0.5 * (i + j);
    const double g = 0.5 * (i - j);
    const double h = m.xx * m.xy + m.yx * m.yy;
    return radius * std::sqrt(f + std::hypot(g, h));
}

/// cairo strokes nothing where its round pen would need a single vertex at its tolerance.
bool TooThinToStroke(const cairo_matrix_t& m, double lineWidth)
{
    return kTolerance >= 4.0 * MajorAxis(m, lineWidth / 2.0);
}

std::int32_t FloorToPixel(std::int32_t v)
{
    return v >> 8;
}

std::int32_t CeilToPixel(std::int32_t v)
{
    return (v + 255) >> 8;
}

}  // namespace

std::int32_t CZM_RectCoverage::Fixed(double value)
{
    // 1.5 × 2^44 puts the 1/256 place at the double's lowest bit: the sum rounds to the nearest,
    // even on a tie, and the low word is the fixed point value.
    const double shifted = value + 26388279066624.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted)));
}

std::optional<CZM_RectCoverage::Pen> CZM_RectCoverage::PenOf(const CZM_RectStroke& stroke,
                                                             const cairo_matrix_t& m)
{
    if (m.xy != 0.0 || m.yx != 0.0)
        return std::nullopt;
    Pen pen;
    if (stroke.lineWidth <= 0.0 || TooThinToStroke(m, stroke.lineWidth))
        return pen;
    if (!(stroke.miterLimit >= kLeastBoxMitreLimit) || stroke.cap == CZM_LineCap::Round)
        return std::nullopt;
    pen.strokes = true;
    pen.halfX = Fixed(std::fabs(m.xx) * stroke.lineWidth / 2.0);
    pen.halfY = Fixed(std::fabs(m.yy) * stroke.lineWidth / 2.0);
    // The rough extents cairo composites the stroke within: the path's box grown by the farthest
    // a level and upright stroke reaches, the width alone where the matrix keeps lengths.
    const double expansion
        = (stroke.cap == CZM_LineCap::Square ? std::numbers::sqrt2 / 2.0 : 0.5) * stroke.lineWidth;
    const bool unity = HasUnityScale(m);
    pen.reachX = Fixed(unity ? expansion : expansion * std::hypot(m.xx, m.xy));
    pen.reachY = Fixed(unity ? expansion : expansion * std::hypot(m.yy, m.yx));
    return pen;
}

std::optional<CZM_RectCoverage> CZM_RectCoverage::Of(std::span<const CZM_PointD, 4> corners,
                                                     const cairo_matrix_t& m, bool fill, const Pen* pen)
{
    if (m.xy != 0.0 || m.yx != 0.0)
        return std::nullopt;
    // Each point as cairo maps it: the matrix's products, then its move, then fixed point.
    std::array<std::int32_t, 4> x {};
    std::array<std::int32_t, 4> y {};
    for (std::size_t i = 0; i < 4; ++i) {
        const double dx = m.xx * corners[i].x + m.xy * corners[i].y + m.x0;
        const double dy = m.yx * corners[i].x + m.yy * corners[i].y + m.y0;
        if (!(std::fabs(dx) < kMostCoordinate && std::fabs(dy) < kMostCoordinate))
            return std::nullopt;
        x[i] = Fixed(dx);
        y[i] = Fixed(dy);
    }
    const bool levelFirst = y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0];
    const bool uprightFirst = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[0];
    if (!levelFirst && !uprightFirst)
        return std::nullopt;
    const Box box {std::min(x[0], x[2]), std::min(y[0], y[2]), std::max(x[0], x[2]), std::max(y[0], y[2])};
    if (box.Empty())
        return std::nullopt;

    CZM_RectCoverage coverage;
    if (fill)
        coverage.fill_ = box;
    if (pen == nullptr || !pen->strokes)
        return coverage;
    // The ring, cut to the rough extents rounded out to whole pixels; where the box is no wider
    // than the line, the ring is the grown box whole.
    coverage.outer_ = {std::max(box.left - pen->halfX, FloorToPixel(box.left - pen->reachX) * 256),
                       std::max(box.top - pen->halfY, FloorToPixel(box.top - pen->reachY) * 256),
                       std::min(box.right + pen->halfX, CeilToPixel(box.right + pen->reachX) * 256),
                       std::min(box.bottom + pen->halfY, CeilToPixel(box.bottom + pen->reachY) * 256)};
    if (box.right - box.left > 2 * pen->halfX && box.bottom - box.top > 2 * pen->halfY)
        coverage.inner_
            = {box.left + pen->halfX, box.top + pen->halfY, box.right - pen->halfX, box.bottom - pen->halfY};
    return coverage;
}

ZM_ImageRect CZM_RectCoverage::Pixels() const
{
    // The ring's outer box holds the fill's box wherever both are painted.
    const Box& reach = Strokes() ? outer_ : fill_;
    if (reach.Empty())
        return {};
    return {FloorToPixel(reach.left), FloorToPixel(reach.top), CeilToPixel(reach.right),
            CeilToPixel(reach.bottom)};
}
