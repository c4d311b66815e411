/*
 * Keeps four pointers to corner nodes of a closed outline and reads the cell's edges through them.
 * SetRect builds a fresh rectangle and points at its nodes, while BindCornerNodes and Clone pick
 * the corners out of paths that already exist. The edge getters read the nodes at call time, so
 * they follow changes to the coordinates. The pointers own nothing, so both clearing methods unset
 * them along with the outline.
 */
#include "objects/object_hilite_box.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

namespace {

// Shared by Clone and BindCornerNodes, so both choose corner paths by the same rule.
bool SkipsHoles(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

}  // namespace

CZM_TalvoObjectHiliteBox::CZM_TalvoObjectHiliteBox()
{
    SetKind(CZM_ObjectKind::HiliteBox);
    storedSourceOrigin_ = {1.0, 1.0};
    sourceScale_ = kGlyphSourceScale;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectHiliteBox::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectHiliteBox>();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectHiliteBox::Clone(CZM_CloneFlags what,
                                                                 CZM_PropertyFlags /*properties*/) const
{
    auto clone = std::make_unique<CZM_TalvoObjectHiliteBox>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->paths_.AppendCopies(&paths_, CZM_PathCopy::Plain);
    // The clone's paths are its own; whether holes count is this box's style.
    clone->BindCornersFrom(clone->paths_, SkipsHoles(style_));
    // Without Geometry the clone has these boxes but no paths, so its corners stay null.
    clone->hullBox_ = hullBox_;
    clone->tightBox_ = tightBox_;
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->SetTransform(matrix_, CZM_TransformFlags::Store);
    return clone;
}

void CZM_TalvoObjectHiliteBox::MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const
{
    CZM_Matrix::Multiply(in, work4_, out);
}

void CZM_TalvoObjectHiliteBox::Clear()
{
    // Unset first, so no corner is left pointing at a node of the emptied outline.
    UnsetCorners();
    CZM_TalvoObject::Clear();
}

void CZM_TalvoObjectHiliteBox::ClearPaths()
{
    UnsetCorners();
    CZM_TalvoObject::ClearPaths();
}

// All four change together: HasCorners tests only the top-left one and speaks for the rest.
void CZM_TalvoObjectHiliteBox::UnsetCorners()
{
    topLeft_ = topRight_ = bottomLeft_ = bottomRight_ = nullptr;
}

bool CZM_TalvoObjectHiliteBox::SetRect(double w, double h)
{
    Clear();
    CZM_TalvoPath* path = paths_.MoveTo(0.0, 0.0, CZM_PathEnd::CloseIfEndsMeet);
    paths_.LineTo(w, 0.0);
    paths_.LineTo(w, h);
    paths_.LineTo(0.0, h);
    paths_.EndPath(CZM_PathEnd::Close);
    // Nodes follow drawing order, so bottom-right comes before bottom-left: for w = 10 and h = 20,
    // node 2 is (10, 20) and node 3 is (0, 20).
    topLeft_ = path->GetNode(0);
    topRight_ = path->GetNode(1);
    bottomRight_ = path->GetNode(2);
    bottomLeft_ = path->GetNode(3);
    return true;
}

void CZM_TalvoObjectHiliteBox::BindCornerNodes()
{
    BindCornersFrom(GetShapeOutline(), SkipsHoles(style_));
}

void CZM_TalvoObjectHiliteBox::BindCornersFrom(const CZM_TalvoPathList& list, bool skipHoles)
{
    // There is no early exit, so a later match overwrites an earlier one: with paths of 4, 5 and 3
    // nodes, the second supplies the corners.
    for (int i = 0; i < list.GetPathCount(); ++i) {
        CZM_TalvoPath* path = list.GetPath(i);
        if (skipHoles && path->GetContainment() == CZM_Containment::Inner)
            continue;
        if (path->GetNodeCount() < 4)
            continue;
        topLeft_ = path->GetNode(0);
        topRight_ = path->GetNode(1);
        bottomRight_ = path->GetNode(2);
        bottomLeft_ = path->GetNode(3);
    }
}

void CZM_TalvoObjectHiliteBox::ReadEdge(const CZM_TalvoPathNode* a, const CZM_TalvoPathNode* b, double& x1,
                                        double& y1, double& x2, double& y2)
{
    // One missing end zeroes the whole edge, so callers get a zero-length edge and never unset
    // outputs.
    if (!a || !b) {
        x1 = y1 = x2 = y2 = 0.0;
        return;
    }
    x1 = a->x;
    y1 = a->y;
    x2 = b->x;
    y2 = b->y;
}

void CZM_TalvoObjectHiliteBox::GetLeftEdge(double& x1, double& y1, double& x2, double& y2) const
{
    ReadEdge(topLeft_, bottomLeft_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::GetRightEdge(double& x1, double& y1, double& x2, double& y2) const
{
    ReadEdge(topRight_, bottomRight_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::GetTopEdge(double& x1, double& y1, double& x2, double& y2) const
{
    ReadEdge(topLeft_, topRight_, x1, y1, x2, y2);
}

// Runs left to right like the top edge, against the outline's own drawing direction.
void CZM_TalvoObjectHiliteBox::GetBottomEdge(double& x1, double& y1, double& x2, double& y2) const
{
    ReadEdge(bottomLeft_, bottomRight_, x1, y1, x2, y2);
}
