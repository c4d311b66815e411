#include "projectfile/undo/undo_item.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/system/in_parts.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/math/matrix.h"
#include "objects/batch_threads.h"
#include "objects/child_list_edit.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/layout_after_removal.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "projectfile/undo/undo_items_layers.h"
#include "projectfile/undo/undo_items_move.h"
#include "projectfile/undo/undo_items_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// ---- Apply context

namespace {

/// A layer folder or a group that holds nothing, which paints nothing at all: a group whose
/// members an apply takes out before it, or puts back after it, in items of their own.
bool IsEmptyContainer(const CZM_TalvoObject& object)
{
    return (object.GetKind() == CZM_ObjectKind::LayerFolder || object.GetKind() == CZM_ObjectKind::Group)
        && !object.HasChildren();
}

}  // namespace

CZM_UndoApplyContext::CZM_UndoApplyContext(CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec,
                                           CZM_UndoDirection direction)
    : document_(document)
    , codec_(codec)
    , direction_(direction)
{ }

CZM_UndoApplyContext::~CZM_UndoApplyContext()
{
    CloseListEdit();
    ReleaseHeldText();
}

void CZM_UndoApplyContext::ExpectObjects(std::size_t count)
{
    expected_ = count;
    if (onePass_)
        passed_.reserve(count);
    else if (areaKnown_)
        touched_.reserve(count);
}

CZM_TalvoPage* CZM_UndoApplyContext::FindPage(int pageId) const
{
    return document_.FindPageById(pageId);
}

namespace {

/// The most top-level objects a page may have to be looked through before it is indexed.
constexpr std::size_t kTopsLookedThrough = 64;

}  // namespace

CZM_UndoApplyContext::ObjectIndex& CZM_UndoApplyContext::IndexOf(CZM_TalvoPage& page)
{
    auto [it, fresh] = index_.try_emplace(&page);
    if (fresh) {
        CloseListEdit();
        // The first object of an id wins, as a depth-first search would find it.
        std::vector<CZM_TalvoObject*> stack;
        for (auto child = page.GetRoot().Children().rbegin(); child != page.GetRoot().Children().rend();
             ++child)
            stack.push_back(child->get());
        while (!stack.empty()) {
            CZM_TalvoObject* object = stack.back();
            stack.pop_back();
            it->second.try_emplace(object->GetId(), object);
            const auto& children = object->Children();
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.push_back(child->get());
        }
    }
    return it->second;
}

void CZM_UndoApplyContext::KnowPlaced(CZM_TalvoPage& page, std::span<const int> ids,
                                      std::span<const int> places)
{
    if (places.size() != ids.size() || ids.empty() || index_.contains(&page))
        return;
    const CZM_TalvoObject& root = page.GetRoot();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (places[i] < 0 || places[i] >= root.GetChildCount())
            continue;
        CZM_TalvoObject* child = root.GetChild(places[i]);
        if (child->GetId() == ids[i])
            (void)KnownOf(&page).try_emplace(ids[i], child);
    }
}

void CZM_UndoApplyContext::KnowAt(CZM_TalvoPage& page, int id, std::span<const int> path)
{
    if (path.empty() || index_.contains(&page))
        return;
    if (CZM_TalvoObject* object = undo_selection::AtPath(page.GetRoot(), path);
        object && object->GetId() == id)
        (void)KnownOf(&page).try_emplace(id, object);
}

CZM_TalvoObject* CZM_UndoApplyContext::Known(int pageId, int objectId) const
{
    const CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return nullptr;
    for (const auto* map : {&known_, &index_})
        if (const auto found = map->find(page); found != map->end())
            if (const auto object = found->second.find(objectId); object != found->second.end())
                return object->second;
    return nullptr;
}

CZM_UndoApplyContext::ObjectIndex& CZM_UndoApplyContext::KnownOf(const CZM_TalvoPage* page)
{
    auto [it, fresh] = known_.try_emplace(page);
    if (fresh && known_.size() == 1)
        it->second.reserve(expected_);
    return it->second;
}

CZM_TalvoObject* CZM_UndoApplyContext::Lookup(CZM_TalvoPage& page, int objectId)
{
    if (page.GetRoot().GetId() == objectId)
        return &page.GetRoot();
    if (!index_.contains(&page)) {
        if (const auto known = known_.find(&page); known != known_.end())
            if (const auto found = known->second.find(objectId); found != known->second.end())
                return found->second;
        // A page of a few objects is looked through at its top first: indexing it would take in
        // every object they hold, every letter of a long text among them.
        const auto& tops = page.GetRoot().Children();
        if (tops.size() <= kTopsLookedThrough)
            for (const auto& top : tops)
                if (top->GetId() == objectId) {
                    KnownOf(&page).insert_or_assign(objectId, top.get());
                    return top.get();
                }
    }
    ObjectIndex& index = IndexOf(page);
    const auto found = index.find(objectId);
    return found == index.end() ? nullptr : found->second;
}

CZM_TalvoObject* CZM_UndoApplyContext::FindObject(int pageId, int objectId)
{
    return FindAndNote(pageId, objectId, true);
}

CZM_TalvoObject* CZM_UndoApplyContext::FindObjectUnseen(int pageId, int objectId)
{
    return FindAndNote(pageId, objectId, false);
}

CZM_TalvoObject* CZM_UndoApplyContext::FindAndNote(int pageId, int objectId, bool shows, bool shiftReadsLinks)
{
    CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return nullptr;
    CZM_TalvoObject* object = Lookup(*page, objectId);
    if (object)
        CloseListEditUnlessOfRun(*object);
    // The root draws nothing itself: an item looks it up to put an object in or take one out,
    // and that object counts by itself.
    if (!object || object == &page->GetRoot())
        return object;
    LayOutWaitingHolding(*object);
    NoteFound(*page, *object, shiftReadsLinks);
    if (shows)
        NoteTouched(pageId, *object);
    else
        (void)AreaOnPage(pageId);
    return object;
}

CZM_TalvoObject* CZM_UndoApplyContext::FindObjectAt(int pageId, int parentId, int index, int objectId)
{
    return FindAtAndNote(pageId, parentId, index, objectId, false);
}

CZM_TalvoObject* CZM_UndoApplyContext::FindGroupToShift(int pageId, int parentId, int index, int objectId)
{
    return FindAtAndNote(pageId, parentId, index, objectId, true);
}

CZM_TalvoObject* CZM_UndoApplyContext::FindAtAndNote(int pageId, int parentId, int index, int objectId,
                                                     bool shiftReadsLinks)
{
    CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return nullptr;
    // A member of a group on a page of few top-level objects is found in the group, which is
    // found among them: no index of the page is made, which would take in all the group holds.
    CZM_TalvoObject& root = page->GetRoot();
    CZM_TalvoObject* parent = nullptr;
    if (parentId == root.GetId())
        parent = &root;
    else if (parentId >= 0 && index >= 0)
        parent = Lookup(*page, parentId);
    // A run of members put into the group closes up its list first.
    if (parent != nullptr && parent != &root && listEdit_ && parent == &listEdit_->Container())
        CloseListEdit();
    if (parent != nullptr && index >= 0 && index < parent->GetChildCount()) {
        CZM_TalvoObject* child = parent->GetChild(index);
        if (child->GetId() == objectId) {
            CloseListEditUnlessOfRun(*child);
            LayOutWaitingHolding(*child);
            KnownOf(page).insert_or_assign(objectId, child);
            NoteFound(*page, *child, shiftReadsLinks);
            NoteTouched(pageId, *child);
            return child;
        }
    }
    return FindAndNote(pageId, objectId, true, shiftReadsLinks);
}

