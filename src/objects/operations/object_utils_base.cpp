#include "objects/operations/object_utils_base.h"

#include "objects/object.h"
#include "objects/outer_transform.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

void RemoveConsecutiveRepeats(CZM_ObjectList& list)
{
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool IsFilteredOut(const CZM_TalvoObject& object, CZM_LeafFilter filter)
{
    if (Has(filter, CZM_LeafFilter::SkipLocked) && object.IsLocked())
        return true;
    return Has(filter, CZM_LeafFilter::SkipHidden) && !object.IsVisible();
}

/// Keeps each object where the list first holds it and drops its repeats, in order: the places
/// sorted by address find the repeats of a list of 100,000 without a heap block for each.
void KeepFirstOfEach(std::vector<CZM_TalvoObject*>& objects)
{
    std::vector<std::pair<const CZM_TalvoObject*, std::size_t>> places;
    places.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        places.emplace_back(objects[i], i);
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return std::less<const CZM_TalvoObject*>()(a.first, b.first)
            || (a.first == b.first && a.second < b.second);
    });
    std::vector<bool> repeat(objects.size(), false);
    for (std::size_t i = 1; i < places.size(); ++i)
        if (places[i].first == places[i - 1].first)
            repeat[places[i].second] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!repeat[i])
            objects[kept++] = objects[i];
    objects.resize(kept);
}

}  // namespace

void CZM_TalvoObjectUtilsBase::Reset()
{
    inputs_.clear();
    leaves_.clear();
    changed_ = true;
}

void CZM_TalvoObjectUtilsBase::AddPageObjects(const CZM_TalvoObject& pageRoot, CZM_LeafFilter filter)
{
    for (const auto& layer : pageRoot.Children())
        AddObject(layer.get(), filter);
}

void CZM_TalvoObjectUtilsBase::AddObjects(std::span<CZM_TalvoObject* const> objects, CZM_LeafFilter filter)
{
    for (CZM_TalvoObject* object : objects)
        AddObject(object, filter);
}

void CZM_TalvoObjectUtilsBase::AddObject(CZM_TalvoObject* object, CZM_LeafFilter filter)
{
    if (CountLeaves(object, filter) < 1)
        return;
    changed_ = true;
    inputs_.push_back(object);
}

int CZM_TalvoObjectUtilsBase::CountLeaves(CZM_TalvoObject* object, CZM_LeafFilter filter)
{
    if (!object || IsFilteredOut(*object, filter))
        return 0;
    if (object->GetKind() != CZM_ObjectKind::LayerFolder) {
        leaves_.push_back(object);
        return 1;
    }
    int count = 0;
    for (const auto& child : object->Children())
        count += CountLeaves(child.get(), filter);
    return count;
}

void CZM_TalvoObjectUtilsBase::CollectLeaves(CZM_ObjectList& out, CZM_LeafFilter filter) const
{
    if (leaves_.empty())
        return;
    for (CZM_TalvoObject* leaf : leaves_)
        leaf->CollectLeaves(out, filter);
    RemoveConsecutiveRepeats(out);
}

void CZM_TalvoObjectUtilsBase::RefreshTopLevelObjects(std::span<CZM_TalvoObject* const> objects)
{
    CZM_ObjectList topLevel;
    GetTopLevelObjects(objects, topLevel);
    for (CZM_TalvoObject* object : topLevel)
        object->ReapplyTransform(CZM_TransformFlags::Commit);
}

void CZM_TalvoObjectUtilsBase::GetTopLevelObjects(std::span<CZM_TalvoObject* const> objects,
                                                  CZM_ObjectList& out) const
{
    out.clear();
    for (CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        CZM_TalvoObject* top = object->GetTopLevelAncestor();
        out.push_back(top ? top : object);
    }
    RemoveConsecutiveRepeats(out);
}

CZM_TalvoObject* CZM_TalvoObjectUtilsBase::GetReferenceObject() const
{
    return inputs_.empty() ? nullptr : inputs_.front();
}

void CZM_TalvoObjectUtilsBase::CollectOutlineObjects(CZM_ObjectList& out) const
{
    for (CZM_TalvoObject* input : inputs_)
        CollectOutlineObjectsOf(input, out);
}

void CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(CZM_TalvoObject* object, CZM_ObjectList& out)
{
    // A clip outline is no outline of what is drawn: it only bounds what its group shows.
    if (!object || object->GetKind() == CZM_ObjectKind::ClipChild)
        return;
    for (const auto& child : object->Children())
        CollectOutlineObjectsOf(child.get(), out);
    if (object->GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount() > 0)
        out.push_back(object);
}

