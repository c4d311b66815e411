#include "document/selection/selection.h"

#include "document/page.h"
#include "document/selection/path_text_group.h"
#include "document/selection/selection_bounds.h"
#include "document/selection/selection_mark.h"
#include "document/undo_recorder.h"
#include "foundation/system/in_parts.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kHighlightGreen = 0x00FF00;

/// Up to this many ids are looked up one by one; more share one index of the page.
constexpr std::size_t kIdsWithoutIndex = 8;

/// How far ahead a walk over many objects asks for the lines of the object it will reach: they
/// lie apart in memory, and the misses of a few are waited on together.
constexpr std::size_t kObjectsAhead = 8;

/// Every object under `object` by id, in the order a search of the tree meets them, so that an id
/// held twice answers the object the page's own search finds.
void IndexById(const CZM_TalvoObject& object, std::unordered_map<int, CZM_TalvoObject*>& index)
{
    for (const auto& child : object.Children()) {
        index.emplace(child->GetId(), child.get());
        IndexById(*child, index);
    }
}

enum class Found { No, Yes, Unknown };

/// Whether a member of the set lies below `object`; Unknown once `budget` objects were looked at.
Found FindMemberBelow(const CZM_TalvoObject& object, const CZM_ObjectSet& members, std::size_t& budget)
{
    for (const auto& child : object.Children()) {
        if (budget == 0)
            return Found::Unknown;
        --budget;
        if (members.Contains(child.get()))
            return Found::Yes;
        if (const Found below = FindMemberBelow(*child, members, budget); below != Found::No)
            return below;
    }
    return Found::No;
}

/// Whether passing the object's matrix down (PushTransformToChildrenGroupsOnly) leaves every
/// object of its tree as it is: under the identity, plain shapes keep what they show and a
/// container among them passes its own matrix on; anything else takes the matrix again.
bool PassLeavesTreeAsItIs(const CZM_TalvoObject& object)
{
    if (!HoldsMembers(object))
        return true;
    if (!CZM_Matrix::IsIdentity(object.GetMatrix()))
        return false;
    const std::size_t count = object.Children().size();
    if (object.ChildrenEachMoveAlone(PartsFor(count, kObjectsPerReadingPart, kMostObjectParts)))
        return true;
    return std::all_of(object.Children().begin(), object.Children().end(), [](const auto& child) {
        return child->MovesAlone() || (HoldsMembers(*child) && PassLeavesTreeAsItIs(*child));
    });
}

}  // namespace

CZM_TalvoSelection::CZM_TalvoSelection(CZM_TalvoPage* page)
    : detached_(page == nullptr)
    , page_(page)
{ }

// ---- Membership

void CZM_TalvoSelection::Clear()
{
    ++membershipRevision_;
    nodes_.Clear();
    if (!detached_)
        ClearFlags();
    objects_.clear();
    members_.Clear();
}

void CZM_TalvoSelection::ClearFlags()
{
    // Each listed object is asked for a few objects ahead, as the walk of a Select All asks.
    const auto clear = [this](std::size_t begin, std::size_t end, bool childless) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kObjectsAhead < end)
                objects_[i + kObjectsAhead]->PrefetchSelecting();
            if (childless && objects_[i]->HasChildren())
                return false;
            objects_[i]->SetSelected(false, true);
        }
        return true;
    };
    const std::size_t count = objects_.size();
    const std::size_t threads = PartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    if (threads > 1) {
        // An object without children clears only its own flag and its decorations': a long
        // listing of such objects is cleared in ranges on a few threads. A range that meets a
        // container stops there, and the whole listing is then cleared on this thread, so no two
        // threads ever reach the same object (a listed descendant of a listed container).
        std::atomic<bool> container = false;
        InTakenParts(count, TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts), threads,
                     [&](std::size_t, std::size_t begin, std::size_t end) {
                         if (!clear(begin, end, true))
                             container = true;
                     });
        if (!container)
            return;
    }
    (void)clear(0, count, false);
}

void CZM_TalvoSelection::Unlist(CZM_TalvoObject* object)
{
    if (!members_.Erase(object))
        return;
    ++membershipRevision_;
    objects_.erase(std::find(objects_.begin(), objects_.end(), object));
}

void CZM_TalvoSelection::Add(CZM_TalvoObject* object, bool toggle, bool force)
{
    if (!object || object->IsLocked() || (!object->IsVisible() && !force))
        return;
    if (toggle && object->IsSelected()) {
        object->SetSelected(false, true);
        SplitSelectedAncestors(object);
        Unlist(object);
        return;
    }
    if (object->IsSelected() || Contains(object))
        return;
    ++membershipRevision_;
    objects_.push_back(object);
    members_.Insert(object);
    if (!detached_)
        object->SetSelected(true, true);
    RemoveDescendants(object);
}

