// The object tree: children in drawing order, the links to parent and page, z-order and lookups.
#include "objects/object.h"

#include "objects/child_list_edit.h"
#include "objects/groups/object_group.h"
#include "objects/layout_after_removal.h"
#include "objects/root_union_deferral.h"
#include "objects/tree_box_log.h"
#include "objects/tree_shape_log.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool IsFolderOrRoot(CZM_ObjectKind kind)
{
    return kind == CZM_ObjectKind::LayerFolder || kind == CZM_ObjectKind::Root;
}

bool Contains(const CZM_Bounds& outer, const CZM_Bounds& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

/// Whether a folder's or the root's boxes, the union of its children's, stay as they are when a
/// child with the given boxes leaves: it lay strictly inside both, so other children hold every
/// side. Saves uniting the boxes of every other child again.
bool BoxesOutlastChild(const CZM_Bounds& hull, const CZM_Bounds& tight, const CZM_Bounds& childHull,
                       const CZM_Bounds& childTight)
{
    const auto strictlyInside = [](const CZM_Bounds& outer, const CZM_Bounds& inner) {
        return outer.left < inner.left && outer.top < inner.top && outer.right > inner.right
            && outer.bottom > inner.bottom;
    };
    return strictlyInside(hull, childHull) && strictlyInside(tight, childTight);
}

}  // namespace

void CZM_TalvoObject::SetPage(CZM_TalvoPage* page)
{
    page_ = page;
    for (auto& child : children_)
        child->SetPage(page);
}

void CZM_TalvoObject::SetLayerColor(std::uint32_t color)
{
    if (color != layerColor_) {
        layerColor_ = color;
        ++ChangeCounter();
    }
    if (kind_ == CZM_ObjectKind::LayerFolder)
        return;
    for (auto& child : children_)
        child->SetLayerColor(color);
}

int CZM_TalvoObject::IndexOfChild(const CZM_TalvoObject* child) const
{
    if (!child || child->parent_ != this)
        return -1;
    // From the back: removing children last first, as deleting a selection does, finds each at
    // once.
    const auto at = std::find_if(children_.rbegin(), children_.rend(),
                                 [child](const auto& entry) { return entry.get() == child; });
    return at == children_.rend() ? -1 : static_cast<int>(children_.rend() - at) - 1;
}

CZM_TalvoObject* CZM_TalvoObject::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

CZM_TalvoObject* CZM_TalvoObject::FindChildById(int id, int* index) const
{
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->id_ == id) {
            if (index)
                *index = static_cast<int>(i);
            return children_[i].get();
        }
    }
    return nullptr;
}

CZM_TalvoObject* CZM_TalvoObject::GetTopLevelAncestor() const
{
    if (!parent_ || parent_->kind_ == CZM_ObjectKind::Root)
        return nullptr;
    CZM_TalvoObject* top = parent_;
    while (top->parent_ && top->parent_->kind_ != CZM_ObjectKind::Root)
        top = top->parent_;
    return top;
}

CZM_TalvoObject* CZM_TalvoObject::GetTopGroup() const
{
    if (!parent_ || parent_->kind_ == CZM_ObjectKind::Root || !parent_->IsGroup())
        return nullptr;
    return GetTopLevelAncestor();
}

CZM_TalvoObject* CZM_TalvoObject::GetLayerFolder() const
{
    for (CZM_TalvoObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->kind_ == CZM_ObjectKind::LayerFolder)
            return ancestor;
    }
    return nullptr;
}

int CZM_TalvoObject::GetDepth() const
{
    int depth = 0;
    for (const CZM_TalvoObject* ancestor = parent_; ancestor && ancestor->kind_ != CZM_ObjectKind::Root;
         ancestor = ancestor->parent_)
        ++depth;
    return depth;
}

int CZM_TalvoObject::GetTreeHeight() const
{
    int height = 0;
    std::vector<std::pair<const CZM_TalvoObject*, int>> pending {{this, 1}};
    while (!pending.empty()) {
        const auto [object, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const auto& child : object->children_)
            pending.emplace_back(child.get(), level + 1);
    }
    return height;
}

