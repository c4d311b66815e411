#include "objects/draw/path_batches.h"

#include "geometry/math/bezier_segment.h"
#include "objects/draw/cairo_line_style.h"

#include <algorithm>
#include <cmath>

void PaintInLook(cairo_t* context, const CZM_RunLook& look, const CZM_SolidPattern& solid)
{
    if (look.fill) {
        cairo_set_source(context, solid(look.fillColor, look.fillAlpha));
        if (look.stroke)
            cairo_fill_preserve(context);
        else
            cairo_fill(context);
    }
    if (look.stroke) {
        cairo_set_line_cap(context, CairoLineCap(look.cap));
        cairo_set_line_join(context, CairoLineJoin(look.join));
        cairo_set_miter_limit(context, look.miterLimit);
        cairo_set_line_width(context, look.lineWidth);
        cairo_set_source(context, solid(look.strokeColor, look.strokeAlpha));
        cairo_stroke(context);
    } else if (!look.fill) {
        cairo_new_path(context);
    }
}

void CZM_PathBatches::Begin(int width, int height, double deviceScale, const ZM_ImageRect& clip,
                            const cairo_matrix_t& matrix)
{
    deviceScale_ = deviceScale;
    width_ = width;
    height_ = height;
    rowWords_ = (height + 63) / 64;
    clip_ = {std::clamp(clip.left, 0, width), std::clamp(clip.top, 0, height),
             std::clamp(clip.right, 0, width), std::clamp(clip.bottom, 0, height)};
    matrix_ = matrix;
    const int columns = (width + kCell - 1) / kCell;
    const int rows = (height + kCell - 1) / kCell;
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    ++gathering_;
    // The gathering is kept above the low 16 bits: after 65,535 of them the cells start again.
    if (cells_.size() != cells || columns != cellColumns_ || (gathering_ & 0xFFFFU) == 0) {
        cells_.assign(cells, 0);
        gathering_ = 1;
    }
    cellColumns_ = columns;
    cellRows_ = rows;
    ordered_ = true;
    firstPainting_ = -1;
}

bool CZM_PathBatches::Takes(const cairo_matrix_t& matrix) const
{
    return matrix.xx == matrix_.xx && matrix.yx == matrix_.yx && matrix.xy == matrix_.xy
        && matrix.yy == matrix_.yy && matrix.x0 == matrix_.x0 && matrix.y0 == matrix_.y0;
}

namespace {

/// Calls visit(word, bits) for each 64-row word that rows [top, bottom) reach, with the bits of
/// those rows in it, until visit returns true; returns whether it did.
template <class Visit> bool AnyRowWord(int top, int bottom, Visit&& visit)
{
    for (int row = top; row < bottom;) {
        const int from = row % 64;
        const int to = std::min(64, from + (bottom - row));
        const std::uint64_t bits
            = (to - from == 64 ? ~std::uint64_t {0} : ((std::uint64_t {1} << (to - from)) - 1)) << from;
        if (visit(row / 64, bits))
            return true;
        row += to - from;
    }
    return false;
}

}  // namespace

bool CZM_PathBatches::RowsTaken(int batch, int top, int bottom) const
{
    const std::uint64_t* words = rows_.data() + static_cast<std::size_t>(batch) * rowWords_;
    return AnyRowWord(top, bottom,
                      [words](int word, std::uint64_t bits) { return (words[word] & bits) != 0; });
}

void CZM_PathBatches::TakeRows(int batch, int top, int bottom)
{
    std::uint64_t* words = rows_.data() + static_cast<std::size_t>(batch) * rowWords_;
    (void)AnyRowWord(top, bottom, [words](int word, std::uint64_t bits) {
        words[word] |= bits;
        return false;
    });
}