bool CZM_TalvoSelection::KeepIfListing(std::span<const int> ids)
{
    if (detached_ || ids.size() != objects_.size())
        return false;
    // Each object is read once, a long listing in ranges on a few threads.
    const bool kept = AllInParts(
        ids.size(), PartsFor(ids.size(), kObjectsPerReadingPart, kMostObjectParts), [&](std::size_t i) {
            // Asked a few objects ahead, the misses of several objects overlap.
            constexpr std::size_t kAskAhead = 16;
            if (i + kAskAhead < objects_.size())
                objects_[i + kAskAhead]->AskForHeader();
            const CZM_TalvoObject* object = objects_[i];
            return object->GetId() == ids[i] && !object->IsLocked() && object->IsVisible();
        });
    if (!kept)
        return false;
    nodes_.Clear();
    return true;
}

bool CZM_TalvoSelection::KeepIfStillListing(std::uint64_t membership)
{
    if (detached_ || membership != membershipRevision_)
        return false;
    nodes_.Clear();
    return true;
}

void CZM_TalvoSelection::KeepMeasuredBounds(const CZM_MovedBounds& moved)
{
    if (objects_.empty())
        return;
    lastBounds_ = BoundsRecord {{moved.tight.left, moved.tight.top, moved.tight.right, moved.tight.bottom},
                                StampNow()};
}

bool CZM_TalvoSelection::ListsEveryChildOf(const CZM_TalvoObject& parent) const
{
    if (objects_.size() != parent.Children().size())
        return false;
    // The listing SelectAllChildren made still stands: it listed only the parent's children.
    if (listedChildren_ && listedChildren_->parent == &parent
        && listedChildren_->membership == membershipRevision_)
        return true;
    return std::all_of(objects_.begin(), objects_.end(),
                       [&parent](const CZM_TalvoObject* object) { return object->GetParent() == &parent; });
}

bool CZM_TalvoSelection::StillListsAllChildrenOf(const CZM_TalvoObject& parent) const
{
    if (detached_ || !nodes_.IsEmpty() || !listedChildren_ || listedChildren_->parent != &parent
        || listedChildren_->membership != membershipRevision_
        || listedChildren_->visibility != ObjectVisibilityRevision()
        || listedChildren_->listing != ObjectListingRevision())
        return false;
    // A text being edited drops its caret at a Select All, as at Clear.
    const auto& children = parent.Children();
    if (objects_.size() != children.size() || parent.GetPaintCounts().editedTexts != 0)
        return false;
    // Only the two lists are read, none of the objects.
    return std::equal(objects_.begin(), objects_.end(), children.rbegin(),
                      [](const CZM_TalvoObject* listed, const auto& child) { return listed == child.get(); });
}

void CZM_TalvoSelection::SelectAllChildren(const CZM_TalvoObject& parent)
{
    // Select All of a page it already selected whole (after the undo of a move of everything,
    // say) changes nothing: what was read of the listing, its box and its summary, stays good.
    if (StillListsAllChildrenOf(parent))
        return;
    // Read before the walk: a change while it reads is seen at the next one.
    const std::uint64_t visibility = ObjectVisibilityRevision();
    const std::uint64_t listing = ObjectListingRevision();
    ListAllChildren(parent);
    listedChildren_ = ChildrenRecord {&parent, membershipRevision_, visibility, listing};
}

void CZM_TalvoSelection::ListAllChildren(const CZM_TalvoObject& parent)
{
    ++membershipRevision_;
    const auto& children = parent.Children();
    const auto selectable = [&parent](const CZM_TalvoObject& object) {
        return object.GetParent() == &parent && object.IsVisible() && !object.IsLocked();
    };
    // A listed container of the parent would clear the children's flags first, and a detached
    // selection leaves flags alone: both take the plain road. No child lies inside another, so
    // the plain road never has descendants to drop.
    if (detached_ || CoversObject(&parent)) {
        Clear();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (selectable(**it) && !(*it)->IsSelected()) {
                objects_.push_back(it->get());
                members_.Insert(it->get());
                if (!detached_)
                    (*it)->SetSelected(true, true);
            }
        return;
    }
    // One pass over the children instead of a clear of every listed object and then an Add of
    // each child. A listed child stays in the member set and is cleared and selected again at
    // once, while it is in the cache: a text drops its caret as Clear makes it do.
    nodes_.Clear();
    if (objects_.empty() && members_.IsEmpty()) {
        SelectChildrenOfNothing(parent);
        return;
    }
    CZM_ObjectList previous;
    previous.swap(objects_);
    objects_.reserve(children.size());
    std::size_t kept = 0;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (!selectable(child))
            continue;
        if (members_.Contains(&child)) {
            ++kept;
            child.SetSelected(false, true);
        } else if (child.IsSelected()) {
            continue;  // flagged without being listed: Add passes over it
        } else {
            members_.Insert(&child);
        }
        objects_.push_back(&child);
        child.SetSelected(true, true);
    }
    if (kept == previous.size())
        return;
    // The listed objects that are not selectable children leave. Clear would have cleared them
    // before the children were selected, so one inside a selected child is selected again.
    for (CZM_TalvoObject* object : previous) {
        if (selectable(*object))
            continue;
        members_.Erase(object);
        object->SetSelected(false, true);
        CZM_TalvoObject* holder = object;
        while (holder->GetParent() && holder->GetParent() != &parent)
            holder = holder->GetParent();
        if (holder != object && selectable(*holder) && members_.Contains(holder))
            object->SetSelected(true, true);
    }
}

