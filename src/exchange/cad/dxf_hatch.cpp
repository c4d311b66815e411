#include "exchange/cad/dxf_hatch.h"

#include "exchange/cad/dxf_colour.h"
#include "exchange/cad/dxf_fit_spline.h"
#include "exchange/cad/dxf_nurbs.h"
#include "exchange/cad/object_importer_dxf.h"
#include "foundation/progress/work_limit.h"
#include "foundation/strings/ascii_case.h"
#include "geometry/math/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr int kChordsPerCubic = 16;  // for cutting pattern lines at curved edges
// Loops times their nodes past which the nesting of loops is not worked out: every loop then
// bounds the area by odd parity.
constexpr double kMaxNestingWork = 2e7;
constexpr int kLinesPerLimitCheck = 256;

/// Reads the groups in order, as a hatch's boundary and pattern are laid out.
class GroupCursor {
public:
    explicit GroupCursor(const CZM_DxfGroups& groups)
        : groups_(groups)
    { }
    bool AtEnd() const { return i_ >= groups_.Size(); }
    int Code() const { return AtEnd() ? -1 : groups_[i_].code; }
    /// Moves to the next group of the code, passing others; false at the end.
    bool Seek(int code)
    {
        while (!AtEnd() && groups_[i_].code != code) {
            ++i_;
        }
        return !AtEnd();
    }
    /// The value of the current group if it has the code, moving past it; else `fallback`.
    double Number(int code, double fallback = 0.0)
    {
        if (Code() != code) {
            return fallback;
        }
        return CZM_DxfGroups::ToNumber(groups_[i_++].value).value_or(fallback);
    }
    long long Integer(int code, long long fallback = 0)
    {
        if (Code() != code) {
            return fallback;
        }
        return CZM_DxfGroups::ToInteger(groups_[i_++].value).value_or(fallback);
    }
    /// Passes groups until one of the code, or one that ends the current item.
    void SkipTo(std::initializer_list<int> codes)
    {
        while (!AtEnd() && std::find(codes.begin(), codes.end(), Code()) == codes.end()) {
            ++i_;
        }
    }
    void Next() { ++i_; }

private:
    const CZM_DxfGroups& groups_;
    std::size_t i_ = 0;
};

/// A count from the file, held to what the groups left could hold.
std::size_t Count(long long value, std::size_t groups)
{
    return value < 0 ? 0 : std::min(static_cast<std::size_t>(value), groups);
}

void JoinTo(CZM_CadOutline& loop, CZM_PointD p)
{
    if (loop.Empty()) {
        loop.MoveTo(p);
    } else if (std::hypot(loop.nodes.back().point.x - p.x, loop.nodes.back().point.y - p.y) > 1e-9) {
        loop.LineTo(p);
    }
}

/// Joins an edge's start to the loop being read, or starts the next loop there: one boundary path
/// of edges may hold several loops, each edge after the first of a loop starting where the edge
/// before it ends. An edge that starts elsewhere once the loop is back at its start begins the next
/// loop, with no line cut across to it.
void BeginEdge(std::vector<CZM_CadOutline>& loops, CZM_PointD start)
{
    const CZM_CadOutline& loop = loops.back();
    if (loop.nodes.size() >= 3) {
        const CZM_PointD first = loop.nodes.front().point;
        const CZM_PointD last = loop.nodes.back().point;
        const double tolerance = 1e-9 * std::max({1.0, std::abs(first.x), std::abs(first.y)});
        if (std::hypot(last.x - first.x, last.y - first.y) <= tolerance
            && std::hypot(last.x - start.x, last.y - start.y) > tolerance) {
            loops.emplace_back();
        }
    }
    JoinTo(loops.back(), start);
}

/// The sweep from start to end (radians) the way the flag gives, within (0, 2π].
double Sweep(double start, double end, bool ccw)
{
    double sweep = std::fmod(end - start, 2.0 * kPi);
    if (sweep <= 1e-12) {
        sweep += 2.0 * kPi;
    }
    return ccw ? sweep : -sweep;
}

