/*
 * Keeps a glyph's cell as an ordinary closed path plus four pointers to its corner nodes. SetRect
 * builds the path and sets the pointers, while copied or otherwise filled boxes find them again
 * through BindCornersFrom. The edge getters read the nodes at the time of the call, so they follow
 * any change to the node positions. Since the pointers do not own the nodes, they have to be reset
 * whenever the paths are emptied.
 */
#include "objects/text/hilite_box.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"

namespace {

void Edge(const CZM_TalvoPathNode* a, const CZM_TalvoPathNode* b, double& x1, double& y1, double& x2,
          double& y2)
{
    x1 = a->x;
    y1 = a->y;
    x2 = b->x;
    y2 = b->y;
}

}  // namespace

CZM_TalvoObjectHiliteBox::CZM_TalvoObjectHiliteBox()
{
    SetKind(CZM_ObjectKind::HiliteBox);
    SetStoredSourceOrigin({1.0, 1.0});
    SetSourceScale(kSourceScale);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectHiliteBox::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectHiliteBox>();
}

// The corner pointers cannot be copied, as they point into this box's nodes; they are looked up
// afresh in the clone's own paths. The properties argument has no effect here.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectHiliteBox::Clone(CZM_CloneFlags what,
                                                                 CZM_PropertyFlags /*properties*/) const
{
    auto clone = std::make_unique<CZM_TalvoObjectHiliteBox>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->paths_.AppendCopies(&paths_, CZM_PathCopy::Plain);
    // The skipping rule follows this box's style: the clone has none of its own yet.
    clone->BindCornersFrom(clone->paths_, style_);
    clone->hullBox_ = hullBox_;
    clone->tightBox_ = tightBox_;
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->SetTransform(matrix_, CZM_TransformFlags::Store);
    return clone;
}

void CZM_TalvoObjectHiliteBox::MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const
{
    // work3 is the matrix that SetBaselineFrame stores. Matrix products depend on order, so the
    // incoming matrix must stay the first factor.
    CZM_Matrix::Multiply(in, Seldom().work3, out);
}

// For a width of 50 and a height of 96 the nodes are (0, 0), (50, 0), (50, 96) and (0, 96), so the
// right edge runs from (50, 0) to (50, 96). When false is returned the box has no corners and its
// edges must not be read.
bool CZM_TalvoObjectHiliteBox::SetRect(double width, double height)
{
    Clear();
    paths_.MoveTo(0.0, 0.0, CZM_PathEnd::CloseIfEndsMeet);
    paths_.LineTo(width, 0.0);
    paths_.LineTo(width, height);
    paths_.LineTo(0.0, height);
    CZM_TalvoPath* cell = paths_.EndPath(CZM_PathEnd::Close);
    topLeft_ = topRight_ = bottomRight_ = bottomLeft_ = nullptr;
    if (cell == nullptr || cell->GetNodeCount() < 4)
        return false;
    topLeft_ = cell->GetNode(0);
    topRight_ = cell->GetNode(1);
    bottomRight_ = cell->GetNode(2);
    bottomLeft_ = cell->GetNode(3);
    return true;
}

void CZM_TalvoObjectHiliteBox::BindCornerNodes()
{
    BindCornersFrom(GetOutlinePaths(CZM_OutlineRequest::Shadow), style_);
}

void CZM_TalvoObjectHiliteBox::BindCornersFrom(const CZM_TalvoPathList& paths, CZM_ObjectStyle style)
{
    const bool skipHoles = style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
    // IsInner relies on the containment result, so a stale one is brought up to date before the
    // loop asks for it.
    if (skipHoles && paths.IsContainmentDirty())
        const_cast<CZM_TalvoPathList&>(paths).ClassifyContainment();  // refreshes a cache only
    for (CZM_TalvoPath* path : paths.Paths()) {
        if ((skipHoles && path->IsInner()) || path->GetNodeCount() < 4)
            continue;
        topLeft_ = path->GetNode(0);
        topRight_ = path->GetNode(1);
        bottomRight_ = path->GetNode(2);
        bottomLeft_ = path->GetNode(3);
    }
}

// Follows the corner pointers without a null test, as the other three getters do, so callers check
// HasCorners first. Side edges run from top to bottom, the top and bottom edges from left to
// right, as named before any rotation.
void CZM_TalvoObjectHiliteBox::GetLeftEdge(double& x1, double& y1, double& x2, double& y2) const
{
    Edge(topLeft_, bottomLeft_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::GetRightEdge(double& x1, double& y1, double& x2, double& y2) const
{
    Edge(topRight_, bottomRight_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::GetTopEdge(double& x1, double& y1, double& x2, double& y2) const
{
    Edge(topLeft_, topRight_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::GetBottomEdge(double& x1, double& y1, double& x2, double& y2) const
{
    Edge(bottomLeft_, bottomRight_, x1, y1, x2, y2);
}

void CZM_TalvoObjectHiliteBox::Clear()
{
    UnsetCorners();
    CZM_TalvoObject::Clear();
}

void CZM_TalvoObjectHiliteBox::ClearPaths()
{
    UnsetCorners();
    CZM_TalvoObject::ClearPaths();
}

void CZM_TalvoObjectHiliteBox::UnsetCorners()
{
    // HasCorners looks at topLeft_ alone, so the four are set and unset together.
    topLeft_ = topRight_ = bottomRight_ = bottomLeft_ = nullptr;
}
