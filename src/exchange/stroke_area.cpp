#include "exchange/stroke_area.h"

#include "geometry/clipping/polygon_clipping.h"
#include "geometry/paths/path_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace {

CZM_OffsetJoin OffsetJoinOf(CZM_LineJoin join)
{
    switch (join) {
    case CZM_LineJoin::Round:
        return CZM_OffsetJoin::Round;
    case CZM_LineJoin::Bevel:
        return CZM_OffsetJoin::Square;
    case CZM_LineJoin::Miter:
        break;
    }
    return CZM_OffsetJoin::Miter;
}

/// The band a closed polygon's stroke paints: the polygon grown by half the width, less the
/// polygon shrunk by as much. Each polygon is offset alone, so that its winding cannot make the
/// engine take it for a hole of another.
std::optional<CZM_IntPolygons> ClosedBand(const CZM_IntPolygon& polygon, CZM_OffsetParameters parameters)
{
    const CZM_ClipPolygons ring {{polygon}, {}};
    const std::optional<CZM_IntPolygons> outer = OffsetPolygons(ring, parameters);
    parameters.distance = -parameters.distance;
    const std::optional<CZM_IntPolygons> inner = OffsetPolygons(ring, parameters);
    if (!outer || !inner)
        return std::nullopt;
    std::optional<CZM_ClipPolygons> band = ClipPolygons(CZM_ClipOperation::Difference, *outer, {}, *inner);
    if (!band)
        return std::nullopt;
    return std::move(band->closed);
}

struct CZM_PointF {
    double x = 0.0;
    double y = 0.0;
};

CZM_PointF operator+(CZM_PointF a, CZM_PointF b)
{
    return {a.x + b.x, a.y + b.y};
}
CZM_PointF operator*(CZM_PointF a, double s)
{
    return {a.x * s, a.y * s};
}

CZM_IntPoint Rounded(double x, double y)
{
    return {std::llround(x), std::llround(y)};
}

/// Where a corner of the line is bevelled (a bevel join, or a miter longer than `miterLimit`
/// widths; 0 for bevel joins), the offset engine squares it off further out, half the width from
/// the corner: appends the region past the bevel, between the two bands' outer edges carried on,
/// to be cut away. `halfWidth` is in engine units.
void AddBeyondBevels(const CZM_IntPolygon& line, bool closed, double halfWidth, double miterLimit,
                     CZM_IntPolygons& beyond)
{
    constexpr double kMargin = 3.0;  // engine units
    std::vector<CZM_PointF> points;
    for (const CZM_IntPoint& p : line) {
        const CZM_PointF f {static_cast<double>(p.x), static_cast<double>(p.y)};
        if (points.empty() || f.x != points.back().x || f.y != points.back().y)
            points.push_back(f);
    }
    if (closed && points.size() > 1 && points.front().x == points.back().x
        && points.front().y == points.back().y)
        points.pop_back();
    const std::size_t n = points.size();
    if (n < 3)
        return;
    const auto direction = [&](std::size_t from) {
        const CZM_PointF a = points[from % n];
        const CZM_PointF b = points[(from + 1) % n];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        return CZM_PointF {(b.x - a.x) / length, (b.y - a.y) / length};
    };
    for (std::size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
        const CZM_PointF in = direction(k + n - 1);
        const CZM_PointF out = direction(k);
        const double cross = in.x * out.y - in.y * out.x;
        const double dot = in.x * out.x + in.y * out.y;
        // The miter is 1 / cos(half the turn) widths long, and the square lies half the width
        // out where the bevel lies cos(half the turn) of that: nothing to cut at gentle turns.
        const double halfTurnCos = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
        if (halfTurnCos * miterLimit >= 1.0 || halfWidth * (1.0 - halfTurnCos) < 1.0)
            continue;
        // The outer side is the one the line turns away from.
        const double side = cross > 0.0 ? -1.0 : 1.0;
        const CZM_PointF v = points[k];
        const CZM_PointF a {v.x - side * in.y * halfWidth, v.y + side * in.x * halfWidth};
        const CZM_PointF b {v.x - side * out.y * halfWidth, v.y + side * out.x * halfWidth};
        // Out past the square, and a little wider than the bands' edges carried on, on which the
        // square's corners lie, so that no sliver of it stays for the rounding of its points.
        const double reach = 2.0 * halfWidth;
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        const CZM_PointF widen {(b.x - a.x) / chord * kMargin, (b.y - a.y) / chord * kMargin};
        beyond.push_back({Rounded(a.x - widen.x, a.y - widen.y),
                          Rounded(a.x + in.x * reach - widen.x, a.y + in.y * reach - widen.y),
                          Rounded(b.x - out.x * reach + widen.x, b.y - out.y * reach + widen.y),
                          Rounded(b.x + widen.x, b.y + widen.y)});
    }
}