void ReadPolylinePath(GroupCursor& cursor, std::size_t groups, CZM_CadOutline& loop)
{
    const bool bulges = cursor.Integer(72, 0) != 0;
    (void)cursor.Integer(73, 1);  // a hatch boundary is closed whatever its flag says
    const std::size_t count = Count(cursor.Integer(93, 0), groups);
    std::vector<CZM_DxfVertex> vertices;
    while (vertices.size() < count && cursor.Code() == 10) {
        CZM_DxfVertex vertex;
        vertex.point.x = cursor.Number(10);
        vertex.point.y = cursor.Number(20);
        if (bulges || cursor.Code() == 42) {
            vertex.bulge = cursor.Number(42, 0.0);
        }
        vertices.push_back(vertex);
    }
    if (vertices.empty()) {
        return;
    }
    CZM_TalvoObjectImporterDxf::BeginPolyline(loop, vertices.front());
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        CZM_TalvoObjectImporterDxf::AddPolylineSegment(loop, vertices[i - 1], vertices[i].point);
    }
    CZM_TalvoObjectImporterDxf::EndPolyline(loop, vertices, true);
}

void ReadSplineEdge(GroupCursor& cursor, std::size_t groups, std::vector<CZM_CadOutline>& loops)
{
    const auto degree = static_cast<unsigned>(std::clamp<long long>(cursor.Integer(94, 3), 0, 64));
    (void)cursor.Integer(73, 0);
    (void)cursor.Integer(74, 0);
    // Writers put the control point count before the knots or after them.
    const std::size_t knotCount = Count(cursor.Integer(95, 0), groups);
    std::size_t controlCount = Count(cursor.Integer(96, 0), groups);
    std::vector<double> knots;
    while (knots.size() < knotCount && cursor.Code() == 40) {
        knots.push_back(cursor.Number(40));
    }
    if (cursor.Code() == 96) {
        controlCount = Count(cursor.Integer(96, 0), groups);
    }
    std::vector<CZM_PointD> controls;
    std::vector<double> weights;
    while (controls.size() < controlCount && cursor.Code() == 10) {
        const double x = cursor.Number(10);
        controls.push_back({x, cursor.Number(20)});
        if (cursor.Code() == 42) {
            weights.push_back(cursor.Number(42, 1.0));
        }
    }
    std::vector<CZM_PointD> fit;
    if (cursor.Code() == 97) {
        const std::size_t fitCount = Count(cursor.Integer(97, 0), groups);
        while (fit.size() < fitCount && cursor.Code() == 11) {
            const double x = cursor.Number(11);
            fit.push_back({x, cursor.Number(21)});
        }
    }
    std::optional<CZM_PointD> startTangent, endTangent;
    if (cursor.Code() == 12) {
        const double x = cursor.Number(12);
        startTangent = CZM_PointD {x, cursor.Number(22)};
    }
    if (cursor.Code() == 13) {
        const double x = cursor.Number(13);
        endTangent = CZM_PointD {x, cursor.Number(23)};
    }
    CZM_DxfNurbs curve(degree, std::move(controls), std::move(knots));
    curve.FillWeights(weights);
    bool first = true;
    if (curve.IsValid()) {
        for (CZM_DxfNurbsSampler sampler(curve); sampler.HasNext();) {
            const CZM_PointD point = sampler.Next();
            std::exchange(first, false) ? BeginEdge(loops, point) : JoinTo(loops.back(), point);
        }
        return;
    }
    for (const CZM_BezierSegment& segment : FitSplineThrough(fit, startTangent, endTangent)) {
        std::exchange(first, false) ? BeginEdge(loops, segment.start) : JoinTo(loops.back(), segment.start);
        loops.back().CurveTo(segment.control1, segment.control2, segment.end);
    }
}

