#include "document/page_order.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// The object's index in its parent and each ancestor's in its own, from the top down.
std::vector<int> PlaceOf(const CZM_TalvoObject& object)
{
    std::vector<int> place;
    for (const CZM_TalvoObject* each = &object; each->GetParent(); each = each->GetParent())
        place.push_back(each->GetParent()->IndexOfChild(each));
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
    for (CZM_TalvoObject* object : objects)
        if (object && !insideAnother(*object) && taken.insert(object).second)
            outer.emplace_back(PlaceOf(*object), object);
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
