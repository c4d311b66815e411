/*
 * Gathers drawing calls into one open stroke and, when ClosePath hands it to Append, turns it into
 * the points the knife follows. Moves, markers and finished strokes enter the list through Append,
 * which also keeps the state the next stroke depends on: the current tool, the last move and the
 * knife's last two points. A stroke is prepared with the tool and heading in force when it is
 * closed, so its tool and move calls must come first. Mirroring edits the finished list in place
 * and comes last.
 */
#include "cutting/devices/hpgl_command_builder.h"

#include "cutting/cutters/cutter.h"
#include "cutting/devices/knife_geometry.h"
#include "geometry/math/bezier_segment.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCornerArcStep = 22.0;  // degrees between the knife's points round a corner
constexpr double kCornerTurn = 25.0;  // a turn above this many degrees is walked round on an arc
constexpr double kSwivelTurn = 30.0;  // a new stroke this far off the heading gets a swivel arc
constexpr double kStartMatch = 5.0;  // a closed stroke starts on an edge this close to the heading
constexpr double kShortSegment = 10.0;  // segments shorter than this get 4 more units of offset

// Under one unit on both axes, whatever the sign: (0.9, -0.9) counts as zero, (1.0, 0) does not.
bool TruncatesToZero(CZM_PointD v)
{
    return std::trunc(v.x) == 0.0 && std::trunc(v.y) == 0.0;
}

/// More than one unit apart on either axis.
bool Distinct(CZM_PointD a, CZM_PointD b)
{
    return std::fabs(a.x - b.x) > 1.0 || std::fabs(a.y - b.y) > 1.0;
}

// Returns 0 for fewer than two points, so a stroke that has just its start reads as heading 0.
double LastSegmentHeading(const CZM_TalvoHpglPointList& points)
{
    if (points.size() < 2) {
        return 0.0;
    }
    return knife::Direction360(points.back().Point() - points[points.size() - 2].Point());
}

/// Rotates a closed stroke to start on the edge that best continues the knife's heading.
void ChooseStartPoint(CZM_TalvoHpglPointList& points, double incoming)
{
    const std::size_t n = points.size();
    // The last point is taken to repeat the first, so two points leave no other edge to start on.
    if (n < 3) {
        return;
    }
    const auto segmentDirection
        = [&](std::size_t i) { return knife::Direction360(points[i + 1].Point() - points[i].Point()); };
    const double firstDifference = std::fabs(segmentDirection(0) - incoming);
    if (firstDifference < kStartMatch) {
        return;
    }
    std::optional<std::size_t> chosen;
    double best = firstDifference;
    // The first later edge within kStartMatch wins at once, even if a closer one follows;
    // otherwise the smallest difference wins, and a tie keeps the earlier edge. With the knife at
    // 90 and edges at 0, 93 and 90, the edge at 93 is taken.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double difference = std::fabs(segmentDirection(i) - incoming);
        if (difference < kStartMatch) {
            chosen = i;
            break;
        }
        if (difference < best) {
            best = difference;
            chosen = i;
        }
    }
    if (!chosen || points[*chosen].Point() == points[0].Point()) {
        return;
    }
    // Pass marks keep their positions in the list, not their points: the indexes are noted here
    // and set again after the rotation, numbered from 1. This works because the rotated list has
    // the same length.
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < n; ++i) {
        if ((points[i].flags & CZM_TalvoHpglPoint::kPassStart) != 0) {
            marked.push_back(i);
        }
    }
    const std::size_t k = *chosen;
    CZM_TalvoHpglPointList rotated;
    rotated.reserve(n);
    // points[0] is left out because the last point stands for it, and the new start is repeated to
    // close the outline: A B C D A with k = 2 becomes C D A B C.
    rotated.insert(rotated.end(), points.begin() + static_cast<std::ptrdiff_t>(k), points.end());
    rotated.insert(rotated.end(), points.begin() + 1, points.begin() + static_cast<std::ptrdiff_t>(k));
    rotated.push_back(points[k]);
    for (CZM_TalvoHpglPoint& point : rotated) {
        point.flags &= ~CZM_TalvoHpglPoint::kPassStart;
        point.pass = 0;
    }
    std::int32_t pass = 1;
    for (std::size_t index : marked) {
        rotated[index].flags |= CZM_TalvoHpglPoint::kPassStart;
        rotated[index].pass = pass++;
    }
    points = std::move(rotated);
}

