// The paint counts of an object's tree: how many of its objects the painter must draw on one
// thread, and how many hold a shadow. A canvas asks them of the page's root before every partial
// redraw, so they are kept as the tree changes instead of walked: a tree's counts are its own part
// plus its children's, and each change adds its difference to the object and the trees above it.
//
// What changes them: an object joining or leaving a parent (SetParent, which every child-list
// operation calls), and a change of an object's fill type, shadow or decorations
// (PaintKindChanged, which each of their setters calls). An object's class never changes.
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object.h"
#include "objects/object_shape.h"

#include <typeinfo>

CZM_TalvoObject::PaintCounts CZM_TalvoObject::OwnPaintCounts() const
{
    // Plain shapes in groups and folders paint by reading the objects and changing none of them.
    // A picture builds its screen copy when first drawn, a pattern fill moves its pattern to the
    // object it fills, and the kinds with painters of their own are not known to leave everything
    // as it was; decorations paint past the outline.
    const std::type_info& type = typeid(*this);
    const bool container = type == typeid(CZM_TalvoObjectRoot) || type == typeid(CZM_TalvoObjectGroupFolder)
        || type == typeid(CZM_TalvoObjectGroup);
    const bool plainShape = type == typeid(CZM_TalvoObjectShape) && fillType_ != CZM_FillType::Pattern;
    const bool decorated = rhinestone_ || lattice_ || lineFill_ || pierce_;
    return {(container || plainShape) && !decorated ? 0 : 1, shadow_ ? 1 : 0};
}

void CZM_TalvoObject::CountPaint() const
{
    if (paintCounted_)
        return;
    ownPaint_ = OwnPaintCounts();
    paintCounts_ = ownPaint_;
    for (const auto& child : children_) {
        child->CountPaint();
        paintCounts_.singleThreaded += child->paintCounts_.singleThreaded;
        paintCounts_.shadows += child->paintCounts_.shadows;
    }
    paintCounted_ = true;
}

CZM_TalvoObject::PaintCounts CZM_TalvoObject::GetPaintCounts() const
{
    CountPaint();
    return paintCounts_;
}

void CZM_TalvoObject::AddPaintCountsUp(int singleThreaded, int shadows)
{
    if (singleThreaded == 0 && shadows == 0)
        return;
    // Above a tree not counted yet nothing is counted either: its count will take this one's.
    for (CZM_TalvoObject* object = this; object && object->paintCounted_; object = object->parent_) {
        object->paintCounts_.singleThreaded += singleThreaded;
        object->paintCounts_.shadows += shadows;
    }
}

void CZM_TalvoObject::PaintKindChanged()
{
    if (!paintCounted_)
        return;
    const PaintCounts own = OwnPaintCounts();
    AddPaintCountsUp(own.singleThreaded - ownPaint_.singleThreaded, own.shadows - ownPaint_.shadows);
    ownPaint_ = own;
}

void CZM_TalvoObject::SetParent(CZM_TalvoObject* parent)
{
    if (parent == parent_)
        return;
    if (parent_ && parent_->paintCounted_)
        parent_->AddPaintCountsUp(-paintCounts_.singleThreaded, -paintCounts_.shadows);
    parent_ = parent;
    if (parent_ && parent_->paintCounted_) {
        CountPaint();
        parent_->AddPaintCountsUp(paintCounts_.singleThreaded, paintCounts_.shadows);
    }
}
