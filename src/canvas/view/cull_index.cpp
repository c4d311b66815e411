#include "canvas/view/cull_index.h"

#include "canvas/view/view_culling.h"
#include "foundation/system/in_parts.h"
#include "objects/child_list_changes.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

namespace {

/// A box over more cells than this is asked at every call instead of being listed in each.
constexpr int kMaxCellsPerObject = 16;
/// A container of this many children or more gets an index of its own, and a part asks at most
/// this many such indexes at a time.
constexpr int kMinInnerChildren = 1024;
constexpr std::size_t kMaxInner = 3;
/// How many cells a mitre may reach past its box's cells for the shape to be listed in them.
constexpr double kMaxMitreCells = 4.0;
/// How many changes of the root's list it may hold before every object is read again.
constexpr std::size_t kMaxListChanges = 64;
/// The ranks of neighbouring entries as the grid is laid, and the first one: a few hundred
/// thousand entries leave room for a million moves to the front or the back.
constexpr std::uint64_t kRankStep = std::uint64_t {1} << 20;
constexpr std::uint64_t kFirstRank = std::uint64_t {1} << 40;
/// The fewest objects a range of the reading of every object takes: each is its box, its
/// stroke's settings and its kind asked, a few cache misses.
constexpr std::size_t kObjectsPerReadPart = 2048;
/// Entries outside the grid, or gone, past which the grid is laid again.
constexpr std::size_t kMaxLoose = 512;
constexpr std::size_t kMaxGone = 4096;
/// A page of many objects follows a step on a block of them (thousands of a large page turned,
/// or their step undone) as it follows a few: its log notes, and its entries outside the grid
/// reach, up to this share of its objects before every object is read again. Reading every
/// object of a large page and laying its grid again, half of it on one thread, costs far more
/// than asking that share of entries at each call until the next reading.
constexpr std::size_t kFollowedShare = 16;
/// Stands in the new order for an entry not yet found or made.
constexpr std::uint32_t kComing = std::numeric_limits<std::uint32_t>::max();
/// Added to the culling's reach on every side: the culling adds the pad and the stroke in
/// another order, so its sums may round the other way.
constexpr double kSlack = 1.0;

bool IsFinite(const CZM_Bounds& box)
{
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right)
        && std::isfinite(box.bottom);
}

template <typename Entry> CZM_Bounds Listed(const Entry& entry)
{
    return {entry.box.left + entry.mitre, entry.box.top + entry.mitre, entry.box.right - entry.mitre,
            entry.box.bottom - entry.mitre};
}

bool Apart(const CZM_Bounds& box, const CZM_Bounds& around)
{
    return box.right < around.left || box.left > around.right || box.bottom < around.top
        || box.top > around.bottom;
}

}  // namespace

const std::vector<CZM_TalvoObject*>& CZM_CanvasCullIndex::ObjectsNear(const CZM_TalvoObject& root,
                                                                      const CZM_Bounds& visible, double pad,
                                                                      double shapePad)
{
    FindObjectsNear(root, visible, pad, shapePad);
    FindChildrenNear(visible, pad, shapePad);
    return objects_;
}

const std::vector<CZM_TalvoObject*>& CZM_CanvasCullIndex::TopObjectsNear(const CZM_TalvoObject& root,
                                                                         const CZM_Bounds& box)
{
    FindObjectsNear(root, box, 0.0, 0.0);
    near_.clear();
    return objects_;
}