CZM_TalvoObject* CZM_TalvoObject::GetPreviousSibling(int* index) const
{
    if (!parent_)
        return nullptr;
    const int at = parent_->IndexOfChild(this);
    if (index)
        *index = std::max(at - 1, 0);
    return at >= 1 ? parent_->GetChild(at - 1) : nullptr;
}

void CZM_TalvoObject::GetAncestorTransform(CZM_Matrix& out) const
{
    // For row vectors the parent's matrix applies first: out = M_parent x ... x M_topmost.
    out.SetIdentity();
    for (const CZM_TalvoObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        CZM_Matrix product;
        CZM_Matrix::Multiply(out, ancestor->matrix_, product);
        out = product;
    }
}

void CZM_TalvoObject::UniteAfterEdits(const CZM_Bounds& hull, const CZM_Bounds& tight,
                                      std::span<const EditedChild> edited)
{
    if (MarkStaleIfDeferred(this))
        return;
    // Every side of the old boxes that an edited child's boxes held before (one strictly inside
    // held none) is held as far by the new boxes of an edited child: the children that were not
    // edited lie within the old boxes, so the union is the old boxes grown by the new ones. A
    // child taken out (no child named) has only its boxes before; one put in, only its new ones.
    bool onlyGrows = IsFolderOrRoot(kind_) && !boundsStale_ && !hull.IsAllZero();
    for (const EditedChild& each : edited)
        if (each.child != nullptr && (each.child->parent_ != this || each.child->boundsStale_))
            onlyGrows = false;
    const auto sidesHeld = [&edited](const CZM_Bounds& united, bool tightBoxes) {
        const auto before
            = [tightBoxes](const EditedChild& each) { return tightBoxes ? each.tight : each.hull; };
        const auto now = [tightBoxes](const CZM_TalvoObject& child) {
            return tightBoxes ? child.tightBox_ : child.hullBox_;
        };
        // Sides: left, top, right, bottom; how far a box reaches past each, towards the outside.
        const auto reach = [&united](const CZM_Bounds& box, int side) {
            switch (side) {
            case 0:
                return united.left - box.left;
            case 1:
                return united.top - box.top;
            case 2:
                return box.right - united.right;
            default:
                return box.bottom - united.bottom;
            }
        };
        for (int side = 0; side < 4; ++side) {
            const bool held = std::any_of(edited.begin(), edited.end(), [&](const EditedChild& each) {
                return !each.hull.IsAllZero() && reach(before(each), side) >= 0;
            });
            const bool stillHeld = std::any_of(edited.begin(), edited.end(), [&](const EditedChild& each) {
                return each.child != nullptr && !each.child->hullBox_.IsAllZero()
                    && reach(now(*each.child), side) >= 0;
            });
            if (held && !stillHeld)
                return false;
        }
        return true;
    };
    onlyGrows = onlyGrows && sidesHeld(hull, false) && sidesHeld(tight, true);
    if (!onlyGrows) {
        UniteChildBoxes();
        return;
    }
    if (kind_ == CZM_ObjectKind::Root && CZM_RootUnionDeferral::Active())
        CZM_RootUnionDeferral::Forget(*this);
    hullBox_ = hull;
    tightBox_ = tight;
    for (const EditedChild& each : edited) {
        if (each.child != nullptr && !each.child->hullBox_.IsAllZero()) {
            hullBox_.Unite(each.child->hullBox_);
            tightBox_.Unite(each.child->tightBox_);
        }
    }
    TouchTree();
}

