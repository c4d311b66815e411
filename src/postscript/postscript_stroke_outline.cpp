#include "postscript/postscript_stroke_outline.h"

#include "geometry/clipping/polygon_clipping.h"
#include "geometry/math/point.h"
#include "postscript/postscript_gstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using Point = CZM_Point<double>;

double Dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}
double Length(Point a)
{
    return std::hypot(a.x, a.y);
}
/// The unit normal to the left of a unit direction.
Point LeftNormal(Point direction)
{
    return {-direction.y, direction.x};
}

/// Device units between a curve and the lines that stand for it, at most.
constexpr double kFlatness = 0.1;
constexpr int kMaxCurveLines = 256;
constexpr double kSamePoint = 1e-9;
/// A pattern that would cut one line into more dashes than this leaves the line solid: no
/// drawing needs them, and a file must not make the outline endless.
constexpr double kMaxDashes = 20000;

/// The subpath's points with curves followed by lines, repeated points dropped.
std::vector<Point> Flattened(const CZM_PostscriptVM_SubPath& subpath)
{
    std::vector<Point> out;
    const auto add = [&out](Point p) {
        if (out.empty() || Length(p - out.back()) > kSamePoint)
            out.push_back(p);
    };
    const auto& points = subpath.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p {points[i].x, points[i].y};
        if (!points[i].control || out.empty() || i + 2 >= points.size()) {
            add(p);
            continue;
        }
        const Point p0 = out.back();
        const Point p1 = p;
        const Point p2 {points[i + 1].x, points[i + 1].y};
        const Point p3 {points[i + 2].x, points[i + 2].y};
        // The control polygon's bend bounds the curve's distance from its chord.
        const double bend = std::max(Length(p0 - p1 * 2 + p2), Length(p1 - p2 * 2 + p3));
        const int lines
            = std::clamp(static_cast<int>(std::ceil(std::sqrt(bend * 0.75 / kFlatness))), 1, kMaxCurveLines);
        for (int k = 1; k <= lines; ++k) {
            const double t = static_cast<double>(k) / lines;
            const double u = 1.0 - t;
            add(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
        }
        i += 2;
    }
    if (subpath.closed && out.size() > 1 && Length(out.front() - out.back()) <= kSamePoint)
        out.pop_back();
    return out;
}

/// Collects the pieces, each a convex polygon wound counter-clockwise (positive area), and
/// unites them: a long line gives thousands of pieces, which the painter should not meet one by
/// one.
class Pieces {
public:
    explicit Pieces(double halfWidth)
        : half_(halfWidth)
        , discSides_(
              std::clamp(static_cast<int>(std::ceil(
                             std::numbers::pi / std::acos(std::max(-1.0, 1.0 - kFlatness / halfWidth)))),
                         8, 256))
    { }

    void Polygon(std::vector<Point> points)
    {
        double area = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i)
            area += Cross(points[i], points[(i + 1) % points.size()]);
        if (std::fabs(area) <= kSamePoint)
            return;
        if (area < 0)
            std::reverse(points.begin(), points.end());
        CZM_ClipPolygons piece;
        CZM_IntPolygon& polygon = piece.closed.emplace_back();
        for (const Point& p : points) {
            const CZM_IntPoint q {clipping::ToInteger(p.x * clipping::kScale),
                                  clipping::ToInteger(p.y * clipping::kScale)};
            if (polygon.empty() || !(polygon.back() == q))
                polygon.push_back(q);
        }
        if (polygon.size() >= 3)
            pieces_.push_back(std::move(piece));
    }

    /// A disc of the line's width.
    void Disc(Point c)
    {
        std::vector<Point> points;
        points.reserve(static_cast<std::size_t>(discSides_));
        for (int i = 0; i < discSides_; ++i) {
            const double angle = 2 * std::numbers::pi * i / discSides_;
            points.push_back({c.x + half_ * std::cos(angle), c.y + half_ * std::sin(angle)});
        }
        Polygon(std::move(points));
    }

    /// The band along a segment.
    void Band(Point a, Point b)
    {
        const Point n = LeftNormal((b - a) * (1.0 / Length(b - a))) * half_;
        Polygon({a + n, b + n, b - n, a - n});
    }

    /// The corner where a segment in direction d0 meets the next in d1 (unit vectors) at v.
    void Join(Point v, Point d0, Point d1, const CZM_PsLineStyle& style)
    {
        const double turn = Cross(d0, d1);
        const double dot = Dot(d0, d1);
        if (std::fabs(turn) <= 1e-12 && dot > 0)
            return;  // straight on: the bands meet edge to edge
        if (style.join == 1) {
            Disc(v);
            return;
        }
        // The corner lies on the side away from the turn.
        const double side = turn > 0 ? -1.0 : 1.0;
        const Point n0 = LeftNormal(d0) * side;
        const Point n1 = LeftNormal(d1) * side;
        const Point a = v + n0 * half_;
        const Point b = v + n1 * half_;
        // The miter's length over the line's width is 1 / sin(half the angle between the lines).
        const double halfAngleSine = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
        if (style.join == 0 && halfAngleSine > 1e-12 && 1.0 / halfAngleSine <= style.miterLimit) {
            Polygon({v, a, v + (n0 + n1) * (half_ / (1.0 + dot)), b});
            return;
        }
        Polygon({v, a, b});
    }

    /// The cap at an end of an open line; d points away from the line there.
    void Cap(Point end, Point d, const CZM_PsLineStyle& style)
    {
        if (style.cap == 1) {
            Disc(end);
        } else if (style.cap == 2) {
            const Point n = LeftNormal(d) * half_;
            const Point beyond = end + d * half_;
            Polygon({end + n, beyond + n, beyond - n, end - n});
        }
    }

    /// The outline of all pieces together; the pieces as they are if they cannot be united.
    CZM_PostscriptVM_Path Take()
    {
        std::optional<CZM_ClipPolygons> united = UnitePolygonSets(pieces_);
        CZM_PostscriptVM_Path out;
        const auto add = [&out](const CZM_IntPolygon& polygon) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const double x = static_cast<double>(polygon[i].x) / clipping::kScale;
                const double y = static_cast<double>(polygon[i].y) / clipping::kScale;
                if (i == 0)
                    out.StartSubPath(x, y);
                else
                    out.AddLine(x, y);
            }
            out.CloseSubPath();
        };
        if (united) {
            for (const CZM_IntPolygon& polygon : united->closed)
                add(polygon);
        } else {
            for (const CZM_ClipPolygons& piece : pieces_)
                add(piece.closed.front());
        }
        return out;
    }

