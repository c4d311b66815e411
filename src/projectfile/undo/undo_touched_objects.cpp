#include "projectfile/undo/undo_touched_objects.h"

#include "document/page.h"
#include "objects/draw/paint_reach.h"
#include "objects/tree_shape_log.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"

#include <algorithm>
#include <functional>
#include <memory>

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

/// Lists the object and everything in it, with their ids.
void AddMembers(CZM_TalvoObject& object, CZM_ObjectList& members, std::vector<int>& ids)
{
    CZM_ObjectList stack {&object};
    while (!stack.empty()) {
        CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        members.push_back(each);
        ids.push_back(each->GetId());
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

using Addresses = std::vector<const CZM_TalvoObject*>;

/// Whether the sorted addresses hold the object's. Most objects of a large list lie outside the
/// range of the few addresses asked about, which two comparisons tell.
bool Holds(const Addresses& sorted, const CZM_TalvoObject* object)
{
    const std::less<const CZM_TalvoObject*> less;
    return !sorted.empty() && !less(object, sorted.front()) && !less(sorted.back(), object)
        && std::binary_search(sorted.begin(), sorted.end(), object, less);
}

Addresses Sorted(Addresses addresses)
{
    std::sort(addresses.begin(), addresses.end(), std::less<const CZM_TalvoObject*>());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

/// Where the layer folders of one page lie: for the root and every folder reached from it through
/// folders, its folder children in order. Kept from one step to the next and brought up to date
/// through a log of the page's child lists: a list that did not change keeps its folders, and one
/// that did is read as addresses, asking only the objects that joined a list what they are. Only
/// an object found in a live list is ever read.
class PageFolders {
public:
    /// What changed in the child lists since the last reading.
    struct Changes {
        bool known = false;  // false: the page was read whole and nothing below is known
        Addresses changed;  // containers whose children changed, sorted
        Addresses joined;  // objects that joined a list, sorted
    };

    /// Brings the folders up to date with the root's tree.
    Changes Follow(CZM_TalvoObject& root);
    /// The folder children of a container the last Follow reached, in order.
    const std::vector<CZM_TalvoObject*>& FoldersIn(const CZM_TalvoObject& container) const
    {
        static const std::vector<CZM_TalvoObject*> kNone;
        const auto found = folders_.find(&container);
        return found == folders_.end() ? kNone : found->second;
    }
    const CZM_TalvoObject* GetRoot() const { return log_.GetTop(); }
    /// Counts the readings, so that a reader learns whether another came between two of its own.
    std::uint64_t GetReading() const { return reading_; }

private:
    void Read(CZM_TalvoObject& container, bool fresh, const Changes& changes,
              std::unordered_map<const CZM_TalvoObject*, std::vector<CZM_TalvoObject*>>& into) const;

    CZM_TreeShapeLog log_;
    std::unordered_map<const CZM_TalvoObject*, std::vector<CZM_TalvoObject*>> folders_;
    std::uint64_t reading_ = 0;
};

PageFolders::Changes PageFolders::Follow(CZM_TalvoObject& root)
{
    ++reading_;
    Changes changes;
    if (log_.GetTop() == &root && !log_.IsLost() && !folders_.empty()) {
        changes.known = true;
        changes.changed = Sorted(log_.Changed());
        changes.joined = Sorted(log_.Joined());
    } else {
        log_.Watch(root);
    }
    std::unordered_map<const CZM_TalvoObject*, std::vector<CZM_TalvoObject*>> folders;
    Read(root, !changes.known, changes, folders);
    folders_ = std::move(folders);
    log_.Clear();
    return changes;
}

void PageFolders::Read(CZM_TalvoObject& container, bool fresh, const Changes& changes,
                       std::unordered_map<const CZM_TalvoObject*, std::vector<CZM_TalvoObject*>>& into) const
{
    // A folder that joined brings folders of its own, none of them known; an address once known
    // may now hold another object, which joined where it stands.
    const auto known = folders_.find(&container);
    fresh = fresh || known == folders_.end() || Holds(changes.joined, &container);
    std::vector<CZM_TalvoObject*> folders;
    if (!fresh && !Holds(changes.changed, &container)) {
        folders = known->second;
    } else {
        Addresses before;
        if (!fresh)
            before.assign(known->second.begin(), known->second.end());
        before = Sorted(std::move(before));
        // A child that joined no list since stood in this one at the last reading.
        for (const auto& child : container.Children())
            if (fresh || Holds(changes.joined, child.get()) ? IsFolder(*child) : Holds(before, child.get()))
                folders.push_back(child.get());
    }
    for (CZM_TalvoObject* folder : folders)
        Read(*folder, fresh, changes, into);
    into.insert_or_assign(&container, std::move(folders));
}

/// The folders of the pages lately recorded, the least lately used given up first. Recording runs
/// on the thread that edits the page.
PageFolders& FoldersOf(const CZM_TalvoObject& root)
{
    constexpr std::size_t kPages = 4;
    thread_local std::vector<std::unique_ptr<PageFolders>> pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->GetRoot() == &root) {
            std::rotate(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(i),
                        pages.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *pages.front();
        }
    }
    if (pages.size() == kPages)
        pages.pop_back();
    pages.insert(pages.begin(), std::make_unique<PageFolders>());
    return *pages.front();
}

/// Past this many units in one container, its children are read once to find their indices.
constexpr std::size_t kUnitsFoundOneByOne = 16;

}  // namespace

CZM_UndoTouchedObjects::CZM_UndoTouchedObjects(CZM_TalvoPage& page, const CZM_ObjectList& objects,
                                               CZM_TalvoDrelmV4& codec, const CZM_ObjectList& arriving)
    : page_(page)
    , firstNewId_(NextObjectId())
{
    // The members are listed first and put in the flat tables at once: a step of every object on
    // a large page takes no heap block for each, to be freed again with the step's tables.
    CZM_ObjectList members;
    members.reserve(objects.size() + arriving.size());
    memberIds_.reserve(objects.size() + arriving.size());
    for (CZM_TalvoObject* object : arriving) {
        if (object) {
            AddMembers(*object, members, memberIds_);
            arriving_.push_back(object);
        }
    }
    CZM_TalvoObject& root = page.GetRoot();
    // Every unit once; `units` answers for the nested ones too, which no walk below meets: they
    // lie inside a unit, and the walk enters none.
    CZM_ObjectSet units;
    CZM_ObjectList found;
    found.reserve(objects.size());
    for (CZM_TalvoObject* object : objects)
        if (CZM_TalvoObject* unit = object ? UnitOf(*object, root) : nullptr; unit && units.Insert(unit))
            found.push_back(unit);
    // A unit inside another (a folder and an object in it) goes with the outer one.
    std::erase_if(found, [&units](const CZM_TalvoObject* unit) {
        for (const CZM_TalvoObject* up = unit->GetParent(); up; up = up->GetParent())
            if (units.Contains(up))
                return true;
        return false;
    });
    // The containers in the order of a walk from the root through the folders that are no unit,
    // each unit found at its index.
    std::unordered_map<const CZM_TalvoObject*, Addresses> unitsIn;
    for (const CZM_TalvoObject* unit : found)
        unitsIn[unit->GetParent()].push_back(unit);
    PageFolders& folders = FoldersOf(root);
    (void)folders.Follow(root);
    followed_ = folders.GetReading();
    CZM_ObjectList stack {&root};
    while (!stack.empty()) {
        CZM_TalvoObject& container = *stack.back();
        stack.pop_back();
        const auto& children = container.Children();
        Visited& visited = visited_[&container];
        if (const auto here = unitsIn.find(&container); here != unitsIn.end()) {
            if (here->second.size() <= kUnitsFoundOneByOne) {
                for (const CZM_TalvoObject* unit : here->second) {
                    const int index = container.IndexOfChild(unit);
                    visited.units.emplace_back(container.GetChild(index), index);
                }
            } else {
                for (std::size_t i = 0; i < children.size(); ++i)
                    if (units.Contains(children[i].get()))
                        visited.units.emplace_back(children[i].get(), static_cast<int>(i));
            }
            std::sort(visited.units.begin(), visited.units.end(),
                      [](const auto& a, const auto& b) { return a.second < b.second; });
        }
        visited.others = children.size() - visited.units.size();
        std::vector<Before> inContainer;
        for (const auto& entry : visited.units) {
            CZM_TalvoObject* unit = entry.first;
            const int index = entry.second;
            units_.push_back(unit);
            AddMembers(*unit, members, memberIds_);
            inContainer.push_back(Before {
                unit->GetId(), container.GetId(), index,
                undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(*unit, writer); })});
            UniteReach(*unit, reachBefore_, reachKnown_);
        }
        kept_.push_back(Kept {&container, visited.others});
        // The last first: each index holds while the ones after it are taken out.
        before_.insert(before_.end(), std::make_move_iterator(inContainer.rbegin()),
                       std::make_move_iterator(inContainer.rend()));
        for (CZM_TalvoObject* folder : folders.FoldersIn(container))
            if (!units.Contains(folder))
                stack.push_back(folder);
    }
    std::sort(kept_.begin(), kept_.end());
    members_.InsertEach(members);
    std::sort(memberIds_.begin(), memberIds_.end());
    memberIds_.erase(std::unique(memberIds_.begin(), memberIds_.end()), memberIds_.end());
}

