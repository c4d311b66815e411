#include "objects/child_list_edit.h"

#include "geometry/math/matrix.h"
#include "objects/groups/object_group.h"
#include "objects/layout_after_removal.h"
#include "objects/object.h"
#include "objects/tree_box_log.h"
#include "objects/tree_shape_log.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <typeinfo>
#include <utility>

namespace {

constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();

}  // namespace

CZM_ChildListEdit::CZM_ChildListEdit(CZM_TalvoObject& container)
    : container_(container)
{ }

CZM_ChildListEdit::~CZM_ChildListEdit()
{
    Close();
}

bool CZM_ChildListEdit::Handles(const CZM_TalvoObject& container, const CZM_TalvoObject& child)
{
    return typeid(container) == typeid(CZM_TalvoObjectGroup) && !container.HidesByClips()
        && child.GetKind() != CZM_ObjectKind::ClipChild;
}

CZM_TalvoObject* CZM_ChildListEdit::Put(std::unique_ptr<CZM_TalvoObject> child, int index)
{
    if (!child)
        return nullptr;
    CloseTaken();
    if (placed_.empty() && handledAtOnce_ < kHandledOneByOne) {
        ++handledAtOnce_;
        return container_.InsertChild(std::move(child), index);
    }
    // As InsertChild does, while the child is at hand; the list takes it when the edit closes,
    // and the container's ancestors grow by the boxes it grew to then.
    const std::size_t count = container_.children_.size() + placed_.size();
    const auto place = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(count)));
    CZM_TalvoObject& added = *child;
    added.SetLayerColor(container_.layerColor_);
    added.SetParent(&container_);
    added.SetPage(container_.page_);
    placed_.push_back({std::move(child), place});
    CZM_TreeShapeLog::NoteChildren(container_, &added);
    CZM_TreeBoxLog::Note(added);
    if (added.boundsStale_ || container_.boundsStale_) {
        CZM_TalvoObject::MarkStale(&container_);
    } else if (!(added.IsContainerKind() && !added.HasChildren())) {
        if (container_.hullBox_.IsAllZero() || count == 0) {
            container_.hullBox_ = added.hullBox_;
            container_.tightBox_ = added.tightBox_;
        } else if (!added.hullBox_.IsAllZero()) {
            container_.hullBox_.Unite(added.hullBox_);
            container_.tightBox_.Unite(added.tightBox_);
        }
        grown_ = true;
    }
    container_.TouchTree();
    container_.SetModified();
    return &added;
}

std::unique_ptr<CZM_TalvoObject> CZM_ChildListEdit::Take(CZM_TalvoObject& child, int index)
{
    if (child.parent_ != &container_)
        return nullptr;
    PutPlaced();
    auto& children = container_.children_;
    if (taken_ == 0 && handledAtOnce_ < kHandledOneByOne) {
        ++handledAtOnce_;
        return container_.RemoveChild(&child);
    }
    // Places left empty keep every other child where it stood: the child's place is the index-th
    // of those still taken. Taken back to front or front to back, every place left empty lies
    // after it or before it.
    std::size_t at = kNowhere;
    if (index >= 0 && static_cast<std::size_t>(index) < children.size() - taken_) {
        const auto rank = static_cast<std::size_t>(index);
        for (const std::size_t guess : {rank, rank + taken_})
            if (at == kNowhere && children[guess].get() == &child)
                at = guess;
        if (at == kNowhere) {
            if (!left_.IsSet())
                left_.Reset(children);
            if (const std::size_t found = left_.Find(rank); children[found].get() == &child)
                at = found;
        }
    }
    if (at == kNowhere) {
        const auto found = std::find_if(children.rbegin(), children.rend(),
                                        [&child](const auto& entry) { return entry.get() == &child; });
        if (found == children.rend())
            return nullptr;
        at = static_cast<std::size_t>(children.rend() - found) - 1;
    }
    // As RemoveChild does, the list closed up later: the child leaves with its ancestors'
    // transform stored in its own matrix, and the group's boxes are united again once the list
    // is whole, unless their layout waits for the child.
    CZM_Matrix ancestors;
    child.GetAncestorTransform(ancestors);
    std::unique_ptr<CZM_TalvoObject> removed = std::move(children[at]);
    if (left_.IsSet())
        left_.Free(at);
    ++taken_;
    CZM_TreeShapeLog::NoteChildren(container_, nullptr);
    container_.TouchTree();
    removed->Transform(ancestors, CZM_TransformFlags::StoreNoPropagate);
    removed->SetParent(nullptr);
    container_.SetModified();
    container_.TouchTree();
    if (!CZM_TalvoObject::MarkStaleIfDeferred(&container_) && !CZM_LayoutAfterRemoval::Covers(container_))
        uniteWhenClosed_ = true;
    return removed;
}