bool CZM_UndoApplyContext::AreaOnPage(int pageId)
{
    if (!areaKnown_)
        return false;
    if (areaPage_ != pageId && areaPage_ != -1) {
        areaKnown_ = false;
        return false;
    }
    areaPage_ = pageId;
    return true;
}

bool CZM_UndoApplyContext::AddReach(int pageId, const CZM_TalvoObject& object)
{
    if (!AreaOnPage(pageId))
        return false;
    if (IsEmptyContainer(object))
        return true;
    return AddMeasuredReach(pageId, PaintReach(object));
}

bool CZM_UndoApplyContext::AddMeasuredReach(int pageId, const std::optional<CZM_Bounds>& reach)
{
    if (!AreaOnPage(pageId))
        return false;
    if (!reach) {
        ForgetArea();
        return false;
    }
    if (area_)
        area_->Unite(*reach);
    else
        area_ = reach;
    return true;
}

void CZM_UndoApplyContext::NoteTouched(int pageId, const CZM_TalvoObject& object)
{
    lastTouched_ = nullptr;
    if (!AreaOnPage(pageId))
        return;
    if (onePass_) {
        NotePassed(pageId, object);
        return;
    }
    // An object reaches where its outermost group does, but for a plain shape in plain groups
    // that paint nothing of their own, which reaches where it does itself. A group already
    // noted was measured as it stood before the step and is measured again as it stands after;
    // what it reached in between was never shown (a glyph at a time of a long text, each
    // measuring the whole text).
    const CZM_TalvoObject& group = LaysOutAlone(object) ? object : OutermostGroupOf(object);
    if (touched_.contains(&group))
        return;
    // A folder or group that holds nothing paints nothing: it reaches nowhere now, and is
    // measured again as it stands after the step.
    if (IsEmptyContainer(group)) {
        touched_.insert(&group);
        return;
    }
    const std::optional<CZM_Bounds> reach = PaintReach(object);
    if (!AddMeasuredReach(pageId, reach))
        return;
    touched_.insert(&group);
    lastTouched_ = &group;
    lastTouchedReach_ = *reach;
}

void CZM_UndoApplyContext::NotePassed(int pageId, const CZM_TalvoObject& object)
{
    if (&OutermostGroupOf(object) != &object) {
        ForgetArea();
        return;
    }
    if (!IsEmptyContainer(object) && !AddMeasuredReach(pageId, PaintReach(object)))
        return;
    passed_.push_back(&object);
}

namespace {

/// How many objects ahead of the one a walk reads it asks for the next one's blocks.
constexpr std::size_t kAskAhead = 16;

/// Whether the ids are those of every child of the page, back to front, none of them a layer:
/// what a walk back to front meets then, filling `found` so. A page of many is read in ranges on
/// a few threads, each child once. With `read`, what a batch move of them would ask of each is
/// taken on the way, while each is at hand.
bool EveryChildBackToFront(const std::vector<std::unique_ptr<CZM_TalvoObject>>& children,
                           std::span<const int> ids, std::vector<CZM_TalvoObject*>& found,
                           std::optional<CZM_SavedTransformsReading>* read)
{
    const std::size_t count = children.size();
    if (ids.size() != count)
        return false;
    std::atomic<bool> eachMovesAlone = true;
    const bool matched
        = AllInParts(count, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts), [&](std::size_t i) {
              if (i + kAskAhead < count)
                  children[count - 1 - i - kAskAhead]->AskForHeader();
              CZM_TalvoObject* child = children[count - 1 - i].get();
              if (child->GetKind() == CZM_ObjectKind::LayerFolder || child->GetId() != ids[i])
                  return false;
              found[i] = child;
              if (read != nullptr && eachMovesAlone.load(std::memory_order_relaxed) && !child->MovesAlone())
                  eachMovesAlone.store(false, std::memory_order_relaxed);
              return true;
          });
    if (matched) {
        // Every child of the root: each is its own top-level object, and they share one parent.
        if (read != nullptr)
            *read = CZM_SavedTransformsReading {eachMovesAlone.load(std::memory_order_relaxed), true, true};
        return true;
    }
    std::fill(found.begin(), found.end(), nullptr);
    return false;
}

}  // namespace

std::vector<CZM_TalvoObject*>
CZM_UndoApplyContext::MatchInPageOrder(CZM_TalvoPage& page, std::span<const int> ids,
                                       std::optional<CZM_SavedTransformsReading>* read)
{
    const auto& children = page.GetRoot().Children();
    // Each walk fills `found` with the objects it meets in the ids' order and says how many.
    const auto walk = [&](std::vector<CZM_TalvoObject*>& found, bool forwards) {
        std::size_t next = 0;
        const auto visit = [&](CZM_TalvoObject& object) {
            if (next < ids.size() && object.GetId() == ids[next])
                found[next++] = &object;
        };
        if (forwards) {
            for (auto child = children.begin(); child != children.end() && next < ids.size(); ++child) {
                visit(**child);
                if ((*child)->GetKind() == CZM_ObjectKind::LayerFolder)
                    for (const auto& inLayer : (*child)->Children())
                        visit(*inLayer);
            }
            return next;
        }
        for (auto child = children.rbegin(); child != children.rend() && next < ids.size(); ++child) {
            if ((*child)->GetKind() == CZM_ObjectKind::LayerFolder) {
                const auto& inLayer = (*child)->Children();
                for (auto each = inLayer.rbegin(); each != inLayer.rend(); ++each)
                    visit(**each);
            }
            visit(**child);
        }
        return next;
    };
    // Ids that start with the object a walk back to front meets first (Select All lists them
    // topmost first) are looked for that way first: when all of them are met, no walk front to
    // back could have met them all too (two or more distinct objects lie in one order only), so
    // that is the answer the walks below give.
    if (ids.size() > 1 && !children.empty()) {
        const CZM_TalvoObject& last = *children.back();
        const CZM_TalvoObject& first = last.GetKind() == CZM_ObjectKind::LayerFolder && last.HasChildren()
            ? *last.Children().back()
            : last;
        if (first.GetId() == ids.front()) {
            std::vector<CZM_TalvoObject*> found(ids.size(), nullptr);
            if (EveryChildBackToFront(children, ids, found, read) || walk(found, false) == ids.size())
                return found;
        }
    }
    // Front to back first, as a move of the objects in their order lists them; else back to
    // front, whichever meets more of them.
    std::vector<CZM_TalvoObject*> found(ids.size(), nullptr);
    const std::size_t forwards = walk(found, true);
    if (forwards == ids.size())
        return found;
    std::vector<CZM_TalvoObject*> backwards(ids.size(), nullptr);
    if (walk(backwards, false) < forwards)
        return found;
    return backwards;
}

std::vector<CZM_TalvoObject*> CZM_UndoApplyContext::FindAll(CZM_TalvoPage& page, std::span<const int> ids,
                                                            std::optional<CZM_SavedTransformsReading>* read)
{
    std::vector<CZM_TalvoObject*> found = MatchInPageOrder(page, ids, read);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!found[i])
            found[i] = Lookup(page, ids[i]);
    return found;
}

