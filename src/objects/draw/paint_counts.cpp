// The paint counts of an object's tree: how many of its objects the painter must draw on one
// thread (and how many of those are plain pictures), how many hold a shadow, how many texts are
// being edited and how many hold decorations.
// A canvas asks them of the page's root before every partial redraw, so they are kept as the tree
// changes instead of walked: a tree's counts are its own part plus its children's, and each change
// adds its difference to the object and the trees above it.
//
// What changes them: an object joining or leaving a parent (SetParent, which every child-list
// operation calls), and a change of an object's fill type, shadow or decorations, or of whether a
// text is edited (PaintKindChanged, which each of their setters calls). An object's class never
// changes.
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_vertical.h"
#include "objects/visibility_revision.h"

#include <typeinfo>

namespace {

// An object's own counts are each 0 or 1, and are kept as one bit each.
std::uint8_t OwnPaintBits(const CZM_TalvoObject::PaintCounts& own)
{
    return static_cast<std::uint8_t>((own.singleThreaded != 0 ? 1 : 0) | (own.shadows != 0 ? 2 : 0)
                                     | (own.editedTexts != 0 ? 4 : 0) | (own.decorated != 0 ? 8 : 0)
                                     | (own.pictures != 0 ? 16 : 0));
}

CZM_TalvoObject::PaintCounts OwnPaintCountsOf(std::uint8_t bits)
{
    return {bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1, (bits >> 4) & 1};
}

}  // namespace

CZM_TalvoObject::PaintCounts CZM_TalvoObject::OwnPaintCounts() const
{
    // Plain shapes in groups and folders paint by reading the objects and changing none of them,
    // as do texts laid in lines or on an arc and their glyphs (outlines built when typed or read),
    // and the cells a text highlights. A picture builds its screen copy when first drawn, a
    // pattern fill moves its pattern to the object it fills, and the kinds with painters of their
    // own (a text on a path draws with its path) are not known to leave everything as it was;
    // decorations paint past the outline.
    const std::type_info& type = typeid(*this);
    const bool container = type == typeid(CZM_TalvoObjectRoot) || type == typeid(CZM_TalvoObjectGroupFolder)
        || type == typeid(CZM_TalvoObjectGroup) || type == typeid(CZM_TalvoObjectGroupText)
        || type == typeid(CZM_TalvoObjectGroupTextVertical) || type == typeid(CZM_TalvoObjectGroupTextArch);
    const bool plainShape = (type == typeid(CZM_TalvoObjectShape) || type == typeid(CZM_TalvoObjectGlyph))
        && fillType_ != CZM_FillType::Pattern;
    const RarePart& rare = Rare();
    const bool decorated = rare.rhinestone || rare.lattice || rare.lineFill || rare.pierce;
    const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(this);
    const bool picture = type == typeid(CZM_TalvoObjectImage) && !decorated;
    return {(container || plainShape) && !decorated ? 0 : 1, rare.shadow ? 1 : 0,
            text != nullptr && text->GetCaretFlag() ? 1 : 0, decorated ? 1 : 0, picture ? 1 : 0};
}

void CZM_TalvoObject::CountPaint() const
{
    if (paintCounted_)
        return;
    paintCounts_ = OwnPaintCounts();
    ownPaint_ = OwnPaintBits(paintCounts_);
    for (const auto& child : children_) {
        child->CountPaint();
        paintCounts_.singleThreaded += child->paintCounts_.singleThreaded;
        paintCounts_.shadows += child->paintCounts_.shadows;
        paintCounts_.editedTexts += child->paintCounts_.editedTexts;
        paintCounts_.decorated += child->paintCounts_.decorated;
        paintCounts_.pictures += child->paintCounts_.pictures;
    }
    paintCounted_ = true;
}

CZM_TalvoObject::PaintCounts CZM_TalvoObject::GetPaintCounts() const
{
    CountPaint();
    return paintCounts_;
}

void CZM_TalvoObject::AddPaintCountsUp(const PaintCounts& difference)
{
    if (difference.singleThreaded == 0 && difference.shadows == 0 && difference.editedTexts == 0
        && difference.decorated == 0 && difference.pictures == 0)
        return;
    // Above a tree not counted yet nothing is counted either: its count will take this one's.
    for (CZM_TalvoObject* object = this; object && object->paintCounted_; object = object->parent_) {
        object->paintCounts_.singleThreaded += difference.singleThreaded;
        object->paintCounts_.shadows += difference.shadows;
        object->paintCounts_.editedTexts += difference.editedTexts;
        object->paintCounts_.decorated += difference.decorated;
        object->paintCounts_.pictures += difference.pictures;
    }
}

void CZM_TalvoObject::PaintKindChanged()
{
    if (!paintCounted_)
        return;
    const PaintCounts own = OwnPaintCounts();
    const PaintCounts was = OwnPaintCountsOf(ownPaint_);
    AddPaintCountsUp({own.singleThreaded - was.singleThreaded, own.shadows - was.shadows,
                      own.editedTexts - was.editedTexts, own.decorated - was.decorated,
                      own.pictures - was.pictures});
    ownPaint_ = OwnPaintBits(own);
}

void CZM_TalvoObject::SetParent(CZM_TalvoObject* parent)
{
    if (parent == parent_)
        return;
    NoteObjectListingChange();
    const auto negated = [](const PaintCounts& counts) {
        return PaintCounts {-counts.singleThreaded, -counts.shadows, -counts.editedTexts, -counts.decorated,
                            -counts.pictures};
    };
    if (parent_ && parent_->paintCounted_)
        parent_->AddPaintCountsUp(negated(paintCounts_));
    parent_ = parent;
    if (parent_ && parent_->paintCounted_) {
        CountPaint();
        parent_->AddPaintCountsUp(paintCounts_);
    }
}