/// An open stretch of a stroked line in engine units: a whole open path, or one dash. A dash of
/// no length keeps the direction of the line where it lies, along which its caps are laid.
struct Piece {
    std::vector<CZM_PointF> points;
    CZM_PointF along {1.0, 0.0};
    bool dot = false;
};

std::vector<CZM_PointF> PointsOf(const CZM_IntPolygon& line, bool closed)
{
    std::vector<CZM_PointF> points;
    for (const CZM_IntPoint& p : line)
        points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    if (closed && points.size() > 1)
        points.push_back(points.front());
    return points;
}

/// The dashes the pattern (engine units, an even count with a positive sum) leaves of the line,
/// starting `offset` into it. On a closed line a dash that runs over its start is one dash.
void AddDashes(const std::vector<CZM_PointF>& points, bool closed, std::span<const double> dashes,
               double offset, std::vector<Piece>& pieces)
{
    double total = 0.0;
    for (const double length : dashes)
        total += length;
    double phase = std::fmod(offset, total);
    if (phase < 0.0)
        phase += total;
    std::size_t index = 0;
    while (phase > 0.0 && phase >= dashes[index]) {
        phase -= dashes[index];
        index = (index + 1) % dashes.size();
    }
    double remaining = dashes[index] - phase;
    bool on = index % 2 == 0;
    const std::size_t first = pieces.size();
    const bool onAtStart = on;
    Piece current;
    if (on && !points.empty())
        current.points.push_back(points.front());
    for (std::size_t k = 1; k < points.size(); ++k) {
        const CZM_PointF a = points[k - 1];
        const CZM_PointF b = points[k];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length > 0.0))
            continue;
        const CZM_PointF direction {(b.x - a.x) / length, (b.y - a.y) / length};
        double t = 0.0;
        while (remaining <= length - t) {
            t += remaining;
            const CZM_PointF p = a + direction * t;
            if (on) {
                current.points.push_back(p);
                current.dot = dashes[index] == 0.0;
                current.along = direction;
                pieces.push_back(std::move(current));
                current = {};
            } else {
                current.points = {p};
            }
            on = !on;
            index = (index + 1) % dashes.size();
            remaining = dashes[index];
        }
        remaining -= length - t;
        if (on)
            current.points.push_back(b);
    }
    // A dash that would start just where an open line ends (within the rounding of its points
    // to engine units) has no length to show.
    constexpr double kNoLength = 1.0;
    const auto hasLength = [](const Piece& piece) {
        double length = 0.0;
        for (std::size_t k = 1; k < piece.points.size(); ++k)
            length += std::hypot(piece.points[k].x - piece.points[k - 1].x,
                                 piece.points[k].y - piece.points[k - 1].y);
        return length > kNoLength;
    };
    if (on && hasLength(current)) {
        if (closed && onAtStart && pieces.size() > first) {
            // The dash under way when the line comes round again goes on into the first one.
            Piece& opening = pieces[first];
            current.points.insert(current.points.end(), opening.points.begin() + 1, opening.points.end());
            opening = std::move(current);
        } else {
            pieces.push_back(std::move(current));
        }
    }
}

