#include "canvas/tools/moving_selection.h"

#include "document/selection/selection.h"

void CZM_MovingSelection::Begin(const CZM_Bounds& box, std::uint64_t treeRevision)
{
    active_ = true;
    moved_ = false;
    start_ = box;
    treeRevision_ = treeRevision;
    hasPicture = false;
}

void CZM_MovingSelection::MoveTo(double x, double y, std::uint32_t axes)
{
    moved_ = true;
    x_ = x;
    y_ = y;
    axes_ = axes;
}

CZM_Bounds CZM_MovingSelection::Box() const
{
    if (!moved_)
        return start_;
    const double dx = (axes_ & 1) != 0 ? x_ - start_.left : 0.0;
    const double dy = (axes_ & 2) != 0 ? y_ - start_.top : 0.0;
    return {start_.left + dx, start_.top + dy, start_.right + dx, start_.bottom + dy};
}

void CZM_MovingSelection::Apply(CZM_TalvoSelection& selection, std::uint64_t treeRevision)
{
    const bool moved = active_ && moved_;
    Drop();
    if (!moved)
        return;
    // As a step of the drag would: from the transform saved when the drag began. The steps only
    // noted where to go, so the objects still lie there unless the page changed since; putting
    // them back unchanged would unite their containers' boxes once more for nothing.
    if (treeRevision != treeRevision_)
        selection.RestoreTransform();
    if ((axes_ & 3) == 3)
        selection.MoveTo(x_, y_);
    else if ((axes_ & 1) != 0)
        selection.SetLeft(x_);
    else if ((axes_ & 2) != 0)
        selection.SetTop(y_);
}

std::optional<CZM_PointD> CZM_MovingSelection::ApplyInBatch(CZM_TalvoSelection& selection,
                                                            std::uint64_t treeRevision,
                                                            const CZM_SavedTransformsReading& read,
                                                            const CZM_TalvoObject::EachMoved* eachMoved)
{
    if (!active_ || !moved_ || treeRevision != treeRevision_ || (axes_ & 3) == 0
        || !selection.IsTransforming())
        return std::nullopt;
    // The offset MoveTo, SetLeft and SetTop take, while the transform is under way, from the box
    // the objects still have; an axis the move keeps is moved by none.
    const CZM_CornerRect box = selection.GetBoundsInUnits();
    const double dx = (axes_ & 1) != 0 ? x_ - box.x1 : 0.0;
    const double dy = (axes_ & 2) != 0 ? y_ - box.y1 : 0.0;
    if (!selection.MoveInBatch(dx, dy, read, eachMoved))
        return std::nullopt;
    Drop();
    return CZM_PointD {dx, dy};
}

void CZM_MovingSelection::Drop()
{
    active_ = false;
    moved_ = false;
    hasPicture = false;
    picture.reset();
}