std::vector<CZM_TalvoObject*> CZM_UndoApplyContext::FindMoved(int pageId, std::span<const int> ids,
                                                              std::optional<CZM_SavedTransformsReading>* read)
{
    CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return std::vector<CZM_TalvoObject*>(ids.size(), nullptr);
    // The item unites its objects' ancestors itself: an item after it that lays out objects of
    // the page makes the root unite all its children, rather than grow from boxes before this.
    NoteListChanged(page);
    std::vector<CZM_TalvoObject*> found;
    std::optional<CZM_SavedTransformsReading> reading;
    if (knownMoved_ && knownMoved_->pageId == pageId && knownMoved_->objects.size() == ids.size()) {
        found = std::move(knownMoved_->objects);
        reading = knownMoved_->read;
    } else {
        found = FindAll(*page, ids, read != nullptr ? &reading : nullptr);
    }
    knownMoved_.reset();
    if (read != nullptr && reading)
        *read = reading;
    moved_ = Moved {page, {ids.begin(), ids.end()}, found, reading};
    return found;
}

std::optional<CZM_UndoApplyContext::FoundMoved> CZM_UndoApplyContext::TakeFoundMoved()
{
    if (!moved_)
        return std::nullopt;
    FoundMoved found {moved_->page, std::move(moved_->objects), moved_->read};
    moved_.reset();
    return found;
}

void CZM_UndoApplyContext::MovedReach::Add(const CZM_TalvoObject& object)
{
    // The root draws nothing itself.
    const CZM_TalvoObject* parent = object.GetParent();
    if (!known || parent == nullptr)
        return;
    // An object in a group reaches as far as its group, whose box the item unites only after
    // every move: not known here.
    if (parent->GetKind() != CZM_ObjectKind::Root && parent->GetKind() != CZM_ObjectKind::LayerFolder) {
        known = false;
        return;
    }
    const std::optional<CZM_Bounds> box = PaintReach(object);
    if (!box)
        known = false;
    else if (reach)
        reach->Unite(*box);
    else
        reach = box;
}

void CZM_UndoApplyContext::MovedReach::Join(const MovedReach& other)
{
    known = known && other.known;
    if (!known)
        reach.reset();
    else if (other.reach && reach)
        reach->Unite(*other.reach);
    else if (other.reach)
        reach = other.reach;
}

void CZM_UndoApplyContext::NoteMovedBy(const MovedReach& moved, CZM_PointD offset)
{
    if (!moved.known) {
        (void)AddMeasuredReach(moved.pageId, std::nullopt);
        return;
    }
    if (!moved.reach)
        return;
    // Internal units: a rounding of the move is below 1e-9 of one on any page.
    constexpr double kMargin = 1e-3;
    const CZM_Bounds& now = *moved.reach;
    const CZM_Bounds before {now.left - offset.x - kMargin, now.top - offset.y - kMargin,
                             now.right - offset.x + kMargin, now.bottom - offset.y + kMargin};
    if (AddMeasuredReach(moved.pageId, now))
        (void)AddMeasuredReach(moved.pageId, before);
}

void CZM_UndoApplyContext::NoteShiftedBy(const CZM_TalvoObject& object, CZM_PointD offset)
{
    if (&object != lastTouched_ || !areaKnown_ || !touched_.contains(&object))
        return;
    // As NoteMovedBy widens what it moves.
    constexpr double kMargin = 1e-3;
    const CZM_Bounds& before = lastTouchedReach_;
    const CZM_Bounds now {before.left + offset.x - kMargin, before.top + offset.y - kMargin,
                          before.right + offset.x + kMargin, before.bottom + offset.y + kMargin};
    if (AddMeasuredReach(areaPage_, now))
        touched_.erase(&object);
}

std::optional<std::pair<int, CZM_Bounds>> CZM_UndoApplyContext::ChangedArea()
{
    CZM_TalvoPage* page = areaKnown_ ? FindPage(areaPage_) : nullptr;
    if (!page)
        return std::nullopt;
    // Every object left in the set, or the list, is on the page: those taken out left the set
    // (NoteRemoved) and draw nowhere now; a list meets none.
    const auto uniteNow = [this](const CZM_TalvoObject& object) {
        if (IsEmptyContainer(object))
            return true;
        const std::optional<CZM_Bounds> reach = PaintReach(object);
        if (!reach)
            return false;
        if (area_)
            area_->Unite(*reach);
        else
            area_ = reach;
        return true;
    };
    for (const CZM_TalvoObject* object : touched_)
        if (!uniteNow(*object))
            return std::nullopt;
    for (const CZM_TalvoObject* object : passed_)
        if (!uniteNow(*object))
            return std::nullopt;
    touched_.clear();
    passed_.clear();
    // Items that changed only folders or groups holding nothing change no pixel: an empty box.
    return std::pair {areaPage_, area_.value_or(CZM_Bounds {})};
}

void CZM_UndoApplyContext::NoteFound(CZM_TalvoPage& page, const CZM_TalvoObject& object, bool shiftReadsLinks)
{
    const CZM_TalvoObject* top = object.GetTopLevelAncestor();
    if (!top)
        top = &object;
    RootEdit& edit = EditOf(page);
    if (!edit.growsOnly || !edit.seen.insert(top).second)
        return;
    if (top->GetParent() != &page.GetRoot()) {
        edit.growsOnly = false;
        return;
    }
    // A text laid on a path and its path change together, wherever each stands.
    if (top->GetPathLink()) {
        edit.growsOnly = false;
        return;
    }
    if (shiftReadsLinks && top == &object && top->HasChildren()) {
        linksUnread_.insert(top);
    } else if (HoldsLink(*top)) {
        edit.growsOnly = false;
        return;
    }
    edit.placeOf.emplace(top, edit.tops.size());
    edit.tops.push_back({top, top->GetHullBox(), top->GetTightBox()});
}

bool CZM_UndoApplyContext::HoldsLink(const CZM_TalvoObject& top)
{
    // Asked of every top-level object a step finds: a plain shape holds nothing to walk.
    if (!top.HasChildren())
        return false;
    // The members of a long list lie all over memory: each is asked for a few ahead, and only
    // those holding others are kept to walk.
    std::vector<const CZM_TalvoObject*> stack {&top};
    while (!stack.empty()) {
        const auto& children = stack.back()->Children();
        stack.pop_back();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i + kAskAhead < children.size())
                children[i + kAskAhead]->AskForHeader();
            const CZM_TalvoObject& child = *children[i];
            if (child.GetPathLink())
                return true;
            if (child.HasChildren())
                stack.push_back(&child);
        }
    }
    return false;
}

void CZM_UndoApplyContext::ReadLinksLeft()
{
    for (const CZM_TalvoObject* group : std::exchange(linksUnread_, {}))
        if (HoldsLink(*group))
            NoteListChanged(group->GetPage());
}

void CZM_UndoApplyContext::LinksReadByShift(const CZM_TalvoObject& group, bool linked)
{
    if (linksUnread_.erase(&group) != 0 && linked)
        NoteListChanged(group.GetPage());
}

CZM_UndoApplyContext::RootEdit& CZM_UndoApplyContext::EditOf(const CZM_TalvoPage& page)
{
    auto [entry, first] = rootEdits_.try_emplace(&page);
    if (first) {
        entry->second.hull = page.GetRoot().GetHullBox();
        entry->second.tight = page.GetRoot().GetTightBox();
        if (rootEdits_.size() == 1) {
            entry->second.tops.reserve(expected_);
            entry->second.placeOf.reserve(expected_);
            entry->second.seen.reserve(expected_);
        }
    }
    return entry->second;
}

void CZM_UndoApplyContext::NoteListChanged(const CZM_TalvoPage* page)
{
    rootEdits_[page].growsOnly = false;
}

