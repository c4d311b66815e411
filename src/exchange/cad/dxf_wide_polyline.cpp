#include "exchange/cad/dxf_wide_polyline.h"

#include "geometry/clipping/polygon_clipping.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kArcStep = std::numbers::pi / 128.0;  // radians between the chords of a bulge
// Edges turning by less than this (radians) meet where they stand rather than at their crossing,
// which lies far away or nowhere.
constexpr double kParallel = 0.031415;
// The band is united in integer units; its extent spans this many of them.
constexpr double kIntegerExtent = 1e8;
constexpr std::size_t kFacesPerRun = 64;

/// A place along the band: the point of the path and its left and right edge points.
struct Station {
    CZM_PointD left;
    CZM_PointD right;
};

/// One segment of the band, start to end, and whether it is straight (its corners may be mitred).
struct Piece {
    std::vector<Station> stations;
    bool straight = true;
};

CZM_PointD Add(CZM_PointD a, CZM_PointD b)
{
    return {a.x + b.x, a.y + b.y};
}
CZM_PointD Sub(CZM_PointD a, CZM_PointD b)
{
    return {a.x - b.x, a.y - b.y};
}
CZM_PointD Times(CZM_PointD a, double k)
{
    return {a.x * k, a.y * k};
}
double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}
double Length(CZM_PointD a)
{
    return std::hypot(a.x, a.y);
}

/// The segment from `from` to `to` as its edge points, or nothing when its ends coincide.
std::optional<Piece> MakePiece(const CZM_DxfWideVertex& from, CZM_PointD to)
{
    const CZM_PointD along = Sub(to, from.point);
    const double length = Length(along);
    if (!(length > 0.0)) {
        return std::nullopt;
    }
    const double h0 = from.startWidth / 2.0, h1 = from.endWidth / 2.0;
    Piece piece;
    const CZM_PointD normal {-along.y / length, along.x / length};  // to the left of travel
    if (from.bulge == 0.0 || !std::isfinite(from.bulge)) {
        piece.stations.push_back({Add(from.point, Times(normal, h0)), Sub(from.point, Times(normal, h0))});
        piece.stations.push_back({Add(to, Times(normal, h1)), Sub(to, Times(normal, h1))});
        return piece;
    }
    // The bulge is tan of a quarter of the included angle, positive counter-clockwise: the centre
    // lies left of the chord by c(1 - b²)/4b, and the radius is c(1 + b²)/4|b|.
    piece.straight = false;
    const double b = from.bulge;
    const CZM_PointD middle = Times(Add(from.point, to), 0.5);
    const CZM_PointD centre = Add(middle, Times(normal, length * (1.0 - b * b) / (4.0 * b)));
    const double radius = length * (1.0 + b * b) / (4.0 * std::abs(b));
    const double start = std::atan2(from.point.y - centre.y, from.point.x - centre.x);
    const double sweep = 4.0 * std::atan(b);
    const int count = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / kArcStep)));
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double angle = start + sweep * t;
        const CZM_PointD outward {std::cos(angle), std::sin(angle)};
        const CZM_PointD point = i == count ? to : Add(centre, Times(outward, radius));
        const double half = h0 + (h1 - h0) * t;
        // Left of travel is inward on a counter-clockwise arc, outward on a clockwise one.
        const CZM_PointD left = Times(outward, sweep > 0.0 ? -half : half);
        piece.stations.push_back({Add(point, left), Sub(point, left)});
    }
    return piece;
}

/// Where the line through a0, a1 crosses the line through b0, b1; `fallback` when they run
/// (nearly) alike or either is only a point.
CZM_PointD Crossing(CZM_PointD a0, CZM_PointD a1, CZM_PointD b0, CZM_PointD b1, CZM_PointD fallback)
{
    const CZM_PointD da = Sub(a1, a0), db = Sub(b1, b0);
    const double la = Length(da), lb = Length(db);
    if (!(la > 0.0) || !(lb > 0.0)) {
        return fallback;
    }
    const double sine = Cross(da, db) / (la * lb);
    const double cosine = (da.x * db.x + da.y * db.y) / (la * lb);
    if (std::abs(std::atan2(sine, cosine)) < kParallel) {
        return fallback;
    }
    const double t = Cross(Sub(b0, a0), db) / Cross(da, db);
    return Add(a0, Times(da, t));
}