/// Extends both ends of a stroke by `length` along its end segments.
void ExtendEnds(CZM_TalvoHpglPointList& points, double length)
{
    // Needs at least two points. Both new ends are worked out before the insert, which shifts the
    // indexes. With length 10, (0,0) to (100,0) becomes (-10,0), (0,0), (100,0), (110,0).
    const CZM_PointD first = points[0].Point();
    const CZM_PointD head = first + knife::Unit(first - points[1].Point()) * length;
    const CZM_PointD last = points.back().Point();
    const CZM_PointD tail = last + knife::Unit(last - points[points.size() - 2].Point()) * length;
    points.insert(points.begin(), CZM_TalvoHpglPoint::At(head));
    points.push_back(CZM_TalvoHpglPoint::At(tail));
}

/// Cuts the start of a closed outline once more, for `length` (at most the whole outline).
void RetraceStart(CZM_TalvoHpglPointList& points, double length)
{
    // n is fixed before the list grows, so the walk covers the outline once and not the points it
    // adds. On a square with sides of 100, a length of 150 adds the second corner and then a point
    // 50 along the next edge.
    const std::size_t n = points.size();
    double left = length;
    for (std::size_t i = 1; i < n && left > 0.0; ++i) {
        const CZM_PointD from = points[i - 1].Point();
        const CZM_PointD to = points[i].Point();
        const double segment = knife::Length(to - from);
        if (segment >= left) {
            if (segment == left) {
                points.push_back(points[i]);
            } else {
                points.push_back(CZM_TalvoHpglPoint::At(from + knife::Unit(to - from) * left));
            }
            return;
        }
        points.push_back(points[i]);
        left -= segment;
    }
}

/// The output points of a stroke cut with a drag knife whose tip trails by `d`.
CZM_TalvoHpglPointList Compensate(const CZM_TalvoHpglPointList& in, double d)
{
    CZM_TalvoHpglPointList out;
    // Needs at least two points. The first segment is shifted forward along itself: with d = 5,
    // (0,0) to (100,0) gives (5,0) and (105,0).
    const CZM_PointD p0 = in[0].Point();
    const CZM_PointD u = knife::Unit(in[1].Point() - p0);
    out.push_back(CZM_TalvoHpglPoint::At(p0 + u * d, in[0].flags, in[0].pass));
    out.push_back(CZM_TalvoHpglPoint::At(in[1].Point() + u * d));
    // Together with the last output point this gives the direction the knife is travelling,
    // against which the next turn is measured. Both branches below must keep it up to date.
    CZM_PointD segmentStart = p0 + u * d;
    for (std::size_t i = 2; i < in.size(); ++i) {
        const CZM_PointD q = in[i].Point();
        const CZM_TalvoHpglPoint& corner = in[i - 1];
        const CZM_PointD c = corner.Point();
        const CZM_PointD e = out.back().Point();
        // Raw difference of the two atan2 angles: a turn across the ±180 seam counts as sharp.
        const double turn = knife::Direction(q - c) - knife::Direction(e - segmentStart);
        if (std::fabs(turn) > kCornerTurn) {
            // r is the knife's actual distance past the corner, which is more than d after a short
            // segment. Going on from (105,0) towards the input point (100,100), the knife circles
            // (100,0) from (105,0) to (100,5) and then runs to (100,105).
            const double r = knife::Length(e - c);
            const CZM_PointD v = knife::Unit(q - c);
            const CZM_PointD arcEnd = c + v * r;
            const CZM_TalvoHpglPointList arc = MakeArcPoints(e, arcEnd, c, r, kCornerArcStep);
            out.insert(out.end(), arc.begin(), arc.end());
            out.push_back(CZM_TalvoHpglPoint::At(q + v * r, corner.flags, corner.pass));
            segmentStart = arcEnd;
        } else {
            const CZM_PointD g = q - c;
            // With d = 5, a segment of 8 units runs 9 past its end, one of 10 units runs 5.
            const double offset = knife::Length(g) < kShortSegment ? d + 4.0 : d;
            out.push_back(CZM_TalvoHpglPoint::At(q + knife::Unit(g) * offset, corner.flags, corner.pass));
            segmentStart = c;
        }
    }
    return out;
}

