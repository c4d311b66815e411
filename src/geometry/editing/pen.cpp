// The pen's operations on the path it draws. The path ends with the rubber band that follows the
// mouse: the cursor (the last fixed anchor), two control points and an end anchor. Anchors the
// pen makes are symmetric; its control points are cusps.

#include "geometry/paths/path.h"

#include <cmath>

namespace {

std::unique_ptr<CZM_TalvoPathNode> PenAnchor(double x, double y)
{
    return std::make_unique<CZM_TalvoPathNode>(x, y, CZM_NodeType::Anchor, CZM_NodeKind::Symmetric);
}

std::unique_ptr<CZM_TalvoPathNode> PenControl(double x, double y)
{
    return std::make_unique<CZM_TalvoPathNode>(x, y, CZM_NodeType::Control, CZM_NodeKind::Cusp);
}

/// A cursor's handle lies on its anchor when it is within a unit on both axes.
bool OnAnchor(const CZM_TalvoPathNode& handle, const CZM_TalvoPathNode& anchor)
{
    return std::fabs(handle.x - anchor.x) < 1.0 && std::fabs(handle.y - anchor.y) < 1.0;
}

/// How close to the start a click must be to close the path, on each axis (original points).
constexpr double kCloseDistance = 10.0;

}  // namespace

void CZM_TalvoPath::DropAfterCursor()
{
    if (const std::optional<std::size_t> cursor = IndexOf(cursorNode_)) {
        EraseNodes(*cursor + 1, nodes_.size() - *cursor - 1);
    }
}

void CZM_TalvoPath::BeginPenPath(double x, double y)
{
    AddNode(PenAnchor(x, y));
    AddNode(PenControl(x, y));
    AddNode(PenControl(x, y));
    cursorNode_ = AddNode(PenAnchor(x, y));
    cursorNode_->selected = true;
    hullBounds_ = tightBounds_ = CZM_Bounds::At({x, y});
}

void CZM_TalvoPath::PenCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (cursorNode_ != nullptr) {
        cursorNode_->selected = false;
    }
    CurveToNodes(PenControl(c1x, c1y), PenControl(c2x, c2y), PenAnchor(x, y));
}

void CZM_TalvoPath::PenAddSegment(double x, double y, bool commit)
{
    if (cursorNode_ != nullptr) {
        cursorNode_->selected = false;
        if (commit) {
            DropAfterCursor();
            cursorNode_->SetKind(CZM_NodeKind::Cusp);
        }
    }
    if (nodes_.empty()) {
        cursorNode_ = nullptr;
        return;
    }
    cursorNode_ = nodes_.back().get();
    cursorNode_->selected = true;

    // A symmetric cursor continues its incoming handle into the new segment.
    CZM_PointD first {x, y};
    const CZM_TalvoPathNode* incoming = cursorNode_->prev;
    if (cursorNode_->kind == CZM_NodeKind::Symmetric && incoming != nullptr && incoming->IsControlPoint()) {
        const CZM_PointD cursor = cursorNode_->Point();
        first = cursor + (cursor - incoming->Point());
    }
    AddNode(PenControl(first.x, first.y));
    AddNode(PenControl(x, y));
    AddNode(PenAnchor(x, y));
}

void CZM_TalvoPath::PenMoveEnd(double x, double y, bool adjust)
{
    const std::size_t n = nodes_.size();
    if (n < 3) {
        return;
    }
    nodes_[n - 1]->SetBothPoints({x, y});
    nodes_[n - 2]->SetBothPoints({x, y});
    if (adjust) {
        MoveHandle(*nodes_[n - 3], x, y);
    }
}

void CZM_TalvoPath::EndPenPath(bool commit)
{
    if (commit) {
        if (cursorNode_ != nullptr) {
            cursorNode_->selected = false;
            DropAfterCursor();
        }
        CZM_TalvoPathNode* first = GetAnchorFromStart(0);
        CZM_TalvoPathNode* last = GetAnchorFromEnd(0);
        if (closed_ && first != nullptr && last != first) {
            last->x = first->x;
            last->y = first->y;
            last->originalX = first->originalX;
            last->originalY = first->originalY;
        }
    }
    RecomputeBounds();
    cursorNode_ = nullptr;
}

void CZM_TalvoPath::RemoveFirstSegment()
{
    if (nodes_.size() > 3) {
        EraseNodes(0, 3);
    }
}

void CZM_TalvoPath::MoveCursorBy(double dx, double dy)
{
    if (cursorNode_ == nullptr) {
        return;
    }
    const auto move = [dx, dy](CZM_TalvoPathNode& node) {
        node.originalX += dx;
        node.originalY += dy;
        node.x = node.originalX;
        node.y = node.originalY;
    };
    move(*cursorNode_);
    for (CZM_TalvoPathNode* neighbour : {cursorNode_->prev, cursorNode_->next}) {
        if (neighbour != nullptr && neighbour->IsControlPoint()) {
            move(*neighbour);
        }
    }
    RecomputeBoundsAndNotify();
}

void CZM_TalvoPath::SetCursorNodeKind(CZM_NodeKind kind)
{
    if (cursorNode_ != nullptr) {
        SetNodeKind(cursorNode_, kind);
    }
}

CZM_TalvoPathNode* CZM_TalvoPath::PenCommit(CZM_PenCloseMode mode, bool tryClose)
{
    const std::size_t count = nodes_.size();
    CZM_TalvoPathNode* cursor = cursorNode_;
    if (cursor != nullptr) {
        hullBounds_.Grow(cursor->Point());
    }

    // A click without a drag leaves both handles of the fixed segment on their anchors: that
    // segment is meant as a line. A handle pulled off its anchor on either axis keeps the curve.
    if (cursor != nullptr && count > 4 && mode != CZM_PenCloseMode::KeepCurves) {
        CZM_TalvoPathNode* c2 = cursor->prev;
        CZM_TalvoPathNode* c1 = c2 != nullptr ? c2->prev : nullptr;
        CZM_TalvoPathNode* q = c1 != nullptr ? c1->prev : nullptr;
        if (c2 != nullptr && c2->IsControlPoint() && c1 != nullptr && c1->IsControlPoint() && q != nullptr
            && q->IsAnchor() && OnAnchor(*c1, *q) && OnAnchor(*c2, *cursor)) {
            EraseNodes(*IndexOf(c1), 2);
        }
    }

    if (count < 7 || nodes_.empty()) {
        return cursor;
    }
    if (cursor == nullptr) {
        return nullptr;
    }
    const CZM_TalvoPathNode& start = *nodes_.front();
    if (tryClose && std::fabs(cursor->originalX - start.originalX) <= kCloseDistance
        && std::fabs(cursor->originalY - start.originalY) <= kCloseDistance) {
        closed_ = true;
        EndPenPath(true);
        return nullptr;
    }
    return cursor;
}