CZM_IntPolygon Rounded(const std::vector<CZM_PointF>& points)
{
    CZM_IntPolygon polygon;
    for (const CZM_PointF p : points)
        polygon.push_back(Rounded(p.x, p.y));
    return polygon;
}

/// A disc of the radius (engine units) about the point, close enough to the round cap a renderer
/// draws that no pixel tells them apart.
CZM_IntPolygon Disc(CZM_PointF centre, double radius)
{
    const double step = 2.0 * std::acos(std::max(0.0, 1.0 - clipping::kArcTolerance / radius));
    const int count = std::clamp(static_cast<int>(std::ceil(2.0 * std::numbers::pi / step)), 8, 512);
    CZM_IntPolygon disc;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        disc.push_back(Rounded(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
    }
    return disc;
}

/// The area the open pieces paint, ended by the caps: butt ends square across the line where it
/// ends, square caps half the width further on, round caps a disc about each end. A dot is
/// nothing under butt caps, a square along its line under square caps and a disc under round.
std::optional<std::vector<CZM_ClipPolygons>> OpenPieces(std::vector<Piece>& pieces, CZM_LineCap cap,
                                                        const CZM_OffsetParameters& parameters)
{
    const double half = parameters.distance * clipping::kScale;
    CZM_IntPolygons lines;
    std::vector<CZM_ClipPolygons> sets;
    for (Piece& piece : pieces) {
        const CZM_PointF start = piece.points.front();
        const CZM_PointF end = piece.points.back();
        if (cap == CZM_LineCap::Round) {
            sets.push_back({{Disc(start, half)}, {}});
            if (!piece.dot)
                sets.push_back({{Disc(end, half)}, {}});
        }
        if (piece.dot) {
            if (cap == CZM_LineCap::Square)
                lines.push_back(Rounded({start + piece.along * -half, start + piece.along * half}));
            continue;
        }
        if (cap == CZM_LineCap::Square) {
            const auto outwards = [](CZM_PointF from, CZM_PointF to) {
                const double length = std::hypot(to.x - from.x, to.y - from.y);
                return CZM_PointF {(to.x - from.x) / length, (to.y - from.y) / length};
            };
            std::vector<CZM_PointF>& p = piece.points;
            const std::size_t n = p.size();
            p.front() = p.front() + outwards(p[1], p[0]) * half;
            p.back() = p.back() + outwards(p[n - 2], p[n - 1]) * half;
        }
        lines.push_back(Rounded(piece.points));
    }
    if (!lines.empty()) {
        std::optional<CZM_IntPolygons> bands = OffsetPolygons({{}, lines}, parameters);
        if (!bands)
            return std::nullopt;
        sets.push_back({std::move(*bands), {}});
    }
    return sets;
}

/// The area the stroke paints as the offset engine draws it: a band on both sides of each closed
/// polygon of a solid line, and the open pieces with their caps.
/// `beyond` gathers what is to be cut away past the bevels of the corners the stroke turns.
std::optional<CZM_ClipPolygons> OffsetStroke(const CZM_ClipPolygons& polygons, const CZM_StrokePen& pen,
                                             const CZM_OffsetParameters& parameters, CZM_IntPolygons& beyond)
{
    const double limit = pen.join == CZM_LineJoin::Bevel ? 0.0 : parameters.miterLimit;
    const double half = parameters.distance * clipping::kScale;
    const auto bevel = [&](const CZM_IntPolygon& line, bool closed) {
        if (pen.join != CZM_LineJoin::Round)
            AddBeyondBevels(line, closed, half, limit, beyond);
    };
    std::vector<CZM_ClipPolygons> sets;
    std::vector<Piece> pieces;
    if (pen.dashes.empty()) {
        for (const CZM_IntPolygon& polygon : polygons.closed) {
            std::optional<CZM_IntPolygons> band = ClosedBand(polygon, parameters);
            if (!band)
                return std::nullopt;
            sets.push_back({std::move(*band), {}});
            bevel(polygon, true);
        }
        for (const CZM_IntPolygon& line : polygons.open) {
            if (line.size() > 1)
                pieces.push_back({PointsOf(line, false)});
        }
    } else {
        std::vector<double> dashes;
        for (const double length : pen.dashes)
            dashes.push_back(length * clipping::kScale);
        const double offset = pen.dashOffset * clipping::kScale;
        for (const CZM_IntPolygon& polygon : polygons.closed)
            AddDashes(PointsOf(polygon, true), true, dashes, offset, pieces);
        for (const CZM_IntPolygon& line : polygons.open)
            AddDashes(PointsOf(line, false), false, dashes, offset, pieces);
    }
    // An open line or a dash turns only the corners that lie inside it.
    for (const Piece& piece : pieces) {
        if (!piece.dot)
            bevel(Rounded(piece.points), false);
    }
    std::optional<std::vector<CZM_ClipPolygons>> ends = OpenPieces(pieces, pen.cap, parameters);
    if (!ends)
        return std::nullopt;
    std::move(ends->begin(), ends->end(), std::back_inserter(sets));
    if (sets.empty())
        return CZM_ClipPolygons {};
    return sets.size() == 1 ? std::optional(std::move(sets.front())) : UnitePolygonSets(std::move(sets));
}

/// Whether the dashes leave the line solid (no gap has a length) or paint nothing of it (no dash
/// has a length, and butt caps show nothing of a dot); a pattern of no length at all is solid.
bool IsSolid(const CZM_StrokePen& pen)
{
    double gaps = 0.0;
    for (std::size_t i = 1; i < pen.dashes.size(); i += 2)
        gaps += pen.dashes[i];
    return !(gaps > 0.0);
}

bool PaintsNothing(const CZM_StrokePen& pen)
{
    if (pen.dashes.empty() || pen.cap != CZM_LineCap::Butt)
        return false;
    for (std::size_t i = 0; i < pen.dashes.size(); i += 2) {
        if (pen.dashes[i] > 0.0)
            return false;
    }
    return true;
}

}  // namespace