CZM_TalvoObject* CZM_TalvoObject::InsertChild(std::unique_ptr<CZM_TalvoObject> child, int index)
{
    if (!child)
        return nullptr;
    CZM_TalvoObject* added = child.get();
    const auto count = static_cast<int>(children_.size());
    const int position = std::clamp(index, 0, count);
    const bool appended = position == count;
    // A clip outline put in before the last one clips only the siblings up to that one.
    const bool lastClip = added->kind_ == CZM_ObjectKind::ClipChild
        && (appended || !GetClipChild() || position > IndexOfChild(GetClipChild()));
    if (lastClip) {
        clipsTail_ = true;
        SetClipChild(added);
    }
    if (!IsFolderOrRoot(kind_))
        added->SetLayerColor(layerColor_);
    added->SetParent(this);
    added->SetPage(page_);

    children_.insert(children_.begin() + position, std::move(child));
    CZM_TreeShapeLog::NoteChildren(*this, added);
    // A new object may stand where one that left stood, at the same address.
    CZM_TreeBoxLog::Note(*added);

    const bool emptyContainer = added->IsContainerKind() && !added->HasChildren();
    if (added->boundsStale_ || boundsStale_) {
        // A stale box cannot grow this one: it is united with the others instead.
        MarkStale(this);
    } else if (HidesByClips() && appended && clipsTail_ && !clipsHideAll_ && added != GetClipChild()) {
        // Appended under the last clip: the group grows by what the clip lets show of it.
        if (GrowByClipped(*added))
            GrowAncestorBoxes();
    } else if (HidesByClips()) {
        // What a clip hides depends on the children's order: the group unites its own boxes,
        // which shrink when the child is a clip outline.
        const CZM_Bounds old = tightBox_;
        UniteChildBoxes();
        if (old.IsAllZero() || Contains(tightBox_, old))
            GrowAncestorBoxes();
        else
            PropagateBoundsUp();
    } else if (!emptyContainer) {
        if (hullBox_.IsAllZero() || children_.size() == 1) {
            hullBox_ = added->hullBox_;
            tightBox_ = added->tightBox_;
        } else if (!added->hullBox_.IsAllZero()) {
            hullBox_.Unite(added->hullBox_);
            tightBox_.Unite(added->tightBox_);
        }
        GrowAncestorBoxes();
    }
    TouchTree();
    SetModified();
    return added;
}

void CZM_TalvoObject::GrowAncestorBoxes()
{
    // A union can only widen when a box is added, so each ancestor unites its old boxes with the
    // grown child's instead of re-uniting all its children; the climb stops where nothing changes.
    for (CZM_TalvoObject *child = this, *object = parent_; object; child = object, object = object->parent_) {
        if (child->hullBox_.IsAllZero())
            return;
        if (object->boundsStale_)
            return;
        const CZM_Bounds hull = object->hullBox_;
        const CZM_Bounds tight = object->tightBox_;
        if (object->HidesByClips()) {
            // A clip may hide what the child grew by; under the last clip the group grows by
            // what it lets show.
            if (object->clipsTail_ && !object->clipsHideAll_ && object->children_.back().get() == child
                && child != object->GetClipChild())
                (void)object->GrowByClipped(*child);
            else
                object->UniteChildBoxes();
        } else if (object->hullBox_.IsAllZero() || object->children_.size() == 1) {
            object->hullBox_ = child->hullBox_;
            object->tightBox_ = child->tightBox_;
        } else {
            object->hullBox_.Unite(child->hullBox_);
            object->tightBox_.Unite(child->tightBox_);
        }
        if (object->hullBox_ == hull && object->tightBox_ == tight)
            return;
    }
}

CZM_TalvoObject* CZM_TalvoObject::AddChild(std::unique_ptr<CZM_TalvoObject> child)
{
    return InsertChild(std::move(child), GetChildCount());
}