void CZM_TalvoSelection::SelectChildrenOfNothing(const CZM_TalvoObject& parent)
{
    // No child is listed yet, so the member set is asked nothing, and it is filled after the walk
    // from the listing alone. The selection's box is gathered on the way, in the listing's order
    // as GetBounds takes it: each child is read once, and asked for a few children ahead. (Ranges
    // on threads were tried here: on a loaded machine their start cost more than they saved at
    // 10,000 children.)
    // A page's own objects are read on the way for a nudge as well: their ids, and whether each
    // moves alone.
    const auto& children = parent.Children();
    objects_.reserve(children.size());
    const bool onThePage = parent.GetKind() == CZM_ObjectKind::Root;
    bool eachMovesAlone = onThePage;
    readIds_.clear();
    if (onThePage)
        readIds_.reserve(children.size());
    // The properties panel's summary follows at once: each child is compared with the first
    // listed here too, so that a listing of alike shapes is not walked again for it. Children that
    // the last such walk of this parent found alike, every one of them listed, are not compared
    // again while none was shown, hidden, locked, unlocked, put in or taken out, or given other
    // looks since: those listed now are they or some of them.
    LooksStamp looks {0, {ObjectAppearanceRevision(), ObjectListingRevision()}};
    const ChildrenAlike walked {&parent, ObjectVisibilityRevision(), looks.revisions.second,
                                looks.revisions.first};
    const bool knownAlike = childrenAlike_ == walked;
    bool alike = true;
    bool listsEvery = true;
    CZM_SelectionBoundsUnion bounds;
    constexpr auto kAhead = static_cast<std::ptrdiff_t>(kObjectsAhead);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (children.rend() - it > kAhead) {
            it[kAhead]->PrefetchSelecting();
            if (!knownAlike)
                it[kAhead]->PrefetchStyle();
        }
        CZM_TalvoObject& child = **it;
        if (child.GetParent() != &parent || !child.IsVisible() || child.IsLocked())
            continue;
        // Flagged without being listed: Add passes over it.
        if (child.IsSelected()) {
            listsEvery = false;
            continue;
        }
        if (alike && !knownAlike && !objects_.empty())
            alike = child.SharesPlainAppearance(*objects_.front());
        objects_.push_back(&child);
        child.SetSelected(true, true);
        (void)bounds.Add(child.GetTightBox());
        if (eachMovesAlone) {
            eachMovesAlone = child.MovesAlone();
            readIds_.push_back(child.GetId());
        }
    }
    members_.InsertEach(objects_);
    nudgeReading_.reset();
    if (objects_.empty())
        return;
    const ListingStamp stamp = StampNow();
    lastBounds_ = BoundsRecord {bounds.InUnits(), stamp};
    if (eachMovesAlone)
        nudgeReading_ = stamp;
    if (alike) {
        looks.membership = membershipRevision_;
        alikeAt_ = looks;
        if (listsEvery)
            childrenAlike_ = walked;
    }
}

bool CZM_TalvoSelection::Remove(CZM_TalvoObject* object)
{
    if (!object || !object->IsSelected())
        return false;
    object->SetSelected(false, true);
    SplitSelectedAncestors(object);
    Unlist(object);
    return true;
}

void CZM_TalvoSelection::SplitSelectedAncestors(CZM_TalvoObject* object)
{
    for (CZM_TalvoObject* ancestor = object->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!ancestor->IsSelected())
            continue;
        ancestor->SetSelected(false, false);
        ++membershipRevision_;
        Unlist(ancestor);
        for (const auto& child : ancestor->Children())
            if (child->IsSelected() && !Contains(child.get())) {
                objects_.push_back(child.get());
                members_.Insert(child.get());
            }
    }
}

void CZM_TalvoSelection::RemoveDescendants(CZM_TalvoObject* object)
{
    // One pass over the list, asking each entry whether the object is among its ancestors: the
    // cost is the list times the depth, never the list times the subtree. A subtree smaller than
    // the list is searched first in the member set, and the pass is left out when it holds none:
    // adding the groups of a page one by one stays linear.
    if (objects_.size() < 2 || !object->HasChildren())
        return;
    std::size_t budget = objects_.size();
    if (FindMemberBelow(*object, members_, budget) == Found::No)
        return;
    const auto below = [object](const CZM_TalvoObject* entry) {
        for (const CZM_TalvoObject* up = entry->GetParent(); up; up = up->GetParent())
            if (up == object)
                return true;
        return false;
    };
    ++membershipRevision_;
    const auto end = std::remove_if(objects_.begin(), objects_.end(), [&](CZM_TalvoObject* entry) {
        if (!below(entry))
            return false;
        members_.Erase(entry);
        return true;
    });
    objects_.erase(end, objects_.end());
}