void CZM_CanvasCullIndex::FindObjectsNear(const CZM_TalvoObject& root, const CZM_Bounds& asked, double pad,
                                          double shapePad)
{
    Follow(root);
    // The boxes and the grid stand where the objects were read, less the moves taken since.
    const CZM_Bounds visible {asked.left - offset_.x, asked.top - offset_.y, asked.right - offset_.x,
                              asked.bottom - offset_.y};
    if (++call_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        call_ = 1;
    }
    seen_.resize(entries_.size(), 0);
    const auto widened = [&visible](double by) {
        const double reach = by + kSlack;
        return CZM_Bounds {visible.left - reach, visible.top - reach, visible.right + reach,
                           visible.bottom + reach};
    };
    const CZM_Bounds around = widened(pad);
    const CZM_Bounds aroundShape = widened(std::min(shapePad, pad));
    found_.clear();
    const auto take = [&](std::uint32_t id) {
        const Entry& entry = entries_[id];
        if (!entry.live || seen_[id] == call_)
            return;
        seen_[id] = call_;
        if (!entry.boxed || !Apart(entry.box, entry.shape ? aroundShape : around))
            found_.push_back(id);
    };
    for (const std::uint32_t id : loose_)
        take(id);
    const CZM_Bounds cells {around.left - gridMitre_, around.top - gridMitre_, around.right + gridMitre_,
                            around.bottom + gridMitre_};
    if (grid_.columns > 0 && IsFinite(around) && !Apart(grid_.area, cells)) {
        grid_.ForEachCell(grid_.SpanOf(cells), [&](std::size_t cell) {
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
                if (entries_[cellEntries_[k]].gridded)
                    take(cellEntries_[k]);
        });
    } else if (!IsFinite(around)) {
        for (const std::uint32_t id : order_)
            take(id);
    }
    std::sort(found_.begin(), found_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return entries_[a].rank < entries_[b].rank; });
    objects_.clear();
    for (const std::uint32_t id : found_)
        objects_.push_back(entries_[id].object);
}

void CZM_CanvasCullIndex::FindChildrenNear(const CZM_Bounds& visible, double pad, double shapePad)
{
    near_.clear();
    for (CZM_TalvoObject* object : objects_) {
        // A text's glyphs are walked whole: it highlights and lays them by rules of its own.
        if (object->GetChildCount() < kMinInnerChildren || object->IsTextGroup())
            continue;
        auto chosen = std::find_if(inner_.begin(), inner_.end(),
                                   [object](const Inner& each) { return each.index->root_ == object; });
        if (chosen == inner_.end()) {
            if (inner_.size() < kMaxInner)
                inner_.push_back({std::make_unique<CZM_CanvasCullIndex>(), 0});
            chosen = std::min_element(inner_.begin(), inner_.end(),
                                      [](const Inner& a, const Inner& b) { return a.lastCall < b.lastCall; });
            // Every index already gives another container of this part: this one is walked whole.
            if (chosen->lastCall == call_)
                continue;
            if (chosen->index->root_ != nullptr)
                chosen->index = std::make_unique<CZM_CanvasCullIndex>();
        }
        chosen->lastCall = call_;
        (void)chosen->index->ObjectsNear(*object, visible, pad, shapePad);
        near_.emplace_back(object, chosen->index.get());
    }
}

const std::vector<CZM_TalvoObject*>* CZM_CanvasCullIndex::ChildrenNear(const CZM_TalvoObject& container) const
{
    for (const auto& [object, index] : near_)
        if (object == &container)
            return &index->objects_;
    for (const auto& [object, index] : near_)
        if (const std::vector<CZM_TalvoObject*>* deeper = index->ChildrenNear(container))
            return deeper;
    return nullptr;
}

std::size_t CZM_CanvasCullIndex::CountChildrenNear() const
{
    std::size_t count = 0;
    for (const auto& [object, index] : near_)
        count += index->objects_.size();
    return count;
}

void CZM_CanvasCullIndex::Follow(const CZM_TalvoObject& root)
{
    // Boxes a multi-step edit left to be united are united (and noted) before any is read.
    (void)root.GetHullBox();
    // A container inside a tree keeps the revision it was made with, which another made at its
    // address does not share; a page's root takes a new one at every edit of its tree.
    const bool nested = root.GetParent() != nullptr;
    if (&root != root_ || log_.GetTop() != &root || log_.IsLost()
        || (nested && root.GetTreeRevision() != revision_)) {
        Rebuild(root);
        return;
    }
    // A container's list is compared at every call: nothing tells that a child left it.
    if (!nested && root.GetTreeRevision() == revision_ && log_.Noted().empty())
        return;
    if (!FollowChildren(root) || loose_.size() > std::max(kMaxLoose, order_.size() / kFollowedShare)) {
        Rebuild(root);
        return;
    }
    revision_ = root.GetTreeRevision();
    log_.Clear();
}

std::optional<std::uint64_t> CZM_CanvasCullIndex::StandsAt(const CZM_TalvoObject& root) const
{
    // As Follow finds it: the boxes an edit left to be united are united (and noted) first.
    (void)root.GetHullBox();
    if (&root != root_ || root.GetParent() != nullptr || log_.GetTop() != &root || log_.IsLost()
        || !log_.Noted().empty() || root.GetTreeRevision() != revision_)
        return std::nullopt;
    return revision_;
}