namespace {

/// Where the last replacement in a plain group stood: a run of them through a group's children
/// in their order (Convert to Path of its members) finds each right after the one before.
struct ReplacedAt {
    const CZM_TalvoObject* parent = nullptr;
    std::size_t index = 0;
};

ReplacedAt& LastReplaced()
{
    thread_local ReplacedAt last;
    return last;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::ReplaceChild(CZM_TalvoObject* old,
                                                               std::unique_ptr<CZM_TalvoObject> replacement)
{
    ReplacedAt& last = LastReplaced();
    const std::size_t next = last.parent == this ? last.index + 1 : children_.size();
    const int at
        = old != nullptr && old->parent_ == this && next < children_.size() && children_[next].get() == old
        ? static_cast<int>(next)
        : IndexOfChild(old);
    if (at < 0 || !replacement)
        return nullptr;
    // In a plain group, neither of them a clip outline, the replacement takes the old child's
    // place in the list: putting it in and taking the old one out would shift every sibling after
    // them twice. The group unites its boxes again, as a child leaving it does.
    if (typeid(*this) == typeid(CZM_TalvoObjectGroup) && old->kind_ != CZM_ObjectKind::ClipChild
        && replacement->kind_ != CZM_ObjectKind::ClipChild) {
        CZM_TalvoObject* added = replacement.get();
        added->SetLayerColor(layerColor_);
        added->SetParent(this);
        added->SetPage(page_);
        CZM_Matrix ancestors;
        old->GetAncestorTransform(ancestors);
        std::unique_ptr<CZM_TalvoObject> removed
            = std::exchange(children_[static_cast<std::size_t>(at)], std::move(replacement));
        CZM_TreeShapeLog::NoteChildren(*this, added);
        CZM_TreeBoxLog::Note(*added);
        // The old child leaves with its ancestors' transform stored in its own matrix, as one
        // taken out does.
        removed->Transform(ancestors, CZM_TransformFlags::StoreNoPropagate);
        removed->SetParent(nullptr);
        if (added->boundsStale_)
            MarkStale(this);
        SetModified();
        ChildLeft();
        last = {this, static_cast<std::size_t>(at)};
        return removed;
    }
    const CZM_TalvoObject* put = InsertChild(std::move(replacement), at);
    // A folder or the root grew by the replacement; where its boxes hold the old child's, the
    // union of the others and the replacement is the one it has now, without uniting them all.
    const auto holds = [](const CZM_Bounds& outer, const CZM_Bounds& inner) {
        return !outer.IsAllZero() && !inner.IsAllZero() && outer.left <= inner.left && outer.top <= inner.top
            && outer.right >= inner.right && outer.bottom >= inner.bottom;
    };
    if (put == nullptr || !IsFolderOrRoot(kind_) || boundsStale_ || old->boundsStale_ || put->boundsStale_
        || !holds(put->hullBox_, old->hullBox_) || !holds(put->tightBox_, old->tightBox_))
        return RemoveChild(old);
    const int index = IndexOfChild(old);
    CZM_Matrix ancestors;
    old->GetAncestorTransform(ancestors);
    auto removed = TakeChildAt(static_cast<std::size_t>(index), ancestors);
    SetModified();
    return removed;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::TakeChildAt(std::size_t index, const CZM_Matrix& ancestors)
{
    std::unique_ptr<CZM_TalvoObject> child = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    CZM_TreeShapeLog::NoteChildren(*this, nullptr);
    TouchTree();
    if (child.get() == GetClipChild())
        TakeLastClipOutline();
    // The child leaves with its ancestors' transform stored in its own matrix, so it neither
    // moves now nor jumps back when it is next refreshed.
    child->Transform(ancestors, CZM_TransformFlags::StoreNoPropagate);
    child->SetParent(nullptr);
    return child;
}

void CZM_TalvoObject::TakeLastClipOutline()
{
    const auto last = std::find_if(children_.rbegin(), children_.rend(), [](const auto& child) {
        return child->kind_ == CZM_ObjectKind::ClipChild;
    });
    SetClipChild(last == children_.rend() ? nullptr : last->get());
    clipsTail_ = GetClipChild() != nullptr;
}

void CZM_TalvoObject::ChildLeft()
{
    // The container's own boxes shrink with its children, or selection handles and hit tests
    // would still cover what left.
    TouchTree();
    if (MarkStaleIfDeferred(this))
        return;
    // Within a batch of edits that unites the root once they are done, the root's boxes wait.
    if (kind_ == CZM_ObjectKind::Root && !children_.empty() && CZM_RootUnionDeferral::Defer(*this))
        return;
    if (CZM_LayoutAfterRemoval::Covers(*this))
        return;
    UniteChildBoxes();
    PropagateBoundsUp();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::RemoveChild(CZM_TalvoObject* child, int* index)
{
    const int at = IndexOfChild(child);
    if (at < 0)
        return nullptr;
    if (index)
        *index = at;
    CZM_Matrix ancestors;
    child->GetAncestorTransform(ancestors);
    const bool boxesStay = IsFolderOrRoot(kind_) && !boundsStale_ && !child->boundsStale_
        && BoxesOutlastChild(hullBox_, tightBox_, child->hullBox_, child->tightBox_);
    auto removed = TakeChildAt(static_cast<std::size_t>(at), ancestors);
    SetModified();
    if (!boxesStay)
        ChildLeft();
    return removed;
}

std::vector<std::unique_ptr<CZM_TalvoObject>>
CZM_TalvoObject::TakeChildren(std::span<CZM_TalvoObject* const> children)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> taken(children.size());
    if (children.size() <= CZM_ChildListEdit::kHandledOneByOne) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] != nullptr && children[i]->parent_ == this)
                taken[i] = RemoveChild(children[i]);
        return taken;
    }
    // Where each child to take stands in the list; a repeat keeps its first place.
    std::unordered_map<const CZM_TalvoObject*, std::size_t> listed;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr && children[i]->parent_ == this)
            (void)listed.emplace(children[i], i);
    if (listed.empty())
        return taken;
    CZM_Matrix ancestors;
    listed.begin()->first->GetAncestorTransform(ancestors);
    // The boxes stay when every child leaving lay strictly inside them: the others hold each side.
    bool boxesStay = IsFolderOrRoot(kind_) && !boundsStale_;
    bool clipLeaves = false;
    auto kept = children_.begin();
    for (auto& child : children_) {
        const auto at = listed.find(child.get());
        if (at == listed.end()) {
            if (&*kept != &child)
                *kept = std::move(child);
            ++kept;
            continue;
        }
        boxesStay = boxesStay && !child->boundsStale_
            && BoxesOutlastChild(hullBox_, tightBox_, child->hullBox_, child->tightBox_);
        clipLeaves = clipLeaves || child.get() == GetClipChild();
        taken[at->second] = std::move(child);
    }
    children_.erase(kept, children_.end());
    CZM_TreeShapeLog::NoteChildren(*this, nullptr);
    TouchTree();
    if (clipLeaves)
        TakeLastClipOutline();
    for (auto& child : taken) {
        if (child) {
            child->Transform(ancestors, CZM_TransformFlags::StoreNoPropagate);
            child->SetParent(nullptr);
        }
    }
    SetModified();
    if (!boxesStay)
        ChildLeft();
    return taken;
}