/// The loops of a boundary path of edges, appended to `loops`, whose last loop it starts in.
void ReadEdgePath(GroupCursor& cursor, std::size_t groups, std::vector<CZM_CadOutline>& loops)
{
    const std::size_t count = Count(cursor.Integer(93, 0), groups);
    for (std::size_t e = 0; e < count && cursor.Code() == 72; ++e) {
        const long long type = cursor.Integer(72, 0);
        if (type == 1) {
            const double x1 = cursor.Number(10), y1 = cursor.Number(20);
            const double x2 = cursor.Number(11), y2 = cursor.Number(21);
            BeginEdge(loops, {x1, y1});
            JoinTo(loops.back(), {x2, y2});
        } else if (type == 2 || type == 3) {
            const CZM_PointD centre {cursor.Number(10), cursor.Number(20)};
            CZM_PointD axis {cursor.Number(40, 0.0), 0.0};
            double ratio = 1.0;
            if (type == 3) {
                axis = {cursor.Number(11), cursor.Number(21)};
                ratio = cursor.Number(40, 1.0);
            }
            const double start = cursor.Number(50) * kDegree;
            const double end = cursor.Number(51) * kDegree;
            const bool ccw = cursor.Integer(73, 1) != 0;
            const double rx = std::hypot(axis.x, axis.y);
            if (!(rx > 0.0) || !(ratio > 0.0)) {
                continue;
            }
            // A clockwise edge stores its angles as seen counter-clockwise: it runs from -start.
            const double from = ccw ? start : -start;
            const double sweep = Sweep(start, end, true) * (ccw ? 1.0 : -1.0);
            const double rotation = std::atan2(axis.y, axis.x);
            const double ry = rx * ratio;
            const CZM_PointD begin {centre.x + rx * std::cos(from) * std::cos(rotation)
                                        - ry * std::sin(from) * std::sin(rotation),
                                    centre.y + rx * std::cos(from) * std::sin(rotation)
                                        + ry * std::sin(from) * std::cos(rotation)};
            BeginEdge(loops, begin);
            AppendEllipticalArc(loops.back(), centre, rx, ry, rotation, from, sweep, kPi / 4.0);
        } else if (type == 4) {
            ReadSplineEdge(cursor, groups, loops);
        } else {
            return;
        }
    }
}

/// The box of a polygon of at least one point: `top` holds its least y, whichever way y runs.
CZM_Bounds BoxOf(const std::vector<CZM_PointD>& points)
{
    CZM_Bounds box = CZM_Bounds::At(points.front());
    for (const CZM_PointD p : points)
        box.Grow(p);
    return box;
}

bool Inside(const std::vector<CZM_PointD>& polygon, CZM_PointD p)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CZM_PointD a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

/// The loops that bound the area by the hatch style: 0 all of them, 1 those nested at most one
/// deep (the outer loops and their islands), 2 the outermost alone.
std::vector<std::size_t> BoundingLoops(const std::vector<std::vector<CZM_PointD>>& polygons, long long style)
{
    std::vector<std::size_t> kept;
    if (style != 1 && style != 2) {
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            kept.push_back(i);
        }
        return kept;
    }
    const std::size_t deepest = style == 1 ? 1 : 0;
    std::vector<CZM_Bounds> boxes;
    double nodes = 0.0;
    for (const auto& polygon : polygons) {
        boxes.push_back(BoxOf(polygon));
        nodes += static_cast<double>(polygon.size());
    }
    const bool nest = static_cast<double>(polygons.size()) * nodes <= kMaxNestingWork;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        std::size_t depth = 0;
        if (nest) {
            const CZM_PointD probe = polygons[i].front();
            for (std::size_t j = 0; j < polygons.size(); ++j) {
                const CZM_Bounds& b = boxes[j];
                if (j != i && probe.x >= b.left && probe.x <= b.right && probe.y >= b.top
                    && probe.y <= b.bottom && Inside(polygons[j], probe)) {
                    ++depth;
                }
            }
        }
        if (depth <= deepest) {
            kept.push_back(i);
        }
    }
    return kept;
}

struct PatternLine {
    double angle = 0.0;  // radians
    CZM_PointD base;
    CZM_PointD offset;
    std::vector<double> dashes;
};

enum class PatternResult { Drawn, TooFine, Stopped };

