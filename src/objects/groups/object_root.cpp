#include "objects/groups/object_root.h"

#include "foundation/system/in_parts.h"

namespace {

CZM_TalvoObject* FindBelow(const CZM_TalvoObject& object, int id)
{
    for (const auto& child : object.Children()) {
        if (child->GetId() == id)
            return child.get();
        if (CZM_TalvoObject* found = FindBelow(*child, id))
            return found;
    }
    return nullptr;
}

}  // namespace

CZM_TalvoObjectRoot::CZM_TalvoObjectRoot()
{
    SetKind(CZM_ObjectKind::Root);
    AdoptId(0);
}

void CZM_TalvoObjectRoot::SetVisible(bool visible)
{
    visible_ = true;
    for (auto& layer : children_)
        layer->SetVisible(visible);
}

void CZM_TalvoObjectRoot::ToggleVisible()
{
    visible_ = true;
    for (auto& layer : children_)
        layer->ToggleVisible();
}

void CZM_TalvoObjectRoot::SetLocked(bool locked)
{
    locked_ = false;
    for (auto& layer : children_)
        layer->SetLocked(locked);
}

void CZM_TalvoObjectRoot::ToggleLocked()
{
    locked_ = false;
    for (auto& layer : children_)
        layer->ToggleLocked();
}

void CZM_TalvoObjectRoot::CollectIfCuttable(CZM_ObjectList& out)
{
    // Whether an object is cut reads its outline's paths: a miss or two for each object, so a page
    // of many is asked in ranges on threads, each range's objects joined in the page's order.
    CollectInTakenParts(children_.size(), kObjectsPerReadingPart, kMostObjectParts, out,
                        [&](std::size_t i, CZM_ObjectList& list) { children_[i]->CollectIfCuttable(list); });
}

void CZM_TalvoObjectRoot::CollectIfPrintable(CZM_ObjectList& out)
{
    for (auto& layer : children_)
        layer->CollectIfPrintable(out);
}

void CZM_TalvoObjectRoot::CollectIfStroked(CZM_ObjectList& out)
{
    for (auto& layer : children_)
        layer->CollectIfStroked(out);
}

void CZM_TalvoObjectRoot::CollectIfFilled(CZM_ObjectList& out)
{
    for (auto& layer : children_)
        layer->CollectIfFilled(out);
}

void CZM_TalvoObjectRoot::CollectImages(CZM_ObjectList& out)
{
    for (auto& layer : children_)
        layer->CollectImages(out);
}

void CZM_TalvoObjectRoot::CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages)
{
    for (auto& layer : children_)
        layer->CollectVisibleLeaves(out, skipImages);
}

void CZM_TalvoObjectRoot::CollectAllVisibleLeaves(CZM_ObjectList& out)
{
    for (auto& layer : children_)
        layer->CollectAllVisibleLeaves(out);
}

void CZM_TalvoObjectRoot::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    // The matrix goes into the children: a child that looks up at its ancestors while it takes
    // it (a text on a path laying itself along its outline) must not find it here as well.
    ResetMatrices();
    for (auto& layer : children_)
        layer->ApplyMatrix(product, flags);
}

void CZM_TalvoObjectRoot::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    for (auto& layer : children_)
        layer->Transform(t, flags | CZM_TransformFlags::NoPropagate);
    UniteChildBoxes();
}

CZM_TalvoObject* CZM_TalvoObjectRoot::FindObjectById(int id) const
{
    return FindBelow(*this, id);
}