void MirrorCoordinate(double& value, bool mirror, double centre)
{
    value = std::trunc(value);
    if (mirror) {
        value = std::trunc(2.0 * centre - value);
    }
}

}  // namespace

// A heading of 90 agrees with the knife's starting points, (0,0) and (0,1), which point the blade
// up the y axis.
CZM_TalvoHpglCommandBuilder::CZM_TalvoHpglCommandBuilder()
    : lastHeading_(90.0)
{ }

CZM_TalvoHpglCommandBuilder::~CZM_TalvoHpglCommandBuilder() = default;

// previousCommand_ and lastMove_ point at records owned by commands_, so they must be dropped with
// it. The blade settings, the current tool and bounds_ are kept.
void CZM_TalvoHpglCommandBuilder::Clear()
{
    commands_.clear();
    previousCommand_ = nullptr;
    lastMove_ = nullptr;
    stroke_.reset();
    markIndex_.reset();
    strokeStart_.reset();
    leftOutEnd_.reset();
    strokeCount_ = 0;
    lastHeading_ = 0.0;
    strokeHeading_ = 0.0;
    renderedPointTotal_ = 0;
    boundsCount_ = 0;
}

// Unlike Clear, this also empties bounds_, from which Finalize takes its mirror centre.
bool CZM_TalvoHpglCommandBuilder::Reset()
{
    Clear();
    bounds_ = {};
    return true;
}

// An open stroke enters the list only at ClosePath, so a marker sent while one is being built is
// recorded ahead of it. The same goes for the other marker calls.
void CZM_TalvoHpglCommandBuilder::BeginBlackout()
{
    Append(std::make_unique<CZM_TalvoHpglCommandCutBeginBlackout>());
}

void CZM_TalvoHpglCommandBuilder::EndBlackout()
{
    Append(std::make_unique<CZM_TalvoHpglCommandCutEndBlackout>());
}

// While the mode is on, LineTo adds its end as a separate dot, with no start point and no minimum
// step.
void CZM_TalvoHpglCommandBuilder::BeginPierce()
{
    pierceMode_ = true;
    Append(std::make_unique<CZM_TalvoHpglCommandCutBeginPierce>());
}

void CZM_TalvoHpglCommandBuilder::EndPierce()
{
    pierceMode_ = false;
    Append(std::make_unique<CZM_TalvoHpglCommandCutEndPierce>());
}

void CZM_TalvoHpglCommandBuilder::SetColor(const CZM_Color* color)
{
    Append(std::make_unique<CZM_TalvoHpglCommandSetColor>(color));
}

// The record is added even without an image or cutter; just the bounds step needs them.
void CZM_TalvoHpglCommandBuilder::EngraveImage(const CZM_TalvoObject* image, const CZM_TalvoCutter* cutter)
{
    Append(std::make_unique<CZM_TalvoHpglCommandEngraveImage>(image));
    if (image == nullptr || cutter == nullptr || image->GetPathList().GetPathCount() == 0) {
        return;
    }
    // The image has no strokes; its outline still places the job on the material.
    const CZM_TalvoPath& outline = *image->GetPathList().GetPath(0);
    for (int i = 0; i < outline.GetNodeCount(); ++i) {
        const CZM_PointD point = outline.GetNode(i)->Point();
        CZM_PointD device;
        // Bounds are kept in device units, so a node goes through the cutter's transform and then
        // its mirror before it is counted.
        cutter->TransformPoint(point.x, point.y, device.x, device.y);
        cutter->MirrorPoint(device.x, device.y);
        FoldIntoBounds(device);
    }
}

void CZM_TalvoHpglCommandBuilder::SetMultiCutPasses(int passes)
{
    Append(std::make_unique<CZM_TalvoHpglCommandMultiCutPass>(passes));
}