int CZM_PathBatches::LastBefore(const ZM_ImageRect& pixels) const
{
    const int left = std::clamp(pixels.left, 0, width_ - 1) / kCell;
    const int right = std::clamp(pixels.right - 1, 0, width_ - 1) / kCell;
    const int top = std::clamp(pixels.top, 0, height_ - 1) / kCell;
    const int bottom = std::clamp(pixels.bottom - 1, 0, height_ - 1) / kCell;
    int last = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* row = cells_.data() + static_cast<std::size_t>(y) * cellColumns_;
        for (int x = left; x <= right; ++x) {
            if ((row[x] >> 16) != gathering_ || (row[x] & 0xFFFFU) == 0)
                continue;
            const int batch = static_cast<int>(row[x] & 0xFFFFU) - 1;
            if (last < 0
                || batches_[static_cast<std::size_t>(batch)].place
                    > batches_[static_cast<std::size_t>(last)].place)
                last = batch;
        }
    }
    return last;
}

void CZM_PathBatches::MarkCells(const ZM_ImageRect& pixels, int batch)
{
    const int left = std::clamp(pixels.left, 0, width_ - 1) / kCell;
    const int right = std::clamp(pixels.right - 1, 0, width_ - 1) / kCell;
    const int top = std::clamp(pixels.top, 0, height_ - 1) / kCell;
    const int bottom = std::clamp(pixels.bottom - 1, 0, height_ - 1) / kCell;
    const std::uint32_t mark = (gathering_ << 16) | static_cast<std::uint32_t>(batch + 1);
    const double place = batches_[static_cast<std::size_t>(batch)].place;
    for (int y = top; y <= bottom; ++y) {
        std::uint32_t* row = cells_.data() + static_cast<std::size_t>(y) * cellColumns_;
        for (int x = left; x <= right; ++x) {
            // Batches are painted by their places, not as they were made: the cell keeps the
            // one painted last.
            if ((row[x] >> 16) != gathering_ || (row[x] & 0xFFFFU) == 0
                || batches_[(row[x] & 0xFFFFU) - 1].place < place)
                row[x] = mark;
        }
    }
}

int CZM_PathBatches::PlaceAfter(int before)
{
    // Places are kept in order in byPlace_: the new batch goes straight after the one before it,
    // halfway to the next, and the places are numbered again where halves run out.
    const auto at = before < 0
        ? byPlace_.begin()
        : std::upper_bound(
            byPlace_.begin(), byPlace_.end(), batches_[static_cast<std::size_t>(before)].place,
            [this](double place, int b) { return place < batches_[static_cast<std::size_t>(b)].place; });
    const double low = before < 0 ? 0.0 : batches_[static_cast<std::size_t>(before)].place;
    const double high = at == byPlace_.end() ? low + 2.0 : batches_[static_cast<std::size_t>(*at)].place;
    const double place = (low + high) / 2.0;
    const int batch = static_cast<int>(batches_.size()) - 1;
    byPlace_.insert(at, batch);
    batches_.back().place = place;
    if (!(place > low && place < high)) {
        for (std::size_t i = 0; i < byPlace_.size(); ++i)
            batches_[static_cast<std::size_t>(byPlace_[i])].place = static_cast<double>(i + 1);
    }
    return batch;
}

void CZM_PathBatches::Add(const CZM_RunLook& look)
{
    adding_ = look;
    shapes_.push_back({0, static_cast<std::uint32_t>(calls_.size())});
}

namespace {

/// Whether a side of the box lies so near a pixel's edge inside it that cairo's rounding may put
/// a point of its path over that edge: cairo paints no pixel past the box its extents round out
/// to, alone, where in a batch that box is the batch's.
bool NearPixelEdges(double left, double top, double right, double bottom)
{
    constexpr double kNear = 1.0 / 16.0;
    return left - std::floor(left) < kNear || top - std::floor(top) < kNear
        || std::ceil(right) - right < kNear || std::ceil(bottom) - bottom < kNear;
}

}  // namespace

