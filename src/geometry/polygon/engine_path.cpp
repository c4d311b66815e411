/*
 * Records subpaths as move, line, cubic and close commands and flattens them into a polyline. All
 * three flattening calls share FlattenWith: one mode notes on each point its source command and
 * parameter, the other two note on each command the index of its polyline point, and the even mode
 * also limits the spacing of points. Flattening ends the open subpath, so a LineTo after it starts
 * a new one, and each flattening replaces the previous polyline.
 */
#include "geometry/polygon/engine_path.h"

#include <cmath>

namespace {

double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}
double LengthSquared(CZM_PointD a)
{
    return a.x * a.x + a.y * a.y;
}

/// The even flattener keeps its current point through moves of a few single-precision ulps (and
/// through a move to a point that is not a number).
bool EvenStaysAt(CZM_PointD current, CZM_PointD end)
{
    // Both values are rounded to float before the subtraction. Near 1000 neighbouring floats lie
    // about 0.00006 apart, so there only points that round to the same float count as unmoved.
    const float dx = static_cast<float>(end.x) - static_cast<float>(current.x);
    const float dy = static_cast<float>(end.y) - static_cast<float>(current.y);
    // Comparisons with a value that is not a number are false, so the negated form answers true
    // for it; a test with <= would not.
    return !(std::fabs(dx) > 1e-5f || std::fabs(dy) > 1e-5f);
}

// Each level halves the curve, so a cubic yields at most 256 chords.
constexpr int kCubicDepth = 8;
constexpr double kMaxEvenPieces = 1 << 20;

}  // namespace

void EnginePath::Reset()
{
    // Only the commands go; the polyline of the last flattening stays.
    commands_.clear();
    EndSubpath();
}

int EnginePath::Append(EngineCommandKind kind, CZM_PointD end)
{
    EnginePathCommand command;
    command.kind = kind;
    command.end = end;
    commands_.push_back(command);
    return static_cast<int>(commands_.size()) - 1;
}

int EnginePath::MoveTo(double x, double y)
{
    EndSubpath();
    const int index = Append(EngineCommandKind::Move, {x, y});
    lastMoveIndex_ = index;
    return index;
}

int EnginePath::LineTo(double x, double y)
{
    // With no open subpath the point becomes a move, so a subpath always begins with one.
    if (!IsSubpathOpen())
        return MoveTo(x, y);
    return Append(EngineCommandKind::Line, {x, y});
}

void EnginePath::CubicTo(double x, double y, double startDx, double startDy, double endDx, double endDy)
{
    // The derivatives are dropped in this case, since the point only starts a subpath.
    if (!IsSubpathOpen()) {
        MoveTo(x, y);
        return;
    }
    const int index = Append(EngineCommandKind::Cubic, {x, y});
    commands_[index].startDerivative = {startDx, startDy};
    commands_[index].endDerivative = {endDx, endDy};
}

int EnginePath::Close()
{
    if (!IsSubpathOpen())
        return -1;
    // The command's end point is left at its default; flattening uses the start of the subpath
    // instead.
    const int index = Append(EngineCommandKind::Close, {});
    EndSubpath();
    return index;
}

void EnginePath::ResetPolyline(int expected)
{
    polyline_.clear();
    if (expected > 0)
        polyline_.reserve(static_cast<std::size_t>(expected));
}

void EnginePath::SetBackReferences(bool on)
{
    if (on == backReferences_)
        return;
    // Points stored under the other setting would not match the new one, so a change of mode
    // empties the polyline.
    backReferences_ = on;
    ResetPolyline(static_cast<int>(polyline_.size()));
}

int EnginePath::AddPolylinePoint(double x, double y, int sourceCommand, double parameter, bool isMove)
{
    // Only an exact repeat of the last point is dropped, and -1 tells the caller so. A move is
    // always stored, even at the same place, because it separates subpaths.
    if (!isMove && !polyline_.empty() && polyline_.back().point.x == x && polyline_.back().point.y == y)
        return -1;
    EnginePolylinePoint point;
    point.isMove = isMove;
    point.point = {x, y};
    if (backReferences_) {
        point.sourceCommand = sourceCommand;
        point.parameter = parameter;
    }
    polyline_.push_back(point);
    return static_cast<int>(polyline_.size()) - 1;
}

void EnginePath::Flatten(double tolerance)
{
    FlattenWith(tolerance, FlattenMode::BackReferences);
}
void EnginePath::FlattenPlain(double tolerance)
{
    FlattenWith(tolerance, FlattenMode::Plain);
}
CZM_PointD EnginePath::FlattenEven(double tolerance, std::optional<CZM_PointD> before)
{
    return FlattenWith(tolerance, FlattenMode::Even, before);
}