bool StrokeArea(CZM_TalvoPathList& paths, const CZM_StrokePen& given, CZM_TalvoPathList& area)
{
    area.Clear();
    CZM_StrokePen pen = given;
    if (!(pen.width > 0.0) || !std::isfinite(pen.width) || pen.dashes.size() % 2 != 0 || PaintsNothing(pen))
        return false;
    for (const double length : pen.dashes) {
        if (!(length >= 0.0) || !std::isfinite(length))
            return false;
    }
    if (IsSolid(pen))
        pen.dashes.clear();
    CZM_ClipPolygons polygons;
    PathListToPolygons(paths, CZM_FlattenOptions {}, polygons);
    const CZM_OffsetParameters parameters {OffsetJoinOf(pen.join), std::max(pen.miterLimit, 1.0),
                                           pen.width / 2.0};
    CZM_IntPolygons beyond;
    std::optional<CZM_ClipPolygons> united = OffsetStroke(polygons, pen, parameters, beyond);
    if (united && !beyond.empty()) {
        // Bevelled corners end where the bands' outer corners meet, as renderers draw them.
        united = ClipPolygons(CZM_ClipOperation::Difference, united->closed, {}, beyond);
    }
    if (!united || united->closed.empty())
        return false;
    for (const CZM_IntPolygon& polygon : united->closed)
        AddContour(polygon, true, area);
    RefitPathList(area, clipping::kFitTolerance);
    area.ClassifyContainment();
    area.RecomputeBounds();
    return area.GetPathCount() > 0;
}