bool CZM_UndoTouchedObjects::IsTouched(const CZM_TalvoObject& object) const
{
    return object.GetId() >= firstNewId_ || members_.Contains(&object)
        || std::binary_search(memberIds_.begin(), memberIds_.end(), object.GetId());
}

std::optional<CZM_UndoTouchedObjects::After> CZM_UndoTouchedObjects::FindAfter() const
{
    CZM_TalvoObject& root = page_.GetRoot();
    PageFolders& folders = FoldersOf(root);
    // Another recording read the folders since this one did: what changed since is not known.
    if (folders.GetReading() != followed_)
        return FindAfterByWalk();
    const PageFolders::Changes changes = folders.Follow(root);
    if (!changes.known)
        return FindAfterByWalk();
    // Every object that may be touched now: it joined a list, was a unit or arrives. Any other
    // child of a container stood there before the edit as no unit, and is untouched still (ids
    // are the objects' own for life).
    Addresses candidates(changes.joined);
    candidates.insert(candidates.end(), units_.begin(), units_.end());
    candidates.insert(candidates.end(), arriving_.begin(), arriving_.end());
    candidates = Sorted(std::move(candidates));
    After after;
    std::vector<Kept> kept;
    CZM_ObjectList stack {&root};
    while (!stack.empty()) {
        CZM_TalvoObject& container = *stack.back();
        stack.pop_back();
        const auto visited = visited_.find(&container);
        std::size_t others = 0;
        if (visited != visited_.end() && !Holds(changes.changed, &container)
            && !Holds(changes.joined, &container)) {
            // The same children: the units stand where they stood.
            after.insert(after.end(), visited->second.units.begin(), visited->second.units.end());
            others = visited->second.others;
        } else {
            const auto& children = container.Children();
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (Holds(candidates, children[i].get()) && IsTouched(*children[i]))
                    after.emplace_back(children[i].get(), static_cast<int>(i));
                else
                    ++others;
            }
        }
        kept.push_back(Kept {&container, others});
        for (CZM_TalvoObject* folder : folders.FoldersIn(container))
            if (!IsTouched(*folder))
                stack.push_back(folder);
    }
    std::sort(kept.begin(), kept.end());
    if (kept != kept_)
        return std::nullopt;
    return after;
}

std::optional<std::vector<std::pair<CZM_TalvoObject*, int>>> CZM_UndoTouchedObjects::FindAfterByWalk() const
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
