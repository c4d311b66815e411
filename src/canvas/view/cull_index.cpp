#include "canvas/view/cull_index.h"

#include "canvas/view/view_culling.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

/// A box over more cells than this is asked at every call instead of being listed in each.
constexpr int kMaxCellsPerObject = 16;
/// The grid's side never exceeds this many cells.
constexpr int kMaxCellsPerSide = 1024;
/// How far ahead a change of the root's list is looked for, and how many changes it may hold
/// before every object is read again.
constexpr std::size_t kLookAhead = 8;
constexpr int kMaxListChanges = 64;
/// Entries outside the grid, or gone, past which the grid is laid again.
constexpr std::size_t kMaxLoose = 512;
constexpr std::size_t kMaxGone = 4096;
/// Added to the culling's reach on every side: the culling adds the pad and the stroke in
/// another order, so its sums may round the other way.
constexpr double kSlack = 1.0;

bool IsFinite(const CZM_Bounds& box)
{
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right)
        && std::isfinite(box.bottom);
}

bool Apart(const CZM_Bounds& box, const CZM_Bounds& around)
{
    return box.right < around.left || box.left > around.right || box.bottom < around.top
        || box.top > around.bottom;
}

}  // namespace

const std::vector<CZM_TalvoObject*>& CZM_CanvasCullIndex::ObjectsNear(const CZM_TalvoObject& root,
                                                                      const CZM_Bounds& visible, double pad)
{
    Follow(root);
    if (++call_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        call_ = 1;
    }
    seen_.resize(entries_.size(), 0);
    const double reach = pad + kSlack;
    const CZM_Bounds around {visible.left - reach, visible.top - reach, visible.right + reach,
                             visible.bottom + reach};
    found_.clear();
    const auto take = [&](std::uint32_t id) {
        const Entry& entry = entries_[id];
        if (!entry.live || seen_[id] == call_)
            return;
        seen_[id] = call_;
        if (!entry.boxed || !Apart(entry.box, around))
            found_.push_back(id);
    };
    for (const std::uint32_t id : loose_)
        take(id);
    if (columns_ > 0 && IsFinite(around) && !Apart(area_, around)) {
        const CellSpan span = SpanOf(around);
        for (int r = span.r0; r <= span.r1; ++r) {
            for (int c = span.c0; c <= span.c1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
                for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
                    if (entries_[cellEntries_[k]].gridded)
                        take(cellEntries_[k]);
            }
        }
    } else if (!IsFinite(around)) {
        for (const std::uint32_t id : order_)
            take(id);
    }
    std::sort(found_.begin(), found_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return entries_[a].rank < entries_[b].rank; });
    objects_.clear();
    for (const std::uint32_t id : found_)
        objects_.push_back(entries_[id].object);
    return objects_;
}

void CZM_CanvasCullIndex::Follow(const CZM_TalvoObject& root)
{
    // Boxes a multi-step edit left to be united are united (and noted) before any is read.
    (void)root.GetHullBox();
    if (&root != root_ || log_.GetTop() != &root || log_.IsLost()) {
        Rebuild(root);
        return;
    }
    if (root.GetTreeRevision() == revision_ && log_.Noted().empty())
        return;
    if (!FollowChildren(root) || loose_.size() > kMaxLoose) {
        Rebuild(root);
        return;
    }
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
    std::vector<std::uint32_t> next;
    next.reserve(count);
    const auto old = [this](std::size_t j) { return entries_[order_[j]].object; };
    std::size_t gone = 0;
    int changes = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    const auto leave = [&] {
        entries_[order_[j++]].live = false;
        ++gone;
    };
    while (i < count || j < before) {
        if (i < count && j < before && children[i].get() == old(j)) {
            if (isNoted(old(j)))
                Reread(order_[j]);
            next.push_back(order_[j]);
            ++i;
            ++j;
            continue;
        }
        if (++changes > kMaxListChanges)
            return false;
        if (i == count) {
            leave();
            continue;
        }
        if (j == before) {
            next.push_back(AddLoose(*children[i++]));
            continue;
        }
        // The old child further on among the new ones: the new one came in; the new one further
        // on among the old: the old one left; neither, or both: the old left and the new came.
        bool oldAhead = false;
        bool newAhead = false;
        for (std::size_t k = 1; k <= kLookAhead; ++k) {
            oldAhead = oldAhead || (i + k < count && children[i + k].get() == old(j));
            newAhead = newAhead || (j + k < before && old(j + k) == children[i].get());
        }
        if (oldAhead && !newAhead) {
            next.push_back(AddLoose(*children[i++]));
        } else if (newAhead && !oldAhead) {
            leave();
        } else {
            leave();
            next.push_back(AddLoose(*children[i++]));
        }
    }
    if (changes > 0) {
        order_ = std::move(next);
        for (std::size_t rank = 0; rank < order_.size(); ++rank)
            entries_[order_[rank]].rank = static_cast<std::uint32_t>(rank);
    }
    gone_ += gone;
    return gone_ <= kMaxGone;
}

