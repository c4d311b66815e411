#include "cutting/layout/cut_object_sorter.h"

#include "cutting/cutters/cutter.h"
#include "geometry/paths/command_builder_base.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

bool BoxInside(const CZM_Bounds& outer, const CZM_Bounds& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top
        && inner.bottom <= outer.bottom;
}

}  // namespace

// ---- Nesting index

/// The boxes of a long level on a ladder of grids whose cells double in size from rung to rung.
/// Each entry is filed once by its reach (the box that holds whatever it may contain), under the
/// cell of the reach's top-left corner on the rung whose cells are at least as large as the reach. A cell
/// thus holds only entries of about its own size, of which few fit in it however densely a sheet is filled,
/// and a question looks at a few cells of each rung in use. Boxes that are not proper (empty, not finite, or
/// beyond the grids) are kept aside and always examined.
class CZM_TalvoCutNestIndex {
public:
    using Entry = CZM_TalvoCutObjectSorterEntry;

    // A tolerant containment lets every side of the inner box stick out by up to 20 whole units.
    static constexpr double kSlack = 21.0;

    static CZM_Bounds Widened(const CZM_Bounds& box)
    {
        return {box.left - kSlack, box.top - kSlack, box.right + kSlack, box.bottom + kSlack};
    }
    /// Whatever the entry contains lies in this box: a compound's own box (its test is the boxes'),
    /// a path's box widened by the slack of the tolerant test.
    static CZM_Bounds Reach(const Entry& entry)
    {
        return entry.IsCompound() ? entry.Box() : Widened(entry.Box());
    }
    /// Necessary for either containment test: `inner` lies inside the reach of `outer`.
    static bool MayContain(const Entry& outer, const CZM_Bounds& inner)
    {
        const CZM_Bounds w = Reach(outer);
        return inner.left >= w.left && inner.right <= w.right && inner.top >= w.top
            && inner.bottom <= w.bottom;
    }

    void Add(Entry* entry)
    {
        const std::optional<Place> place = PlaceOf(Reach(*entry));
        if (!place) {
            aside_.push_back(entry);
            return;
        }
        Rung& rung = rungs_[place->rung];
        rung.cells[place->key].push_back(entry);
        ++rung.count;
        places_.emplace(entry, *place);
        paths_ += entry->IsCompound() ? 0 : 1;
    }

    void Remove(Entry* entry)
    {
        const auto filed = places_.find(entry);
        if (filed == places_.end()) {
            std::erase(aside_, entry);
            return;
        }
        Rung& rung = rungs_[filed->second.rung];
        const auto cell = rung.cells.find(filed->second.key);
        std::erase(cell->second, entry);
        if (cell->second.empty()) {
            rung.cells.erase(cell);
        }
        --rung.count;
        places_.erase(filed);
        paths_ -= entry->IsCompound() ? 0 : 1;
    }

    /// Every entry whose reach may hold `box` (in no order); false when the box is not proper and
    /// the whole level must be examined.
    bool Holders(const CZM_Bounds& box, std::vector<Entry*>& out) const
    {
        if (!IsProper(box) || !InReach(box)) {
            return false;
        }
        out.insert(out.end(), aside_.begin(), aside_.end());
        // A holder's reach starts left of and above the box's corner, by at most its rung's cell
        // size: its cell is the corner's or the one before, in each direction.
        for (std::size_t r = 0; r < kRungs; ++r) {
            if (rungs_[r].count == 0) {
                continue;
            }
            const double size = CellSize(r);
            Collect(rungs_[r], Cell(box.left - size, size), Cell(box.left, size), Cell(box.top - size, size),
                    Cell(box.top, size), out);
        }
        return true;
    }