void CZM_UndoApplyContext::NoteInserted(const CZM_TalvoObject& object)
{
    CloseListEditUnlessOfRun(object);
    if (onePass_)
        ForgetArea();
    if (const CZM_TalvoPage* page = object.GetPage(); page && object.GetParent() == &page->GetRoot()) {
        // A top-level object put in: its boxes grow the root's like an edited object's new ones.
        RootEdit& edit = EditOf(*page);
        edit.topsInOrOut = true;
        edit.seen.insert(&object);
        edit.placeOf.emplace(&object, edit.tops.size());
        edit.tops.push_back({&object, object.GetHullBox(), object.GetTightBox()});
    } else {
        NoteListChanged(object.GetPage());
    }
    moved_.reset();
    if (const CZM_TalvoPage* page = object.GetPage())
        NoteTouched(page->GetId(), object);
    const auto it = index_.find(object.GetPage());
    if (it == index_.end()) {
        KnownOf(object.GetPage()).insert_or_assign(object.GetId(), const_cast<CZM_TalvoObject*>(&object));
        return;
    }
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        it->second.try_emplace(each->GetId(), const_cast<CZM_TalvoObject*>(each));
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

void CZM_UndoApplyContext::NoteRemoved(const CZM_TalvoObject& object)
{
    // The list may name it, and it is freed after.
    if (onePass_)
        ForgetArea();
    // A member of the run leaves the group's list as it stands; anything else may read it.
    if (listEdit_ && object.GetParent() != &listEdit_->Container())
        CloseListEdit();
    LayOutMembersChangedHolding(object);
    // Read while it is still there to read.
    if (linksUnread_.erase(&object) != 0 && HoldsLink(object))
        NoteListChanged(object.GetPage());
    if (const CZM_TalvoPage* page = object.GetPage(); page && object.GetParent() == &page->GetRoot()) {
        // A top-level object taken out keeps only the boxes it had before the step changed it: it
        // is never read again, and the sides it held must be held by another.
        RootEdit& edit = EditOf(*page);
        edit.topsInOrOut = true;
        const auto [first, last] = edit.placeOf.equal_range(&object);
        const bool noted = first != last;
        for (auto each = first; each != last; ++each)
            edit.tops[each->second].child = nullptr;
        edit.placeOf.erase(first, last);
        if (!noted && edit.seen.insert(&object).second)
            edit.tops.push_back({nullptr, object.GetHullBox(), object.GetTightBox()});
    } else {
        NoteListChanged(object.GetPage());
    }
    moved_.reset();
    if (!touched_.empty()) {
        std::vector<const CZM_TalvoObject*> stack {&object};
        while (!stack.empty()) {
            const CZM_TalvoObject* each = stack.back();
            stack.pop_back();
            touched_.erase(each);
            for (const auto& child : each->Children())
                stack.push_back(child.get());
        }
    }
    if (const auto known = known_.find(object.GetPage()); known != known_.end())
        ForgetSubtree(object, known->second);
    if (const auto it = index_.find(object.GetPage()); it != index_.end())
        ForgetSubtree(object, it->second);
}

void CZM_UndoApplyContext::ForgetSubtree(const CZM_TalvoObject& object, ObjectIndex& index)
{
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        const auto found = index.find(each->GetId());
        if (found != index.end() && found->second == each)
            index.erase(found);
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

void CZM_UndoApplyContext::RefreshTop(CZM_TalvoObject& object)
{
    // In the order the items ask for it.
    CloseListEdit();
    LayOutWaiting();
    LayOutMembersChanged();
    LayOutWithDecorations(object, object.HasDecorations());
}

bool CZM_UndoApplyContext::LaysOutAlone(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = object.GetTopLevelAncestor();
    if (top == nullptr || !object.MovesAlone() || top->GetPaintCounts().decorated != 0)
        return false;
    // The top-level object's layout would show each group's identity through the others again,
    // as they are.
    for (const CZM_TalvoObject* group = object.GetParent(); group != nullptr; group = group->GetParent()) {
        if (typeid(*group) != typeid(CZM_TalvoObjectGroup) || group->GetFillGradient() != nullptr
            || !CZM_Matrix::IsIdentity(group->GetMatrix()))
            return false;
        if (group == top)
            return true;
    }
    return false;
}

void CZM_UndoApplyContext::RefreshMember(CZM_TalvoObject& object)
{
    // In the order the items ask for it, as RefreshTop.
    CloseListEdit();
    LayOutWaiting();
    LayOutMembersChanged();
    object.RefreshGeometry(CZM_TransformFlags::None);
    NoteRefreshed(object);
}

bool CZM_UndoApplyContext::LaysOutWithOthers(const CZM_TalvoObject* group, const CZM_TalvoObject& asked)
{
    // The paint counts answer for a tree at once where HasDecorations walks it.
    return group != nullptr && group->GetKind() != CZM_ObjectKind::Root
        && typeid(*group) == typeid(CZM_TalvoObjectGroup) && asked.GetPaintCounts().decorated == 0;
}

void CZM_UndoApplyContext::NoteMembersChanged(const CZM_TalvoObject& group, bool putIn)
{
    // A group that gave up a member may stand on the page itself.
    CZM_TalvoObject* top = group.GetTopLevelAncestor();
    if (top == nullptr)
        top = const_cast<CZM_TalvoObject*>(&group);
    const auto [noted, first] = membersPutIn_.try_emplace(top, putIn);
    if (first)
        membersChanged_.push_back(top);
    else
        noted->second = noted->second || putIn;
}

void CZM_UndoApplyContext::RefreshTopAfterPutting(CZM_TalvoObject& object)
{
    if (!LaysOutWithOthers(object.GetParent(), object)) {
        RefreshTop(object);
        return;
    }
    NoteMembersChanged(*object.GetParent(), true);
}

std::unique_ptr<CZM_TalvoObject> CZM_UndoApplyContext::TakeOut(CZM_TalvoObject& object, int index)
{
    CZM_TalvoObject* parent = object.GetParent();
    if (parent == nullptr || parent->GetKind() == CZM_ObjectKind::Root) {
        CloseListEdit();
        return object.RemoveFromParent();
    }
    if (!LaysOutWithOthers(parent, *parent)) {
        CloseListEdit();
        std::unique_ptr<CZM_TalvoObject> removed = object.RemoveFromParent();
        RefreshTop(*parent);
        return removed;
    }
    std::unique_ptr<CZM_TalvoObject> removed;
    {
        const CZM_LayoutAfterRemoval later(*parent);
        if (CZM_ChildListEdit* edit = ListEditOf(*parent, object))
            removed = edit->Take(object, index);
        else
            removed = object.RemoveFromParent();
    }
    NoteMembersChanged(*parent, false);
    return removed;
}

CZM_TalvoObject* CZM_UndoApplyContext::PutIn(CZM_TalvoObject& parent, std::unique_ptr<CZM_TalvoObject> object,
                                             int index)
{
    if (!object)
        return nullptr;
    // Only where RefreshTopAfterPutting waits for the group's layout, which reads the list once
    // it is shifted.
    if (CZM_ChildListEdit* edit = LaysOutWithOthers(&parent, *object) ? ListEditOf(parent, *object) : nullptr)
        return edit->Put(std::move(object), index);
    return parent.InsertChild(std::move(object), index);
}

CZM_ChildListEdit* CZM_UndoApplyContext::ListEditOf(CZM_TalvoObject& parent, const CZM_TalvoObject& child)
{
    if (listEdit_ && &listEdit_->Container() == &parent && CZM_ChildListEdit::Handles(parent, child))
        return listEdit_.get();
    CloseListEdit();
    if (!CZM_ChildListEdit::Handles(parent, child))
        return nullptr;
    listEdit_ = std::make_unique<CZM_ChildListEdit>(parent);
    return listEdit_.get();
}

void CZM_UndoApplyContext::CloseListEdit()
{
    if (listEdit_)
        std::exchange(listEdit_, nullptr)->Close();
}

void CZM_UndoApplyContext::CloseListEditUnlessOfRun(const CZM_TalvoObject& object)
{
    if (listEdit_ && &object != &listEdit_->Container() && object.GetParent() != &listEdit_->Container())
        CloseListEdit();
}

void CZM_UndoApplyContext::LayOutMembersChanged()
{
    if (membersChanged_.empty())
        return;
    CloseListEdit();
    const std::vector<CZM_TalvoObject*> tops = std::exchange(membersChanged_, {});
    membersPutIn_.clear();
    for (CZM_TalvoObject* top : tops)
        LayOutWithDecorations(*top, false);
}

void CZM_UndoApplyContext::LayOutMembersChangedHolding(const CZM_TalvoObject& object)
{
    if (membersChanged_.empty())
        return;
    // A member taken out of a group that only gave up members reads nothing the layout changes;
    // a container may hold one that left without its boxes being united again.
    const CZM_TalvoObject* top = object.GetTopLevelAncestor();
    const auto noted = membersPutIn_.find(top != nullptr ? top : &object);
    if (noted != membersPutIn_.end() && (top == nullptr || noted->second || object.HasChildren()))
        LayOutMembersChanged();
}

void CZM_UndoApplyContext::LayOutWithDecorations(CZM_TalvoObject& object, bool decorated)
{
    CloseListEdit();
    CZM_TalvoObject* top = object.GetTopLevelAncestor();
    (top ? top : &object)->RefreshGeometry(CZM_TransformFlags::NoPropagate);
    // Decorations restored or read with the object were laid out before its outline was back in
    // place; they are laid out again on the outline as it now stands.
    if (decorated) {
        object.SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
        object.RebuildDecorations();
        object.SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
    }
    NoteRefreshed(object);
}

void CZM_UndoApplyContext::NoteRefreshed(const CZM_TalvoObject& object)
{
    if (CZM_TalvoPage* page = object.GetPage();
        page && std::find(refreshedPages_.begin(), refreshedPages_.end(), page) == refreshedPages_.end())
        refreshedPages_.push_back(page);
}

void CZM_UndoApplyContext::RefreshTopLater(CZM_TalvoObject& object, bool thumbnailKept, bool membersMoveAlone)
{
    if (object.GetTopLevelAncestor() != nullptr || waitingSet_.contains(&object)) {
        RefreshTop(object);
        if (thumbnailKept)
            object.ClearModified();
        return;
    }
    waiting_.push_back({&object, thumbnailKept, membersMoveAlone});
    waitingSet_.insert(&object);
}

void CZM_UndoApplyContext::ShiftMembersAndRefreshTop(CZM_TalvoObject& group, const CZM_Matrix& shift,
                                                     bool unmodified)
{
    // A shift still waiting for the group, or for the group holding it, comes first.
    LayOutWaitingHolding(group);
    if (group.GetTopLevelAncestor() == nullptr) {
        waiting_.push_back({&group, false, false, shift, unmodified});
        waitingSet_.insert(&group);
        return;
    }
    const bool membersMoveAlone = ShiftMembers(group, shift).plain;
    const bool thumbnailKept = KeepsThumbnailShifted(group, unmodified, membersMoveAlone);
    group.RefreshGeometry(CZM_TransformFlags::NoPropagate);
    RefreshTop(group);
    if (thumbnailKept)
        group.ClearModified();
}

CZM_TalvoObject::ShiftedChildren CZM_UndoApplyContext::ShiftMembers(CZM_TalvoObject& group,
                                                                    const CZM_Matrix& shift)
{
    // The group's own children in ranges on a few threads, each read on the way for whether it
    // is a plain shape; the members of any that hold others after.
    std::vector<CZM_TalvoObject*> open;
    CZM_TalvoObject::ShiftedChildren shifted = group.ShiftChildMatrices(shift, open);
    shifted.linked = ShiftHeldMembers(open, shift) || shifted.linked;
    return shifted;
}

bool CZM_UndoApplyContext::ShiftHeldMembers(std::vector<CZM_TalvoObject*>& open, const CZM_Matrix& shift)
{
    bool linked = false;
    while (!open.empty()) {
        CZM_TalvoObject* container = open.back();
        open.pop_back();
        for (const auto& child : container->Children()) {
            linked = linked || child->GetPathLink() != nullptr;
            if (HoldsMembers(*child))
                open.push_back(child.get());
            else
                child->StoreMatrix(CZM_Matrix::Product(child->GetMatrix(), shift));
        }
    }
    return linked;
}

bool CZM_UndoApplyContext::KeepsThumbnailShifted(const CZM_TalvoObject& group, bool unmodified,
                                                 bool membersMoveAlone)
{
    return unmodified
        && (membersMoveAlone ? group.LooksAlikeWhenMovedWithPlainMembers() : group.LooksAlikeWhenMoved());
}

void CZM_UndoApplyContext::ShiftWaitingMembers(std::span<Waiting> waiting)
{
    // A group of fewer members than fill two moving ranges shifts them on the calling thread:
    // such groups are shifted side by side, each on one of as many threads as a batch move of
    // all their members takes (the pass waits on each member's lines, as a batch move does). A
    // larger one shifts its own on threads of its own, on its own, and a long plain group of
    // plain shapes is laid out in the same pass. Each thread writes the matrices of its groups'
    // children alone; the members of containers inside them, which may be many objects deep, are
    // shifted after, in the order the groups wait.
    std::vector<Waiting*> small;
    std::size_t members = 0;
    for (Waiting& each : waiting) {
        const std::size_t count = each.shift ? each.object->Children().size() : 0;
        if (each.shift && PartsFor(count, kObjectsPerMovingPart, kMostMovingParts) == 1) {
            small.push_back(&each);
            members += count;
        }
    }
    std::vector<std::vector<CZM_TalvoObject*>> held(small.size());
    std::vector<CZM_TalvoObject::ShiftedChildren> read(small.size());
    InTakenParts(small.size(), small.size(), BatchThreadsBesideCaller(members) + 1,
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i)
                         read[i] = small[i]->object->ShiftChildMatrices(*small[i]->shift, held[i]);
                 });
    std::size_t next = 0;
    for (Waiting& each : waiting) {
        if (!each.shift)
            continue;
        CZM_TalvoObject::ShiftedChildren shifted;
        if (next < small.size() && small[next] == &each) {
            shifted = read[next];
            shifted.linked = ShiftHeldMembers(held[next], *each.shift) || shifted.linked;
            ++next;
        } else if (typeid(*each.object) == typeid(CZM_TalvoObjectGroup)
                   && !each.object->HasDecorationsWithPlainMembers()) {
            // A long plain group is laid out as its members are shifted, where every child is a
            // plain shape; its decorations, had it any, would be laid out after it.
            std::vector<CZM_TalvoObject*> open;
            shifted = static_cast<CZM_TalvoObjectGroup&>(*each.object)
                          .ShiftChildMatricesRefreshing(*each.shift, open, each.laidOut);
            shifted.linked = ShiftHeldMembers(open, *each.shift) || shifted.linked;
        } else {
            shifted = ShiftMembers(*each.object, *each.shift);
        }
        LinksReadByShift(*each.object, shifted.linked);
        each.membersMoveAlone = shifted.plain;
        each.thumbnailKept = KeepsThumbnailShifted(*each.object, each.unmodified, shifted.plain);
        each.shift.reset();
    }
}