/// The dashes of one pattern line family inside the polygons (odd parity), unless they would be
/// too many or the work limit is reached on the way.
PatternResult CutPattern(const PatternLine& line, const std::vector<std::vector<CZM_PointD>>& polygons,
                         std::size_t edges, const CZM_WorkLimit* limit, std::vector<CZM_CadOutline>& out)
{
    const CZM_PointD d {std::cos(line.angle), std::sin(line.angle)};
    const CZM_PointD n {-d.y, d.x};
    const double spacing = line.offset.x * n.x + line.offset.y * n.y;
    if (!(std::abs(spacing) > 1e-9)) {
        return PatternResult::Drawn;
    }
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const auto& polygon : polygons) {
        for (const CZM_PointD p : polygon) {
            const double s = p.x * n.x + p.y * n.y;
            low = std::min(low, s), high = std::max(high, s);
        }
    }
    const double baseS = line.base.x * n.x + line.base.y * n.y;
    const double k0 = std::ceil(std::min((low - baseS) / spacing, (high - baseS) / spacing));
    const double k1 = std::floor(std::max((low - baseS) / spacing, (high - baseS) / spacing));
    if (!(k1 - k0 < static_cast<double>(kMaxHatchPatternPieces))
        || !((k1 - k0 + 1.0) * static_cast<double>(edges) < kMaxHatchPatternCrossings)) {
        return PatternResult::TooFine;
    }
    double period = 0.0;
    for (const double dash : line.dashes) {
        period += std::abs(dash);
    }
    std::vector<double> crossings;
    int lines = 0;
    for (double k = k0; k <= k1; k += 1.0) {
        if (++lines % kLinesPerLimitCheck == 0 && limit != nullptr && limit->Reached()) {
            return PatternResult::Stopped;
        }
        const CZM_PointD origin {line.base.x + k * line.offset.x, line.base.y + k * line.offset.y};
        const double s = origin.x * n.x + origin.y * n.y;
        crossings.clear();
        for (const auto& polygon : polygons) {
            for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                const CZM_PointD a = polygon[j], b = polygon[i];
                const double sa = a.x * n.x + a.y * n.y - s, sb = b.x * n.x + b.y * n.y - s;
                if ((sa > 0.0) != (sb > 0.0)) {
                    const double t = sa / (sa - sb);
                    const CZM_PointD p {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                    crossings.push_back((p.x - origin.x) * d.x + (p.y - origin.y) * d.y);
                }
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t c = 0; c + 1 < crossings.size(); c += 2) {
            const auto piece = [&](double t0, double t1) {
                if (t1 - t0 > 1e-9) {
                    CZM_CadOutline dash;
                    dash.MoveTo({origin.x + d.x * t0, origin.y + d.y * t0});
                    dash.LineTo({origin.x + d.x * t1, origin.y + d.y * t1});
                    out.push_back(std::move(dash));
                }
            };
            const double from = crossings[c], to = crossings[c + 1];
            if (!(period > 1e-9)) {
                piece(from, to);
            } else {
                // Dashes repeat along the line from its origin: positive drawn, negative left out.
                if ((to - from) / period > static_cast<double>(kMaxHatchPatternPieces)) {
                    return PatternResult::TooFine;
                }
                double t = std::floor(from / period) * period;
                while (t < to) {
                    for (const double dash : line.dashes) {
                        const double length = std::abs(dash);
                        if (dash > 0.0) {
                            piece(std::max(t, from), std::min(t + length, to));
                        } else if (dash == 0.0 && t >= from && t <= to) {
                            // A dot: a line of no length, which the importer prints as a dot.
                            CZM_CadOutline dot;
                            dot.MoveTo({origin.x + d.x * t, origin.y + d.y * t});
                            dot.LineTo(dot.nodes.back().point);
                            out.push_back(std::move(dot));
                        }
                        t += length;
                    }
                }
            }
            if (out.size() > kMaxHatchPatternPieces) {
                return PatternResult::TooFine;
            }
        }
    }
    return PatternResult::Drawn;
}

/// The closed loops of the hatch's boundary paths, in its plane's own frame.
std::vector<CZM_CadOutline> ReadBoundary(GroupCursor& cursor, std::size_t groups)
{
    std::vector<CZM_CadOutline> loops;
    const std::size_t paths = Count(cursor.Integer(91, 0), groups);
    for (std::size_t p = 0; p < paths && cursor.Seek(92); ++p) {
        const long long flags = cursor.Integer(92, 0);
        std::vector<CZM_CadOutline> read(1);
        if (flags & 2) {
            ReadPolylinePath(cursor, groups, read.front());
        } else {
            ReadEdgePath(cursor, groups, read);
        }
        cursor.SkipTo({92, 75});
        for (CZM_CadOutline& loop : read) {
            loop.closed = true;
            if (loop.nodes.size() >= 3) {
                loops.push_back(std::move(loop));
            }
        }
    }
    return loops;
}