    /// Every entry whose box may lie inside the reach of `outer` (in no order); false when its box
    /// is not proper and the whole level must be examined.
    bool Inside(const Entry& outer, std::vector<Entry*>& out) const
    {
        const CZM_Bounds& box = outer.Box();
        // The entries inside have their reach inside this; a compound's reach is its box.
        const CZM_Bounds reach = paths_ > 0 ? Widened(Reach(outer)) : Reach(outer);
        if (!IsProper(box) || !InReach(reach)) {
            return false;
        }
        out.insert(out.end(), aside_.begin(), aside_.end());
        const double extent = std::max(reach.right - reach.left, reach.bottom - reach.top);
        for (std::size_t r = 0; r < kRungs; ++r) {
            // Past the first rung, an entry's reach is larger than the rung below's cells;
            // inside the reach it cannot be.
            if (r > 0 && CellSize(r - 1) >= extent) {
                break;
            }
            if (rungs_[r].count == 0) {
                continue;
            }
            const double size = CellSize(r);
            Collect(rungs_[r], Cell(reach.left, size), Cell(reach.right, size), Cell(reach.top, size),
                    Cell(reach.bottom, size), out);
        }
        return true;
    }

private:
    // The first rung's cells are 1/16 unit across, below the smallest piece a cutter cuts; the
    // last rung's are 2^25 units. Beyond the reach (internal units) boxes are kept aside, so that
    // a cell number on the first rung fits in 32 bits.
    static constexpr int kFinestShift = -4;
    static constexpr std::size_t kRungs = 30;
    static constexpr double kReach = 1e8;

    struct Place {
        std::size_t rung;
        std::uint64_t key;
    };
    struct Rung {
        std::unordered_map<std::uint64_t, std::vector<Entry*>> cells;
        std::size_t count = 0;
    };

    static double CellSize(std::size_t rung)
    {
        return std::ldexp(1.0, kFinestShift + static_cast<int>(rung));
    }
    static std::int64_t Cell(double v, double size)
    {
        return static_cast<std::int64_t>(std::floor(v / size));
    }
    static std::uint64_t Key(std::int64_t x, std::int64_t y)
    {
        constexpr std::int64_t kBias = std::int64_t {1} << 31;
        return (static_cast<std::uint64_t>(x + kBias) << 32) | static_cast<std::uint64_t>(y + kBias);
    }
    static bool IsProper(const CZM_Bounds& b)
    {
        return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right)
            && std::isfinite(b.bottom) && b.left <= b.right && b.top <= b.bottom;
    }
    static bool InReach(const CZM_Bounds& b)
    {
        return b.left > -kReach && b.top > -kReach && b.right < kReach && b.bottom < kReach;
    }
    static std::optional<Place> PlaceOf(const CZM_Bounds& w)
    {
        if (!IsProper(w) || !InReach(w)) {
            return std::nullopt;
        }
        const double extent = std::max(w.right - w.left, w.bottom - w.top);
        for (std::size_t r = 0; r < kRungs; ++r) {
            const double size = CellSize(r);
            if (extent <= size) {
                return Place {r, Key(Cell(w.left, size), Cell(w.top, size))};
            }
        }
        return std::nullopt;
    }

    /// The entries of the cells in the range; a range with more cells than the rung has filled
    /// ones reads the rung's cells instead.
    static void Collect(const Rung& rung, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                        std::vector<Entry*>& out)
    {
        const double cells = (static_cast<double>(x1 - x0) + 1.0) * (static_cast<double>(y1 - y0) + 1.0);
        if (cells > static_cast<double>(rung.cells.size())) {
            for (const auto& [key, entries] : rung.cells) {
                const std::int64_t x = static_cast<std::int64_t>(key >> 32) - (std::int64_t {1} << 31);
                const std::int64_t y
                    = static_cast<std::int64_t>(key & 0xFFFFFFFFu) - (std::int64_t {1} << 31);
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
                    out.insert(out.end(), entries.begin(), entries.end());
                }
            }
            return;
        }
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                const auto cell = rung.cells.find(Key(x, y));
                if (cell != rung.cells.end()) {
                    out.insert(out.end(), cell->second.begin(), cell->second.end());
                }
            }
        }
    }

    std::array<Rung, kRungs> rungs_;
    std::unordered_map<const Entry*, Place> places_;  // where each filed entry is
    std::vector<Entry*> aside_;
    std::size_t paths_ = 0;  // filed entries that are not compounds
};

// ---- Entry list

