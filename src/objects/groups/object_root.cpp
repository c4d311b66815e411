#include "objects/groups/object_root.h"

#include "foundation/system/in_parts.h"

#include <vector>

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
    const std::size_t count = children_.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    if (parts == 1) {
        for (auto& layer : children_)
            layer->CollectIfCuttable(out);
        return;
    }
    std::vector<CZM_ObjectList> ranges(parts);
    InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     ranges[part].reserve(end - begin);
                     for (std::size_t i = begin; i < end; ++i)
                         children_[i]->CollectIfCuttable(ranges[part]);
                 });
    std::size_t total = out.size();
    for (const CZM_ObjectList& range : ranges)
        total += range.size();
    out.reserve(total);
    for (const CZM_ObjectList& range : ranges)
        out.insert(out.end(), range.begin(), range.end());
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
