/*
 * Cuts objects to a rectangle in place, and builds or releases clip groups. A chop first flattens
 * the inputs into leaves and sorts them into overlapping and outside by their tight boxes; nothing
 * is changed until that is done. Overlapping leaves are then cut by kind, and the outside ones are
 * deleted last. The clip group functions are independent of the chop and share one builder that
 * differs only in clip type and name.
 */
#include "document/operations/object_utils_chop.h"

#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <string_view>

namespace {

constexpr CZM_PropertyFlags kStyleAndName = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke
    | CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;

// The comparisons are strict, so a box that merely touches the rectangle counts as overlapping:
// with box.right 10 and rect.left 10, 10 < 10 is false.
bool Outside(const CZM_Bounds& box, const CZM_Bounds& rect)
{
    return box.right < rect.left || box.left > rect.right || box.bottom < rect.top || box.top > rect.bottom;
}

std::unique_ptr<CZM_TalvoObjectShape> RectangleShape(const CZM_Bounds& rect)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(rect.left, rect.top, CZM_PathEnd::AsIs);
    paths.LineTo(rect.right, rect.top);
    paths.LineTo(rect.right, rect.bottom);
    paths.LineTo(rect.left, rect.bottom);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

// Cuts glyph by glyph and puts a plain group of the pieces in the text's place. If no glyph leaves
// a piece, the group goes in empty. After the replacement the caller must not use the text again.
void ChopText(CZM_TalvoObject& text, const CZM_TalvoObject& cutter, const CZM_Bounds& rect)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& glyph : text.Children()) {
        if (Outside(glyph->GetTightBox(), rect))
            continue;
        std::unique_ptr<CZM_TalvoObject> piece
            = CZM_TalvoClipperAdapter::CombineTwo(&cutter, glyph.get(), CZM_ClipCombine::Intersection, true);
        if (!piece)
            continue;
        // The piece is a new object, so it takes its look and names from the glyph while the text
        // still exists.
        glyph->CopyPropertiesTo(*piece, kStyleAndName);
        group->AddChild(std::move(piece));
    }
    if (CZM_TalvoObject* parent = text.GetParent())
        (void)parent->ReplaceChild(&text, std::move(group));
}

// Keeps the object itself and swaps only its paths, so pointers to it stay valid. When the
// intersection gives no object, the leaf keeps its old outline.
void ChopLeaf(CZM_TalvoObject& leaf, const CZM_TalvoObject& cutter)
{
    std::unique_ptr<CZM_TalvoObject> cut
        = CZM_TalvoClipperAdapter::CombineTwo(&cutter, &leaf, CZM_ClipCombine::Intersection, true);
    if (!cut)
        return;
    // Clearing has to wait until the intersection is computed, since that reads the leaf.
    leaf.GetPathList().Clear();
    leaf.SetStyle(CZM_ObjectStyle::Normal);
    (void)leaf.GetPathList().AppendCopies(&cut->GetPathList(), CZM_PathCopy::Plain);
    leaf.RefreshGeometry(CZM_TransformFlags::None);
}

CZM_TalvoObject* MakeClipGroup(const CZM_ObjectList& objects, CZM_ClipType type, std::string_view name)
{
    CZM_ObjectList listed;
    for (CZM_TalvoObject* object : objects)
        if (object)
            listed.push_back(object);
    if (listed.empty())
        return nullptr;
    if (listed.size() == 1) {
        CZM_TalvoObject* group = listed.front();
        if (group->GetKind() != CZM_ObjectKind::Group || group->GetChildCount() < 2)
            return nullptr;
        (void)group->SetClipType(type);
        group->SetName(name);
        return group;
    }
    CZM_TalvoObject::SortObjectsByOrder(listed);
    CZM_TalvoObject* parent = listed.front()->GetParent();
    if (!parent)
        return nullptr;
    // Taken before the removals, while the back-most object still has a place. With children A, B,
    // C, D and B and D listed, the index is 1; A and C remain, and the group goes between them.
    const int index = parent->IndexOfChild(listed.front());
    std::vector<std::unique_ptr<CZM_TalvoObject>> taken(listed.size());
    for (std::size_t i = listed.size(); i-- > 0;)
        taken[i] = listed[i]->RemoveFromParent();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    (void)group->SetClipType(type);
    group->SetName(name);
    // Adding in sorted order keeps the stacking; an entry whose removal returned nothing is
    // skipped.
    for (auto& object : taken)
        if (object)
            group->AddChild(std::move(object));
    return parent->InsertChild(std::move(group), index);
}

}  // namespace