void CZM_TalvoSelection::Forget(const CZM_TalvoObject& object)
{
    if (objects_.empty())
        return;
    ++membershipRevision_;
    nodes_.Clear();
    const auto inside = [&object](const CZM_TalvoObject* entry) {
        for (const CZM_TalvoObject* up = entry; up; up = up->GetParent())
            if (up == &object)
                return true;
        return false;
    };
    const auto end = std::remove_if(objects_.begin(), objects_.end(), [&](CZM_TalvoObject* entry) {
        if (!inside(entry))
            return false;
        members_.Erase(entry);
        return true;
    });
    objects_.erase(end, objects_.end());
}

void CZM_TalvoSelection::SetNodeEditObject(CZM_TalvoObject* object, bool replace)
{
    if (!object || Contains(object))
        return;
    ++membershipRevision_;
    if (replace) {
        nodes_.Clear();
        if (!detached_)
            for (CZM_TalvoObject* listed : objects_)
                listed->SetSelected(false, true);
        objects_.clear();
        members_.Clear();
    }
    objects_.push_back(object);
    members_.Insert(object);
}

bool CZM_TalvoSelection::CoversObject(const CZM_TalvoObject* object) const
{
    for (const CZM_TalvoObject* up = object; up; up = up->GetParent())
        if (Contains(up))
            return true;
    return false;
}

CZM_TalvoObject* CZM_TalvoSelection::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return objects_[static_cast<std::size_t>(index)];
}

void CZM_TalvoSelection::SortByPageOrder()
{
    ++membershipRevision_;
    if (page_)
        page_->RenumberObjects();
    CZM_TalvoObject::SortObjectsByOrder(objects_);
}

CZM_TalvoObject* CZM_TalvoSelection::GetFirstInOrder() const
{
    CZM_TalvoObject* first = nullptr;
    for (CZM_TalvoObject* object : objects_)
        if (!first || object->GetOrderIndex() < first->GetOrderIndex())
            first = object;
    if (!first)
        return nullptr;
    CZM_TalvoObject* top = first->GetTopGroup();
    return top ? top : first;
}

// ---- Structural queries

int CZM_TalvoSelection::CountLeafObjects(CZM_TalvoObject** last) const
{
    int count = 0;
    for (CZM_TalvoObject* object : objects_) {
        if (object->GetKind() == CZM_ObjectKind::LayerFolder) {
            CZM_TalvoObject* inner = nullptr;
            count += CZM_TalvoObjectGroupFolder::CountObjectsInFolders(*object, &inner);
            if (inner && last)
                *last = inner;
        } else {
            ++count;
            if (last)
                *last = object;
        }
    }
    return count;
}

int CZM_TalvoSelection::CountLeafObjectsUpTo(int limit) const
{
    int count = 0;
    for (const CZM_TalvoObject* object : objects_) {
        if (count >= limit)
            break;
        if (object->GetKind() == CZM_ObjectKind::LayerFolder)
            count += CZM_TalvoObjectGroupFolder::CountObjectsInFolders(*object, nullptr, limit - count);
        else
            ++count;
    }
    return std::min(count, limit);
}

bool CZM_TalvoSelection::HoldsSeveralPaths() const
{
    int paths = 0;
    for (const CZM_TalvoObject* object : objects_) {
        paths += object->CountPathsUpTo(2);
        if (paths > 1)
            return true;
    }
    return false;
}

bool CZM_TalvoSelection::HoldsPathsToMerge() const
{
    return (objects_.size() > 1 || (objects_.size() == 1 && objects_.front()->HasChildren()))
        && HoldsSeveralPaths();
}

CZM_TalvoObject* CZM_TalvoSelection::GetSingleText() const
{
    CZM_TalvoObject* single = nullptr;
    if (CountLeafObjects(&single) != 1 || !single)
        return nullptr;
    if (single->GetKind() == CZM_ObjectKind::Text)
        return single;
    if (single->GetKind() == CZM_ObjectKind::GroupPath)
        return TextOfPathGroup(*single);
    return nullptr;
}

CZM_TalvoObject* CZM_TalvoSelection::GetSingleSinglePathObject() const
{
    return objects_.size() == 1 && objects_.front()->IsSinglePath() ? objects_.front() : nullptr;
}

bool CZM_TalvoSelection::IsSingleConvertible() const
{
    if (objects_.size() != 1)
        return false;
    const CZM_TalvoObject& object = *objects_.front();
    const CZM_ObjectKind kind = object.GetKind();
    // A group of one clip outline and what it clips does not come apart.
    return (kind == CZM_ObjectKind::Group || kind == CZM_ObjectKind::Text) && !IsTextOnPathGroup(object)
        && !IsOneClipRun(object);
}