bool CZM_TalvoObject::DeleteChild(CZM_TalvoObject* child)
{
    const int at = IndexOfChild(child);
    if (at < 0)
        return false;
    const bool clipLeaves = child == GetClipChild();
    const bool boxesStay = IsFolderOrRoot(kind_) && !boundsStale_ && !child->boundsStale_
        && BoxesOutlastChild(hullBox_, tightBox_, child->hullBox_, child->tightBox_);
    children_[static_cast<std::size_t>(at)]->SetParent(nullptr);
    children_.erase(children_.begin() + at);
    if (clipLeaves)
        TakeLastClipOutline();
    CZM_TreeShapeLog::NoteChildren(*this, nullptr);
    SetModified();
    if (boxesStay)
        TouchTree();
    else
        ChildLeft();
    return true;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::RemoveFromParent()
{
    return parent_ ? parent_->RemoveChild(this) : nullptr;
}

void CZM_TalvoObject::DeleteAllChildren()
{
    for (auto& child : children_)
        child->SetParent(nullptr);
    children_.clear();
    CZM_TreeShapeLog::NoteChildren(*this, nullptr);
    SetClipChild(nullptr);
    clipsTail_ = false;
    SetModified();
    ChildLeft();
}

std::vector<std::unique_ptr<CZM_TalvoObject>> CZM_TalvoObject::RemoveAllChildren()
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> removed;
    if (!children_.empty()) {
        CZM_Matrix ancestors;
        children_.front()->GetAncestorTransform(ancestors);
        removed.reserve(children_.size());
        while (!children_.empty())
            removed.push_back(TakeChildAt(children_.size() - 1, ancestors));
        std::reverse(removed.begin(), removed.end());
    }
    SetModified();
    ChildLeft();
    return removed;
}

