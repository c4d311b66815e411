#include "objects/draw/rect_coverage.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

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
/// Half a line one device pixel wide, in fixed point: the one bevelled ring found here.
constexpr std::int32_t kBevelledHalf = 128;
/// The sub-rows of a pixel row in cairo's scan converter.
constexpr std::int64_t kSubRows = 15;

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

/// The sub-row a fixed point row coordinate falls in, as cairo's scan converter places an edge's
/// ends: rounded to the nearest fifteenth of a pixel.
std::int64_t SubRow(std::int64_t y)
{
    return (kSubRows * y + 128) >> 8;
}

/// Where the edge from its top end (x0, y0) down to (x1, y1), in fixed point, crosses the middle
/// of the sub-row, rounded to the nearest 1/256 as the scan converter rounds it.
std::int32_t Crossing(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t subRow)
{
    const std::int64_t along = ((2 * subRow + 1) * 256 - 2 * kSubRows * y0) * (x1 - x0);
    const std::int64_t down = 2 * kSubRows * (y1 - y0);
    std::int64_t whole = along / down;
    std::int64_t rest = along % down;
    if (rest < 0) {
        --whole;
        rest += down;
    }
    return static_cast<std::int32_t>(x0 + whole + (rest >= down / 2 ? 1 : 0));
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
    pen.halfX = Fixed(std::fabs(m.xx) * stroke.lineWidth / 2.0);
    pen.halfY = Fixed(std::fabs(m.yy) * stroke.lineWidth / 2.0);
    if (!(stroke.miterLimit >= kLeastBoxMitreLimit)) {
        // A polygon whose right-angled corners cairo bevels where the limit's square falls short
        // of 2 (it mitres them otherwise); a closed path has no caps.
        if (!(stroke.miterLimit * stroke.miterLimit < 2.0) || pen.halfX != kBevelledHalf
            || pen.halfY != kBevelledHalf)
            return std::nullopt;
        pen.strokes = true;
        pen.bevelled = true;
        return pen;
    }
    if (stroke.cap == CZM_LineCap::Round)
        return std::nullopt;
    pen.strokes = true;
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
    if (pen->bevelled) {
        // The polygon lies within the path's box grown by half the line, as do the rough extents.
        const std::int32_t h = pen->halfX;
        coverage.bevelled_ = true;
        coverage.path_ = box;
        coverage.half_ = h;
        coverage.outer_ = {box.left - h, box.top - h, box.right + h, box.bottom + h};
        if (CeilToPixel(coverage.outer_.right) - FloorToPixel(coverage.outer_.left) > kMostBevelledColumns)
            return std::nullopt;
        if (box.right - box.left > 2 * h && box.bottom - box.top > 2 * h)
            coverage.inner_ = {box.left + h, box.top + h, box.right - h, box.bottom - h};
        return coverage;
    }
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

void CZM_RectCoverage::BevelledRow(int y, std::span<std::uint8_t, kMostBevelledColumns> levels) const
{
    const std::int32_t first = FloorToPixel(outer_.left);
    const auto columns = static_cast<std::size_t>(CeilToPixel(outer_.right) - first);
    // Each column's length inside the ring summed over the row's sub-rows, in 1/256: what a span
    // covers of its end columns, and the whole columns between as steps summed along the row.
    std::array<std::int32_t, kMostBevelledColumns + 1> parts;
    std::array<std::int32_t, kMostBevelledColumns + 1> steps;
    std::fill_n(parts.begin(), columns + 1, 0);
    std::fill_n(steps.begin(), columns + 1, 0);
    const auto span = [&](std::int32_t from, std::int32_t to, std::int32_t times) {
        if (times <= 0 || to <= from)
            return;
        const auto a = static_cast<std::size_t>(FloorToPixel(from) - first);
        const auto b = static_cast<std::size_t>(FloorToPixel(to) - first);
        const std::int32_t inA = from & 255;
        const std::int32_t inB = to & 255;
        if (a == b) {
            parts[a] += times * (inB - inA);
            return;
        }
        parts[a] += times * (256 - inA);
        steps[a + 1] += times * 256;
        steps[b] -= times * 256;
        parts[b] += times * inB;
    };

    const std::int64_t h = half_;
    const std::int64_t left = path_.left;
    const std::int64_t top = path_.top;
    const std::int64_t right = path_.right;
    const std::int64_t bottom = path_.bottom;
    const std::int64_t rowFirst = kSubRows * y;
    const std::int64_t rowEnd = rowFirst + kSubRows;
    const auto within = [&](std::int64_t from, std::int64_t to) {
        return std::pair {std::max(from, rowFirst), std::min(to, rowEnd)};
    };
    // The sub-rows of the top corners' bevels, each bounded by the two bevels' crossings.
    const std::int64_t sidesFrom = SubRow(top);
    const std::int64_t sidesTo = SubRow(bottom);
    for (auto [r, end] = within(SubRow(top - h), sidesFrom); r < end; ++r)
        span(Crossing(left, top - h, left - h, top, r), Crossing(right, top - h, right + h, top, r), 1);
    // The sub-rows between: the outer sides, less the hole where it lies.
    const auto [sidesFirst, sidesEnd] = within(sidesFrom, sidesTo);
    std::int64_t holed = 0;
    if (!inner_.Empty()) {
        const auto [holeFirst, holeEnd]
            = within(std::max(SubRow(inner_.top), sidesFrom), SubRow(inner_.bottom));
        holed = std::max<std::int64_t>(holeEnd - holeFirst, 0);
    }
    const std::int64_t sides = std::max<std::int64_t>(sidesEnd - sidesFirst, 0);
    span(outer_.left, outer_.right, static_cast<std::int32_t>(sides - holed));
    span(outer_.left, inner_.left, static_cast<std::int32_t>(holed));
    span(inner_.right, outer_.right, static_cast<std::int32_t>(holed));
    // The sub-rows of the bottom corners' bevels.
    for (auto [r, end] = within(sidesTo, SubRow(bottom + h)); r < end; ++r)
        span(Crossing(left - h, bottom, left, bottom + h, r),
             Crossing(right + h, bottom, right, bottom + h, r), 1);

    // A whole pixel is 15 sub-rows of 256: its share, rounded to the nearest 1/255.
    std::int32_t whole = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        whole += steps[i];
        const std::int32_t length = whole + parts[i];
        levels[i] = static_cast<std::uint8_t>((length * 255 + 1920) / 3840);
    }
}