void CZM_CanvasCullIndex::TakeMoveOfEverything(const CZM_TalvoObject& root, std::uint64_t before,
                                               CZM_PointD by)
{
    if (&root != root_ || revision_ != before || log_.GetTop() != &root)
        return;
    // The log noted every object the move moved, and nothing else changed: none is read again.
    offset_ = {offset_.x + by.x, offset_.y + by.y};
    revision_ = root.GetTreeRevision();
    log_.Clear();
}

bool CZM_CanvasCullIndex::FollowChildren(const CZM_TalvoObject& root)
{
    // The objects the log names are read again where they are still children; the log never
    // reads them, so they are only compared, as addresses, with the children.
    std::vector<const CZM_TalvoObject*> noted(log_.Noted().begin(), log_.Noted().end());
    std::sort(noted.begin(), noted.end(), std::less<> {});
    const auto isNoted = [&noted](const CZM_TalvoObject* object) {
        return !noted.empty() && !std::less<> {}(object, noted.front())
            && !std::less<> {}(noted.back(), object)
            && std::binary_search(noted.begin(), noted.end(), object, std::less<> {});
    };
    const auto& children = root.Children();
    const std::size_t count = children.size();
    const std::size_t before = order_.size();
    // The children the list still holds where it held them, most often all of them.
    std::size_t same = 0;
    for (const std::size_t common = std::min(count, before);
         same < common && children[same].get() == orderObjects_[same]; ++same) {
        if (isNoted(orderObjects_[same]))
            Reread(order_[same]);
    }
    if (same == count && same == before)
        return true;
    // The list from the first change on; the entries before it stay where they are.
    std::vector<std::uint32_t> next;
    std::vector<const CZM_TalvoObject*> nextObjects;
    next.reserve(count - same);
    nextObjects.reserve(count - same);
    // Where in the list the entries put in stand: only they take new ranks.
    std::vector<std::size_t> added;
    const auto old = [this](std::size_t j) { return orderObjects_[j]; };
    std::size_t gone = 0;
    // The entries that left the list here, by their objects: one that comes back in another place
    // (a restack) keeps its entry unless the log names it, as it would where it stood.
    std::unordered_map<const CZM_TalvoObject*, std::uint32_t> left;
    const auto leave = [&](std::size_t j) {
        entries_[order_[j]].live = false;
        left.emplace(old(j), order_[j]);
        ++gone;
    };
    std::vector<CZM_TalvoObject*> coming;  // the objects at the places `added` names
    const auto add = [&](std::size_t i) {
        added.push_back(same + next.size());
        coming.push_back(children[i].get());
        nextObjects.push_back(children[i].get());
        next.push_back(kComing);
    };
    const auto keep = [&](std::size_t, std::size_t j) {
        if (isNoted(old(j)))
            Reread(order_[j]);
        next.push_back(order_[j]);
        nextObjects.push_back(old(j));
    };
    if (!WalkChildListChanges(
            same, count, before, [&children](std::size_t i) { return children[i].get(); }, old, keep, add,
            leave, [](std::size_t changes) { return changes <= kMaxListChanges; }))
        return false;
    for (std::size_t k = 0; k < added.size(); ++k) {
        CZM_TalvoObject* object = coming[k];
        std::uint32_t& id = next[added[k] - same];
        const auto back = left.find(object);
        if (back != left.end() && !isNoted(object)) {
            entries_[back->second].live = true;
            id = back->second;
            left.erase(back);
            --gone;
        } else {
            id = AddLoose(*object);
        }
    }
    order_.resize(same);
    order_.insert(order_.end(), next.begin(), next.end());
    orderObjects_.resize(same);
    orderObjects_.insert(orderObjects_.end(), nextObjects.begin(), nextObjects.end());
    // The entries kept are in the order they were, so their ranks still rise along the list;
    // each run of entries put in takes ranks between those around it.
    bool ranked = true;
    for (std::size_t k = 0; k < added.size() && ranked;) {
        std::size_t end = k + 1;
        while (end < added.size() && added[end] == added[end - 1] + 1)
            ++end;
        ranked = RankBetween(added[k], added[end - 1] + 1);
        k = end;
    }
    if (!ranked)
        RankAll();
    gone_ += gone;
    return gone_ <= kMaxGone;
}