void CZM_ChildListEdit::Close()
{
    PutPlaced();
    CloseTaken();
    handledAtOnce_ = 0;
}

void CZM_ChildListEdit::PutPlaced()
{
    if (placed_.empty())
        return;
    auto& children = container_.children_;
    // Each child ends at the place its index names among those not taken by the children put
    // after it: those keep their own places, and every other child keeps its order.
    // Put at rising indices, as an undo of a deletion taken front to back puts them, none
    // moves one put before it: each ends at its index.
    std::vector<std::size_t> at(placed_.size());
    bool rising = true;
    for (std::size_t j = 0; j < placed_.size(); ++j) {
        at[j] = placed_[j].index;
        rising = rising && (j == 0 || at[j] > at[j - 1]);
    }
    if (!rising) {
        Places open;
        open.Reset(children.size() + placed_.size());
        for (std::size_t j = placed_.size(); j-- > 0;) {
            at[j] = open.Find(placed_[j].index);
            open.Free(at[j]);
        }
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> list(children.size() + placed_.size());
    for (std::size_t j = 0; j < placed_.size(); ++j)
        list[at[j]] = std::move(placed_[j].child);
    std::size_t next = 0;
    for (auto& slot : list)
        if (!slot)
            slot = std::move(children[next++]);
    children = std::move(list);
    placed_.clear();
    if (std::exchange(grown_, false) && !container_.boundsStale_)
        container_.GrowAncestorBoxes();
    container_.TouchTree();
}

void CZM_ChildListEdit::CloseTaken()
{
    if (taken_ == 0)
        return;
    std::erase(container_.children_, nullptr);
    taken_ = 0;
    left_.Clear();
    container_.TouchTree();
    if (std::exchange(uniteWhenClosed_, false)) {
        container_.UniteChildBoxes();
        container_.PropagateBoundsUp();
    }
}

void CZM_ChildListEdit::Places::Reset(std::size_t count)
{
    tree_.assign(count + 1, 0);
    for (std::size_t i = 1; i <= count; ++i) {
        ++tree_[i];
        if (const std::size_t up = i + (i & (~i + 1)); up <= count)
            tree_[up] += tree_[i];
    }
    highBit_ = count == 0 ? 0 : std::bit_floor(count);
}

void CZM_ChildListEdit::Places::Reset(const std::vector<std::unique_ptr<CZM_TalvoObject>>& list)
{
    const std::size_t count = list.size();
    tree_.assign(count + 1, 0);
    for (std::size_t i = 1; i <= count; ++i) {
        tree_[i] += list[i - 1] != nullptr ? 1 : 0;
        if (const std::size_t up = i + (i & (~i + 1)); up <= count)
            tree_[up] += tree_[i];
    }
    highBit_ = count == 0 ? 0 : std::bit_floor(count);
}

std::size_t CZM_ChildListEdit::Places::Find(std::size_t rank) const
{
    std::size_t at = 0;
    std::size_t left = rank + 1;
    for (std::size_t step = highBit_; step != 0; step >>= 1) {
        if (at + step < tree_.size() && tree_[at + step] < left) {
            at += step;
            left -= tree_[at];
        }
    }
    return at;
}

void CZM_ChildListEdit::Places::Free(std::size_t place)
{
    for (std::size_t i = place + 1; i < tree_.size(); i += i & (~i + 1))
        --tree_[i];
}