// Marks the first point added by a step: after a stroke's first line that is its start, index 0,
// and after later lines the new end. Returns false when no stroke is open or markIndex_ is empty,
// as it is after MoveTo.
bool CZM_TalvoHpglCommandBuilder::MarkStartCut(int pass)
{
    if (!stroke_ || !markIndex_) {
        return false;
    }
    CZM_TalvoHpglPoint& point = stroke_->input[*markIndex_];
    point.flags |= CZM_TalvoHpglPoint::kPassStart;
    point.pass = pass;
    return true;
}

void CZM_TalvoHpglCommandBuilder::SetZDepth(int depth)
{
    Append(std::make_unique<CZM_TalvoHpglCommandSetZDepth>(depth));
}

// Append sets currentTool_, which picks the blade values. A stroke still open when the tool
// changes is prepared with the new tool.
void CZM_TalvoHpglCommandBuilder::SetToolIndex(int tool)
{
    CZM_TalvoCommandBuilderBase::SetToolIndex(tool);
    Append(std::make_unique<CZM_TalvoHpglCommandToolIndex>(tool));
}

void CZM_TalvoHpglCommandBuilder::ActionDraw()
{
    Append(std::make_unique<CZM_TalvoHpglCommandCutActionDraw>());
}

void CZM_TalvoHpglCommandBuilder::ActionCut()
{
    Append(std::make_unique<CZM_TalvoHpglCommandCutActionCut>());
}

void CZM_TalvoHpglCommandBuilder::ActionScore()
{
    Append(std::make_unique<CZM_TalvoHpglCommandCutActionScore>());
}

// Does not close an open stroke. The point is remembered as the start for the next stroke's first
// line, and PlaceMoveAndSwivel may later rewrite the record's coordinates.
void CZM_TalvoHpglCommandBuilder::MoveTo(double x, double y)
{
    FoldIntoBounds(CZM_PointD {x, y});
    markIndex_.reset();
    strokeStart_ = CZM_PointD {x, y};
    Append(std::make_unique<CZM_TalvoHpglCommandMove>(x, y));
}

// Called once a step is long enough to keep, so tiny steps alone open no stroke.
CZM_TalvoHpglCommandCutPath& CZM_TalvoHpglCommandBuilder::OpenStroke()
{
    if (!stroke_) {
        stroke_ = std::make_unique<CZM_TalvoHpglCommandCutPath>();
    }
    return *stroke_;
}

void CZM_TalvoHpglCommandBuilder::UpdateStrokeHeading()
{
    strokeHeading_ = LastSegmentHeading(stroke_->input);
}

void CZM_TalvoHpglCommandBuilder::LineTo(double fromX, double fromY, double toX, double toY)
{
    const CZM_PointD from {fromX, fromY};
    const CZM_PointD to {toX, toY};
    FoldIntoBounds(to);
    // Steps shorter than a unit are measured from the last point kept, not from the segment's own
    // start, so that a dense polyline of tiny steps still cuts as a whole.
    const bool hasPoints = stroke_ && !stroke_->input.empty();
    // From a start at x = 0, ends at 0.4 and 0.8 are left out, and an end at 1.2 is then kept
    // because it is still measured from 0.
    const CZM_PointD kept = hasPoints ? stroke_->input.back().Point() : strokeStart_.value_or(from);
    if (!pierceMode_ && TruncatesToZero(to - kept)) {
        leftOutEnd_ = to;
        return;
    }
    CZM_TalvoHpglCommandCutPath& stroke = OpenStroke();
    const std::size_t before = stroke.input.size();
    if (pierceMode_) {
        stroke.pierce = true;
        stroke.input.push_back(CZM_TalvoHpglPoint::At(to));
        leftOutEnd_.reset();
    } else {
        if (stroke.input.empty()) {
            stroke.input.push_back(CZM_TalvoHpglPoint::At(kept));
        }
        // A step of exactly 1 passes the truncation test above but not this one, so it is left out
        // too and remembered as the possible end.
        if (Distinct(to, stroke.input.back().Point())) {
            stroke.input.push_back(CZM_TalvoHpglPoint::At(to));
            leftOutEnd_.reset();
        } else {
            leftOutEnd_ = to;
        }
    }
    // The value in before is the index of the first point this step added: the start point if the
    // stroke was empty, otherwise the new end. The index stays empty when nothing was added.
    markIndex_.reset();
    if (stroke.input.size() > before) {
        markIndex_ = before;
    }
    UpdateStrokeHeading();
}

