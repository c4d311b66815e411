#include "projectfile/undo/undo_touched_objects.h"

#include "document/page.h"
#include "objects/draw/paint_reach.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"

#include <algorithm>

namespace {

/// How many children ahead the pass before the edit asks for the object it will read.
constexpr std::size_t kReadAhead = 8;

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

template <typename Objects, typename Ids>
void AddMembers(const CZM_TalvoObject& object, Objects& members, Ids& ids)
{
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        members.Add(each);
        ids.Add(each->GetId());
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
    SortedSet<const CZM_TalvoObject*> found;
    for (CZM_TalvoObject* object : objects)
        if (CZM_TalvoObject* unit = object ? UnitOf(*object, root) : nullptr)
            found.Add(unit);
    found.Seal();
    // A unit inside another (a folder and an object in it) goes with the outer one.
    SortedSet<const CZM_TalvoObject*> units;
    for (CZM_TalvoObject* object : objects) {
        const CZM_TalvoObject* unit = object ? UnitOf(*object, root) : nullptr;
        bool inner = false;
        for (const CZM_TalvoObject* up = unit ? unit->GetParent() : nullptr; up && !inner;
             up = up->GetParent())
            inner = found.Contains(up);
        if (unit && !inner)
            units.Add(unit);
    }
    units.Seal();
    for (const CZM_TalvoObject* unit : units.Values())
        AddMembers(*unit, members_, memberIds_);
    members_.Seal();
    memberIds_.Seal();
    // From here every change of a child list on the page is noted, and every object that joins
    // one: the children that did not join stand where they stood, as the pass below read them.
    log_.Watch(root);
    // One pass over the containers finds each unit's index, counts what stays and notes the
    // layer folders, which the pass after the edit would otherwise read every child to find: the
    // root and the layer folders reached from it through folders that are no unit, each child
    // read once.
    CZM_ObjectList stack {&root};
    while (!stack.empty()) {
        CZM_TalvoObject& container = *stack.back();
        stack.pop_back();
        recorded_.Add(&container);
        std::size_t others = 0;
        std::vector<Before> inContainer;
        const auto& children = container.Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // A page's objects lie apart in memory, and the pass waits on each one's kind: it
            // is asked for a few children ahead.
            if (i + kReadAhead < children.size())
                __builtin_prefetch(children[i + kReadAhead].get());
            CZM_TalvoObject& child = *children[i];
            const bool unit = units.Contains(&child);
            if (IsFolder(child)) {
                folders_.Add(&child);
                if (!unit)
                    stack.push_back(&child);
            }
            if (!unit) {
                ++others;
                continue;
            }
            units_.push_back(&child);
            inContainer.push_back(Before {
                child.GetId(), container.GetId(), static_cast<int>(i),
                undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(child, writer); })});
            UniteReach(child, reachBefore_, reachKnown_);
        }
        kept_.push_back(Kept {&container, others});
        // The last first: each index holds while the ones after it are taken out.
        before_.insert(before_.end(), std::make_move_iterator(inContainer.rbegin()),
                       std::make_move_iterator(inContainer.rend()));
    }
    std::sort(kept_.begin(), kept_.end());
    recorded_.Seal();
    folders_.Seal();
}

bool CZM_UndoTouchedObjects::IsTouched(const CZM_TalvoObject& object) const
{
    return object.GetId() >= firstNewId_ || members_.Contains(&object) || memberIds_.Contains(object.GetId());
}

std::optional<std::vector<std::pair<CZM_TalvoObject*, int>>> CZM_UndoTouchedObjects::FindAfter() const
{
    CZM_TalvoObject& root = page_.GetRoot();
    // A child that joined no list since the first pass stood in the same container then: what
    // that pass read of it answers without reading the object again, which on a page of 100,000
    // is most of the time of this pass. The others, and the children of a container the first
    // pass did not see, are read.
    const bool logged = log_.GetTop() == &root && !log_.IsLost();
    SortedSet<const CZM_TalvoObject*> joined;
    if (logged)
        for (const CZM_TalvoObject* object : log_.Joined())
            joined.Add(object);
    joined.Seal();
    const auto known = [&](const CZM_TalvoObject& object) { return logged && !joined.Contains(&object); };
    std::vector<std::pair<CZM_TalvoObject*, int>> after;
    std::vector<Kept> kept;
    // Each container with whether its children are known; the root's always stood where it is.
    std::vector<std::pair<CZM_TalvoObject*, bool>> stack {{&root, logged && recorded_.Contains(&root)}};
    while (!stack.empty()) {
        const auto [container, childrenKnown] = stack.back();
        stack.pop_back();
        std::size_t others = 0;
        const auto& children = container->Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            CZM_TalvoObject& child = *children[i];
            const bool read = !childrenKnown || !known(child);
            // A child that stood here is touched when it is one of the units or in one, whatever
            // id another object shares with it.
            const bool touched = read ? IsTouched(child) : members_.Contains(&child);
            if (touched)
                after.emplace_back(&child, static_cast<int>(i));
            else
                ++others;
            if (!touched && (read ? IsFolder(child) : folders_.Contains(&child)))
                stack.emplace_back(&child, !read && recorded_.Contains(&child));
        }
        kept.push_back(Kept {container, others});
    }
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
