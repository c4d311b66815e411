#include "document/page_order.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// Children's indices in their parents. Objects listed in page order, or in its reverse (Select
/// All lists the front first), find each one the place beside the last one found in its parent;
/// otherwise the first few asked of a parent are found by its own search, and once more are asked,
/// all of its children are read once into a map. Many objects of one parent cost one pass over its
/// children, a few the searches they always took.
class ChildIndices {
public:
    int Of(const CZM_TalvoObject& parent, const CZM_TalvoObject& child)
    {
        Entry& entry = EntryOf(parent);
        const auto& children = parent.Children();
        if (entry.next < children.size() && children[entry.next].get() == &child)
            return Found(entry, entry.next);
        if (entry.next >= 2 && entry.next - 2 < children.size() && children[entry.next - 2].get() == &child)
            return Found(entry, entry.next - 2);
        if (entry.places.empty() && ++entry.asked <= kSearches) {
            const int index = parent.IndexOfChild(&child);
            return index < 0 ? index : Found(entry, static_cast<std::size_t>(index));
        }
        if (entry.places.empty()) {
            entry.places.reserve(children.size());
            for (std::size_t i = 0; i < children.size(); ++i)
                entry.places.emplace(children[i].get(), static_cast<int>(i));
        }
        const auto at = entry.places.find(&child);
        return at == entry.places.end() ? -1 : Found(entry, static_cast<std::size_t>(at->second));
    }

private:
    static constexpr int kSearches = 16;
    struct Entry {
        int asked = 0;
        std::size_t next = 0;  // the index after the last one found
        std::unordered_map<const CZM_TalvoObject*, int> places;
    };

    static int Found(Entry& entry, std::size_t index)
    {
        entry.next = index + 1;
        return static_cast<int>(index);
    }

    /// The parent's entry; the objects of one parent come in runs, so the last one is kept.
    Entry& EntryOf(const CZM_TalvoObject& parent)
    {
        if (&parent != lastParent_) {
            lastParent_ = &parent;
            last_ = &parents_[&parent];
        }
        return *last_;
    }

    std::unordered_map<const CZM_TalvoObject*, Entry> parents_;
    const CZM_TalvoObject* lastParent_ = nullptr;
    Entry* last_ = nullptr;
};

/// Appends the object's index in its parent and each ancestor's in its own, from the top down.
void AppendPlaceOf(const CZM_TalvoObject& object, ChildIndices& indices, std::vector<int>& places)
{
    const std::size_t begin = places.size();
    for (const CZM_TalvoObject* each = &object; each->GetParent(); each = each->GetParent())
        places.push_back(indices.Of(*each->GetParent(), *each));
    std::reverse(places.begin() + static_cast<std::ptrdiff_t>(begin), places.end());
}

}  // namespace

void NumberInPageOrder(const CZM_ObjectList& objects)
{
    // Only a listed object with children can hold another one of the list.
    std::unordered_set<const CZM_TalvoObject*> containers;
    for (const CZM_TalvoObject* object : objects)
        if (object && object->HasChildren())
            containers.insert(object);
    const auto insideAnother = [&containers](const CZM_TalvoObject& object) {
        if (containers.empty())
            return false;
        for (const CZM_TalvoObject* up = object.GetParent(); up; up = up->GetParent())
            if (containers.contains(up))
                return true;
        return false;
    };
    // The places of all outer objects stand in one list, each object's as a run of it: a page of
    // 100,000 squares keeps no list of its own for each.
    struct Placed {
        std::size_t begin = 0;
        std::size_t size = 0;
        CZM_TalvoObject* object = nullptr;
    };
    std::vector<int> places;
    std::vector<Placed> outer;
    outer.reserve(objects.size());
    ChildIndices indices;
    for (CZM_TalvoObject* object : objects) {
        if (!object || insideAnother(*object))
            continue;
        const std::size_t begin = places.size();
        AppendPlaceOf(*object, indices, places);
        outer.push_back({begin, places.size() - begin, object});
    }
    // An object behind another has a place that comes first, index by index. A list in page order,
    // or front first, needs no sort.
    const auto before = [&places](const Placed& a, const Placed& b) {
        const auto at
            = [&places](const Placed& p) { return std::span<const int>(places).subspan(p.begin, p.size); };
        return std::ranges::lexicographical_compare(at(a), at(b));
    };
    if (std::is_sorted(outer.rbegin(), outer.rend(), before))
        std::reverse(outer.begin(), outer.end());
    else if (!std::is_sorted(outer.begin(), outer.end(), before))
        std::sort(outer.begin(), outer.end(), before);
    int next = 1;
    const CZM_TalvoObject* last = nullptr;
    for (const Placed& each : outer) {
        // An object listed twice has one place: the sort leaves its entries side by side.
        if (each.object == last)
            continue;
        last = each.object;
        next = NumberTree(*each.object, next);
    }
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