void CZM_TalvoHpglCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                          double x3, double y3)
{
    CZM_TalvoBezierSegment curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    FoldIntoBounds(curve.GetBounds());
    // All three spans must be tiny: a curve that returns to its start but has long handles is
    // still cut.
    if (TruncatesToZero(curve.p3 - curve.p0) && TruncatesToZero(curve.p2 - curve.p1)
        && TruncatesToZero(curve.p1 - curve.p0)) {
        leftOutEnd_ = curve.p3;
        return;
    }
    CZM_TalvoHpglCommandCutPath& stroke = OpenStroke();
    const std::size_t before = stroke.input.size();
    // A curve that continues a stroke does not add its own p0; the last kept point stands in for
    // it.
    if (stroke.input.empty()) {
        stroke.input.push_back(CZM_TalvoHpglPoint::At(curve.p0));
    }
    const double length = curve.GetLength();
    // The count is rounded down and held to at least 3: a length of 290 gives 9 steps, 400 gives
    // 10 and 50 gives 3.
    int steps = static_cast<int>(length < 300.0 ? length / 30.0 : length / 40.0);
    steps = std::max(steps, 3);
    const double dt = 1.0 / steps;
    double t = 0.0;
    leftOutEnd_.reset();
    for (int i = 1; i <= steps; ++i) {
        // Repeated adding can miss 1 by rounding: ten steps of 0.1 sum to just under it. The min
        // stops an overshoot, and the cast to float brings such a sum to exactly 1.
        t = std::min(t + dt, 1.0);
        const CZM_PointD p
            = EvaluateCubicPoint(curve.p0, curve.p1, curve.p2, curve.p3, static_cast<float>(t));
        if (Distinct(p, stroke.input.back().Point())) {
            stroke.input.push_back(CZM_TalvoHpglPoint::At(p));
            leftOutEnd_.reset();
        } else {
            leftOutEnd_ = p;
        }
    }
    markIndex_.reset();
    if (stroke.input.size() > before) {
        markIndex_ = before;
    }
    UpdateStrokeHeading();
}

void CZM_TalvoHpglCommandBuilder::EndOnLeftOutPoint(CZM_TalvoHpglPointList& points) const
{
    // The short last step is not cut on its own, which would make the blade stutter: the step
    // before it is taken to the line's real end in its place. A step that turns back within a unit
    // of the point before would leave a step too short itself, and is left out as before.
    if (!leftOutEnd_ || points.size() < 2) {
        return;
    }
    const CZM_PointD end = *leftOutEnd_;
    // With points (0,0) and (100,0) and a left-out end of (100.8,0), the last point moves to
    // (100.8,0). Just x and y are written, so a pass mark on the point survives.
    if (Distinct(end, points[points.size() - 2].Point())) {
        points.back().x = end.x;
        points.back().y = end.y;
    }
}

// Taking the stroke out of stroke_ first means that no return leaves one open. A stroke of fewer
// than two points is discarded.
void CZM_TalvoHpglCommandBuilder::ClosePath(bool closed)
{
    std::unique_ptr<CZM_TalvoHpglCommandCutPath> stroke = std::move(stroke_);
    markIndex_.reset();
    if (!stroke || stroke->input.size() < 2) {
        leftOutEnd_.reset();
        return;
    }
    stroke->closed = closed;
    // A closed outline does not use the left-out end, since PrepareStroke brings its last point
    // onto the first when they are within a unit.
    if (!closed) {
        EndOnLeftOutPoint(stroke->input);
    }
    leftOutEnd_.reset();
    // The reference stays valid after the move below: the record keeps its address, now owned by
    // commands_, and Append has filled its output by the time it is counted.
    CZM_TalvoHpglCommandCutPath& appended = *stroke;
    Append(std::move(stroke));
    strokeHeading_ = lastHeading_;
    renderedPointTotal_ += static_cast<int>(appended.output.size());
}