bool CZM_TalvoSelection::AreAllTexts() const
{
    return !objects_.empty() && std::all_of(objects_.begin(), objects_.end(), [](const CZM_TalvoObject* o) {
        return o->GetKind() == CZM_ObjectKind::Text || IsTextOnPathGroup(*o);
    });
}

bool CZM_TalvoSelection::AreAllTextPathPairs() const
{
    return !objects_.empty() && std::all_of(objects_.begin(), objects_.end(), [](const CZM_TalvoObject* o) {
        return IsTextOnPathGroup(*o);
    });
}

CZM_TalvoObject* CZM_TalvoSelection::FindFirstImage() const
{
    const auto found = std::find_if(objects_.begin(), objects_.end(), [](const CZM_TalvoObject* o) {
        return o->GetKind() == CZM_ObjectKind::Image;
    });
    return found == objects_.end() ? nullptr : *found;
}

bool CZM_TalvoSelection::DeleteEmptyTexts(CZM_TalvoPage& page, CZM_TalvoUndoRecorder* undo)
{
    CZM_ObjectList empty;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if ((*it)->GetKind() == CZM_ObjectKind::Text && !(*it)->HasChildren()) {
            (*it)->SetSelected(false, true);
            empty.push_back(*it);
        }
    if (empty.empty())
        return false;
    // Only the empty texts leave the list; the others stay selected and flagged.
    for (CZM_TalvoObject* text : empty)
        Unlist(text);
    for (CZM_TalvoObject* text : empty)
        (void)page.DeleteLayer(text, undo);
    return true;
}

// ---- Bounds

std::uint64_t CZM_TalvoSelection::TreeRevisionOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    return top->GetTreeRevision();
}

CZM_TalvoSelection::ListingStamp CZM_TalvoSelection::StampNow() const
{
    return {membershipRevision_, TreeRevisionOf(*objects_.front()), CZM_TalvoObject::GetChangesEver()};
}

CZM_CornerRect CZM_TalvoSelection::GetBounds(CZM_SelectionBounds flags) const
{
    const bool whole = flags == CZM_SelectionBounds::All && !objects_.empty();
    if (whole && lastBounds_ && lastBounds_->stamp == StampNow())
        return lastBounds_->bounds;
    CZM_SelectionBoundsUnion bounds;
    const std::size_t parts
        = whole && !detached_ ? PartsFor(objects_.size(), kObjectsPerReadingPart, kMostObjectParts) : 1;
    bool ranged = false;
    if (parts > 1) {
        // The listed objects lie in one page's tree, whose top a bulk edit marks stale with any
        // box below it: reading the top's box here unites them all, and the threads then only
        // read. Ranges united in order give what one walk gives, the earliest of equal sides kept,
        // but for a NaN side: one walk keeps it only from its first box, where a later range that
        // starts with one keeps it for its whole union, and such a listing is walked once instead.
        const CZM_TalvoObject* top = objects_.front();
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        (void)top->GetTightBox();
        std::vector<CZM_SelectionBoundsUnion> unions(parts);
        InParts(objects_.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
            // United on this thread's stack and stored once: the ranges' unions lie side by side.
            CZM_SelectionBoundsUnion range;
            for (std::size_t i = begin; i < end; ++i)
                (void)range.Add(objects_[i]->GetTightBox());
            unions[part] = range;
        });
        ranged = std::none_of(unions.begin() + 1, unions.end(),
                              [](const CZM_SelectionBoundsUnion& each) { return each.HasNaN(); });
        if (ranged)
            for (const CZM_SelectionBoundsUnion& each : unions)
                bounds.Unite(each);
    }
    if (!ranged) {
        for (const CZM_TalvoObject* object : objects_)
            if (bounds.Add(object->GetTightBox()) && flags == CZM_SelectionBounds::FirstOnly)
                break;
    }
    // Taken after the boxes are read: a container's box left to be united is united by reading it.
    if (whole)
        lastBounds_ = BoundsRecord {bounds.InUnits(), StampNow()};
    return bounds.InUnits();
}

CZM_CornerRect CZM_TalvoSelection::GetBoundsInUnits(CZM_SelectionBounds flags) const
{
    CZM_CornerRect r = GetBounds(flags);
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    return {r.x1 / k, r.y1 / k, r.x2 / k, r.y2 / k};
}

CZM_PointD CZM_TalvoSelection::GetOrigin() const
{
    const CZM_CornerRect r = GetBoundsInUnits();
    return {r.x1, r.y1};
}

CZM_PointD CZM_TalvoSelection::GetSize() const
{
    const CZM_CornerRect r = GetBoundsInUnits();
    return {r.x2 - r.x1, r.y2 - r.y1};
}