bool CZM_CanvasCullIndex::RankBetween(std::size_t first, std::size_t last)
{
    const std::uint64_t count = last - first;
    const bool below = first > 0;
    const bool above = last < order_.size();
    if (!below && !above)
        return false;
    // The ranks of the entries put in lie strictly between `low` and `high`.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (below)
        low = entries_[order_[first - 1]].rank;
    if (above)
        high = entries_[order_[last]].rank;
    const std::uint64_t room = (count + 1) * kRankStep;
    if (!below) {
        if (high <= room)
            return false;
        low = high - room;
    }
    if (!above) {
        if (low >= std::numeric_limits<std::uint64_t>::max() / 2)
            return false;
        high = low + room;
    }
    const std::uint64_t step = (high - low) / (count + 1);
    if (high <= low || step == 0)
        return false;
    for (std::uint64_t k = 0; k < count; ++k)
        entries_[order_[first + k]].rank = low + step * (k + 1);
    return true;
}

void CZM_CanvasCullIndex::RankAll()
{
    for (std::size_t place = 0; place < order_.size(); ++place)
        entries_[order_[place]].rank = kFirstRank + place * kRankStep;
}

std::uint32_t CZM_CanvasCullIndex::AddLoose(CZM_TalvoObject& object)
{
    const auto id = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&object, {}, 0, 0, true, false, true, false});
    loose_.push_back(id);
    Reread(id);
    return id;
}

void CZM_CanvasCullIndex::Reread(std::uint32_t id)
{
    Entry& entry = entries_[id];
    Read(entry);
    WidenPastBox(entry);
    entry.box = {entry.box.left - offset_.x, entry.box.top - offset_.y, entry.box.right - offset_.x,
                 entry.box.bottom - offset_.y};
    if (entry.gridded) {
        entry.gridded = false;
        loose_.push_back(id);
    }
}

void CZM_CanvasCullIndex::Read(Entry& entry)
{
    const CZM_Bounds& hull = entry.object->GetHullBox();
    entry.shape = !entry.object->HasChildren();
    const double width = StrokeWidthReach(*entry.object);
    const double stroke
        = std::max(width, entry.shape ? WidestStroke(*entry.object) : StrokePad(*entry.object));
    entry.mitre = stroke - width;
    entry.box = {hull.left - stroke, hull.top - stroke, hull.right + stroke, hull.bottom + stroke};
    // A group laid as a layer composites wherever its members may paint, and a text may highlight
    // cells past its glyphs: each is asked at every call, and the culling judges it by what it
    // paints.
    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(entry.object);
    const bool layered = group != nullptr && group->PaintsAsLayer();
    // A clip child shapes the siblings after it wherever they are: it is asked at every call too.
    entry.boxed = !hull.IsAllZero() && IsFinite(entry.box) && !layered && !entry.object->IsTextGroup()
        && entry.object->GetKind() != CZM_ObjectKind::ClipChild;
}

void CZM_CanvasCullIndex::WidenPastBox(Entry& entry)
{
    if (!entry.boxed || !PaintsPastItsBox(*entry.object))
        return;
    const CZM_Bounds painted = CullBox(*entry.object);
    // The stroke Read widened the hull by: the object's own stroke paints its shadow.
    const double stroke = StrokeWidthReach(*entry.object) + entry.mitre;
    entry.box.Unite(
        {painted.left - stroke, painted.top - stroke, painted.right + stroke, painted.bottom + stroke});
}