void CZM_TalvoObject::RemoveEmptyGroups()
{
    std::vector<CZM_TalvoObject*> walk;
    walk.reserve(children_.size());
    for (auto& child : children_)
        walk.push_back(child.get());
    for (CZM_TalvoObject* child : walk) {
        if (!child->IsContainerKind())
            continue;
        if (child->HasChildren())
            child->RemoveEmptyGroups();
        else
            DeleteChild(child);
    }
}

void CZM_TalvoObject::MoveInParent(std::size_t from, std::size_t to)
{
    auto& siblings = parent_->children_;
    auto moving = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    CZM_TreeShapeLog::NoteChildren(*parent_, nullptr);
    TouchTree();
    ++ChangeCounter();
    // In a group with clips the order decides what shows, and which outline clips the tail.
    if (parent_->HidesByClips()) {
        parent_->TakeLastClipOutline();
        if (!MarkStaleIfDeferred(parent_)) {
            parent_->UniteChildBoxes();
            parent_->PropagateBoundsUp();
        }
    }
}

void CZM_TalvoObject::BringToFront()
{
    if (!parent_ || parent_->children_.size() < 2)
        return;
    const int at = parent_->IndexOfChild(this);
    const int last = parent_->GetChildCount() - 1;
    if (at >= 0 && at < last)
        MoveInParent(static_cast<std::size_t>(at), static_cast<std::size_t>(last));
}

void CZM_TalvoObject::BringForward()
{
    if (!parent_ || parent_->children_.size() < 2)
        return;
    const int at = parent_->IndexOfChild(this);
    if (at >= 0 && at < parent_->GetChildCount() - 1)
        MoveInParent(static_cast<std::size_t>(at), static_cast<std::size_t>(at + 1));
}

void CZM_TalvoObject::SendBackward()
{
    if (!parent_ || parent_->children_.size() < 2)
        return;
    const int at = parent_->IndexOfChild(this);
    if (at >= 1)
        MoveInParent(static_cast<std::size_t>(at), static_cast<std::size_t>(at - 1));
}

void CZM_TalvoObject::SendToBack()
{
    if (!parent_ || parent_->children_.size() < 2)
        return;
    const int at = parent_->IndexOfChild(this);
    if (at >= 1)
        MoveInParent(static_cast<std::size_t>(at), 0);
}

void CZM_TalvoObject::Restack(std::span<CZM_TalvoObject* const> objects, CZM_Restack how)
{
    // Each parent's listed children, in the list's order; the parents as the list meets them.
    std::vector<CZM_TalvoObject*> parents;
    std::unordered_map<CZM_TalvoObject*, std::vector<CZM_TalvoObject*>> listed;
    for (CZM_TalvoObject* object : objects) {
        if (object == nullptr || object->parent_ == nullptr || object->parent_->children_.size() < 2)
            continue;
        const auto [at, added] = listed.try_emplace(object->parent_);
        if (added)
            parents.push_back(object->parent_);
        at->second.push_back(object);
    }
    for (CZM_TalvoObject* parent : parents) {
        const std::vector<CZM_TalvoObject*>& children = listed[parent];
        if (children.size() > CZM_ChildListEdit::kHandledOneByOne) {
            parent->RestackChildren(children, how);
            continue;
        }
        for (CZM_TalvoObject* object : children) {
            switch (how) {
            case CZM_Restack::ToFront:
                object->BringToFront();
                break;
            case CZM_Restack::Forward:
                object->BringForward();
                break;
            case CZM_Restack::Backward:
                object->SendBackward();
                break;
            case CZM_Restack::ToBack:
                object->SendToBack();
                break;
            }
        }
    }
}