private:
    double half_;
    int discSides_;
    std::vector<CZM_ClipPolygons> pieces_;
};

Point Direction(Point from, Point to)
{
    return (to - from) * (1.0 / Length(to - from));
}

/// One dash of a dashed line: its points, and the way the line runs where it has only one.
struct Dash {
    std::vector<Point> points;
    Point direction {1.0, 0.0};
};

/// The dashes of a line by the style's pattern, lengths alternately drawn and skipped from the
/// pattern's offset on; a closed line is followed once round.
std::vector<Dash> Dashes(std::vector<Point> line, bool closed, const CZM_PsLineStyle& style)
{
    const std::vector<double>& pattern = style.dashes;
    double period = 0.0;
    for (const double length : pattern)
        period += std::max(length, 0.0);
    if (closed)
        line.push_back(line.front());
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        total += Length(line[i + 1] - line[i]);
    std::vector<Dash> dashes;
    if (period <= 0.0 || total / period * static_cast<double>(pattern.size()) > kMaxDashes) {
        dashes.push_back({std::move(line)});
        return dashes;
    }
    std::size_t k = 0;  // the pattern's element under way, counted on from the first
    double left = std::max(pattern[0], 0.0);
    for (double skip = std::fmod(std::fmod(style.dashOffset, period) + period, period); skip > 0.0;) {
        const double step = std::min(skip, left);
        skip -= step;
        left -= step;
        if (left <= 0.0)
            left = std::max(pattern[++k % pattern.size()], 0.0);
    }
    Dash current;
    const auto on = [&k] { return k % 2 == 0; };
    if (on())
        current.points.push_back(line.front());
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i];
        const Point direction = Direction(a, line[i + 1]);
        const double length = Length(line[i + 1] - a);
        double done = 0.0;
        while (true) {
            const double step = std::min(left, length - done);
            done += step;
            left -= step;
            const Point at = a + direction * done;
            if (on()) {
                current.direction = direction;
                if (current.points.empty() || Length(at - current.points.back()) > kSamePoint)
                    current.points.push_back(at);
            }
            if (left > 0.0)
                break;  // the segment ends inside this element of the pattern
            if (on())
                dashes.push_back(std::move(current));
            current = {};
            left = std::max(pattern[++k % pattern.size()], 0.0);
            if (on())
                current.points.push_back(at);
            if (done >= length)
                break;
        }
    }
    if (!current.points.empty())
        dashes.push_back(std::move(current));
    return dashes;
}

/// A line that is not closed: its bands, the joins between them and its caps.
void StrokeOpen(Pieces& pieces, const Dash& line, const CZM_PsLineStyle& style)
{
    const std::vector<Point>& points = line.points;
    if (points.size() == 1) {
        // A line of no length is a dot under round caps and a square under square ones.
        pieces.Cap(points[0], line.direction, style);
        if (style.cap == 2)
            pieces.Cap(points[0], line.direction * -1.0, style);
        return;
    }
    const std::size_t count = points.size();
    for (std::size_t i = 0; i + 1 < count; ++i)
        pieces.Band(points[i], points[i + 1]);
    for (std::size_t i = 1; i + 1 < count; ++i)
        pieces.Join(points[i], Direction(points[i - 1], points[i]), Direction(points[i], points[i + 1]),
                    style);
    pieces.Cap(points[0], Direction(points[1], points[0]), style);
    pieces.Cap(points[count - 1], Direction(points[count - 2], points[count - 1]), style);
}

}  // namespace

CZM_PostscriptVM_Path StrokeOutline(const CZM_PostscriptVM_Path& path, double width,
                                    const CZM_PsLineStyle& style)
{
    Pieces pieces(width / 2.0);
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        std::vector<Point> points = Flattened(subpath);
        if (points.empty())
            continue;
        if (!style.dashes.empty() && points.size() > 1) {
            for (const Dash& dash : Dashes(std::move(points), subpath.closed, style))
                StrokeOpen(pieces, dash, style);
            continue;
        }
        if (!subpath.closed || points.size() == 1) {
            if (!subpath.closed)
                StrokeOpen(pieces, Dash {std::move(points)}, style);
            continue;
        }
        // A closed line: a band along every side, the first side's end included, and a join at
        // every corner.
        const std::size_t count = points.size();
        for (std::size_t i = 0; i < count; ++i)
            pieces.Band(points[i], points[(i + 1) % count]);
        for (std::size_t i = 0; i < count; ++i) {
            const Point previous = points[(i + count - 1) % count];
            const Point next = points[(i + 1) % count];
            pieces.Join(points[i], Direction(previous, points[i]), Direction(points[i], next), style);
        }
    }
    return pieces.Take();
}