std::uint32_t CZM_CanvasCullIndex::AddLoose(CZM_TalvoObject& object)
{
    const auto id = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&object, {}, 0, true, false, true});
    loose_.push_back(id);
    Reread(id);
    return id;
}

void CZM_CanvasCullIndex::Reread(std::uint32_t id)
{
    Entry& entry = entries_[id];
    const CZM_Bounds& hull = entry.object->GetHullBox();
    const double stroke = StrokePad(*entry.object);
    entry.box = {hull.left - stroke, hull.top - stroke, hull.right + stroke, hull.bottom + stroke};
    // A group laid as a layer composites wherever its members may paint: it is asked at every call,
    // as the culling never leaves it out by its box.
    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(entry.object);
    const bool layered = group != nullptr && group->PaintsAsLayer();
    entry.boxed = !hull.IsAllZero() && IsFinite(entry.box) && !layered;
    if (entry.gridded) {
        entry.gridded = false;
        loose_.push_back(id);
    }
}

void CZM_CanvasCullIndex::Rebuild(const CZM_TalvoObject& root)
{
    ++rebuilds_;
    root_ = &root;
    if (log_.GetTop() != &root)
        (void)log_.Watch(root);
    log_.Clear();
    revision_ = root.GetTreeRevision();
    gone_ = 0;
    entries_.clear();
    order_.clear();
    loose_.clear();
    seen_.clear();
    const auto& children = root.Children();
    entries_.reserve(children.size());
    order_.reserve(children.size());
    bool anyBox = false;
    for (std::size_t rank = 0; rank < children.size(); ++rank) {
        const auto id = static_cast<std::uint32_t>(rank);
        entries_.push_back({children[rank].get(), {}, id, true, false, true});
        order_.push_back(id);
        Reread(id);
        const Entry& entry = entries_.back();
        if (!entry.boxed)
            continue;
        if (!anyBox)
            area_ = entry.box;
        else
            area_.Unite(entry.box);
        anyBox = true;
    }
    cellStart_.assign(1, 0);
    cellEntries_.clear();
    columns_ = rows_ = 0;
    // Objects without a box are asked at every call.
    for (std::uint32_t id = 0; id < entries_.size(); ++id)
        if (!entries_[id].boxed)
            loose_.push_back(id);
    if (!anyBox)
        return;

    // About one cell per object, shaped after the area.
    const double width = std::max(area_.Width(), 1.0);
    const double height = std::max(area_.Height(), 1.0);
    const double count = static_cast<double>(entries_.size());
    columns_
        = std::clamp(static_cast<int>(std::ceil(std::sqrt(count * width / height))), 1, kMaxCellsPerSide);
    rows_ = std::clamp(static_cast<int>(std::ceil(count / columns_)), 1, kMaxCellsPerSide);
    cellWidth_ = width / columns_;
    cellHeight_ = height / rows_;

    // Two passes: count each cell's entries, then lay them out.
    std::vector<CellSpan> spans(entries_.size());
    cellStart_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        Entry& entry = entries_[id];
        if (!entry.boxed)
            continue;
        const CellSpan span = SpanOf(entry.box);
        if ((span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > kMaxCellsPerObject) {
            loose_.push_back(id);
            continue;
        }
        spans[id] = span;
        entry.gridded = true;
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c)
                ++cellStart_[static_cast<std::size_t>(r) * columns_ + c + 1];
    }
    for (std::size_t cell = 1; cell < cellStart_.size(); ++cell)
        cellStart_[cell] += cellStart_[cell - 1];
    cellEntries_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        if (!entries_[id].gridded)
            continue;
        const CellSpan& span = spans[id];
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c)
                cellEntries_[fill[static_cast<std::size_t>(r) * columns_ + c]++] = id;
    }
}

CZM_CanvasCullIndex::CellSpan CZM_CanvasCullIndex::SpanOf(const CZM_Bounds& box) const
{
    // Clamped before the conversion: a far edge gives the edge cell.
    const auto cell = [](double offset, double size, int count) {
        return static_cast<int>(std::clamp(std::floor(offset / size), 0.0, static_cast<double>(count - 1)));
    };
    return {cell(box.left - area_.left, cellWidth_, columns_), cell(box.top - area_.top, cellHeight_, rows_),
            cell(box.right - area_.left, cellWidth_, columns_),
            cell(box.bottom - area_.top, cellHeight_, rows_)};
}
