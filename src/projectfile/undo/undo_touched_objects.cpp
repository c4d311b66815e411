#include "projectfile/undo/undo_touched_objects.h"

#include "document/page.h"
#include "objects/draw/paint_reach.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"

#include <algorithm>

namespace {

bool IsFolder(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::LayerFolder;
}

/// The unit holding the object on the page: the first object below the root that is no layer
/// folder, on the way down to it; the object itself when every one is a folder. Null for an
/// object of another tree.
CZM_TalvoObject* UnitOf(CZM_TalvoObject& object, const CZM_TalvoObject& root)
{
    CZM_ObjectList path;  // the object and its ancestors below the root, the object first
    CZM_TalvoObject* up = &object;
    for (; up && up != &root; up = up->GetParent())
        path.push_back(up);
    if (up != &root || path.empty())
        return nullptr;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!IsFolder(**it))
            return *it;
    return &object;
}

/// Visits the root and every layer folder reached from it through folders alone, skipping the
/// folders `skip` answers true for; `visit(container)` sees each container once.
template <typename Skip, typename Visit> void ForEachContainer(CZM_TalvoObject& root, Skip skip, Visit visit)
{
    CZM_ObjectList stack {&root};
    while (!stack.empty()) {
        CZM_TalvoObject* container = stack.back();
        stack.pop_back();
        visit(*container);
        for (const auto& child : container->Children())
            if (IsFolder(*child) && !skip(*child))
                stack.push_back(child.get());
    }
}

void AddMembers(const CZM_TalvoObject& object, std::unordered_set<const CZM_TalvoObject*>& members,
                std::unordered_set<int>& ids)
{
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        members.insert(each);
        ids.insert(each->GetId());
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

/// Adds where drawing the object reaches to `area`; `known` goes false when that is not known.
void UniteReach(const CZM_TalvoObject& object, std::optional<CZM_Bounds>& area, bool& known)
{
    if (!known)
        return;
    const std::optional<CZM_Bounds> reach = PaintReach(object);
    known = reach.has_value();
    if (!reach)
        return;
    if (area)
        area->Unite(*reach);
    else
        area = reach;
}

/// The id the next new object takes: the counter hands ids out in order, so every object made
/// from now on has one at least this. The probe itself takes one that nothing else will.
int NextObjectId()
{
    return CZM_TalvoObject().GetId() + 1;
}

}  // namespace

CZM_UndoTouchedObjects::CZM_UndoTouchedObjects(CZM_TalvoPage& page, const CZM_ObjectList& objects,
                                               CZM_TalvoDrelmV4& codec, const CZM_ObjectList& arriving)
    : page_(page)
    , firstNewId_(NextObjectId())
{
    for (const CZM_TalvoObject* object : arriving)
        if (object)
            AddMembers(*object, members_, memberIds_);
    CZM_TalvoObject& root = page.GetRoot();
    std::unordered_set<const CZM_TalvoObject*> units;
    for (CZM_TalvoObject* object : objects)
        if (CZM_TalvoObject* unit = object ? UnitOf(*object, root) : nullptr)
            units.insert(unit);
    // A unit inside another (a folder and an object in it) goes with the outer one.
    std::erase_if(units, [&units](const CZM_TalvoObject* unit) {
        for (const CZM_TalvoObject* up = unit->GetParent(); up; up = up->GetParent())
            if (units.contains(up))
                return true;
        return false;
    });
    // One pass over the containers finds each unit's index and counts what stays.
    ForEachContainer(
        root, [&units](const CZM_TalvoObject& folder) { return units.contains(&folder); },
        [&](CZM_TalvoObject& container) {
            std::size_t others = 0;
            std::vector<Before> inContainer;
            const auto& children = container.Children();
            for (std::size_t i = 0; i < children.size(); ++i) {
                CZM_TalvoObject& child = *children[i];
                if (!units.contains(&child)) {
                    ++others;
                    continue;
                }
                units_.push_back(&child);
                AddMembers(child, members_, memberIds_);
                inContainer.push_back(Before {
                    child.GetId(), container.GetId(), static_cast<int>(i),
                    undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(child, writer); })});
                UniteReach(child, reachBefore_, reachKnown_);
            }
            kept_.push_back(Kept {&container, others});
            // The last first: each index holds while the ones after it are taken out.
            before_.insert(before_.end(), std::make_move_iterator(inContainer.rbegin()),
                           std::make_move_iterator(inContainer.rend()));
        });
    std::sort(kept_.begin(), kept_.end());
}

bool CZM_UndoTouchedObjects::IsTouched(const CZM_TalvoObject& object) const
{
    return object.GetId() >= firstNewId_ || members_.contains(&object) || memberIds_.contains(object.GetId());
}

std::optional<std::vector<std::pair<CZM_TalvoObject*, int>>> CZM_UndoTouchedObjects::FindAfter() const
{
    std::vector<std::pair<CZM_TalvoObject*, int>> after;
    std::vector<Kept> kept;
    ForEachContainer(
        page_.GetRoot(), [this](const CZM_TalvoObject& folder) { return IsTouched(folder); },
        [&](CZM_TalvoObject& container) {
            std::size_t others = 0;
            const auto& children = container.Children();
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (IsTouched(*children[i]))
                    after.emplace_back(children[i].get(), static_cast<int>(i));
                else
                    ++others;
            }
            kept.push_back(Kept {&container, others});
        });
    std::sort(kept.begin(), kept.end());
    if (kept != kept_)
        return std::nullopt;
    return after;
}

std::optional<CZM_Bounds> CZM_UndoTouchedObjects::ChangedArea(const After& after) const
{
    std::optional<CZM_Bounds> area = reachBefore_;
    bool known = reachKnown_;
    for (const auto& [object, index] : after)
        UniteReach(*object, area, known);
    return known ? area : std::nullopt;
}
