/*
 * Turns path text, point lists and endpoint arcs into absolute points. ParseSvgPathData runs a
 * PathReader, whose Run loop picks the command letter and whose Step reads one argument group,
 * calls the sink and moves the pen. The pen, the subpath's start and the last control point live
 * in the reader, so relative coordinates and shorthand curves depend on groups being taken in text
 * order. Arcs go through AppendSvgArc, which keeps no state between calls. A group reaches the
 * sink only after all its numbers are read, so an error leaves no half-read segment behind.
 */
#include "exchange/svg/svg_path_data.h"

#include "exchange/svg/svg_numbers.h"

#include <cmath>
#include <numbers>

namespace {

using svg::ReadNumber;
using svg::SkipSeparators;

bool IsCommand(char c)
{
    switch (c) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'H':
    case 'h':
    case 'V':
    case 'v':
    case 'C':
    case 'c':
    case 'S':
    case 's':
    case 'Q':
    case 'q':
    case 'T':
    case 't':
    case 'A':
    case 'a':
    case 'Z':
    case 'z':
        return true;
    default:
        return false;
    }
}

/// Arc flags may be written without separators ("a1 1 0 0110 10"), so they are one character.
std::optional<bool> ReadFlag(std::string_view text, std::size_t& pos)
{
    SkipSeparators(text, pos);
    if (pos < text.size() && (text[pos] == '0' || text[pos] == '1')) {
        return text[pos++] == '1';
    }
    return std::nullopt;
}

// Good for a single pass: nothing resets the position or the pen. It holds a view and a reference,
// so the text and the sink must outlive it.
class PathReader {
public:
    PathReader(std::string_view text, CZM_SvgPathSink& sink)
        : text_(text)
        , sink_(sink)
    { }

    bool Run()
    {
        SkipSpaces();
        if (pos_ >= text_.size()) {
            // Empty or blank data is valid and draws nothing.
            return true;
        }
        if (text_[pos_] != 'M' && text_[pos_] != 'm') {
            return false;  // path data must open with a move
        }
        char command = 0;
        while (true) {
            SkipSpaces();
            if (pos_ >= text_.size()) {
                return true;
            }
            if (IsCommand(text_[pos_])) {
                // The letter is kept across rounds, so a group without its own letter repeats the
                // last one: "L1 1 2 2" gives two lines.
                command = text_[pos_++];
            } else if (command == 0 || command == 'Z' || command == 'z') {
                // Z takes no numbers, so repeating it here would leave pos_ where it is and the
                // loop would never end.
                return false;  // numbers after a close, or garbage
            }
            if (!Step(command)) {
                return false;
            }
            // A move's further pairs are implicit lines.
            if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            }
        }
    }