/// Keeps the loops (and their polygons) that bound the area by the hatch style.
void KeepBoundingLoops(std::vector<CZM_CadOutline>& loops, std::vector<std::vector<CZM_PointD>>& polygons,
                       long long style)
{
    const std::vector<std::size_t> kept = BoundingLoops(polygons, style);
    if (kept.size() == loops.size()) {
        return;
    }
    std::vector<CZM_CadOutline> keptLoops;
    std::vector<std::vector<CZM_PointD>> keptPolygons;
    for (const std::size_t i : kept) {
        keptLoops.push_back(std::move(loops[i]));
        keptPolygons.push_back(std::move(polygons[i]));
    }
    loops = std::move(keptLoops);
    polygons = std::move(keptPolygons);
}

std::vector<PatternLine> ReadPatternLines(GroupCursor& cursor, std::size_t groups)
{
    cursor.SkipTo({78, 450});
    const std::size_t count = Count(cursor.Integer(78, 0), groups);
    std::vector<PatternLine> lines;
    for (std::size_t l = 0; l < count && cursor.Code() == 53; ++l) {
        PatternLine line;
        line.angle = cursor.Number(53) * kDegree;
        line.base.x = cursor.Number(43);
        line.base.y = cursor.Number(44);
        line.offset.x = cursor.Number(45);
        line.offset.y = cursor.Number(46);
        const std::size_t dashes = Count(cursor.Integer(79, 0), groups);
        while (line.dashes.size() < dashes && cursor.Code() == 49) {
            line.dashes.push_back(cursor.Number(49));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

/// The dashes of every pattern line family inside the polygons; TooFine, with nothing drawn, when
/// any family would make too many.
PatternResult CutPatterns(const std::vector<PatternLine>& lines,
                          const std::vector<std::vector<CZM_PointD>>& polygons, const CZM_WorkLimit* limit,
                          std::vector<CZM_CadOutline>& out)
{
    std::size_t edges = 0;
    for (const auto& polygon : polygons) {
        edges += polygon.size();
    }
    for (const PatternLine& line : lines) {
        const PatternResult result = CutPattern(line, polygons, edges, limit, out);
        if (result != PatternResult::Drawn) {
            out.clear();
            return result;
        }
    }
    return lines.empty() ? PatternResult::TooFine : PatternResult::Drawn;
}

/// The packed colour `share` of the way from the colour to black (tint below a half) or to white.
std::uint32_t Tinted(std::uint32_t colour, double tint)
{
    tint = std::clamp(tint, 0.0, 1.0);
    std::uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double c = static_cast<double>((colour >> shift) & 0xFFu);
        const double v = tint < 0.5 ? c * tint * 2.0 : c + (255.0 - c) * (tint - 0.5) * 2.0;
        out |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    }
    return out;
}

std::optional<CZM_DxfGradient> ReadGradient(const CZM_DxfGroups& groups,
                                            const std::vector<CZM_CadOutline>& loops)
{
    std::vector<std::uint32_t> colours;
    for (const CZM_DxfGroup& group : groups.All()) {
        if (group.code == 421) {
            colours.push_back(DxfTrueColour(
                static_cast<std::uint32_t>(CZM_DxfGroups::ToInteger(group.value).value_or(0)) & 0xFFFFFFu));
        }
    }
    if (colours.empty()) {
        return std::nullopt;
    }
    const std::uint32_t first = colours[0];
    const std::uint32_t second = groups.Integer(452, 0) != 0 || colours.size() < 2
        ? Tinted(first, groups.Number(462, 1.0))
        : colours[1];
    // The ramp's frame: its direction at the hatch's angle, and the area's extent along it and
    // across it.
    const double angle = groups.Number(460, 0.0);
    const CZM_PointD along {std::cos(angle), std::sin(angle)};
    const CZM_PointD across {-along.y, along.x};
    double lo = std::numeric_limits<double>::infinity(), hi = -lo, low = lo, high = -lo;
    for (const CZM_CadOutline& loop : loops) {
        for (const CZM_CadNode& node : loop.nodes) {
            const double u = node.point.x * along.x + node.point.y * along.y;
            const double v = node.point.x * across.x + node.point.y * across.y;
            lo = std::min(lo, u);
            hi = std::max(hi, u);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (!(hi > lo) && !(high > low)) {
        return std::nullopt;
    }
    const auto at = [&](double u, double v) {
        return CZM_PointD {u * along.x + v * across.x, u * along.y + v * across.y};
    };
    // Not centred: the middle moves towards the upper left.
    const double shift = std::clamp(groups.Number(461, 0.0), 0.0, 1.0) / 4.0;
    const double midU = (lo + hi) / 2.0 - shift * (hi - lo), midV = (low + high) / 2.0 + shift * (high - low);

    std::string name = groups.Text(470, "LINEAR");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToUpper(c)); });
    const bool inverted = name.starts_with("INV");
    if (inverted) {
        name.erase(0, 3);
    }
    const std::uint32_t outer = inverted ? second : first, inner = inverted ? first : second;
    CZM_DxfGradient gradient;
    if (name == "SPHERICAL" || name == "HEMISPHERICAL") {
        gradient.radial = true;
        gradient.from = at(midU, name == "SPHERICAL" ? midV : low);
        gradient.radius = std::hypot(hi - lo, high - low) / (name == "SPHERICAL" ? 2.0 : 1.0);
        gradient.stops = {{0.0f, inner}, {1.0f, outer}};
    } else if (name == "CYLINDER") {
        gradient.from = at(lo, midV);
        gradient.to = at(hi, midV);
        const auto middle = static_cast<float>(std::clamp((midU - lo) / (hi - lo), 0.0, 1.0));
        gradient.stops = {{0.0f, outer}, {middle, inner}, {1.0f, outer}};
    } else if (name == "CURVED") {
        gradient.from = at(midU, low);
        gradient.to = at(midU, high);
        gradient.stops = {{0.0f, inner}, {1.0f, outer}};
    } else {
        gradient.from = at(lo, midV);
        gradient.to = at(hi, midV);
        gradient.stops = {{0.0f, first}, {1.0f, second}};
    }
    if (!gradient.radial && !(hi > lo) && name != "CURVED") {
        return std::nullopt;
    }
    return gradient;
}

}  // namespace