// Returns the point where the flattener stands at the end, which a caller can pass as before for
// the commands that follow. With no commands it hands before back, or the origin when there is
// none.
CZM_PointD EnginePath::FlattenWith(double tolerance, FlattenMode mode, std::optional<CZM_PointD> before)
{
    EndSubpath();
    SetBackReferences(mode == FlattenMode::BackReferences);
    ResetPolyline(static_cast<int>(commands_.size()));
    if (commands_.empty())
        return before.value_or(CZM_PointD {});

    const bool plain = mode != FlattenMode::BackReferences;
    const bool even = mode == FlattenMode::Even;
    const double step = 4.0 * tolerance;

    // The first move leaves the flattener where the commands before it left it, as any later move.
    CZM_PointD subpathStart = commands_[0].end;
    CZM_PointD current = before && even && EvenStaysAt(*before, subpathStart) ? *before : subpathStart;
    const int first = AddPolylinePoint(subpathStart.x, subpathStart.y, 0, 0.0, true);
    if (plain)
        commands_[0].polylineIndex = first;

    for (std::size_t i = 1; i < commands_.size(); ++i) {
        EnginePathCommand& command = commands_[i];
        const int source = static_cast<int>(i);
        CZM_PointD end = command.end;
        int added = -1;
        switch (command.kind) {
        case EngineCommandKind::Move:
            added = AddPolylinePoint(end.x, end.y, source, 0.0, true);
            subpathStart = end;
            break;
        case EngineCommandKind::Line:
            if (even) {
                AddEvenLine(current, end, step, source);
            }
            added = AddPolylinePoint(end.x, end.y, source, 1.0, false);
            break;
        case EngineCommandKind::Cubic:
            SubdivideCubic(current, command.startDerivative, end, command.endDerivative, tolerance,
                           kCubicDepth, 0.0, 1.0, source, even ? step : 0.0);
            added = AddPolylinePoint(end.x, end.y, source, 1.0, false);
            break;
        case EngineCommandKind::Close:
            end = subpathStart;
            if (even)
                AddEvenLine(current, end, step, source);
            added = AddPolylinePoint(end.x, end.y, source, 1.0, false);
            break;
        }
        // A command whose end point was dropped as a repeat shares the index of the command before
        // it.
        if (plain)
            command.polylineIndex = added >= 0 ? added : commands_[i - 1].polylineIndex;

        // In even mode current lags behind small steps, so they add up. From 0, a step to 0.000006
        // leaves it at 0, and a further one to 0.000012 exceeds the limit and moves it.
        if (!even || !EvenStaysAt(current, end))
            current = end;
    }
    return current;
}

void EnginePath::AddEvenLine(CZM_PointD from, CZM_PointD to, double step, int source)
{
    const double length = std::sqrt(LengthSquared(to - from));
    // The negated test also turns away a step that is not a number.
    if (!(step > 0.0) || !std::isfinite(length))
        return;
    // A tolerance far below the segment's size would ask for more points than memory holds.
    step = std::max(step, length / kMaxEvenPieces);
    // Adds only points strictly between the ends; the caller adds the end itself. A tolerance of
    // 0.25 gives a step of 1, so a line of length 3.5 gets points at 1, 2 and 3. At length 0 the
    // loop does not run, so nothing is divided by zero.
    for (double s = step; s < length; s += step) {
        const double x = (to.x * s + from.x * (length - s)) / length;
        const double y = (to.y * s + from.y * (length - s)) / length;
        AddPolylinePoint(x, y, source, s / length, false);
    }
}

void EnginePath::SubdivideCubic(CZM_PointD start, CZM_PointD startD, CZM_PointD end, CZM_PointD endD,
                                double tolerance, int depth, double t0, double t1, int source,
                                double maxChord)
{
    // Written as a loop over the second half so that deep, long curves use little stack; the points
    // still come out in curve order.
    while (depth > 0) {
        const CZM_PointD chord = end - start;
        const double length = std::sqrt(LengthSquared(chord));
        bool flat;
        // So short a chord gives no reliable direction to measure against, so the squared lengths
        // of the derivatives are compared instead. A loop that ends where it began is thus still
        // split while its derivatives are long.
        if (length < 0.01) {
            flat = LengthSquared(startD) < tolerance && LengthSquared(endD) < tolerance;
        } else {
            // Cross divided by the chord length is the part of a derivative at right angles to the
            // chord.
            flat = std::fabs(Cross(chord, startD)) / length < tolerance
                && std::fabs(Cross(chord, endD)) / length < tolerance;
            // Even mode also splits a straight piece whose chord is too long; a maxChord of 0
            // switches this off.
            if (flat && maxChord > 0.0 && length > maxChord)
                flat = false;
        }
        if (flat)
            return;

        // The midpoint of a cubic given by its ends and end derivatives. From (0, 0) to (4, 0)
        // with derivatives (0, 8) and (0, -8) it is (2, 2).
        const CZM_PointD middle = (start + end) * 0.5 + (startD - endD) * 0.125;
        // Derivatives are relative to the piece's own parameter range, so each halving of the
        // curve halves them; middleD already includes that factor, while startD and endD are
        // multiplied by 0.5 when passed on.
        const CZM_PointD middleD = (end - start) * 0.75 - (startD + endD) * 0.125;
        const double tm = (t0 + t1) * 0.5;
        // The first half is finished before the middle point is added, which keeps the parameters
        // rising: 0.25 comes before 0.5. The end of the whole cubic is left to the caller.
        SubdivideCubic(start, startD * 0.5, middle, middleD, tolerance, depth - 1, t0, tm, source, maxChord);
        AddPolylinePoint(middle.x, middle.y, source, tm, false);
        start = middle;
        startD = middleD;
        endD = endD * 0.5;
        t0 = tm;
        --depth;
    }
}