void CZM_TalvoObjectUtilsChop::CollectChopLeaves(std::span<CZM_TalvoObject* const> objects,
                                                 CZM_ObjectList& out)
{
    for (CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        // A text is kept whole because its glyphs are cut together; an empty container also ends
        // up here as a leaf.
        if (object->GetKind() == CZM_ObjectKind::Text || !object->HasChildren()) {
            out.push_back(object);
            continue;
        }
        CZM_ObjectList children;
        for (const auto& child : object->Children())
            children.push_back(child.get());
        CollectChopLeaves(children, out);
    }
}

int CZM_TalvoObjectUtilsChop::Chop(const CZM_Bounds& rectangle)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const CZM_Bounds rect {rectangle.left * k, rectangle.top * k, rectangle.right * k, rectangle.bottom * k};
    CZM_ObjectList leaves;
    CollectChopLeaves(GetInputObjects(), leaves);
    CZM_ObjectList inside;
    CZM_ObjectList outside;
    for (CZM_TalvoObject* leaf : leaves)
        (Outside(leaf->GetTightBox(), rect) ? outside : inside).push_back(leaf);
    // Nothing overlaps: the caller drops its undo step, so deleting the outside objects now would
    // lose them for good.
    if (inside.empty())
        return 0;
    const std::unique_ptr<CZM_TalvoObjectShape> cutter = RectangleShape(rect);
    // Has to come before the loop, which replaces texts and so leaves their pointers in the list
    // stale.
    RefreshTopLevelObjects(inside);
    for (CZM_TalvoObject* leaf : inside) {
        if (leaf->GetKind() == CZM_ObjectKind::Text)
            ChopText(*leaf, *cutter, rect);
        else if (auto* picture = dynamic_cast<CZM_TalvoObjectImage*>(leaf))
            // A picture keeps its pixels within the rectangle; its outline stays their frame.
            (void)picture->CropToArea(rect);
        else
            ChopLeaf(*leaf, *cutter);
    }
    for (auto it = outside.rbegin(); it != outside.rend(); ++it)
        if (CZM_TalvoObject* parent = (*it)->GetParent())
            (void)parent->DeleteChild(*it);
    // Only the size is read, as text entries may be gone by now. Leaves whose cut gave nothing
    // still count.
    return static_cast<int>(inside.size());
}

bool ReleaseClipGroups(const CZM_ObjectList& objects)
{
    for (CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        // Starting from None means an object that reports no clip type is skipped.
        CZM_ClipType type = CZM_ClipType::None;
        (void)object->GetClipType(type);
        if (type == CZM_ClipType::None)
            continue;
        const std::string_view name = object->GetName();
        // The name must match the group's own type: a clip mask named "<ClipPath>" keeps that
        // name, as does any group with a custom one.
        const bool defaultName = (type == CZM_ClipType::ClipPath && name == "<ClipPath>")
            || (type == CZM_ClipType::ClipMask && name == "<ClipMask>");
        (void)object->SetClipType(CZM_ClipType::None);
        if (defaultName)
            object->SetName("<Group>");
    }
    return true;
}

CZM_TalvoObject* MakeClipPathGroup(const CZM_ObjectList& objects)
{
    return MakeClipGroup(objects, CZM_ClipType::ClipPath, "<ClipPath>");
}

CZM_TalvoObject* MakeClipMaskGroup(const CZM_ObjectList& objects)
{
    return MakeClipGroup(objects, CZM_ClipType::ClipMask, "<ClipMask>");
}