private:
    void SkipSpaces() { svg::SkipSpaces(text_, pos_); }

    std::optional<double> Number()
    {
        // At most one comma is skipped, so "1,,2" fails at the second one.
        SkipSeparators(text_, pos_);
        return ReadNumber(text_, pos_);
    }

    std::optional<CZM_PointD> Point(bool relative)
    {
        const auto x = Number();
        if (!x) {
            return std::nullopt;
        }
        const auto y = Number();
        if (!y) {
            return std::nullopt;
        }
        // Offsets count from the pen, which Step moves only after a whole group; both control
        // points and the end of a "c" are therefore measured from the same start.
        return relative ? CZM_PointD {current_.x + *x, current_.y + *y} : CZM_PointD {*x, *y};
    }

    static CZM_PointD Reflect(CZM_PointD control, CZM_PointD about)
    {
        return {2.0 * about.x - control.x, 2.0 * about.y - control.y};
    }

    // Raises a quadratic to the same curve as a cubic: each handle lies two thirds of the way from
    // its end point to q. From (0,0) with q (3,3) and p (6,0) the handles are (2,2) and (4,2). The
    // start is read from current_, so the pen must not move before this call.
    void Quad(CZM_PointD q, CZM_PointD p)
    {
        const CZM_PointD c1 {current_.x + 2.0 / 3.0 * (q.x - current_.x),
                             current_.y + 2.0 / 3.0 * (q.y - current_.y)};
        const CZM_PointD c2 {p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
        sink_.CurveTo(c1, c2, p);
    }

    /// One command's argument group; false when its numbers are missing or malformed.
    bool Step(char command)
    {
        const bool relative = command >= 'a';
        // Lower and upper case letters lie 32 apart in ASCII, so 'c' (99) becomes 'C' (67).
        const char upper = static_cast<char>(relative ? command - 32 : command);
        char kind = upper;  // what lastControl_ belongs to
        switch (upper) {
        case 'M': {
            const auto p = Point(relative);
            if (!p) {
                return false;
            }
            sink_.MoveTo(*p);
            current_ = start_ = *p;
            break;
        }
        case 'L': {
            const auto p = Point(relative);
            if (!p) {
                return false;
            }
            sink_.LineTo(*p);
            current_ = *p;
            break;
        }
        case 'H':
        case 'V': {
            const auto v = Number();
            if (!v) {
                return false;
            }
            // Starting from the pen keeps the other coordinate. At (10,20), "h5" goes to (15,20)
            // and "H5" to (5,20).
            CZM_PointD p = current_;
            (upper == 'H' ? p.x : p.y) = relative ? (upper == 'H' ? p.x : p.y) + *v : *v;
            sink_.LineTo(p);
            current_ = p;
            break;
        }
        case 'C':
        case 'S': {
            std::optional<CZM_PointD> c1;
            if (upper == 'C') {
                c1 = Point(relative);
                if (!c1) {
                    return false;
                }
            } else {
                // After another cubic the first handle mirrors the previous second one: handle
                // (8,5) and pen (10,5) give (12,5). After anything else it falls on the pen.
                c1 = (lastKind_ == 'C' || lastKind_ == 'S') ? Reflect(lastControl_, current_) : current_;
            }
            const auto c2 = Point(relative);
            // A missing c2 leaves p empty too, so the one test below covers both before they are
            // dereferenced.
            const auto p = c2 ? Point(relative) : std::nullopt;
            if (!p) {
                return false;
            }
            sink_.CurveTo(*c1, *c2, *p);
            lastControl_ = *c2;
            current_ = *p;
            kind = 'C';
            break;
        }
        case 'Q':
        case 'T': {
            std::optional<CZM_PointD> q;
            if (upper == 'Q') {
                q = Point(relative);
                if (!q) {
                    return false;
                }
            } else {
                q = (lastKind_ == 'Q') ? Reflect(lastControl_, current_) : current_;
            }
            const auto p = Point(relative);
            if (!p) {
                return false;
            }
            Quad(*q, *p);
            // The quadratic's own control point is kept, not the cubic handles made from it,
            // because a following T mirrors this one. T stores its mirrored point as well, so a
            // run of T commands keeps chaining.
            lastControl_ = *q;
            current_ = *p;
            kind = 'Q';
            break;
        }
        case 'A': {
            // Each value is read only if the one before it was, so testing p alone proves that all
            // seven are there.
            const auto rx = Number();
            const auto ry = rx ? Number() : std::nullopt;
            const auto angle = ry ? Number() : std::nullopt;
            const auto large = angle ? ReadFlag(text_, pos_) : std::nullopt;
            const auto sweep = large ? ReadFlag(text_, pos_) : std::nullopt;
            const auto p = sweep ? Point(relative) : std::nullopt;
            if (!p) {
                return false;
            }
            AppendSvgArc(sink_, current_, *rx, *ry, *angle, *large, *sweep, *p);
            current_ = *p;
            break;
        }
        case 'Z':
            sink_.Close();
            // A command after the close goes on from the subpath's start: "M10 10 h5 z l1 0" draws
            // its last line to (11,10).
            current_ = start_;
            break;
        default:
            return false;
        }
        // Set for every command, so a line or a move between two curves ends the mirroring.
        lastKind_ = kind;
        return true;
    }

    std::string_view text_;
    CZM_SvgPathSink& sink_;
    std::size_t pos_ = 0;
    CZM_PointD current_ {0.0, 0.0};
    CZM_PointD start_ {0.0, 0.0};
    // Means something only while lastKind_ names a curve; other commands leave an old value here.
    CZM_PointD lastControl_ {0.0, 0.0};
    char lastKind_ = 0;
};

}  // namespace