CZM_PathBatches::Measure CZM_PathBatches::Measured() const
{
    // cairo holds points in a fixed point of 1/256 of a device pixel: points further apart than
    // four of those stay apart there.
    constexpr double kApart = 1.0 / 64.0;
    const auto device = [this](double x, double y) {
        return CZM_PointD {(matrix_.xx * x + matrix_.xy * y + matrix_.x0) * deviceScale_,
                           (matrix_.yx * x + matrix_.yy * y + matrix_.y0) * deviceScale_};
    };
    const auto slanted = [](const CZM_PointD& a, const CZM_PointD& b) {
        return std::abs(a.x - b.x) > kApart && std::abs(a.y - b.y) > kApart;
    };
    const auto apart = [](const CZM_PointD& a, const CZM_PointD& b) {
        return std::abs(a.x - b.x) > kApart || std::abs(a.y - b.y) > kApart;
    };
    const CZM_RunLook& look = adding_;
    // How far the stroke reaches past the path, in half widths: a cap or a join of a curve's
    // pieces half a width (a square cap the diagonal of its half square), a mitre as far as its
    // tip where the join's angle allows one, with a twentieth more for where cairo's slopes lie.
    double halves = look.cap == CZM_LineCap::Square ? std::sqrt(2.0) : 1.0;
    const auto join = [&](const CZM_PointD& in, const CZM_PointD& out) {
        if (look.join != CZM_LineJoin::Miter)
            return;
        const double lengths = std::sqrt((in.x * in.x + in.y * in.y) * (out.x * out.x + out.y * out.y));
        if (!(lengths > 0.0)) {
            halves = std::max(halves, look.miterLimit * 1.05);
            return;
        }
        const double turn = 1.0 + (in.x * out.x + in.y * out.y) / lengths;  // 0 turning back, 2 straight on
        // The mitre's length in half widths is sqrt(2 / turn); cairo bevels past the limit.
        if (turn > 0.0 && 2.0 <= look.miterLimit * look.miterLimit * turn * 1.1)
            halves = std::max(halves, std::sqrt(2.0 / turn) * 1.05);
    };
    Measure measure;
    bool any = false;
    const auto grow = [&](const CZM_PointD& p) {
        measure.left = any ? std::min(measure.left, p.x) : p.x;
        measure.right = any ? std::max(measure.right, p.x) : p.x;
        measure.top = any ? std::min(measure.top, p.y) : p.y;
        measure.bottom = any ? std::max(measure.bottom, p.y) : p.y;
        any = true;
    };
    // The subpath's first point and direction, and the current point and direction, user units.
    CZM_PointD startUser;
    CZM_PointD firstDirection;
    CZM_PointD currentUser;
    CZM_PointD lastDirection;
    bool drawn = false;  // a piece since the subpath began
    CZM_PointD start;
    CZM_PointD current;
    const auto piece = [&](const CZM_PointD& in, const CZM_PointD& out) {
        if (drawn)
            join(lastDirection, in);
        else
            firstDirection = in;
        drawn = true;
        lastDirection = out;
    };
    for (std::size_t c = shapes_.back().firstCall; c < calls_.size(); ++c) {
        const Call& call = calls_[c];
        switch (call.kind) {
        case Kind::Move:
            start = current = device(call.x, call.y);
            startUser = currentUser = {call.x, call.y};
            drawn = false;
            grow(current);
            break;
        case Kind::Line: {
            const CZM_PointD to = device(call.x, call.y);
            measure.scanned = measure.scanned || slanted(current, to);
            const CZM_PointD d {call.x - currentUser.x, call.y - currentUser.y};
            if (d.x != 0.0 || d.y != 0.0)
                piece(d, d);
            current = to;
            currentUser = {call.x, call.y};
            grow(current);
            break;
        }
        case Kind::Close: {
            measure.scanned = measure.scanned || slanted(current, start);
            const CZM_PointD d {startUser.x - currentUser.x, startUser.y - currentUser.y};
            if (d.x != 0.0 || d.y != 0.0)
                piece(d, d);
            if (drawn)
                join(lastDirection, firstDirection);
            current = start;
            currentUser = startUser;
            drawn = false;
            break;
        }
        case Kind::CurveFirst: {
            const CZM_PointD c1 = device(call.x, call.y);
            const CZM_PointD c2 = device(calls_[c + 1].x, calls_[c + 1].y);
            const CZM_PointD to = device(calls_[c + 2].x, calls_[c + 2].y);
            measure.scanned
                = measure.scanned || apart(current, c1) || apart(current, c2) || apart(current, to);
            // Its tangents at both ends: towards the first point apart from the end.
            const CZM_PointD u0 = currentUser;
            const CZM_PointD u1 {call.x, call.y};
            const CZM_PointD u2 {calls_[c + 1].x, calls_[c + 1].y};
            const CZM_PointD u3 {calls_[c + 2].x, calls_[c + 2].y};
            const auto towards
                = [](const CZM_PointD& from, const CZM_PointD& a, const CZM_PointD& b, const CZM_PointD& d) {
                      for (const CZM_PointD* p : {&a, &b, &d}) {
                          if (p->x != from.x || p->y != from.y)
                              return CZM_PointD {p->x - from.x, p->y - from.y};
                      }
                      return CZM_PointD {0.0, 0.0};
                  };
            const CZM_PointD in = towards(u0, u1, u2, u3);
            const CZM_PointD back = towards(u3, u2, u1, u0);
            piece(in, {-back.x, -back.y});
            // The curve's box: its ends and its extremes on each axis.
            const CZM_Bounds box = CZM_TalvoBezierSegment(current, c1, c2, to).GetBounds();
            grow({box.left, box.top});
            grow({box.right, box.bottom});
            current = to;
            currentUser = u3;
            c += 2;
            break;
        }
        case Kind::CurveSecond:
        case Kind::CurveEnd:
            break;
        }
    }
    measure.finite = any && std::isfinite(measure.left) && std::isfinite(measure.top)
        && std::isfinite(measure.right) && std::isfinite(measure.bottom);
    if (look.stroke) {
        // The pen's largest radius under the matrix is at most its half width times the
        // matrix's norm.
        const double norm = std::sqrt(matrix_.xx * matrix_.xx + matrix_.xy * matrix_.xy
                                      + matrix_.yx * matrix_.yx + matrix_.yy * matrix_.yy);
        measure.reach = look.lineWidth / 2.0 * halves * norm * deviceScale_;
        measure.finite = measure.finite && std::isfinite(measure.reach);
    }
    if (!measure.scanned || !measure.finite)
        return measure;
    // cairo's box of a fill is its path's, and of a stroke the path's grown by half the line's
    // width, or by more for a square cap or a mitred join. Only the first two may lie near
    // pixels' edges: a fill's where its box does, and a stroke of round or bevelled joins and
    // caps, whose pen's corners lie past that box by parts of a pixel, wherever it lies.
    if (look.fill && NearPixelEdges(measure.left, measure.top, measure.right, measure.bottom))
        measure.clear = false;
    if (look.stroke && look.cap != CZM_LineCap::Square && look.join != CZM_LineJoin::Miter)
        measure.clear = false;
    return measure;
}