void CZM_CanvasCullIndex::Rebuild(const CZM_TalvoObject& root)
{
    ++rebuilds_;
    root_ = &root;
    offset_ = {};
    if (log_.GetTop() != &root)
        (void)log_.Watch(root);
    log_.SetRoom(std::max(CZM_TreeBoxLog::kRoom, root.Children().size() / kFollowedShare));
    log_.Clear();
    revision_ = root.GetTreeRevision();
    gone_ = 0;
    entries_.clear();
    order_.clear();
    orderObjects_.clear();
    loose_.clear();
    seen_.clear();
    const auto& children = root.Children();
    // With room for the objects edits put in later (an undo gives back a new object in the old
    // one's place): the first of them would otherwise move every entry of a large page.
    entries_.reserve(children.size() + children.size() / 8 + 16);
    order_.reserve(children.size());
    orderObjects_.reserve(children.size());
    for (std::size_t rank = 0; rank < children.size(); ++rank) {
        entries_.push_back(
            {children[rank].get(), {}, 0, kFirstRank + rank * kRankStep, true, false, true, false});
        order_.push_back(static_cast<std::uint32_t>(rank));
        orderObjects_.push_back(children[rank].get());
    }
    // Each object's box and strokes are a few blocks of its own, read on a few threads; nothing
    // changes the objects meanwhile. A long plain group's members answer here, each at hand for
    // its box, what their save would walk them for (each a plain shape, their strokes): the group
    // keeps it, and the first nudge after the group is first drawn need not walk them before its
    // move.
    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(&root);
    const bool readsMembers = group != nullptr && group->KeepsPlainMembersRead();
    const auto begun = readsMembers ? CZM_TalvoObjectGroup::MembersRevisions::Now()
                                    : CZM_TalvoObjectGroup::MembersRevisions {};
    const std::size_t parts = PartsFor(entries_.size(), kObjectsPerReadPart, kMostObjectParts);
    std::vector<CZM_PlainStrokes> strokes(readsMembers ? parts : 0);
    std::vector<std::uint8_t> plain(readsMembers ? parts : 0, 1);
    InParts(entries_.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        CZM_PlainStrokes range;
        bool plainRange = readsMembers;
        for (std::size_t id = begin; id < end; ++id) {
            Read(entries_[id]);
            if (plainRange) {
                const CZM_TalvoObject& member = *entries_[id].object;
                plainRange = member.MovesAlone();
                if (plainRange)
                    range.Add(member);
            }
        }
        if (readsMembers) {
            strokes[part] = range;
            plain[part] = plainRange ? 1 : 0;
        }
    });
    if (readsMembers && std::find(plain.begin(), plain.end(), 0) == plain.end())
        (void)group->KeepPlainMembersRead(begun, strokes);
    // The page's counts say at once whether any object paints past its box.
    if (PaintsPastItsBox(root))
        for (Entry& entry : entries_)
            WidenPastBox(entry);
    bool anyBox = false;
    // Over the boxes without their mitres, which keeps a cell's size to the objects' own.
    CZM_Bounds area;
    for (const Entry& entry : entries_) {
        if (!entry.boxed)
            continue;
        const CZM_Bounds listed = Listed(entry);
        if (!anyBox)
            area = listed;
        else
            area.Unite(listed);
        anyBox = true;
    }
    cellStart_.assign(1, 0);
    cellEntries_.clear();
    grid_ = {};
    gridMitre_ = 0;
    // Objects without a box are asked at every call.
    for (std::uint32_t id = 0; id < entries_.size(); ++id)
        if (!entries_[id].boxed)
            loose_.push_back(id);
    if (!anyBox)
        return;
    grid_ = CZM_BoxGrid::Over(area, entries_.size());

    // Two passes: count each cell's entries, then lay them out.
    std::vector<CZM_BoxGrid::CellSpan> spans(entries_.size());
    cellStart_.assign(grid_.CellCount() + 1, 0);
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        Entry& entry = entries_[id];
        if (!entry.boxed)
            continue;
        // A mitre reaching past a few cells would widen every call: such a shape is asked at each.
        const CZM_BoxGrid::CellSpan span = grid_.SpanOf(Listed(entry));
        if (span.Count() > kMaxCellsPerObject
            || entry.mitre > kMaxMitreCells * std::min(grid_.cellWidth, grid_.cellHeight)) {
            loose_.push_back(id);
            continue;
        }
        spans[id] = span;
        entry.gridded = true;
        gridMitre_ = std::max(gridMitre_, entry.mitre);
        grid_.ForEachCell(span, [this](std::size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t cell = 1; cell < cellStart_.size(); ++cell)
        cellStart_[cell] += cellStart_[cell - 1];
    cellEntries_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t id = 0; id < entries_.size(); ++id)
        if (entries_[id].gridded)
            grid_.ForEachCell(spans[id], [&](std::size_t cell) { cellEntries_[fill[cell]++] = id; });
}