namespace {

constexpr std::size_t kIndexedLength = 64;  // levels this long keep a nesting index

void SortByListNumber(std::vector<CZM_TalvoCutObjectSorterEntry*>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->GetListNumber() < b->GetListNumber(); });
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace

CZM_TalvoCutObjectSorterEntryList::CZM_TalvoCutObjectSorterEntryList(CZM_TalvoCutObjectSorterEntry* owner)
    : owner_(owner)
{ }

CZM_TalvoCutObjectSorterEntryList::~CZM_TalvoCutObjectSorterEntryList() = default;

void CZM_TalvoCutObjectSorterEntryList::Append(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry)
{
    entry->SetParentList(this);
    entry->SetListNumber(nextNumber_++);
    if (index_) {
        index_->Add(entry.get());
    }
    entries_.push_back(std::move(entry));
    if (!index_ && entries_.size() >= kIndexedLength) {
        index_ = std::make_unique<CZM_TalvoCutNestIndex>();
        for (const auto& existing : entries_) {
            index_->Add(existing.get());
        }
    }
}

void CZM_TalvoCutObjectSorterEntryList::Clear()
{
    index_.reset();
    entries_.clear();
}

std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>> CZM_TalvoCutObjectSorterEntryList::TakeAll()
{
    index_.reset();
    return std::exchange(entries_, {});
}

std::vector<CZM_TalvoCutObjectSorterEntry*>
CZM_TalvoCutObjectSorterEntryList::Containers(const CZM_TalvoCutObjectSorterEntry& entry)
{
    std::vector<CZM_TalvoCutObjectSorterEntry*> found;
    if (!index_ || !index_->Holders(entry.Box(), found)) {
        found.clear();
        for (const auto& existing : entries_) {
            found.push_back(existing.get());
        }
        return found;
    }
    std::erase_if(found, [&](const auto* x) { return !CZM_TalvoCutNestIndex::MayContain(*x, entry.Box()); });
    SortByListNumber(found);
    return found;
}

std::vector<CZM_TalvoCutObjectSorterEntry*>
CZM_TalvoCutObjectSorterEntryList::Contained(const CZM_TalvoCutObjectSorterEntry& entry)
{
    std::vector<CZM_TalvoCutObjectSorterEntry*> found;
    if (!index_ || !index_->Inside(entry, found)) {
        found.clear();
        for (const auto& existing : entries_) {
            found.push_back(existing.get());
        }
        return found;
    }
    std::erase_if(found, [&](const auto* x) { return !CZM_TalvoCutNestIndex::MayContain(entry, x->Box()); });
    SortByListNumber(found);
    return found;
}

bool CZM_TalvoCutObjectSorterEntryList::OfferToEntries(std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry,
                                                       bool compoundsOnly)
{
    for (CZM_TalvoCutObjectSorterEntry* existing : Containers(*entry)) {
        if (compoundsOnly) {
            if (existing->IsCompound()
                && static_cast<CZM_TalvoCutObjectSorterEntryCompound&>(*existing).InsertCompound(entry)) {
                return true;
            }
        } else if (existing->Insert(entry)) {
            return true;
        }
    }
    return false;
}

bool CZM_TalvoCutObjectSorterEntryList::AdoptInto(CZM_TalvoCutObjectSorterEntry& added, bool compoundsOnly)
{
    std::vector<CZM_TalvoCutObjectSorterEntry*> moving;
    for (CZM_TalvoCutObjectSorterEntry* existing : Contained(added)) {
        if (existing != &added && (!compoundsOnly || existing->IsCompound()) && added.Contains(*existing)) {
            moving.push_back(existing);
        }
    }
    if (moving.empty()) {
        return false;
    }
    // Both lists are in list order: one pass splits the level.
    std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>> kept;
    kept.reserve(entries_.size() - moving.size());
    auto next = moving.begin();
    for (auto& entry : entries_) {
        if (next != moving.end() && entry.get() == *next) {
            ++next;
            if (index_) {
                index_->Remove(entry.get());
            }
            added.Children().Append(std::move(entry));
        } else {
            kept.push_back(std::move(entry));
        }
    }
    entries_ = std::move(kept);
    return true;
}

