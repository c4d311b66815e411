// The pen's operations on a path list: the pen draws the list's edit path, which stays in the
// list while it is drawn.

#include "geometry/paths/path_list.h"

// Unites first and notifies second, so whoever is notified finds the list's new bounds.
void CZM_TalvoPathList::UnitePenBounds()
{
    UniteBounds();
    NotifyBounds();
}

// Ends drawing without finishing the path's geometry, so callers run the path's own EndPenPath or
// PenCommit first. A path held in unfinished_ is handed over to the list here.
void CZM_TalvoPathList::ReleaseEditPath()
{
    SetDrawnPath(nullptr);
    if (unfinished_ != nullptr) {
        AddPath(std::move(unfinished_));
    }
}

CZM_TalvoPath* CZM_TalvoPathList::BeginPenPath(double x, double y)
{
    // A path still being drawn is finished and kept before the new one starts, so the list has one
    // edit path at a time.
    if (CZM_TalvoPath* drawing = GetEditPath()) {
        drawing->EndPenPath(true);
        ReleaseEditPath();
        UnitePenBounds();
    }
    CZM_TalvoPath* path = AddPath(std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer));
    SetEditPath(path);
    path->BeginPenPath(x, y);
    UnitePenBounds();
    return path;
}

void CZM_TalvoPathList::EndPenPath(CZM_PenEnd flags)
{
    CZM_TalvoPath* path = GetEditPath();
    if (path == nullptr) {
        return;
    }
    // Abandon wins over Close: with both flags set, the path is ended with false and Close is
    // never tested.
    if (Has(flags, CZM_PenEnd::Abandon)) {
        path->EndPenPath(false);
    } else {
        path->EndPenPath(true);
        if (Has(flags, CZM_PenEnd::Close)) {
            path->Close();
        }
    }
    ReleaseEditPath();
    UnitePenBounds();
}

// Ignored when nothing is being drawn. Unlike PenCommit, this and PenMoveEnd leave the list's
// bounds as they were.
void CZM_TalvoPathList::PenAddSegment(double x, double y, bool commit)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->PenAddSegment(x, y, commit);
    }
}

void CZM_TalvoPathList::PenMoveEnd(double x, double y, bool adjust)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->PenMoveEnd(x, y, adjust);
    }
}

bool CZM_TalvoPathList::PenCommit(CZM_PenCloseMode mode, bool tryClose)
{
    CZM_TalvoPath* path = GetEditPath();
    if (path == nullptr) {
        return false;
    }
    // A null answer from the path means that drawing is over; any other answer keeps it as the
    // edit path for further segments.
    const bool finished = path->PenCommit(mode, tryClose) == nullptr;
    UnitePenBounds();
    if (finished) {
        ReleaseEditPath();
    }
    return finished;
}

void CZM_TalvoPathList::PenRemoveFirstSegment()
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->RemoveFirstSegment();
    }
}

bool CZM_TalvoPathList::IsCursorNode(const CZM_TalvoPathNode* node) const
{
    const CZM_TalvoPath* path = GetEditPath();
    // The null test on node matters: a path without a cursor node would otherwise match a null
    // argument.
    return path != nullptr && node != nullptr && path->GetCursorNode() == node;
}

CZM_PointD CZM_TalvoPathList::GetCursorPoint() const
{
    const CZM_TalvoPath* path = GetEditPath();
    const CZM_TalvoPathNode* cursor = path != nullptr ? path->GetCursorNode() : nullptr;
    return cursor != nullptr ? cursor->Point() : CZM_PointD();
}

void CZM_TalvoPathList::SetCursorNodeKind(CZM_NodeKind kind)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->SetCursorNodeKind(kind);
    }
}

void CZM_TalvoPathList::MoveCursorBy(double dx, double dy)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->MoveCursorBy(dx, dy);
    }
}

bool CZM_TalvoPathList::SetEditPathFromNode(CZM_TalvoPathNode* node, bool moveEnd)
{
    // Only a path this list owns may become the one it draws.
    CZM_TalvoPath* path = PathOf(node);
    if (path == nullptr || path->GetOwnerList() != this) {
        return false;
    }
    SetEditPath(path);
    // The pen extends a path at its end, so a first node is turned into the last one by reversing.
    // A lone node has no next and needs no turn. The same node pointer is used afterwards, so
    // Reverse must keep the node objects.
    if (node->next != nullptr && node->prev == nullptr) {
        path->Reverse();
    }
    path->SetCursorNode(node);
    if (moveEnd) {
        // The uncommitted segment ends where the node lies, so it has no length until its end is
        // moved.
        path->PenAddSegment(node->x, node->y, false);
    }
    return true;
}

bool CZM_TalvoPathList::ResumeLastCurve(CZM_PointD& control1, CZM_PointD& control2, CZM_PointD& end)
{
    CZM_TalvoPath* path = GetPath(0);
    CZM_TalvoPathNode* last = path != nullptr ? path->GetLastNode() : nullptr;
    if (last == nullptr) {
        return false;
    }
    SetEditPath(path);
    // Walks back from the end: for nodes A, B, C, D, last is D, c2 is C, c1 is B and anchor is A.
    // B and C must be control points, or the outputs stay untouched.
    CZM_TalvoPathNode* c2 = last->prev;
    CZM_TalvoPathNode* c1 = c2 != nullptr ? c2->prev : nullptr;
    CZM_TalvoPathNode* anchor = c1 != nullptr ? c1->prev : nullptr;
    if (c2 == nullptr || !c2->IsControlPoint() || c1 == nullptr || !c1->IsControlPoint()
        || anchor == nullptr) {
        return false;
    }
    end = last->Point();
    control2 = c2->Point();
    control1 = c1->Point();
    // The points are copied out and the cursor set back to the curve's start before the removal,
    // so neither depends on the nodes of the removed segment.
    path->SetCursorNode(anchor);
    return path->RemoveLastSegment();
}

// The counterpart of ResumeLastCurve: appends a curve to path 0, which must already have a node
// for it to start from.
bool CZM_TalvoPathList::ResumeWithCurve(CZM_PointD control1, CZM_PointD control2, CZM_PointD end)
{
    CZM_TalvoPath* path = GetPath(0);
    if (path == nullptr || path->GetLastNode() == nullptr) {
        return false;
    }
    SetEditPath(path);
    path->PenCurveTo(control1.x, control1.y, control2.x, control2.y, end.x, end.y);
    return true;
}