bool ParseSvgPathData(std::string_view data, CZM_SvgPathSink& sink)
{
    return PathReader(data, sink).Run();
}

std::vector<CZM_PointD> ParseSvgPointList(std::string_view text)
{
    std::vector<CZM_PointD> points;
    std::size_t pos = 0;
    while (true) {
        SkipSeparators(text, pos);
        const auto x = ReadNumber(text, pos);
        if (!x) {
            // The end of the text and a malformed number both stop the list; the pairs already
            // read are returned.
            break;
        }
        SkipSeparators(text, pos);
        const auto y = ReadNumber(text, pos);
        if (!y) {
            break;
        }
        points.push_back({*x, *y});
    }
    return points;
}

void AppendSvgArc(CZM_SvgPathSink& sink, CZM_PointD from, double rx, double ry, double angle, bool largeArc,
                  bool sweep, CZM_PointD to)
{
    if (from.x == to.x && from.y == to.y) {
        return;  // an arc to its own start draws nothing
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0) {
        sink.LineTo(to);
        return;
    }
    // Centre parameterisation (the SVG implementation notes' conversion).
    const double phi = angle * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (from.x - to.x) / 2.0;
    const double dy = (from.y - to.y) / 2.0;
    // Half the chord, turned by -phi so that the ellipse's axes lie along x and y.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse cannot span the chord, so both radii grow by the same factor until it
    // just does. Radii of 1 for a chord from (0,0) to (10,0) give lambda 25 and become 5, with the
    // centre at (5,0).
    if (lambda > 1.0) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // When the radii only just reach, rounding can push the numerator slightly below zero; the
    // clamp keeps the square root from giving NaN.
    double factor = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    // Two centres fit the chord, and the flags choose between them. From (10,0) to (0,10) with
    // radius 10 and sweep set, the small arc has its centre at (0,0) and the large one at (10,10).
    if (largeArc == sweep) {
        factor = -factor;
    }
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2.0;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2.0;

    auto angleOf = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // Dividing by the radii maps the ellipse to a unit circle, so these are the parameters pointAt
    // expects, not the angles seen on the drawing.
    const double theta1 = angleOf(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the shorter way round; a full turn is added or taken off when that runs against
    // the sweep flag. The large arc of the example above goes from -90 to +270 degrees.
    if (!sweep && delta > 0.0) {
        delta -= 2.0 * std::numbers::pi;
    } else if (sweep && delta < 0.0) {
        delta += 2.0 * std::numbers::pi;
    }
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(cx) || !std::isfinite(cy)) {
        // Radii so far from the chord's size that the centre cannot be worked out in doubles (a
        // radius of 1e-320 squares to 0): the arc is drawn as its chord, as a zero radius is.
        sink.LineTo(to);
        return;
    }

    // At most a quarter turn per cubic keeps the error far below a thousandth of the radius.
    const int segments
        = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
    // The 1e-9 in the count keeps a rounding error on an exact quarter turn from costing an extra
    // cubic. The step keeps delta's sign, so k is negative for a backward arc and the handles
    // still point along the travel.
    const double step = delta / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double t) {
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        return CZM_PointD {cx + cosPhi * x - sinPhi * y, cy + sinPhi * x + cosPhi * y};
    };
    auto derivativeAt = [&](double t) {
        const double x = -rx * std::sin(t);
        const double y = ry * std::cos(t);
        return CZM_PointD {cosPhi * x - sinPhi * y, sinPhi * x + cosPhi * y};
    };
    double t = theta1;
    CZM_PointD p0 = from;
    // Opened only after the early returns, so an arc replaced by a line is not bracketed.
    sink.BeginArc();
    for (int i = 0; i < segments; ++i) {
        const double t1 = t + step;
        const CZM_PointD d0 = derivativeAt(t);
        const CZM_PointD d1 = derivativeAt(t1);
        // The last cubic ends on the given point itself, not on a computed one, so rounding leaves
        // no gap before the next segment.
        const CZM_PointD p1 = (i == segments - 1) ? to : pointAt(t1);
        sink.CurveTo({p0.x + k * d0.x, p0.y + k * d0.y}, {p1.x - k * d1.x, p1.y - k * d1.y}, p1);
        p0 = p1;
        t = t1;
    }
    sink.EndArc();
}