void CZM_UndoApplyContext::RefreshText(CZM_TalvoObjectGroupText& text)
{
    if (heldText_ == &text)
        return;
    ReleaseHeldText();
    if (text.HoldLayout())
        heldText_ = &text;
    else
        RefreshTop(text);
}

void CZM_UndoApplyContext::ReleaseHeldText()
{
    CZM_TalvoObjectGroupText* text = std::exchange(heldText_, nullptr);
    if (text == nullptr)
        return;
    text->ReleaseLayout();
    // Only glyphs went in and out of it since it was held: a text on the page itself shows its
    // matrix through those that moved, the others showing it as they stand.
    LayOutWaiting();
    if (text->GetTopLevelAncestor() == nullptr && !text->HasDecorations()
        && text->RefreshMovedGlyphs(CZM_TransformFlags::NoPropagate)) {
        NoteRefreshed(*text);
        return;
    }
    RefreshTop(*text);
}

void CZM_UndoApplyContext::BeforeItem(CZM_UndoItemKind kind)
{
    // A run of items that put objects in or take them out keeps the list edit and the members'
    // layout waiting for the next of them.
    const bool layerItem = kind == CZM_UndoItemKind::AddLayer || kind == CZM_UndoItemKind::DeleteLayer;
    if (!layerItem)
        CloseListEdit();
    if (kind != CZM_UndoItemKind::AddGlyph && kind != CZM_UndoItemKind::DeleteGlyph)
        ReleaseHeldText();
    if (kind != CZM_UndoItemKind::ShiftGroup && kind != CZM_UndoItemKind::EditObjectTransform) {
        LayOutWaiting();
        ReadLinksLeft();
    }
    if (!layerItem)
        LayOutMembersChanged();
}