void CZM_TalvoObject::RestackChildren(std::span<CZM_TalvoObject* const> listed, CZM_Restack how)
{
    std::vector<const CZM_TalvoObject*> before;
    before.reserve(children_.size());
    for (const auto& child : children_)
        before.push_back(child.get());
    if (how == CZM_Restack::Forward || how == CZM_Restack::Backward) {
        // One place at a time, each swapping with its neighbour, found through an index of places.
        std::unordered_map<const CZM_TalvoObject*, std::size_t> places;
        places.reserve(children_.size());
        for (std::size_t i = 0; i < children_.size(); ++i)
            places.emplace(children_[i].get(), i);
        for (const CZM_TalvoObject* object : listed) {
            const std::size_t at = places[object];
            const bool forward = how == CZM_Restack::Forward;
            if (forward ? at + 1 >= children_.size() : at == 0)
                continue;
            const std::size_t to = forward ? at + 1 : at - 1;
            std::swap(children_[at], children_[to]);
            places[children_[at].get()] = at;
            places[children_[to].get()] = to;
        }
    } else {
        // Each listed child ends where its last turn puts it: after (or before) every child left
        // where it was, in the order of those turns, the last turn outermost.
        std::unordered_map<const CZM_TalvoObject*, std::size_t> lastTurn;
        for (std::size_t k = 0; k < listed.size(); ++k)
            lastTurn[listed[k]] = k;
        std::vector<std::unique_ptr<CZM_TalvoObject>> staying;
        std::vector<std::unique_ptr<CZM_TalvoObject>> moving(listed.size());
        staying.reserve(children_.size());
        for (auto& child : children_) {
            if (const auto turn = lastTurn.find(child.get()); turn != lastTurn.end())
                moving[turn->second] = std::move(child);
            else
                staying.push_back(std::move(child));
        }
        std::erase(moving, nullptr);
        children_.clear();
        if (how == CZM_Restack::ToFront) {
            children_ = std::move(staying);
            std::move(moving.begin(), moving.end(), std::back_inserter(children_));
        } else {
            children_.reserve(staying.size() + moving.size());
            std::move(moving.rbegin(), moving.rend(), std::back_inserter(children_));
            std::move(staying.begin(), staying.end(), std::back_inserter(children_));
        }
    }
    // A listed child that stands elsewhere now moved, as MoveInParent counts a move; the others
    // kept their order among themselves.
    std::unordered_set<const CZM_TalvoObject*> mover(listed.begin(), listed.end());
    bool moved = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == before[i] || !mover.contains(children_[i].get()))
            continue;
        moved = true;
        children_[i]->TouchTree();
        ++ChangeCounter();
    }
    if (!moved)
        return;
    CZM_TreeShapeLog::NoteChildren(*this, nullptr);
    // In a group with clips the order decides what shows, and which outline clips the tail.
    if (HidesByClips()) {
        TakeLastClipOutline();
        if (!MarkStaleIfDeferred(this)) {
            UniteChildBoxes();
            PropagateBoundsUp();
        }
    }
}

void CZM_TalvoObject::SortObjectsByOrder(CZM_ObjectList& list)
{
    std::sort(list.begin(), list.end(), [](const CZM_TalvoObject* a, const CZM_TalvoObject* b) {
        return a->orderIndex_ < b->orderIndex_;
    });
}

void CZM_TalvoObject::NotifyPathGroup()
{
    // The outline's points were edited in place (a node edit, the pen), past the setters: the
    // picture of this object and of its containers is out of date.
    SetModified();
    if (parent_ && parent_->kind_ == CZM_ObjectKind::GroupPath)
        parent_->RefitTextToPath();
}
