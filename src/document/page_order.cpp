#include "document/page_order.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// Children's indices in their parents: the first few asked of a parent found by its own search,
/// and once more are asked, all of its children read once into a map. Many objects of one parent
/// cost one pass over its children, a few the searches they always took.
class ChildIndices {
public:
    int Of(const CZM_TalvoObject& parent, const CZM_TalvoObject& child)
    {
        Entry& entry = parents_[&parent];
        if (entry.places.empty() && ++entry.asked <= kSearches)
            return parent.IndexOfChild(&child);
        if (entry.places.empty()) {
            const auto& children = parent.Children();
            entry.places.reserve(children.size());
            for (std::size_t i = 0; i < children.size(); ++i)
                entry.places.emplace(children[i].get(), static_cast<int>(i));
        }
        const auto at = entry.places.find(&child);
        return at == entry.places.end() ? -1 : at->second;
    }

private:
    static constexpr int kSearches = 16;
    struct Entry {
        int asked = 0;
        std::unordered_map<const CZM_TalvoObject*, int> places;
    };
    std::unordered_map<const CZM_TalvoObject*, Entry> parents_;
};

/// The object's index in its parent and each ancestor's in its own, from the top down.
std::vector<int> PlaceOf(const CZM_TalvoObject& object, ChildIndices& indices)
{
    std::vector<int> place;
    for (const CZM_TalvoObject* each = &object; each->GetParent(); each = each->GetParent())
        place.push_back(indices.Of(*each->GetParent(), *each));
    std::ranges::reverse(place);
    return place;
}

}  // namespace

void NumberInPageOrder(const CZM_ObjectList& objects)
{
    const std::unordered_set<const CZM_TalvoObject*> listed(objects.begin(), objects.end());
    const auto insideAnother = [&listed](const CZM_TalvoObject& object) {
        for (const CZM_TalvoObject* up = object.GetParent(); up; up = up->GetParent())
            if (listed.contains(up))
                return true;
        return false;
    };
    std::vector<std::pair<std::vector<int>, CZM_TalvoObject*>> outer;
    std::unordered_set<const CZM_TalvoObject*> taken;
    ChildIndices indices;
    for (CZM_TalvoObject* object : objects)
        if (object && !insideAnother(*object) && taken.insert(object).second)
            outer.emplace_back(PlaceOf(*object, indices), object);
    // An object behind another has a place that comes first, index by index.
    std::ranges::sort(outer, {}, &std::pair<std::vector<int>, CZM_TalvoObject*>::first);
    int next = 1;
    for (const auto& [place, top] : outer)
        next = NumberTree(*top, next);
}

int NumberTree(CZM_TalvoObject& top, int next)
{
    std::vector<CZM_TalvoObject*> stack {&top};
    while (!stack.empty()) {
        CZM_TalvoObject* object = stack.back();
        stack.pop_back();
        object->SetOrderIndex(next++);
        const auto& children = object->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
    }
    return next;
}