void CZM_UndoApplyContext::LayOutWaiting()
{
    if (waiting_.empty())
        return;
    CloseListEdit();
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    waitingSet_.clear();
    ShiftWaitingMembers(waiting);
    // A group whose every child the item found a plain shape carries no decoration below it:
    // only its own is asked.
    std::vector<CZM_TalvoObject*> run;
    run.reserve(waiting.size());
    for (const Waiting& each : waiting)
        if (!each.membersMoveAlone)
            run.push_back(each.object);
    const std::vector<std::uint8_t> asked = CZM_TalvoObject::AskEach(run, &CZM_TalvoObject::HasDecorations);
    std::vector<std::uint8_t> decorated;
    decorated.reserve(waiting.size());
    std::size_t next = 0;
    for (const Waiting& each : waiting)
        decorated.push_back(each.membersMoveAlone ? (each.object->HasDecorationsWithPlainMembers() ? 1 : 0)
                                                  : asked[next++]);
    run.clear();
    std::vector<std::uint8_t> plain;
    plain.reserve(waiting.size());
    // In the order noted: each run of objects without decorations laid out together (those the
    // shift of their members laid out already left out of it), and each object with decorations
    // on its own, its decorations laid out again on its outline right after it.
    std::size_t runBegin = 0;
    const auto layOutRun = [&](std::size_t end) {
        if (!run.empty())
            CZM_TalvoObject::RefreshEach(run, plain);
        for (std::size_t i = runBegin; i < end; ++i) {
            if (waiting[i].thumbnailKept)
                waiting[i].object->ClearModified();
            NoteRefreshed(*waiting[i].object);
        }
        run.clear();
        plain.clear();
    };
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (decorated[i] == 0) {
            if (!waiting[i].laidOut) {
                run.push_back(waiting[i].object);
                plain.push_back(waiting[i].membersMoveAlone ? 1 : 0);
            }
            continue;
        }
        layOutRun(i);
        LayOutWithDecorations(*waiting[i].object, true);
        if (waiting[i].thumbnailKept)
            waiting[i].object->ClearModified();
        runBegin = i + 1;
    }
    layOutRun(waiting.size());
}

void CZM_UndoApplyContext::LayOutWaitingHolding(const CZM_TalvoObject& object)
{
    if (waiting_.empty())
        return;
    const CZM_TalvoObject* top = object.GetTopLevelAncestor();
    if (waitingSet_.contains(top != nullptr ? top : &object))
        LayOutWaiting();
}

void CZM_UndoApplyContext::FinishBounds()
{
    CloseListEdit();
    ReleaseHeldText();
    LayOutWaiting();
    LayOutMembersChanged();
    ReadLinksLeft();
    for (const auto& [page, edit] : rootEdits_)
        if (edit.topsInOrOut
            && std::find(refreshedPages_.begin(), refreshedPages_.end(), page) == refreshedPages_.end())
            refreshedPages_.push_back(const_cast<CZM_TalvoPage*>(page));
    // The page the step gives back as it stood at its other end takes the root's boxes of then.
    CZM_TalvoPage* known = nullptr;
    if (knownRoot_ && boxesKnown_ && document_.IndexOfPage(knownRoot_->page) >= 0
        && knownRoot_->page->GetRoot().HasChildren()) {
        known = knownRoot_->page;
        known->GetRoot().SetBoxes(knownRoot_->hull, knownRoot_->tight);
        CZM_RootUnionDeferral::Forget(known->GetRoot());
    }
    for (CZM_TalvoPage* page : refreshedPages_) {
        if (page == known || document_.IndexOfPage(page) < 0 || !page->GetRoot().HasChildren())
            continue;
        const auto edit = rootEdits_.find(page);
        if (boxesKnown_ && edit != rootEdits_.end() && edit->second.growsOnly)
            page->GetRoot().UniteAfterEdits(edit->second.hull, edit->second.tight, edit->second.tops);
        else
            page->GetRoot().GetChild(0)->PropagateBoundsUp();
    }
    refreshedPages_.clear();
    rootEdits_.clear();
    // A root whose union waited and whose page no item refreshed unites every child again.
    for (CZM_TalvoObject* root : CZM_RootUnionDeferral::TakeWaiting())
        if (root->HasChildren())
            root->GetChild(0)->PropagateBoundsUp();
}

void CZM_UndoApplyContext::SelectIds(CZM_TalvoPage& page, const std::vector<int>& ids,
                                     std::span<const int> places)
{
    // Selecting changes nothing drawn: no lookup here counts towards the changed area.
    if (FindPage(page.GetId()) != &page)
        return;
    if (moved_ && moved_->page == &page && moved_->ids == ids) {
        for (CZM_TalvoObject* object : moved_->objects)
            page.GetSelection().Add(object, false, false);
        return;
    }
    // Ids the step did not find are looked for in one walk that ends at the last of them, front to
    // back as the page's index would take them, instead of indexing every object of the page.
    std::vector<CZM_TalvoObject*> found(ids.size(), nullptr);
    std::vector<std::size_t> missing;
    const bool indexed = index_.contains(&page);
    const auto known = known_.find(&page);
    const CZM_TalvoObject& root = page.GetRoot();
    const bool placed = places.size() == ids.size();
    // The top-level object at the id's recorded place, when it still has that id.
    const auto atPlace = [&](std::size_t i) -> CZM_TalvoObject* {
        if (!placed || places[i] < 0 || places[i] >= root.GetChildCount())
            return nullptr;
        CZM_TalvoObject* child = root.GetChild(places[i]);
        return child->GetId() == ids[i] ? child : nullptr;
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == root.GetId()) {
            found[i] = &page.GetRoot();
        } else if (indexed) {
            found[i] = Lookup(page, ids[i]);
        } else if (known != known_.end() && known->second.contains(ids[i])) {
            found[i] = known->second.at(ids[i]);
        } else if (CZM_TalvoObject* child = atPlace(i)) {
            found[i] = child;
        } else {
            missing.push_back(i);
        }
    }
    // Past a few, matching them in the page's order, or else one lookup each in an index of the
    // page, costs less than comparing each object with each of them.
    constexpr std::size_t kWalkedIds = 16;
    if (missing.size() > kWalkedIds) {
        std::vector<int> wanted;
        wanted.reserve(missing.size());
        for (const std::size_t i : missing)
            wanted.push_back(ids[i]);
        const std::vector<CZM_TalvoObject*> objects = FindAll(page, wanted);
        for (std::size_t k = 0; k < missing.size(); ++k)
            found[missing[k]] = objects[k];
    } else if (!missing.empty()) {
        FindFirstOfIds(page.GetRoot(), ids, missing, found);
    }
    for (CZM_TalvoObject* object : found)
        page.GetSelection().Add(object, false, false);
}