CZM_PointD CZM_TalvoSelection::GetCenter() const
{
    const CZM_CornerRect r = GetBoundsInUnits();
    return {r.x1 + (r.x2 - r.x1) * 0.5, r.y1 + (r.y2 - r.y1) * 0.5};
}

// ---- Saved selection

void CZM_TalvoSelection::SaveSelectedIds(bool after)
{
    std::vector<int>& ids = after ? afterIds_ : beforeIds_;
    (after ? afterTextCursor_ : beforeTextCursor_) = textCursor_;
    // The ids as the reading before a nudge or the nudge's batch read them, the listing and the
    // objects as they were then: an object keeps its id while it is listed.
    const std::optional<std::uint64_t> readAt = std::exchange(idsReadAt_, std::nullopt);
    if (!after && readAt == membershipRevision_ && ids.size() == objects_.size())
        return;
    // The ids Select All or the last nudge read, the listing as it was then.
    if (NudgeReadingStands()) {
        ids = readIds_;
        return;
    }
    if (const CZM_UniformMoveProof* moved = LastMoveProof();
        moved != nullptr && moved->ids.size() == objects_.size()) {
        ids = moved->ids;
        return;
    }
    // Each object is read once, a long listing in ranges taken by a few threads.
    ids.resize(objects_.size());
    InTakenParts(objects_.size(), TakenPartsFor(objects_.size(), kObjectsPerReadingPart, kMostObjectParts),
                 PartsFor(objects_.size(), kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i)
                         ids[i] = objects_[i]->GetId();
                 });
}

void CZM_TalvoSelection::RestoreSelectedIds(bool after)
{
    if (!page_)
        return;
    std::vector<int>& ids = after ? afterIds_ : beforeIds_;
    idsReadAt_.reset();
    if (ids.size() <= kIdsWithoutIndex) {
        for (int id : ids)
            Add(page_->FindObjectById(id), false, false);
    } else {
        // One walk of the page instead of one per id; adding changes no object's place.
        std::unordered_map<int, CZM_TalvoObject*> index;
        CZM_TalvoObject& root = page_->GetRoot();
        index.emplace(root.GetId(), &root);
        IndexById(root, index);
        for (int id : ids) {
            const auto found = index.find(id);
            Add(found == index.end() ? nullptr : found->second, false, false);
        }
    }
    ids.clear();
}

// ---- Undo items and transforms in progress

void CZM_TalvoSelection::AddTransformUndoItems(CZM_TalvoUndoRecorder& undo) const
{
    // A member changes with its top-level object where passing that object's matrix down (a
    // press of the arrow tool, a nudge) changes other members of it: only the whole object's
    // matrices put it back, or forward again once an undo of an earlier step gave it back its
    // own. Where the pass changed nothing, the save kept the members alone.
    if (topsSavedAt_ == membershipRevision_) {
        undo.RecordObjectTransforms(GetTopLevelObjects(), nullptr);
        return;
    }
    const CZM_UniformMoveProof* batch = LastMoveProof();
    undo.RecordObjectTransforms(objects_, batch != nullptr ? batch : ProofStanding(lastGroupsMove_));
}

void CZM_TalvoSelection::AddAppearanceUndoItems(CZM_TalvoUndoRecorder& undo) const
{
    for (CZM_TalvoObject* object : objects_)
        undo.RecordObjectAppearance(*object, 0);
}

void CZM_TalvoSelection::AddAppearanceSimpleUndoItems(CZM_TalvoUndoRecorder& undo, int value) const
{
    for (CZM_TalvoObject* object : objects_)
        AddAppearanceSimpleUndoItemsFor(undo, *object, value);
}

void CZM_TalvoSelection::AddAppearanceSimpleUndoItemsFor(CZM_TalvoUndoRecorder& undo, CZM_TalvoObject& object,
                                                         int value)
{
    undo.RecordObjectAppearanceSimple(object, value);
    // A text passes its settings down to its letters as a group does to its members: every
    // object below one that holds others has an item of its own.
    if (object.HasChildren())
        for (const auto& child : object.Children())
            AddAppearanceSimpleUndoItemsFor(undo, *child, value);
}

CZM_SavedTransformsReading CZM_TalvoSelection::BeginTransform()
{
    BeginTransformUnsaved();
    return SaveTransforms();
}

void CZM_TalvoSelection::BeginTransformUnsaved()
{
    savedStrokes_.reset();
    transforming_ = true;
    lastMove_.reset();
    lastGroupsMove_.reset();
    idsReadAt_.reset();
    topsSavedAt_.reset();
}

