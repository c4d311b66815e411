#include "cutting/layout/cut_object_sorter.h"

#include "cutting/cutters/cutter.h"
#include "geometry/paths/command_builder_base.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

bool BoxInside(const CZM_Bounds& outer, const CZM_Bounds& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top
        && inner.bottom <= outer.bottom;
}

/// Moves every entry of `entries` other than `added` that `added` contains (and that passes
/// `eligible`) into `added`'s children, in list order. True when any moved.
template <typename Eligible>
bool AdoptContained(std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>>& entries,
                    CZM_TalvoCutObjectSorterEntry& added, Eligible eligible)
{
    const auto adopts = [&](const std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry) {
        return entry.get() != &added && eligible(*entry) && added.Contains(*entry);
    };
    auto first = std::find_if(entries.begin(), entries.end(), adopts);
    if (first == entries.end()) {
        return false;
    }
    auto out = first;
    for (auto it = first; it != entries.end(); ++it) {
        if (it == first || adopts(*it)) {
            added.Children().Append(std::move(*it));
        } else {
            *out++ = std::move(*it);
        }
    }
    entries.erase(out, entries.end());
    return true;
}

bool AnyEntry(const CZM_TalvoCutObjectSorterEntry&)
{
    return true;
}
bool CompoundEntry(const CZM_TalvoCutObjectSorterEntry& entry)
{
    return entry.IsCompound();
}

}  // namespace

// ---- Entry list

void CZM_TalvoCutObjectSorterEntryList::Append(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry)
{
    entry->SetParentList(this);
    entries_.push_back(std::move(entry));
}

void CZM_TalvoCutObjectSorterEntryList::InsertNested(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry,
                                                     CZM_TalvoCutObjectSorterEntry* parent)
{
    for (const auto& existing : entries_) {
        if (existing->Insert(entry)) {
            return;
        }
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

    // The new entry adopts the entries it contains, in list order.
    const bool moved = AdoptContained(entries_, added, AnyEntry);
    if (moved && owner_ != nullptr && owner_->GetPath() == nullptr) {
        owner_->UpdateBoundsFromChildren();
    }
}

bool CZM_TalvoCutObjectSorterEntryList::InsertCompound(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry)
{
    if (!entry->IsCompound()) {
        return false;
    }
    for (const auto& existing : entries_) {
        if (existing->IsCompound()
            && static_cast<CZM_TalvoCutObjectSorterEntryCompound&>(*existing).InsertCompound(entry)) {
            return true;
        }
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    Append(std::move(entry));
    const bool moved = AdoptContained(entries_, added, CompoundEntry);
    if (moved && owner_ != nullptr && owner_->GetPath() == nullptr) {
        owner_->UpdateBoundsFromChildren();
    }
    return true;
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
    for (const auto& child : children_.Entries()) {
        if (child->Insert(entry)) {
            return true;
        }
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    children_.Append(std::move(entry));
    auto& siblings = children_.Entries();
    const bool moved = AdoptContained(siblings, added, AnyEntry);
    if (moved) {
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
    for (auto& child : children_.Entries()) {
        target.children_.Append(std::move(child));
    }
    children_.Entries().clear();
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
    for (const auto& child : children_.Entries()) {
        if (child->IsCompound()
            && static_cast<CZM_TalvoCutObjectSorterEntryCompound&>(*child).InsertCompound(entry)) {
            return true;
        }
    }
    CZM_TalvoCutObjectSorterEntry& added = *entry;
    children_.Append(std::move(entry));
    auto& siblings = children_.Entries();
    const bool moved = AdoptContained(siblings, added, CompoundEntry);
    if (moved) {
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
    main_.Entries().clear();
    draw_.Entries().clear();
    score_.Entries().clear();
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
    const CZM_TalvoPathList& outline = object.GetOutlineInUse();
    std::vector<CZM_TalvoPath*> paths;
    paths.reserve(static_cast<std::size_t>(outline.GetPathCount()));
    for (int i = 0; i < outline.GetPathCount(); ++i) {
        paths.push_back(outline.GetPath(i));
    }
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
        if (entry->SetPath(path) && !gathering.Insert(entry)) {
            gathering.Children().InsertNested(std::move(entry), &gathering);
        }
    }
    auto compound = std::make_unique<CZM_TalvoCutObjectSorterEntryCompound>(type, tool);
    gathering.TransferTo(*compound);
    static_cast<void>(target.InsertCompound(std::move(compound)));
}

void CZM_TalvoCutObjectSorter::Emit(const CZM_TalvoCutter* cutter, CZM_TalvoCommandBuilderBase& builder) const
{
    for (const CZM_TalvoCutObjectSorterEntryList* list : {&draw_, &score_, &main_}) {
        for (const auto& entry : list->Entries()) {
            entry->Emit(cutter, builder);
        }
    }
}