/// Moves the corners where two straight pieces meet to the crossings of their edges.
void Mitre(Piece& first, Piece& second)
{
    if (!first.straight || !second.straight) {
        return;
    }
    Station& end = first.stations.back();
    Station& start = second.stations.front();
    const Station& a = first.stations.front();
    const Station& b = second.stations.back();
    const CZM_PointD left = Crossing(a.left, end.left, start.left, b.left, end.left);
    const CZM_PointD right = Crossing(a.right, end.right, start.right, b.right, end.right);
    const bool parallelLeft = left.x == end.left.x && left.y == end.left.y;
    const bool parallelRight = right.x == end.right.x && right.y == end.right.y;
    if (!parallelLeft) {
        end.left = start.left = left;
    }
    if (!parallelRight) {
        end.right = start.right = right;
    }
}

std::vector<Piece> Pieces(std::span<const CZM_DxfWideVertex> vertices, bool closed)
{
    std::vector<Piece> pieces;
    const std::size_t n = vertices.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        if (std::optional<Piece> piece = MakePiece(vertices[i], vertices[(i + 1) % n].point)) {
            pieces.push_back(std::move(*piece));
        }
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        Mitre(pieces[i - 1], pieces[i]);
    }
    // A polyline that ends where it starts meets itself there as at any other corner.
    const bool loop = closed
        || (vertices.front().point.x == vertices.back().point.x
            && vertices.front().point.y == vertices.back().point.y);
    if (loop && pieces.size() > 2) {
        Mitre(pieces.back(), pieces.front());
    }
    return pieces;
}

}  // namespace

bool DxfPolylineHasWidth(std::span<const CZM_DxfWideVertex> vertices, bool closed)
{
    const std::size_t segments
        = closed ? vertices.size() : vertices.size() - std::min<std::size_t>(1, vertices.size());
    for (std::size_t i = 0; i < segments; ++i) {
        if (vertices[i].startWidth > 0.0 || vertices[i].endWidth > 0.0) {
            return true;
        }
    }
    return false;
}

std::vector<CZM_CadOutline> DxfWidePolylineOutline(std::span<const CZM_DxfWideVertex> vertices, bool closed)
{
    if (vertices.size() < 2) {
        return {};
    }
    const std::vector<Piece> pieces = Pieces(vertices, closed);
    // The union works on integers: the band's box is mapped onto kIntegerExtent units.
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Piece& piece : pieces) {
        for (const Station& s : piece.stations) {
            for (const CZM_PointD p : {s.left, s.right}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
    }
    const double extent = std::max(maxX - minX, maxY - minY);
    if (!std::isfinite(extent) || !(extent > 0.0)) {
        return {};
    }
    const double scale = kIntegerExtent / extent;
    const auto toInteger = [&](CZM_PointD p) {
        return CZM_IntPoint {std::llround((p.x - minX) * scale), std::llround((p.y - minY) * scale)};
    };
    std::vector<CZM_ClipPolygons> sets;
    for (const Piece& piece : pieces) {
        for (std::size_t i = 1; i < piece.stations.size(); ++i) {
            const Station& a = piece.stations[i - 1];
            const Station& b = piece.stations[i];
            const CZM_IntPolygons face {
                {toInteger(a.left), toInteger(b.left), toInteger(b.right), toInteger(a.right)}};
            // Each face is made simple and wound alike, so that the union counts it once.
            if (std::optional<CZM_IntPolygons> simple = SimplifyEvenOdd(face); simple && !simple->empty()) {
                sets.push_back({std::move(*simple), {}});
            }
        }
    }
    // Faces that follow one another overlap where they meet; united all at once, a long band gives
    // the clipping library a crowd of meeting edges on every scan line. Runs of kFacesPerRun faces
    // are united first, then the runs, which meet only at their ends.
    std::vector<CZM_ClipPolygons> runs;
    for (std::size_t first = 0; first < sets.size(); first += kFacesPerRun) {
        const auto begin = sets.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end
            = sets.begin() + static_cast<std::ptrdiff_t>(std::min(sets.size(), first + kFacesPerRun));
        std::optional<CZM_ClipPolygons> run
            = UnitePolygonSets({std::make_move_iterator(begin), std::make_move_iterator(end)});
        if (!run) {
            return {};
        }
        if (std::optional<CZM_IntPolygons> simple = SimplifyEvenOdd(run->closed);
            simple && !simple->empty()) {
            runs.push_back({std::move(*simple), {}});
        }
    }
    const std::optional<CZM_ClipPolygons> united = UnitePolygonSets(std::move(runs));
    if (!united) {
        return {};
    }
    std::vector<CZM_CadOutline> loops;
    for (const CZM_IntPolygon& polygon : united->closed) {
        if (polygon.size() < 3) {
            continue;
        }
        CZM_CadOutline& loop = loops.emplace_back();
        for (const CZM_IntPoint& p : polygon) {
            loop.LineTo({static_cast<double>(p.x) / scale + minX, static_cast<double>(p.y) / scale + minY});
        }
        loop.closed = true;
    }
    return loops;
}
