/*
 * Cuts the outline a source object has in use into open pieces by its dash style, filling its own
 * path list. A build loads the lengths, then walks each outline node by node, and the line and
 * curve steps share one state: the current length, what is left of it, and whether the pen is
 * down. Pen moves only record a start point, so a piece enters the path list with its first real
 * line or curve.
 */
#include "objects/object_dash.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "objects/styles/stroke_style.h"

#include <cmath>

CZM_TalvoObjectDash::CZM_TalvoObjectDash()
{
    SetKind(CZM_ObjectKind::Dash);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectDash::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectDash>();
}

// The dash shows as selected whenever its source is; its own flag counts only before a source is
// linked.
bool CZM_TalvoObjectDash::IsSelected() const
{
    return source_ ? source_->IsSelected() : CZM_TalvoObjectShape::IsSelected();
}

// The link to the source is made before the checks, so it changes even when the build returns
// false. The pieces are cleared only after the checks have passed.
bool CZM_TalvoObjectDash::BuildFromObject(CZM_TalvoObject* source)
{
    SetDecorationOwner(source);
    source_ = source;
    if (!source)
        return false;
    const CZM_TalvoStrokeStyle* style = source->GetDashStyle();
    // A zero, negative or absurd length from a hand-made file would never advance along the
    // outline, or would make millions of pieces: such a pattern builds nothing.
    if (!style || style->IsSolid() || !CZM_TalvoStrokeStyle::AreSoundLengths(style->GetLengths()))
        return false;
    const CZM_TalvoStrokeStyle::Lengths& lengths = style->GetLengths();
    lengths_ = {};
    count_ = 0;
    // The first zero length ends the pattern, so 8, 4, 0, ... gives a count of 2.
    while (count_ < static_cast<int>(lengths.size()) && lengths[static_cast<std::size_t>(count_)] != 0.0) {
        lengths_[static_cast<std::size_t>(count_)] = lengths[static_cast<std::size_t>(count_)];
        ++count_;
    }
    // Pen down and pen up alternate with the index, so an odd count would swap dashes and gaps on
    // each round. Lengths 8, 4, 2 become 8, 4, 2, 2.
    if (count_ % 2 == 1) {  // a last dash without its gap: the gap as long as the dash
        lengths_[static_cast<std::size_t>(count_)] = lengths_[static_cast<std::size_t>(count_ - 1)];
        ++count_;
    }
    offset_ = style->GetOffset();
    index_ = 0;

    Clear();
    lifted_ = true;
    const CZM_TalvoPathList& outline = source->GetOutlineInUse();
    for (int i = 0; i < outline.GetPathCount(); ++i)
        AddDashesAlongPath(*outline.GetPath(i));
    GetPathList().EndPath(CZM_PathEnd::CloseIfEndsMeet);

    // The default stands if the query writes nothing.
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    source->GetCutDrawType(cutDraw);
    SetCutDrawType(cutDraw);
    int tool = 0;
    source->GetTool(tool);
    SetTool(tool);
    return true;
}

// The remainder is replaced, not added to, so callers must have used up or dropped the current
// length first. The count must not be zero here.
void CZM_TalvoObjectDash::Advance()
{
    penDown_ = !penDown_;
    index_ = (index_ + 1) % count_;
    remaining_ = lengths_[static_cast<std::size_t>(index_)];
}

void CZM_TalvoObjectDash::MovePen(CZM_PointD to)
{
    pen_ = to;
    lifted_ = true;
}

void CZM_TalvoObjectDash::DrawLine(CZM_PointD to)
{
    if (to.x == pen_.x && to.y == pen_.y)
        return;
    if (lifted_)
        GetPathList().MoveTo(pen_.x, pen_.y, CZM_PathEnd::CloseIfEndsMeet);
    lifted_ = false;
    GetPathList().LineTo(to.x, to.y);
    pen_ = to;
}

void CZM_TalvoObjectDash::DrawCurve(const CZM_TalvoBezierSegment& curve)
{
    const bool flat = curve.p1 == pen_ && curve.p2 == pen_ && curve.p3 == pen_;
    if (flat)
        return;
    if (lifted_)
        GetPathList().MoveTo(pen_.x, pen_.y, CZM_PathEnd::CloseIfEndsMeet);
    lifted_ = false;
    GetPathList().CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, curve.p3.x, curve.p3.y);
    pen_ = curve.p3;
}

void CZM_TalvoObjectDash::AddDashesAlongPath(const CZM_TalvoPath& path)
{
    // Also keeps the modulo in Advance from dividing by zero when the style gave no lengths.
    if (count_ < 2)
        return;
    index_ = 0;
    remaining_ = lengths_[0];
    penDown_ = true;
    // The offset lies inside one pattern: skip the whole lengths it covers, then start part-way.
    for (double skip = offset_; skip > 0.0;) {
        if (skip < remaining_) {
            remaining_ -= skip;
            break;
        }
        skip -= remaining_;
        Advance();
    }
    const int nodes = path.GetNodeCount();
    int i = 0;
    while (i + 1 < nodes) {
        const CZM_TalvoPathNode* start = path.GetNode(i);
        const CZM_TalvoPathNode* next = path.GetNode(i + 1);
        const CZM_PointD from {start->x, start->y};
        MovePen(from);  // every segment starts a piece of its own
        // A cubic takes three nodes after its start: two controls and the end. A control too near
        // the end of the list to have all three is taken as a line end.
        if (next->type == CZM_NodeType::Control && i + 3 < nodes) {
            const CZM_TalvoPathNode* control2 = path.GetNode(i + 2);
            const CZM_TalvoPathNode* end = path.GetNode(i + 3);
            AddCurveDashes(from, {next->x, next->y}, {control2->x, control2->y}, {end->x, end->y});
            i += 3;
        } else {
            AddLineDashes(from, {next->x, next->y});
            i += 1;
        }
    }
}

// With lengths 10, 5 a line of 22 gives a dash to 10, a gap to 15 and a dash to the end. The 3
// left of that dash carry over to the next segment, as a new piece.
void CZM_TalvoObjectDash::AddLineDashes(CZM_PointD from, CZM_PointD to)
{
    double left = std::hypot(to.x - from.x, to.y - from.y);
    CZM_PointD at = from;
    while (left > 0.0 && remaining_ <= left) {
        CZM_PointD point;
        MovePointAlong(from, to, at, remaining_, point);
        if (penDown_)
            DrawLine(point);
        else
            MovePen(point);
        at = point;
        left -= remaining_;
        Advance();
    }
    if (penDown_)
        DrawLine(to);
    remaining_ -= left;
}

void CZM_TalvoObjectDash::AddCurveDashes(CZM_PointD from, CZM_PointD control1, CZM_PointD control2,
                                         CZM_PointD to)
{
    CZM_TalvoBezierSegment curve(from, control1, control2, to);
    double left = curve.GetLength();
    while (left > 0.0) {
        double t = 0.0;
        if (!curve.ParameterAtLength(remaining_, t)) {
            // The curve ends inside the current dash or gap, which ends with it.
            if (penDown_)
                DrawCurve(curve);
            Advance();
            return;
        }
        CZM_TalvoBezierSegment first;
        CZM_TalvoBezierSegment rest;
        curve.SplitAt(first, rest, t);
        if (penDown_)
            DrawCurve(first);
        else
            MovePen(first.p3);
        // The split parameter holds only for the curve it was measured on, so the next length is
        // measured on the rest alone.
        curve.Assign(rest);
        left -= remaining_;
        Advance();
        if (left < remaining_) {
            if (penDown_)
                DrawCurve(curve);
            remaining_ -= left;
            return;
        }
    }
}