bool CZM_TalvoObjectUtilsBase::ReplaceObject(CZM_TalvoObject* old,
                                             std::unique_ptr<CZM_TalvoObject> replacement)
{
    if (!old || !replacement || !old->GetParent())
        return false;
    CZM_TalvoObject* parent = old->GetParent();
    // A text holds only letters, and the group of a text on a path only that text and its path:
    // what replaces a letter and is no letter (the shape an eraser leaves of it) stands just
    // above the text, or above the group, where it is drawn as before.
    CZM_TalvoObject* holder = parent;
    CZM_TalvoObject* below = old;
    if (parent->GetKind() == CZM_ObjectKind::Text && replacement->GetKind() != CZM_ObjectKind::Glyph) {
        for (below = parent, holder = parent->GetParent();
             holder && holder->GetKind() == CZM_ObjectKind::GroupPath; holder = holder->GetParent())
            below = holder;
        if (!holder)
            return false;
    }
    const int at = holder->IndexOfChild(below) + (below == old ? 0 : 1);
    if (!holder->InsertChild(std::move(replacement), at))
        return false;
    parent->DeleteChild(old);
    std::replace(inputs_.begin(), inputs_.end(), old, static_cast<CZM_TalvoObject*>(nullptr));
    return true;
}

bool CZM_TalvoObjectUtilsBase::ReplaceInputsWithResult(std::unique_ptr<CZM_TalvoObject> result)
{
    CZM_TalvoObject* anchor = FindInputAncestor(GetReferenceObject());
    if (!result || !anchor || !anchor->GetParent())
        return false;
    CZM_TalvoObject* parent = anchor->GetParent();
    // The result is made from the outlines as the page shows them; inside a moved, scaled or
    // turned group the group shows its transform through it again, so that comes off first.
    CZM_Matrix shownByParent;
    parent->GetFullTransform(shownByParent);
    TakeOffOuterTransform(*result, shownByParent);
    parent->InsertChild(std::move(result), parent->IndexOfChild(anchor));

    // An input nested inside another input goes with its ancestor; removing it on its own as
    // well would touch an object already deleted. Only an input with children holds another.
    std::unordered_set<const CZM_TalvoObject*> containers;
    for (const CZM_TalvoObject* input : inputs_)
        if (input && input->HasChildren())
            containers.insert(input);
    const auto insideAnotherInput = [&](const CZM_TalvoObject* object) {
        if (containers.empty())
            return false;
        for (const CZM_TalvoObject* up = object->GetParent(); up; up = up->GetParent()) {
            if (containers.contains(up))
                return true;
        }
        return false;
    };
    std::vector<CZM_TalvoObject*> leaving;
    for (CZM_TalvoObject*& input : inputs_) {
        if (!input || !input->GetParent())
            continue;
        if (!insideAnotherInput(input))
            leaving.push_back(input);
        input = nullptr;
    }
    KeepFirstOfEach(leaving);
    // One bulk edit: each container above the inputs unites its children's boxes once, where
    // removing the inputs one by one would unite them again after every input.
    (void)TakeFromParents(leaving);
    return true;
}

std::vector<std::unique_ptr<CZM_TalvoObject>>
CZM_TalvoObjectUtilsBase::TakeFromParents(std::span<CZM_TalvoObject* const> objects)
{
    std::vector<CZM_TalvoObject*> parents;
    std::unordered_map<CZM_TalvoObject*, std::vector<std::size_t>> places;
    for (std::size_t i = objects.size(); i-- > 0;) {
        CZM_TalvoObject* parent = objects[i]->GetParent();
        if (parent == nullptr)
            continue;
        const auto [at, added] = places.try_emplace(parent);
        if (added)
            parents.push_back(parent);
        at->second.push_back(i);
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> owned(objects.size());
    CZM_TalvoObject::EditEach(parents, [&](CZM_TalvoObject& parent) {
        const std::vector<std::size_t>& indices = places[&parent];
        std::vector<CZM_TalvoObject*> children;
        children.reserve(indices.size());
        for (const std::size_t i : indices)
            children.push_back(objects[i]);
        std::vector<std::unique_ptr<CZM_TalvoObject>> taken = parent.TakeChildren(children);
        for (std::size_t k = 0; k < indices.size(); ++k)
            owned[indices[k]] = std::move(taken[k]);
    });
    return owned;
}

CZM_TalvoObject* CZM_TalvoObjectUtilsBase::FindInputAncestor(CZM_TalvoObject* object) const
{
    for (; object; object = object->GetParent()) {
        if (std::find(inputs_.begin(), inputs_.end(), object) != inputs_.end())
            return object;
    }
    return nullptr;
}

bool CZM_TalvoObjectUtilsBase::UnionBounds(std::span<CZM_TalvoObject* const> objects, CZM_Bounds& out)
{
    bool any = false;
    for (const CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        const CZM_Bounds& box = object->GetTightBox();
        if (!any) {
            out = box;
            any = true;
            continue;
        }
        out.left = std::min(out.left, box.left);
        out.top = std::min(out.top, box.top);
        out.right = std::max(out.right, box.right);
        out.bottom = std::max(out.bottom, box.bottom);
    }
    return any;
}