void CZM_UndoApplyContext::FindFirstOfIds(CZM_TalvoObject& root, const std::vector<int>& ids,
                                          std::vector<std::size_t> missing,
                                          std::vector<CZM_TalvoObject*>& found)
{
    std::vector<CZM_TalvoObject*> stack;
    for (auto child = root.Children().rbegin(); child != root.Children().rend(); ++child)
        stack.push_back(child->get());
    while (!stack.empty() && !missing.empty()) {
        CZM_TalvoObject* object = stack.back();
        stack.pop_back();
        const int id = object->GetId();
        for (auto at = missing.begin(); at != missing.end();) {
            if (ids[*at] == id) {
                found[*at] = object;
                at = missing.erase(at);
            } else {
                ++at;
            }
        }
        const auto& children = object->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(child->get());
    }
}

// ---- Places

std::vector<int> undo_selection::PlacesOf(std::span<CZM_TalvoObject* const> objects)
{
    std::vector<int> places;
    if (objects.size() > kMostPlaced)
        return places;
    places.reserve(objects.size());
    for (const CZM_TalvoObject* object : objects) {
        const CZM_TalvoObject* parent = object->GetParent();
        places.push_back(parent != nullptr && parent->GetKind() == CZM_ObjectKind::Root
                             ? parent->IndexOfChild(object)
                             : -1);
    }
    return places;
}

std::vector<int> undo_selection::PathOf(const CZM_TalvoObject& object, std::span<const int> hint)
{
    std::vector<int> path;
    if (!object.GetPage())
        return path;
    for (const CZM_TalvoObject* each = &object; each->GetParent() != nullptr; each = each->GetParent())
        path.push_back(-1);
    const bool hinted = hint.size() == path.size();
    std::size_t level = path.size();
    for (const CZM_TalvoObject* each = &object; each->GetParent() != nullptr; each = each->GetParent()) {
        const CZM_TalvoObject* parent = each->GetParent();
        --level;
        path[level]
            = hinted && parent->GetChild(hint[level]) == each ? hint[level] : parent->IndexOfChild(each);
    }
    return path;
}

CZM_TalvoObject* undo_selection::AtPath(const CZM_TalvoObject& root, std::span<const int> path)
{
    CZM_TalvoObject* object = nullptr;
    const CZM_TalvoObject* parent = &root;
    for (const int index : path) {
        if (object = parent->GetChild(index); object == nullptr)
            return nullptr;
        parent = object;
    }
    return object;
}

namespace {

CZM_UndoPlaces*& CurrentPlaces()
{
    thread_local CZM_UndoPlaces* current = nullptr;
    return current;
}

/// Asked of this often, a parent's children are indexed: a search from the back for each costs
/// more once many of them are asked of, as when every object of a page moves.
constexpr int kSearchesBeforeIndexing = 16;

}  // namespace

CZM_UndoPlaces::CZM_UndoPlaces()
    : outer_(CurrentPlaces())
{
    CurrentPlaces() = this;
}

CZM_UndoPlaces::~CZM_UndoPlaces()
{
    CurrentPlaces() = outer_;
}

CZM_UndoPlaces::Place CZM_UndoPlaces::Of(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    if (!parent || !object.GetPage())
        return {};
    CZM_UndoPlaces* places = CurrentPlaces();
    if (places) {
        auto indexed = places->indexed_.find(parent);
        if (indexed == places->indexed_.end() && ++places->asked_[parent] > kSearchesBeforeIndexing) {
            auto& children = places->indexed_[parent];
            children.reserve(parent->Children().size());
            for (std::size_t i = 0; i < parent->Children().size(); ++i)
                children.emplace(parent->Children()[i].get(), static_cast<int>(i));
            indexed = places->indexed_.find(parent);
        }
        if (indexed != places->indexed_.end()) {
            const auto found = indexed->second.find(&object);
            return {parent->GetId(), found == indexed->second.end() ? -1 : found->second};
        }
    }
    return {parent->GetId(), parent->IndexOfChild(&object)};
}

// ---- Item base

std::unique_ptr<CZM_UndoActionItem_Talvo> CZM_UndoActionItem_Talvo::CreateOfKind(int kind)
{
    switch (static_cast<CZM_UndoItemKind>(kind)) {
    case CZM_UndoItemKind::AddPage:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddPage>();
    case CZM_UndoItemKind::DeletePage:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeletePage>();
    case CZM_UndoItemKind::EditPage:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditPage>();
    case CZM_UndoItemKind::AddLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddLayer>();
    case CZM_UndoItemKind::EditLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditLayer>();
    case CZM_UndoItemKind::DeleteLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeleteLayer>();
    case CZM_UndoItemKind::EditObject:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObject>();
    case CZM_UndoItemKind::EditObjectTransform:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectTransform>();
    case CZM_UndoItemKind::EditObjectAppearance:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearance>();
    case CZM_UndoItemKind::EditObjectAppearanceSimple:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple>();
    case CZM_UndoItemKind::AddGlyph:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddGlyph>();
    case CZM_UndoItemKind::DeleteGlyph:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeleteGlyph>();
    case CZM_UndoItemKind::EditText:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditText>();
    case CZM_UndoItemKind::EditObjectLayerAttributes:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>();
    case CZM_UndoItemKind::EditTextArchProperties:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditTextArchProperties>();
    case CZM_UndoItemKind::DrawBezierPath:
        return std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>();
    case CZM_UndoItemKind::DrawBezierPathEdit:
        return std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPathEdit>();
    case CZM_UndoItemKind::EditObjectFlags:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectFlags>();
    case CZM_UndoItemKind::MoveObjects:
        return std::make_unique<CZM_UndoActionItem_Talvo_MoveObjects>();
    case CZM_UndoItemKind::ShiftGroup:
        return std::make_unique<CZM_UndoActionItem_Talvo_ShiftGroup>();
    case CZM_UndoItemKind::EditPageMarks:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditPageMarks>();
    }
    return nullptr;
}

int CZM_UndoActionItem_Talvo::PageIdOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* holder = &object;
    if (object.GetKind() == CZM_ObjectKind::Glyph && object.GetParent())
        holder = object.GetParent();
    for (const CZM_TalvoObject* up = holder; up; up = up->GetParent())
        if (const CZM_TalvoPage* page = up->GetPage())
            return page->GetId();
    return -1;
}