bool CZM_PathBatches::Paints(const Measure& measure, const ZM_ImageRect& pixels) const
{
    // cairo leaves a clear surface clear where it finds nothing to paint within the clip, which
    // a shape that crosses the clip's edges may find. One wholly within it, of a solid colour,
    // with a path of some extent each way (short of where rounding may move its points), is
    // painted.
    constexpr double kShort = 1.0 / 32.0;
    const CZM_RunLook& look = adding_;
    const bool painted = (look.fill && look.fillAlpha > 0.0) || (look.stroke && look.strokeAlpha > 0.0);
    return painted && measure.finite && measure.right - measure.left > 2.0 * kShort
        && measure.bottom - measure.top > 2.0 * kShort && pixels.left >= clip_.left && pixels.top >= clip_.top
        && pixels.right <= clip_.right && pixels.bottom <= clip_.bottom;
}

void CZM_PathBatches::End()
{
    const CZM_RunLook& look = adding_;
    const Measure measure = Measured();
    // The pixels its edges may cover a part of, and one more on each side, within a pixel past
    // the surface; all of them for a path too far for numbers.
    ZM_ImageRect pixels {-1, -1, width_ + 1, height_ + 1};
    if (measure.finite) {
        const auto clamp = [](double v, int most) {
            return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(most) + 1.0));
        };
        pixels = {clamp(std::floor(measure.left - measure.reach) - 1.0, width_),
                  clamp(std::floor(measure.top - measure.reach) - 1.0, height_),
                  clamp(std::ceil(measure.right + measure.reach) + 1.0, width_),
                  clamp(std::ceil(measure.bottom + measure.reach) + 1.0, height_)};
    }
    // Until a shape of the gathering paints the surface's pixels, the next one may be the first
    // painted onto a clear surface, which cairo paints by other arithmetic; and a path of level
    // and upright sides only is painted as boxes alone but by the scan converter among curves:
    // each is painted alone, as one by one, those of the first in their order.
    const bool alone = ordered_ || !measure.scanned || !measure.finite || !measure.clear
        || pixels.left < clip_.left || pixels.top < clip_.top || pixels.right > clip_.right
        || pixels.bottom > clip_.bottom;
    // The first batch it may join is painted after the last one holding a shape before it
    // whose pixels it may share.
    // Nothing goes before the batch of the shape that painted first.
    const int before
        = ordered_ ? (byPlace_.empty() ? -1 : byPlace_.back()) : std::max(LastBefore(pixels), firstPainting_);
    int batch = -1;
    if (!alone) {
        const auto first = before < 0
            ? byPlace_.begin()
            : std::upper_bound(
                byPlace_.begin(), byPlace_.end(), batches_[static_cast<std::size_t>(before)].place,
                [this](double place, int b) { return place < batches_[static_cast<std::size_t>(b)].place; });
        const auto last = first + std::min<std::ptrdiff_t>(kBatchesLookedAt, byPlace_.end() - first);
        for (auto it = first; it != last; ++it) {
            const Batch& candidate = batches_[static_cast<std::size_t>(*it)];
            if (!candidate.alone && candidate.look == look && !RowsTaken(*it, pixels.top, pixels.bottom)) {
                batch = *it;
                break;
            }
        }
    }
    if (batch < 0) {
        batches_.push_back({look, alone, 0.0});
        rows_.resize(rows_.size() + static_cast<std::size_t>(rowWords_), 0);
        batch = PlaceAfter(before);
    }
    if (ordered_ && Paints(measure, pixels)) {
        ordered_ = false;
        firstPainting_ = batch;
    }
    if (!alone)
        TakeRows(batch, pixels.top, pixels.bottom);
    MarkCells(pixels, batch);
    shapes_.back().batch = batch;
}