// The order matters: the start is chosen before the overcut is laid on the ends, and compensation
// runs last so that the overcut is shifted too. The steps edit input in place, so running them
// twice on one record would add the overcut twice.
void CZM_TalvoHpglCommandBuilder::PrepareStroke(CZM_TalvoHpglCommandCutPath& stroke) const
{
    if (stroke.input.size() < 2) {
        stroke.output = stroke.input;
        return;
    }
    const CZM_TalvoHpglBladeSettings::Tool& tool = blade_.ForTool(currentTool_);
    // These are still the last two output points of the previous stroke; Append updates them after
    // this call.
    const double incoming = knife::Direction360(lastPoint_.Point() - previousPoint_.Point());
    if (stroke.closed) {
        ChooseStartPoint(stroke.input, incoming);
        // Steps of a unit or less are left out as they come, the closing one too: an outline
        // whose last kept point fell within a unit of its first ends on the first.
        CZM_TalvoHpglPointList& points = stroke.input;
        // RetraceStart carries on from the first point, so the end must lie exactly on it. After a
        // rotation it already does.
        if (points.size() > 2 && !Distinct(points.back().Point(), points.front().Point())) {
            points.back().x = points.front().x;
            points.back().y = points.front().y;
        }
    }
    if (tool.overcut && !stroke.pierce) {
        if (blade_.overcutStyle == CZM_TalvoHpglBladeSettings::kExtendEnds) {
            ExtendEnds(stroke.input, tool.overcutLength);
        } else if (stroke.closed) {
            RetraceStart(stroke.input, tool.overcutLength);
        }
    }
    if (tool.compensate && !stroke.pierce) {
        stroke.output = Compensate(stroke.input, tool.bladeOffset);
    } else {
        stroke.output = stroke.input;
    }
}

// Adds its records straight to commands_, so they land between the move and the stroke, which
// Append adds afterwards, and previousCommand_ and lastMove_ stay as they were. It must run before
// the knife's points take on the new stroke.
void CZM_TalvoHpglCommandBuilder::PlaceMoveAndSwivel(const CZM_TalvoHpglCommandCutPath& stroke)
{
    const double d = blade_.ForTool(currentTool_).bladeOffset;
    CZM_PointD p0;
    CZM_PointD p1;
    if (stroke.output.size() >= 2) {
        p0 = stroke.output[0].Point();
        p1 = stroke.output[1].Point();
    }
    const CZM_PointD h = knife::Unit(lastPoint_.Point() - previousPoint_.Point());
    if (strokeCount_ > 0) {
        if (std::fabs(knife::Direction360(p1 - p0) - lastHeading_) > kSwivelTurn) {
            // s is the stroke's start before compensation, d behind p0. With d = 5, the knife
            // heading along x and a stroke going up from (0,0), p0 is (0,5) and the arc round
            // (0,0) runs from (5,0) to (0,5), where the stroke begins.
            const CZM_PointD s = p0 + knife::Unit(p0 - p1) * d;
            const CZM_PointD a = s + h * d;
            const CZM_PointD e = s + knife::Unit(p1 - p0) * d;
            commands_.push_back(std::make_unique<CZM_TalvoHpglCommandCutLineStart>(a, e, s, d));
        }
    } else {
        commands_.push_back(std::make_unique<CZM_TalvoHpglCommandMove>(p0.x, p0.y));
    }
    // The recorded move still names the start before compensation, so it is taken to the point
    // where the shifted stroke begins.
    if (lastMove_ != nullptr) {
        lastMove_->x = p0.x;
        lastMove_->y = p0.y;
    }
}