void CZM_UndoActionItem_Talvo::WriteStart(CZM_XmlWriter& writer) const
{
    writer.WriteText("<item t=\"").WriteLong(static_cast<int>(kind_)).WriteText("\"");
}

// ---- Attribute helpers

namespace undo_xml {

namespace {

void Start(CZM_XmlWriter& writer, std::string_view name)
{
    writer.WriteText(" ").WriteText(name).WriteText("=\"");
}

}  // namespace

void Int(CZM_XmlWriter& writer, std::string_view name, std::int64_t value)
{
    Start(writer, name);
    writer.WriteLongLong(value).WriteText("\"");
}

void UInt(CZM_XmlWriter& writer, std::string_view name, std::uint32_t value)
{
    Start(writer, name);
    writer.WriteULong(value).WriteText("\"");
}

void Real(CZM_XmlWriter& writer, std::string_view name, double value)
{
    // The shortest text that reads back as the same double: an undo must give back exactly
    // what was there.
    std::array<char, 32> text {};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    Start(writer, name);
    writer.WriteText(error == std::errc() ? std::string_view(text.data(), end - text.data()) : "0");
    writer.WriteText("\"");
}

void Text(CZM_XmlWriter& writer, std::string_view name, std::string_view value)
{
    Start(writer, name);
    writer.WriteEscaped(value, true).WriteText("\"");
}

int IntAttr(const CZM_XmlNode& element, std::string_view name, int fallback)
{
    // One pass over the attributes, reading the value where it lies: every item of a large step
    // reads its ids through here.
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return fallback;
    int value = fallback;
    attributes.ForEach([&](std::string_view attribute, std::string_view text) {
        if (attribute != name || text.empty())
            return;
        // Read as the foundation's GetInt reads: base 0, what follows the number ignored.
        std::array<char, 32> digits {};
        if (text.size() < digits.size()) {
            std::copy(text.begin(), text.end(), digits.begin());
            value = static_cast<int>(std::strtol(digits.data(), nullptr, 0));
        } else {
            value = CZM_String(text).ToInt();
        }
    });
    return value;
}

std::uint32_t UIntAttr(const CZM_XmlNode& element, std::string_view name, std::uint32_t fallback)
{
    const auto value = drelm_v4::Attribute(element, name);
    return value ? value->GetUInt(fallback) : fallback;
}

double RealAttr(const CZM_XmlNode& element, std::string_view name, double fallback)
{
    const auto value = drelm_v4::Attribute(element, name);
    if (!value)
        return fallback;
    // Exact digits back: from_chars ignores the locale and rounds correctly.
    const std::string text = value->GetTextString();
    double parsed = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() ? parsed : fallback;
}

bool HasAttr(const CZM_XmlNode& element, std::string_view name)
{
    return drelm_v4::Attribute(element, name).has_value();
}

void Ids(CZM_XmlWriter& writer, std::string_view name, const std::vector<int>& ids)
{
    Start(writer, name);
    // A page's objects listed in the order they were made or the reverse, as Select All lists
    // them, count up or down by one: a run is written as its ends, so that the list of a move of
    // every object of a large page takes a few bytes, not six for each object.
    // A list of a very large page is formatted in ranges, taken by a few threads, each into text
    // of its own, and written in their order: the ids one pass would write, a run that crosses
    // from one range to the next as two. The ids of 100,000 take well under a millisecond on the
    // calling thread; on a busy machine the threads started for them cost more than that, waiting
    // for a core with a range in hand.
    constexpr std::size_t kIdsPerPart = 8192;
    constexpr std::size_t kIdsPerThread = 262144;
    const std::size_t threads = PartsFor(ids.size(), kIdsPerThread, kMostObjectParts);
    const std::size_t parts = threads > 1 ? TakenPartsFor(ids.size(), kIdsPerPart, kMostObjectParts) : 1;
    std::vector<std::string> texts(parts);
    InTakenParts(ids.size(), parts, threads, [&](std::size_t part, std::size_t begin, std::size_t end) {
        // Made apart and moved into place: the ranges' strings lie side by side, and
        // their lengths written as each id is added would pass between the threads. The text
        // grows as it is written: a page's list of runs takes a few bytes, where room made
        // ahead for every id on its own (twelve bytes each, 1.2 MB for 100,000) was cleared
        // before it was written. The ranges depend on the list's size alone, not on the threads.
        std::string text;
        const auto put = [&text](int id) {
            std::array<char, 11> digits;  // a sign and ten digits
            text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), id).ptr);
        };
        // The step from the id before, taken wide where an int's ends pass.
        const auto stepTo = [&ids](std::size_t k) { return static_cast<std::int64_t>(ids[k]) - ids[k - 1]; };
        for (std::size_t i = begin; i < end;) {
            if (i > 0)
                text += ' ';
            std::size_t next = i + 1;
            if (const std::int64_t step = i + 1 < end ? stepTo(i + 1) : 0; step == 1 || step == -1) {
                while (next < end && stepTo(next) == step)
                    ++next;
            }
            put(ids[i]);
            if (next - i >= 3) {
                text += "..";
                put(ids[next - 1]);
            } else {
                next = i + 1;
            }
            i = next;
        }
        texts[part] = std::move(text);
    });
    texts.back() += '"';
    for (const std::string& text : texts)
        writer.WriteText(text);
}

bool IdsAttr(const CZM_XmlNode& element, std::string_view name, std::vector<int>& ids)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return false;
    bool found = false;
    bool ok = true;
    // The value is read where it lies: a list of every object of a large page is not copied.
    attributes.ForEach([&](std::string_view attribute, std::string_view text) {
        if (attribute != name || found)
            return;
        found = true;
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        // One id per space-separated word, a run's ids at once: a list of 100,000 grows once, or
        // a few times, not a score of times.
        ids.reserve(ids.size() + static_cast<std::size_t>(std::count(at, end, ' ')) + 1);
        const std::size_t most = ids.size() + kMostListedIds;
        while (ok && at != end) {
            if (*at == ' ') {
                ++at;
                continue;
            }
            int id = 0;
            const auto [next, error] = std::from_chars(at, end, id);
            at = next;
            ok = error == std::errc() && ids.size() < most;
            if (!ok)
                break;
            if (end - at < 2 || at[0] != '.' || at[1] != '.') {
                ids.push_back(id);
                continue;
            }
            int lastId = 0;
            const auto [after, runError] = std::from_chars(at + 2, end, lastId);
            at = after;
            const std::int64_t span = static_cast<std::int64_t>(lastId) - id;
            const auto length = static_cast<std::uint64_t>(span < 0 ? -span : span) + 1;
            ok = runError == std::errc() && span != 0 && length <= most - ids.size();
            if (ok) {
                // Counted wide: a run may end at an int's either end, where one step past it
                // would not be an int.
                const std::int64_t step = span > 0 ? 1 : -1;
                std::int64_t each = id;
                for (std::uint64_t k = 0; k < length; ++k, each += step)
                    ids.push_back(static_cast<int>(each));
            }
        }
    });
    return found && ok;
}

}  // namespace undo_xml

std::unique_ptr<CZM_TalvoObject> CloneForStep(const CZM_TalvoObject& object)
{
    const int changes = CZM_TalvoObject::GetChangeCount(false);
    std::unique_ptr<CZM_TalvoObject> copy = object.Clone(CZM_CloneFlags::Geometry | CZM_CloneFlags::KeepId,
                                                         static_cast<CZM_PropertyFlags>(0xFFFF));
    CZM_TalvoObject::AddToChangeCount(changes - CZM_TalvoObject::GetChangeCount(false));
    return copy;
}
