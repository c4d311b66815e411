#include "projectfile/undo/undo_touched_objects.h"

#include "document/page.h"
#include "objects/draw/paint_reach.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"

#include <algorithm>
#include <cstdint>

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
/// folders `skip` answers true for; `visit(container, enter)` sees each container once and hands
/// each of its children, in order, to `enter`, which goes into the folders among them later. One
/// pass over a container's children reads each child once.
template <typename Skip, typename Visit> void ForEachContainer(CZM_TalvoObject& root, Skip skip, Visit visit)
{
    CZM_ObjectList stack {&root};
    const auto enter = [&stack, &skip](CZM_TalvoObject& child) {
        if (IsFolder(child) && !skip(child))
            stack.push_back(&child);
    };
    while (!stack.empty()) {
        CZM_TalvoObject* container = stack.back();
        stack.pop_back();
        visit(*container, enter);
    }
}

std::uintptr_t AddressOf(const CZM_TalvoObject* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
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
            AddMembers(*object);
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
    // Most children lie outside the units' span of addresses, and need no lookup.
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    for (const CZM_TalvoObject* unit : units) {
        lowest = std::min(lowest, AddressOf(unit));
        highest = std::max(highest, AddressOf(unit));
    }
    const auto isUnit = [&](const CZM_TalvoObject& object) {
        const std::uintptr_t address = AddressOf(&object);
        return address >= lowest && address <= highest && units.contains(&object);
    };
    // One pass over the containers finds each unit's index and counts what stays.
    ForEachContainer(root, isUnit, [&](CZM_TalvoObject& container, const auto& enter) {
        std::size_t others = 0;
        std::vector<Before> inContainer;
        const auto& children = container.Children();
        Listing& listing = listings_.emplace_back();
        listing.container = &container;
        listing.children.reserve(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            CZM_TalvoObject& child = *children[i];
            listing.children.push_back(&child);
            if (IsFolder(child))
                listing.folders.push_back(i);
            enter(child);
            if (!isUnit(child)) {
                ++others;
                continue;
            }
            listing.units.push_back(i);
            units_.push_back(&child);
            AddMembers(child);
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

void CZM_UndoTouchedObjects::AddMembers(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        members_.insert(each);
        memberIds_.insert(each->GetId());
        lowestMember_ = std::min(lowestMember_, AddressOf(each));
        highestMember_ = std::max(highestMember_, AddressOf(each));
        lowestMemberId_ = std::min(lowestMemberId_, each->GetId());
        highestMemberId_ = std::max(highestMemberId_, each->GetId());
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

bool CZM_UndoTouchedObjects::IsTouched(const CZM_TalvoObject& object) const
{
    // A page's other objects mostly lie outside the members' spans of addresses and ids: the
    // spans answer for them without a lookup.
    const int id = object.GetId();
    const std::uintptr_t address = AddressOf(&object);
    return id >= firstNewId_
        || (address >= lowestMember_ && address <= highestMember_ && members_.contains(&object))
        || (id >= lowestMemberId_ && id <= highestMemberId_ && memberIds_.contains(id));
}

std::optional<std::vector<std::pair<CZM_TalvoObject*, int>>> CZM_UndoTouchedObjects::FindAfter() const
{
    std::vector<std::pair<CZM_TalvoObject*, int>> after;
    std::vector<Kept> kept;
    ForEachContainer(
        page_.GetRoot(), [this](const CZM_TalvoObject& folder) { return IsTouched(folder); },
        [&](CZM_TalvoObject& container, const auto& enter) {
            std::size_t others = 0;
            const auto& children = container.Children();
            const auto look = [&](std::size_t i) {
                enter(*children[i]);
                if (IsTouched(*children[i]))
                    after.emplace_back(children[i].get(), static_cast<int>(i));
                else
                    ++others;
            };
            const auto listing = std::find_if(listings_.begin(), listings_.end(), [&](const Listing& each) {
                return each.container == &container;
            });
            if (listing == listings_.end()) {
                for (std::size_t i = 0; i < children.size(); ++i)
                    look(i);
                kept.push_back(Kept {&container, others});
                return;
            }
            // The children before and after the first and last that changed place stand as they
            // stood: among them only the units are touched, and only the folders are entered,
            // with no child read. Between them each child is looked at.
            const std::vector<const CZM_TalvoObject*>& was = listing->children;
            const std::size_t count = children.size();
            const std::size_t most = std::min(count, was.size());
            std::size_t head = 0;
            while (head < most && children[head].get() == was[head])
                ++head;
            std::size_t tail = 0;
            while (tail < most - head && children[count - 1 - tail].get() == was[was.size() - 1 - tail])
                ++tail;
            // The children that stood at [from, to) and stand now where `now` puts each index.
            const auto asTheyStood = [&](std::size_t from, std::size_t to, const auto& now) {
                const auto inRange = [&](const std::vector<std::size_t>& indices) {
                    return std::pair {std::lower_bound(indices.begin(), indices.end(), from),
                                      std::lower_bound(indices.begin(), indices.end(), to)};
                };
                const auto [firstFolder, endFolders] = inRange(listing->folders);
                for (auto folder = firstFolder; folder != endFolders; ++folder)
                    enter(*children[now(*folder)]);
                const auto [firstUnit, endUnits] = inRange(listing->units);
                for (auto unit = firstUnit; unit != endUnits; ++unit)
                    after.emplace_back(children[now(*unit)].get(), static_cast<int>(now(*unit)));
                others += (to - from) - static_cast<std::size_t>(endUnits - firstUnit);
            };
            asTheyStood(0, head, [](std::size_t i) { return i; });
            for (std::size_t i = head; i < count - tail; ++i)
                look(i);
            asTheyStood(was.size() - tail, was.size(), [&](std::size_t i) { return i + count - was.size(); });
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