// The casts rely on GetType matching the record's class. Records live on the heap, so the raw
// pointers kept here stay valid while commands_ grows.
void CZM_TalvoHpglCommandBuilder::Append(std::unique_ptr<CZM_TalvoHpglCommand> command)
{
    if (!command) {
        return;
    }
    switch (command->GetType()) {
    case HpglCommandType::ToolIndex:
        currentTool_ = static_cast<CZM_TalvoHpglCommandToolIndex&>(*command).tool;
        break;
    case HpglCommandType::CutPath: {
        auto& stroke = static_cast<CZM_TalvoHpglCommandCutPath&>(*command);
        PrepareStroke(stroke);
        // previousCommand_ is still the record before this one. Only a move directly before the
        // stroke counts: a depth or tool marker between them turns the placement off.
        const bool afterMove
            = previousCommand_ != nullptr && previousCommand_->GetType() == HpglCommandType::Move;
        if (afterMove && blade_.ForTool(currentTool_).compensate) {
            PlaceMoveAndSwivel(stroke);
        }
        // A single output point gives no direction, so the knife keeps its old points and heading,
        // though the stroke is still counted.
        if (stroke.output.size() >= 2) {
            previousPoint_ = stroke.output[stroke.output.size() - 2];
            lastPoint_ = stroke.output.back();
            lastHeading_ = knife::Direction360(lastPoint_.Point() - previousPoint_.Point());
        }
        ++strokeCount_;
        break;
    }
    case HpglCommandType::Move:
        lastMove_ = static_cast<CZM_TalvoHpglCommandMove*>(command.get());
        break;
    default:
        break;
    }
    // Must come before the std::move, which leaves command null.
    previousCommand_ = command.get();
    commands_.push_back(std::move(command));
}

// The centre is the middle of bounds_, which is built from the points passed in, so overcut and
// blade offset do not shift it. With left 0 and right 200, x = 30 goes to 170.
void CZM_TalvoHpglCommandBuilder::Finalize(bool mirrorVertically, bool mirrorHorizontally)
{
    MirrorAboutPoint(mirrorVertically, mirrorHorizontally, (bounds_.left + bounds_.right) / 2.0,
                     (bounds_.top + bounds_.bottom) / 2.0);
}

// Changes the records in place, x for a horizontal mirror and y for a vertical one. The bounds and
// the knife's points are not mirrored, so it belongs after the last stroke.
void CZM_TalvoHpglCommandBuilder::MirrorAboutPoint(bool mirrorVertically, bool mirrorHorizontally,
                                                   double centreX, double centreY)
{
    // With no mirror asked for, coordinates keep their fractions; with either one, both axes are
    // truncated.
    if (!mirrorVertically && !mirrorHorizontally) {
        return;
    }
    const auto mirrorXY = [&](double& x, double& y) {
        MirrorCoordinate(x, mirrorHorizontally, centreX);
        MirrorCoordinate(y, mirrorVertically, centreY);
    };
    const auto mirrorPoint = [&](CZM_PointD& p) { mirrorXY(p.x, p.y); };
    const auto mirrorList = [&](CZM_TalvoHpglPointList& points) {
        for (CZM_TalvoHpglPoint& p : points) {
            mirrorXY(p.x, p.y);
        }
    };
    for (const std::unique_ptr<CZM_TalvoHpglCommand>& command : commands_) {
        switch (command->GetType()) {
        case HpglCommandType::Move: {
            auto& move = static_cast<CZM_TalvoHpglCommandMove&>(*command);
            mirrorXY(move.x, move.y);
            break;
        }
        case HpglCommandType::CutPath:
            // The points in input keep their unmirrored positions, so after this the two lists no
            // longer correspond.
            mirrorList(static_cast<CZM_TalvoHpglCommandCutPath&>(*command).output);
            break;
        case HpglCommandType::CutLine: {
            auto& line = static_cast<CZM_TalvoHpglCommandCutLine&>(*command);
            mirrorPoint(line.start);
            mirrorPoint(line.end);
            break;
        }
        case HpglCommandType::CutCurve: {
            auto& curve = static_cast<CZM_TalvoHpglCommandCutCurve&>(*command);
            mirrorPoint(curve.start);
            mirrorPoint(curve.control1);
            mirrorPoint(curve.control2);
            mirrorPoint(curve.end);
            mirrorList(curve.flattened);
            break;
        }
        case HpglCommandType::CutLineStart:
            mirrorList(static_cast<CZM_TalvoHpglCommandCutLineStart&>(*command).points);
            break;
        case HpglCommandType::CutLineContinue:
            mirrorList(static_cast<CZM_TalvoHpglCommandCutLineContinue&>(*command).points);
            break;
        default:
            break;
        }
    }
}