void CZM_TalvoCutObjectSorterEntryList::InsertNested(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry,
                                                     CZM_TalvoCutObjectSorterEntry* parent)
{
    if (OfferToEntries(entry, false)) {
        return;
    }
    if (parent != nullptr) {
        if (entries_.empty()) {
            parent->SetBox(entry->Box());
        } else {
            parent->Widen(entry->Box());
        }
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    Append(std::move(entry));
    if (AdoptInto(added, false) && owner_ != nullptr && owner_->GetPath() == nullptr) {
        owner_->UpdateBoundsFromChildren();
    }
}

bool CZM_TalvoCutObjectSorterEntryList::InsertCompound(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry)
{
    if (!entry->IsCompound()) {
        return false;
    }
    if (OfferToEntries(entry, true)) {
        return true;
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    Append(std::move(entry));
    if (AdoptInto(added, true) && owner_ != nullptr && owner_->GetPath() == nullptr) {
        owner_->UpdateBoundsFromChildren();
    }
    return true;
}

void CZM_TalvoCutObjectSorterEntryList::Renumber()
{
    index_.reset();
    nextNumber_ = 0;
    for (const auto& entry : entries_) {
        entry->SetListNumber(nextNumber_++);
    }
}

void CZM_TalvoCutObjectSorterEntryList::Sort(const CZM_TalvoCutObjectSorter& sorter, int depth)
{
    if (depth == 0) {
        for (const auto& entry : entries_) {
            entry->ClearVisited();
        }
    }
    for (const auto& entry : entries_) {
        entry->Children().Sort(sorter, depth + 1);
    }
    OrderByWalk(sorter);
    if (sorter.HasFlag(CZM_CutSortFlags::Compound)) {
        std::stable_partition(entries_.begin(), entries_.end(),
                              [](const auto& e) { return e->IsCompound(); });
    }
    Renumber();
}

void CZM_TalvoCutObjectSorterEntryList::OrderByWalk(const CZM_TalvoCutObjectSorter& sorter)
{
    if (entries_.size() < 2) {
        return;
    }
    const CZM_CutSortMode mode = sorter.GetMode();
    const bool vertical = mode == CZM_CutSortMode::TopLeft || mode == CZM_CutSortMode::BottomRight;
    std::vector<CZM_Bounds> boxes;
    boxes.reserve(entries_.size());
    for (const auto& entry : entries_) {
        boxes.push_back(entry->Box());
    }
    const std::vector<std::size_t> order
        = CZM_CutWalkOrder(boxes, mode, Band(), vertical ? sorter.GetThresholdY() : sorter.GetThresholdX());
    std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>> ordered;
    ordered.reserve(entries_.size());
    for (std::size_t position : order) {
        entries_[position]->SetVisited(true);
        ordered.push_back(std::move(entries_[position]));
    }
    entries_ = std::move(ordered);
}

// ---- Entry

CZM_TalvoCutObjectSorterEntry::CZM_TalvoCutObjectSorterEntry(CZM_CutEntryType type, int tool)
    : type_(type)
    , tool_(tool)
{ }

CZM_TalvoCutObjectSorterEntry::~CZM_TalvoCutObjectSorterEntry() = default;

bool CZM_TalvoCutObjectSorterEntry::Contains(CZM_TalvoCutObjectSorterEntry& other) const
{
    return path_ != nullptr && other.path_ != nullptr && CZM_TalvoPath::Contains(*path_, *other.path_, true);
}

bool CZM_TalvoCutObjectSorterEntry::Insert(std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry)
{
    if (!Contains(*entry)) {
        return false;
    }
    if (children_.OfferToEntries(entry, false)) {
        return true;
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    children_.Append(std::move(entry));
    if (children_.AdoptInto(added, false)) {
        RefreshBoxAfterAdoption();
    }
    return true;
}

void CZM_TalvoCutObjectSorterEntry::RefreshBoxAfterAdoption()
{
    // An entry with a path keeps its path's box: the walk measures the outline it cuts.
    if (path_ == nullptr) {
        UpdateBoundsFromChildren();
    }
}

void CZM_TalvoCutObjectSorterEntry::Emit(const CZM_TalvoCutter* cutter,
                                         CZM_TalvoCommandBuilderBase& builder) const
{
    switch (type_) {
    case CZM_CutEntryType::Cut:
        builder.ActionCut();
        break;
    case CZM_CutEntryType::Draw:
        builder.ActionDraw();
        break;
    case CZM_CutEntryType::Score:
        builder.ActionScore();
        break;
    case CZM_CutEntryType::Image:
        builder.EngraveImage(object_, cutter);
        return;
    }
    builder.SetToolIndex(tool_);
    for (const auto& child : children_.Entries()) {
        child->Emit(cutter, builder);
    }
    if (path_ != nullptr) {
        static_cast<void>(path_->EmitToCommandBuilder(cutter, builder));
    }
}

bool CZM_TalvoCutObjectSorterEntry::SetPath(CZM_TalvoPath* path)
{
    if (path == nullptr) {
        return false;
    }
    path_ = path;
    path->RecomputeBounds();
    box_ = path->GetTightBounds();
    return true;
}

bool CZM_TalvoCutObjectSorterEntry::SetObject(const CZM_TalvoObject* object)
{
    if (object == nullptr) {
        return false;
    }
    object_ = object;
    path_ = object->GetPathList().GetPathCount() > 0 ? object->GetPathList().GetPath(0) : nullptr;
    box_ = object->GetTightBox();
    return true;
}

void CZM_TalvoCutObjectSorterEntry::ClearVisited()
{
    visited_ = false;
    for (const auto& child : children_.Entries()) {
        child->ClearVisited();
    }
}

void CZM_TalvoCutObjectSorterEntry::UpdateBoundsFromChildren()
{
    const auto& children = children_.Entries();
    if (children.empty()) {
        box_ = CZM_Bounds {};
        return;
    }
    box_ = children.front()->Box();
    for (const auto& child : children) {
        box_.Unite(child->Box());
    }
}

void CZM_TalvoCutObjectSorterEntry::TransferTo(CZM_TalvoCutObjectSorterEntry& target)
{
    target.path_ = path_;
    target.type_ = type_;
    target.tool_ = tool_;
    target.box_ = box_;
    target.visited_ = visited_;
    target.object_ = object_;
    for (auto& child : children_.TakeAll()) {
        target.children_.Append(std::move(child));
    }
}

void CZM_TalvoCutObjectSorterEntry::Widen(const CZM_Bounds& box)
{
    box_.Unite(box);
}

// ---- Compound

bool CZM_TalvoCutObjectSorterEntryCompound::Contains(CZM_TalvoCutObjectSorterEntry& other) const
{
    return BoxInside(box_, other.Box());
}

bool CZM_TalvoCutObjectSorterEntryCompound::InsertCompound(
    std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry)
{
    if (!entry->IsCompound() || !Contains(*entry)) {
        return false;
    }
    if (children_.OfferToEntries(entry, true)) {
        return true;
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    children_.Append(std::move(entry));
    if (children_.AdoptInto(added, true)) {
        UpdateBoundsFromChildren();
    }
    return true;
}

void CZM_TalvoCutObjectSorterEntryCompound::Emit(const CZM_TalvoCutter* cutter,
                                                 CZM_TalvoCommandBuilderBase& builder) const
{
    for (const auto& child : children_.Entries()) {
        child->Emit(cutter, builder);
    }
    if (path_ != nullptr) {
        static_cast<void>(path_->EmitToCommandBuilder(cutter, builder));
    }
}

// ---- Sorter

CZM_TalvoCutObjectSorter::CZM_TalvoCutObjectSorter(const CZM_TalvoCutter* cutter)
    : cutter_(cutter)
{ }

CZM_TalvoCutObjectSorter::~CZM_TalvoCutObjectSorter() = default;

void CZM_TalvoCutObjectSorter::AddObjects(const std::vector<CZM_TalvoObject*>& objects, bool replace)
{
    if (replace) {
        objects_.clear();
    }
    objects_.insert(objects_.end(), objects.begin(), objects.end());
}

void CZM_TalvoCutObjectSorter::DeleteEntries()
{
    main_.Clear();
    draw_.Clear();
    score_.Clear();
}

void CZM_TalvoCutObjectSorter::Sort(CZM_CutSortMode mode, int flags)
{
    DeleteEntries();
    mode_ = mode;
    flags_ = flags;
    for (CZM_TalvoObject* object : objects_) {
        if (object != nullptr) {
            AddObject(*object);
        }
    }
    draw_.Sort(*this, 0);
    score_.Sort(*this, 0);
    main_.Sort(*this, 0);
}

void CZM_TalvoCutObjectSorter::AddObject(CZM_TalvoObject& object)
{
    if (object.HasChildren()) {
        for (const auto& child : object.Children()) {
            AddObject(*child);
        }
        return;
    }
    if (HasFlag(CZM_CutSortFlags::Images) && object.GetKind() == CZM_ObjectKind::Image) {
        auto entry = std::make_unique<CZM_TalvoCutObjectSorterEntry>(CZM_CutEntryType::Image, 0);
        static_cast<void>(entry->SetObject(&object));
        main_.InsertNested(std::move(entry), nullptr);
        return;
    }
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    static_cast<void>(object.GetCutDrawType(cutDraw));
    CZM_CutEntryType type = CZM_CutEntryType::Cut;
    CZM_TalvoCutObjectSorterEntryList* target = &main_;
    if (cutDraw == CZM_CutDrawType::Draw) {
        type = CZM_CutEntryType::Draw;
        if (HasFlag(CZM_CutSortFlags::DrawList)) {
            target = &draw_;
        }
    } else if (cutDraw == CZM_CutDrawType::Score) {
        type = CZM_CutEntryType::Score;
        if (HasFlag(CZM_CutSortFlags::ScoreList)) {
            target = &score_;
        }
    }
    int tool = 0;
    static_cast<void>(object.GetTool(tool));
    // The nesting marks inner paths on the object's own outline, which the path output reads
    // when it brackets holes; the object stays the caller's.
    std::vector<CZM_TalvoPath*> paths;
    object.CollectOutputPaths(paths);
    AddPaths(paths, type, tool, *target);
}

void CZM_TalvoCutObjectSorter::AddPaths(const std::vector<CZM_TalvoPath*>& paths, CZM_CutEntryType type,
                                        int tool, CZM_TalvoCutObjectSorterEntryList& target)
{
    if (paths.empty()) {
        return;
    }
    if (!HasFlag(CZM_CutSortFlags::Compound)) {
        for (CZM_TalvoPath* path : paths) {
            auto entry = std::make_unique<CZM_TalvoCutObjectSorterEntry>(type, tool);
            if (entry->SetPath(path)) {
                target.InsertNested(std::move(entry), nullptr);
            }
        }
        return;
    }
    CZM_TalvoCutObjectSorterEntry gathering(type, tool);
    for (CZM_TalvoPath* path : paths) {
        auto entry = std::make_unique<CZM_TalvoCutObjectSorterEntry>(type, tool);
        if (entry->SetPath(path)) {
            AddNestedPath(gathering, std::move(entry));
        }
    }
    auto compound = std::make_unique<CZM_TalvoCutObjectSorterEntryCompound>(type, tool);
    gathering.TransferTo(*compound);
    static_cast<void>(target.InsertCompound(std::move(compound)));
}

void CZM_TalvoCutObjectSorter::AddNestedPath(CZM_TalvoCutObjectSorterEntry& gathering,
                                             std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry)
{
    if (!gathering.Insert(entry)) {
        gathering.Children().InsertNested(std::move(entry), &gathering);
    }
}

void CZM_TalvoCutObjectSorter::Emit(const CZM_TalvoCutter* cutter, CZM_TalvoCommandBuilderBase& builder) const
{
    for (const CZM_TalvoCutObjectSorterEntryList* list : {&draw_, &score_, &main_}) {
        for (const auto& entry : list->Entries()) {
            entry->Emit(cutter, builder);
        }
    }
}