CZM_SavedTransformsReading CZM_TalvoSelection::SaveTransforms()
{
    if (objects_.empty())
        return SaveTransforms(nullptr);
    // Read before the save: a change while it saves is seen at the next one.
    const SaveRecord begun {{}, StampNow(), ObjectMakeupRevision(), ObjectListingRevision()};
    if (lastSave_ && lastSave_->stamp == begun.stamp && lastSave_->makeup == begun.makeup
        && lastSave_->listing == begun.listing)
        return lastSave_->read;
    const CZM_SavedTransformsReading read = SaveTransforms(nullptr);
    const bool whole = read.eachTopLevel && (read.eachMovesAlone || read.othersLongPlainGroups)
        && !read.leftUnsaved && !read.membersLeftUnsaved && !read.membersLeftToMove
        && !read.membersLeftToPass;
    if (whole)
        lastSave_ = SaveRecord {read, begun.stamp, begun.makeup, begun.listing};
    else
        lastSave_.reset();
    return read;
}

CZM_SavedTransformsReading
CZM_TalvoSelection::SaveTransforms(std::vector<std::optional<double>>* widestStrokes, bool passFollows,
                                   bool nudgeFollows)
{
    const CZM_SavedTransformsReading read
        = CZM_TalvoObject::SaveTransformOfEach(objects_, widestStrokes, passFollows, nudgeFollows);
    // Each listed object's step holds it whole.
    const auto saveWhole = [this](std::span<CZM_TalvoObject* const> objects) {
        if (!passedUnsaved_.empty())
            for (const CZM_TalvoObject* object : objects)
                passedUnsaved_.erase(object->GetId());
    };
    if (read.eachTopLevel) {
        saveWhole(objects_);
        return read;
    }
    // Members whose top-level objects hand nothing down change alone: the others in those
    // objects keep their matrices, and the members' own saves are all an undo puts back.
    const CZM_ObjectList tops = GetTopLevelObjects();
    if (std::all_of(tops.begin(), tops.end(), [this](const CZM_TalvoObject* top) {
            return !passedUnsaved_.contains(top->GetId()) && PassLeavesTreeAsItIs(*top);
        })) {
        topsSavedAt_.reset();
        return read;
    }
    // Saved after the members, over them again to the same values.
    for (CZM_TalvoObject* top : tops)
        top->SaveTransform();
    saveWhole(tops);
    topsSavedAt_ = membershipRevision_;
    return read;
}

bool CZM_TalvoSelection::NudgeReadingStands() const
{
    return nudgeReading_ && !objects_.empty() && *nudgeReading_ == StampNow()
        && readIds_.size() == objects_.size();
}

void CZM_TalvoSelection::KeepNudgeReading()
{
    // The ids BeginNudge read, of the listing as it still is.
    if (objects_.empty() || std::exchange(nudgeReadAt_, std::nullopt) != membershipRevision_
        || beforeIds_.size() != objects_.size())
        return;
    readIds_ = beforeIds_;
    nudgeReading_ = StampNow();
}

void CZM_TalvoSelection::KeepNudgeReadingAcrossMove()
{
    if (nudgeReading_ && !objects_.empty() && nudgeReading_->membership == membershipRevision_
        && readIds_.size() == objects_.size())
        nudgeReading_ = StampNow();
}

CZM_SavedTransformsReading CZM_TalvoSelection::BeginNudge()
{
    if (objects_.size() >= 2) {
        transforming_ = true;
        lastMove_.reset();
        // Nothing changed since every listed object was found to move alone on the page itself.
        if (NudgeReadingStands()) {
            beforeIds_ = readIds_;
            topsSavedAt_.reset();
            idsReadAt_ = membershipRevision_;
            nudgeReadAt_ = membershipRevision_;
            return {true, true, true, true};
        }
        nudgeReading_.reset();
        beforeIds_.resize(objects_.size());
        CZM_SavedTransformsReading read = CZM_TalvoObject::ReadForBatchOfEach(objects_, beforeIds_);
        if (read.eachMovesAlone && read.eachTopLevel) {
            topsSavedAt_.reset();
            read.leftUnsaved = true;
            idsReadAt_ = membershipRevision_;
            if (read.oneParent)
                nudgeReadAt_ = membershipRevision_;
            return read;
        }
    }
    nudgeReadAt_.reset();
    BeginTransformUnsaved();
    // The reach before the move reads each long group's widest stroke from its save.
    std::vector<std::optional<double>> widest;
    const CZM_SavedTransformsReading read = SaveTransforms(&widest, true, true);
    if (!widest.empty())
        savedStrokes_ = StrokesRecord {std::move(widest), StampNow()};
    return read;
}

std::span<const std::optional<double>> CZM_TalvoSelection::SavedWidestStrokes() const
{
    if (!savedStrokes_ || objects_.empty() || savedStrokes_->stamp != StampNow())
        return {};
    return savedStrokes_->widest;
}

void CZM_TalvoSelection::RestoreTransform()
{
    // One edit of many objects: their containers' boxes are united once, after the last.
    CZM_TalvoObject::EditEach(objects_, [](CZM_TalvoObject& object) { object.RestoreTransform(); });
}

