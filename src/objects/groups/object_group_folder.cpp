/*
 * Passes collecting, transforming, hit-testing and saving calls on to the folder's children in
 * list order. SetTransform and Transform keep each child from refreshing its ancestors and then
 * call ChildrenMoved once, so the boxes are united a single time however many children moved. The
 * collecting methods append to the caller's list and never add the folder itself.
 * CountObjectsInFolders looks through nested folders by recursion.
 */
#include "objects/groups/object_group_folder.h"

#include "foundation/system/in_parts.h"
#include "objects/groups/object_group.h"

#include <limits>

CZM_TalvoObjectGroupFolder::CZM_TalvoObjectGroupFolder()
{
    // CountObjectsInFolders recognises folders by this kind alone. NewInstance runs this
    // constructor too, so a clone carries the kind before it is filled.
    SetKind(CZM_ObjectKind::LayerFolder);
}

void CZM_TalvoObjectGroupFolder::CollectIfCuttable(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectIfCuttable(out);
}

void CZM_TalvoObjectGroupFolder::CollectIfPrintable(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectIfPrintable(out);
}

void CZM_TalvoObjectGroupFolder::CollectIfStroked(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectIfStroked(out);
}

void CZM_TalvoObjectGroupFolder::CollectIfFilled(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectIfFilled(out);
}

void CZM_TalvoObjectGroupFolder::CollectImages(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectImages(out);
}

void CZM_TalvoObjectGroupFolder::CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages)
{
    for (auto& child : children_)
        child->CollectVisibleLeaves(out, skipImages);
}

void CZM_TalvoObjectGroupFolder::CollectAllVisibleLeaves(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectAllVisibleLeaves(out);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupFolder::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupFolder>();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupFolder::Clone(CZM_CloneFlags what,
                                                                   CZM_PropertyFlags properties) const
{
    auto clone = NewInstance();
    CloneContainerInto(*clone, what, properties, false);
    return clone;
}

void CZM_TalvoObjectGroupFolder::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    for (auto& child : children_)
        child->ApplyMatrix(t, flags);
    ResetMatrices();
}

void CZM_TalvoObjectGroupFolder::SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    // A folder has no matrix to replace, so the new one is applied on top of what each child has.
    // The children get NoPropagate only; the caller's flags matter just to ChildrenMoved.
    for (auto& child : children_)
        child->Transform(t, CZM_TransformFlags::NoPropagate);
    ChildrenMoved(flags);
}

void CZM_TalvoObjectGroupFolder::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    // A layer of many plain shapes shows the matrix through them on several threads, as a large
    // group does: the refresh of a page just read maps every outline of the layer once more. A
    // stored matrix is each child's own to take, one by one.
    if (Has(flags, CZM_TransformFlags::Store) || children_.size() < kObjectsPerMovingPart
        || !ShowThroughChildren(t))
        for (auto& child : children_)
            child->Transform(t, flags | CZM_TransformFlags::NoPropagate);
    // Runs after either way of moving the children, since neither the loop nor a successful
    // ShowThroughChildren is followed by another uniting here.
    ChildrenMoved(flags);
}

void CZM_TalvoObjectGroupFolder::TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    for (auto& child : children_)
        child->TransformPaths(t, flags);
}

bool CZM_TalvoObjectGroupFolder::HitTestOutline(double x, double y, CZM_HitTest flags)
{
    for (auto& child : children_) {
        // The first child hit ends the search, so later siblings are not asked; an empty folder is
        // never hit.
        if (child->HitTestOutline(x, y, flags))
            return true;
    }
    return false;
}

void CZM_TalvoObjectGroupFolder::SaveTransform()
{
    SaveTransformSettings();
    for (auto& child : children_)
        child->SaveTransform();
}

void CZM_TalvoObjectGroupFolder::RestoreTransform()
{
    RestoreTransformSettings();
    for (auto& child : children_)
        child->RestoreTransform();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupFolder::MoveChildrenToNewGroup()
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // The loop walks the list that RemoveAllChildren hands back, not children_, so nothing is
    // iterated while it is being emptied. The new group is attached to no parent; the caller owns
    // it.
    for (auto& child : RemoveAllChildren())
        group->AddChild(std::move(child));
    return group;
}

int CZM_TalvoObjectGroupFolder::CountObjectsInFolders(const CZM_TalvoObject& container,
                                                      CZM_TalvoObject** last)
{
    return CountObjectsInFolders(container, last, std::numeric_limits<int>::max());
}

int CZM_TalvoObjectGroupFolder::CountObjectsInFolders(const CZM_TalvoObject& container,
                                                      CZM_TalvoObject** last, int limit)
{
    // With limit 3 and the children shape, folder of five shapes, shape: the first gives 1, the
    // folder is asked with limit 2 and answers 2, and the loop stops at 3 before the last shape.
    // An empty folder adds nothing.
    int count = 0;
    for (const auto& child : container.Children()) {
        if (count >= limit)
            break;
        if (child->GetKind() == CZM_ObjectKind::LayerFolder) {
            // Null is passed for `last` so that an object inside a nested folder never replaces
            // the container's own.
            count += CountObjectsInFolders(*child, nullptr, limit - count);
        } else {
            ++count;
            // Written only when such a child is met, so the caller must set `*last` beforehand.
            // When the limit stops the loop, it names the last one reached, not the last in the
            // list.
            if (last)
                *last = child.get();
        }
    }
    return count;
}