std::optional<CZM_DxfHatch> ReadDxfHatch(const CZM_DxfGroups& groups, const CZM_WorkLimit* limit,
                                         bool& stopped)
{
    stopped = false;
    CZM_DxfHatch hatch;
    GroupCursor cursor(groups);
    if (!cursor.Seek(91)) {
        return std::nullopt;
    }
    hatch.loops = ReadBoundary(cursor, groups.Size());
    if (hatch.loops.empty()) {
        return std::nullopt;
    }
    std::vector<std::vector<CZM_PointD>> polygons;
    for (const CZM_CadOutline& loop : hatch.loops) {
        polygons.push_back(FlattenedOutline(loop, kChordsPerCubic));
    }
    KeepBoundingLoops(hatch.loops, polygons, cursor.Integer(75, 0));

    // A gradient fill is a solid fill whose plain colour is its first; a pattern with no lines, or too fine
    // to draw line by line, prints as a fill too.
    const bool gradient = groups.Integer(450, 0) != 0;
    hatch.solid = gradient || groups.Integer(70, 0) != 0;
    if (gradient) {
        if (const std::string* rgb = groups.Find(421)) {
            hatch.gradientColour = DxfTrueColour(
                static_cast<std::uint32_t>(CZM_DxfGroups::ToInteger(*rgb).value_or(0)) & 0xFFFFFFu);
        }
    } else if (!hatch.solid) {
        const PatternResult result
            = CutPatterns(ReadPatternLines(cursor, groups.Size()), polygons, limit, hatch.patternLines);
        if (result == PatternResult::Stopped) {
            stopped = true;
            return std::nullopt;
        }
        hatch.solid = result == PatternResult::TooFine;
    }
    const CZM_Matrix plane = groups.Plane();
    for (CZM_CadOutline& loop : hatch.loops) {
        loop.Transform(plane);
    }
    for (CZM_CadOutline& line : hatch.patternLines) {
        line.Transform(plane);
    }
    if (gradient) {
        hatch.gradient = ReadGradient(groups, hatch.loops);
    }
    return hatch;
}