void CZM_TalvoSelection::RestoreTransformOfMembers()
{
    const auto restore = [](CZM_TalvoObject& object) { object.RestoreTransformOfTree(); };
    // A container that handed its matrix down to its listed members takes it back with theirs.
    if (topsSavedAt_ == membershipRevision_) {
        CZM_TalvoObject::EditEach(GetTopLevelObjects(), restore);
        return;
    }
    CZM_TalvoObject::EditEach(objects_, restore);
}

void CZM_TalvoSelection::PassMatricesToListedMembers()
{
    if (topsSavedAt_ == membershipRevision_)
        (void)PushTopLevelTransforms();
}

void CZM_TalvoSelection::RestartTransform()
{
    RestoreTransformOfMembers();
    PassMatricesToListedMembers();
}

void CZM_TalvoSelection::ForEachSetFlag(CZM_LatticeUpdate state)
{
    // The objects of a large selection lie all over the heap: each is asked for a few objects
    // ahead, so that the misses of several overlap.
    constexpr std::size_t kAhead = 16;
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            objects_[i + kAhead]->AskForHeader();
        objects_[i]->SetLatticeUpdateStateRecursive(state);
    }
}

namespace {

void DrawHighlighted(CZM_TalvoObject& object, CZM_DrawContext& context, CZM_DrawFlags flags)
{
    // Node markers are for shapes and texts on a path; each object starts from the caller's
    // flags, so one group does not take the markers from the objects after it.
    CZM_DrawFlags own = flags;
    if (IsTextOnPathGroup(object)) {
        if (Has(flags, CZM_DrawFlags::NodeMarkers))
            if (CZM_TalvoObject* path = object.GetLinkedPathObject())
                path->Draw(context, CZM_DrawFlags::NodeMarkers, kHighlightGreen, object.GetLayerColor());
    } else if (object.GetKind() != CZM_ObjectKind::Shape) {
        own = Without(own, CZM_DrawFlags::NodeMarkers);
    }
    object.Draw(context, own, kHighlightGreen, object.GetLayerColor());
}

/// A member of `owner` as the owner's highlight paints it: a group passes its own flags (no node
/// markers, as it is no shape) and its colours to each member.
void DrawHighlightedMember(CZM_TalvoObject& member, const CZM_TalvoObject& owner, CZM_DrawContext& context,
                           CZM_DrawFlags flags)
{
    member.Draw(context, Without(flags, CZM_DrawFlags::NodeMarkers), kHighlightGreen, owner.GetLayerColor());
}

}  // namespace

void CZM_TalvoSelection::DrawSelected(CZM_DrawContext& context, CZM_DrawFlags flags)
{
    for (CZM_TalvoObject* object : objects_)
        DrawHighlighted(*object, context, flags);
}

void CZM_TalvoSelection::DrawSelected(CZM_DrawContext& context, CZM_DrawFlags flags,
                                      const std::function<bool(const CZM_TalvoObject&)>& keep)
{
    for (CZM_TalvoObject* object : objects_)
        if (keep(*object))
            DrawHighlighted(*object, context, flags);
}

void CZM_TalvoSelection::DrawEachHighlighted(CZM_DrawContext& context, CZM_DrawFlags flags,
                                             std::span<CZM_TalvoObject* const> objects)
{
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CZM_TalvoObject::AskAheadForDrawing(objects, i);
        DrawHighlighted(*objects[i], context, flags);
    }
}

bool CZM_TalvoSelection::HighlightsAsItsMembers(const CZM_TalvoObject& object, CZM_DrawFlags flags)
{
    // A group under a highlight paints no layer of its own and passes its flags and colours to
    // each member in turn (CZM_TalvoObject::DrawChildren); one it hides, or whose clip child
    // clips the members after it, paints otherwise.
    if (typeid(object) != typeid(CZM_TalvoObjectGroup) || !Has(flags, CZM_DrawFlags::Highlight)
        || !Has(flags, CZM_DrawFlags::Contents)
        || (!object.IsVisible() && !Has(flags, CZM_DrawFlags::DrawHidden)))
        return false;
    const auto& members = object.Children();
    return std::none_of(members.begin(), members.end(), [](const std::unique_ptr<CZM_TalvoObject>& member) {
        return member->GetKind() == CZM_ObjectKind::ClipChild;
    });
}

void CZM_TalvoSelection::DrawEachHighlighted(CZM_DrawContext& context, CZM_DrawFlags flags,
                                             std::span<CZM_TalvoObject* const> objects,
                                             std::span<const CZM_TalvoObject* const> owners)
{
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CZM_TalvoObject::AskAheadForDrawing(objects, i);
        if (owners[i] == objects[i])
            DrawHighlighted(*objects[i], context, flags);
        else
            DrawHighlightedMember(*objects[i], *owners[i], context, flags);
    }
}

CZM_SelectionMark CZM_SelectionMark::Of(const CZM_TalvoPage& page)
{
    const CZM_TalvoSelection& selection = page.GetSelection();
    return {&selection, selection.GetMembershipRevision(), page.GetRoot().GetTreeRevision()};
}