void CZM_PathBatches::Paint(cairo_t* context, const CZM_SolidPattern& solid)
{
    // The shapes of each batch, in their order.
    const std::size_t count = batches_.size();
    starts_.assign(count + 1, 0);
    for (const Shape& shape : shapes_)
        ++starts_[static_cast<std::size_t>(shape.batch) + 1];
    for (std::size_t b = 0; b < count; ++b)
        starts_[b + 1] += starts_[b];
    order_.resize(shapes_.size());
    {
        std::vector<int> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            order_[static_cast<std::size_t>(next[static_cast<std::size_t>(shapes_[i].batch)]++)]
                = static_cast<int>(i);
    }
    for (const int placed : byPlace_) {
        const std::size_t b = static_cast<std::size_t>(placed);
        for (int at = starts_[b]; at < starts_[b + 1]; ++at) {
            const std::size_t i = static_cast<std::size_t>(order_[static_cast<std::size_t>(at)]);
            const std::size_t end = i + 1 < shapes_.size() ? shapes_[i + 1].firstCall : calls_.size();
            for (std::size_t c = shapes_[i].firstCall; c < end; ++c) {
                const Call& call = calls_[c];
                switch (call.kind) {
                case Kind::Move:
                    cairo_move_to(context, call.x, call.y);
                    break;
                case Kind::Line:
                    cairo_line_to(context, call.x, call.y);
                    break;
                case Kind::Close:
                    cairo_close_path(context);
                    break;
                case Kind::CurveFirst:
                    cairo_curve_to(context, call.x, call.y, calls_[c + 1].x, calls_[c + 1].y, calls_[c + 2].x,
                                   calls_[c + 2].y);
                    c += 2;
                    break;
                case Kind::CurveSecond:
                case Kind::CurveEnd:
                    break;
                }
            }
        }
        PaintInLook(context, batches_[b].look, solid);
    }
    Clear();
}

void CZM_PathBatches::Clear()
{
    batches_.clear();
    byPlace_.clear();
    rows_.clear();
    shapes_.clear();
    calls_.clear();
    // The cells of this gathering are forgotten with it.
    ++gathering_;
    if ((gathering_ & 0xFFFFU) == 0) {
        std::fill(cells_.begin(), cells_.end(), 0U);
        gathering_ = 1;
    }
}
