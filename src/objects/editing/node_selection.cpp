#include "objects/editing/node_selection.h"

#include "geometry/paths/drawing_settings.h"
#include "geometry/paths/path.h"
#include "objects/object.h"
#include "objects/root_union_deferral.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <unordered_set>

namespace {

using Node = CZM_TalvoPathNode;
using NodeSet = std::unordered_set<const Node*>;

bool IsControl(const Node* node)
{
    return node != nullptr && node->IsControlPoint();
}

void Shift(Node& node, double dx, double dy)
{
    node.x += dx;
    node.y += dy;
    node.originalX += dx;
    node.originalY += dy;
}

/// The object's outline and boxes after a node of it changed. A child of the page's root leaves
/// the root's boxes to grow by the change where the object still reaches every side it reached:
/// the root united them as they stand now, so its other children are not read again. A root whose
/// union waits for a batch of edits is left to it.
void RefreshOutline(CZM_TalvoObject& object)
{
    CZM_TalvoObject* parent = object.GetParent();
    if (parent == nullptr || parent->GetKind() != CZM_ObjectKind::Root || CZM_RootUnionDeferral::Active()) {
        object.RefreshGeometry(CZM_TransformFlags::None);
        return;
    }
    const CZM_Bounds hull = parent->GetHullBox();
    const CZM_Bounds tight = parent->GetTightBox();
    const CZM_TalvoObject::EditedChild edited {&object, object.GetHullBox(), object.GetTightBox()};
    object.RefreshGeometry(CZM_TransformFlags::NoPropagate);
    parent->UniteAfterEdits(hull, tight, std::span(&edited, 1));
}

/// Appends `item` to `list` the first time it is seen, so the list keeps first appearances in
/// order without a search.
template <typename T> void AppendOnce(std::vector<T*>& list, std::unordered_set<T*>& seen, T* item)
{
    if (seen.insert(item).second) {
        list.push_back(item);
    }
}

/// After a handle moved: the opposite handle of a smooth or symmetric anchor turns to stay on
/// the line through the anchor (symmetric: at the moved handle's length, smooth: at its own).
/// Directions and lengths come from the original points; both points are set alike.
void AlignOppositeHandle(const Node& handle)
{
    Node* anchor = nullptr;
    Node* opposite = nullptr;
    if (handle.prev != nullptr && handle.prev->IsAnchor()) {
        anchor = handle.prev;
        opposite = anchor->prev;
    } else if (handle.next != nullptr && handle.next->IsAnchor()) {
        anchor = handle.next;
        opposite = anchor->next;
    }
    if (anchor == nullptr || !IsControl(opposite)) {
        return;  // no handle on the far side of the anchor
    }
    if (anchor->kind != CZM_NodeKind::Smooth && anchor->kind != CZM_NodeKind::Symmetric) {
        return;
    }
    const CZM_PointD a = anchor->OriginalPoint();
    const CZM_PointD away = a - handle.OriginalPoint();
    const double norm = std::hypot(away.x, away.y);
    if (norm == 0.0) {
        return;  // the handle sits on its anchor: no direction to align with
    }
    const double length = anchor->kind == CZM_NodeKind::Symmetric
        ? norm
        : std::hypot(opposite->originalX - a.x, opposite->originalY - a.y);
    opposite->SetBothPoints(a + away * (length / norm));
}

/// MoveNodeBy that moves each node at most once: nodes in `moved` stay where they are, and the
/// ones it moves join it.
/// A shadow is grown from the own outline, whose nodes are the ones edited: grow it again.
void RefreshShadows(const std::vector<CZM_TalvoObject*>& objects)
{
    for (CZM_TalvoObject* object : objects) {
        if (object->GetShadowObject() != nullptr) {
            object->RefreshShadow();
        }
    }
}

/// The distinct owners of the entries, in the order they first appear.
std::vector<CZM_TalvoObject*>
OwnersOf(const std::vector<std::unique_ptr<CZM_TalvoNodeSelectionEntry>>& entries)
{
    std::vector<CZM_TalvoObject*> owners;
    std::unordered_set<CZM_TalvoObject*> seen;
    for (const auto& entry : entries) {
        if (seen.insert(entry->object).second) {
            owners.push_back(entry->object);
        }
    }
    return owners;
}

void MoveNodeOnce(Node& node, double dx, double dy, NodeSet& moved)
{
    const auto shift = [&](Node& n) {
        if (moved.insert(&n).second) {
            Shift(n, dx, dy);
        }
    };
    if (moved.contains(&node)) {
        return;
    }
    shift(node);
    if (node.IsControlPoint()) {
        AlignOppositeHandle(node);
    } else if (node.HasHandles()) {
        if (IsControl(node.next)) {
            shift(*node.next);
        }
        if (IsControl(node.prev)) {
            shift(*node.prev);
        }
    }
}

}  // namespace

void CZM_TalvoNodeSelection::ToggleNode(CZM_TalvoObject* object, CZM_TalvoPathNode* node, CZM_TalvoPath* path,
                                        CZM_NodeToggle flags)
{
    if (object == nullptr || node == nullptr) {
        return;
    }
    if (node->IsControlPoint() && Has(flags, CZM_NodeToggle::IgnoreControls)) {
        return;
    }
    if (const auto found = anchorCounts_.find(node); found != anchorCounts_.end()) {
        if (!Has(flags, CZM_NodeToggle::Toggle)) {
            return;
        }
        const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                        [node](const auto& e) { return e->anchor == node; });
        if (--found->second == 0) {
            anchorCounts_.erase(found);
            node->selected = false;
        }
        entries_.erase(entry);
        return;
    }

    auto entry = std::make_unique<CZM_TalvoNodeSelectionEntry>();
    entry->object = object;
    entry->path = path;
    entry->anchor = node;
    if (node->IsControlPoint()) {
        entry->control = node;
        entry->anchor = node->GetAnchor();
    }
    if (entry->anchor == nullptr) {
        return;
    }
    entry->anchor->selected = true;
    ++anchorCounts_[entry->anchor];
    entries_.push_back(std::move(entry));
}

void CZM_TalvoNodeSelection::ClearControlNodes()
{
    for (const auto& entry : entries_) {
        entry->control = nullptr;
    }
}

void CZM_TalvoNodeSelection::Clear()
{
    for (const auto& entry : entries_) {
        if (entry->anchor != nullptr) {
            entry->anchor->selected = false;
        }
    }
    entries_.clear();
    anchorCounts_.clear();
}

void CZM_TalvoNodeSelection::ForgetDecorationsOf(const CZM_TalvoObject& object)
{
    // With no node picked there is nothing to forget: the object's tree is not walked.
    if (entries_.empty())
        return;
    // A node of a decoration (stones, a lattice's mesh, fill lines, pierce marks) is picked with
    // the object that shows the decoration in place of its own outline, or with the decoration.
    std::unordered_set<const CZM_TalvoPath*> decorationPaths;
    const std::function<void(const CZM_TalvoObject&)> gather = [&](const CZM_TalvoObject& o) {
        for (const CZM_TalvoObject* decoration :
             {o.GetRhinestoneObject(), o.GetLatticeObject(), o.GetLineFillObject(), o.GetPierceObject()}) {
            if (decoration == nullptr) {
                continue;
            }
            for (int i = 0; i < decoration->GetPathList().GetPathCount(); ++i) {
                decorationPaths.insert(decoration->GetPathList().GetPath(i));
            }
        }
        for (const auto& child : o.Children()) {
            gather(*child);
        }
    };
    gather(object);
    const auto inDecoration = [&](const CZM_TalvoNodeSelectionEntry& entry) {
        if (decorationPaths.contains(entry.path)) {
            return true;
        }
        const CZM_TalvoObject* owner = entry.object != nullptr ? entry.object->GetDecorationOwner() : nullptr;
        for (; owner != nullptr; owner = owner->GetParent()) {
            if (owner == &object) {
                return true;
            }
        }
        return false;
    };
    std::erase_if(entries_, [&](const std::unique_ptr<CZM_TalvoNodeSelectionEntry>& entry) {
        if (!inDecoration(*entry)) {
            return false;
        }
        if (const auto found = anchorCounts_.find(entry->anchor);
            found != anchorCounts_.end() && --found->second == 0) {
            anchorCounts_.erase(found);
            entry->anchor->selected = false;
        }
        return true;
    });
}

bool CZM_TalvoNodeSelection::IsSingleAnchorWithHandles() const
{
    return entries_.size() == 1 && entries_.front()->anchor->HasHandles();
}

std::vector<CZM_TalvoObject*> CZM_TalvoNodeSelection::EditedObjects() const
{
    std::vector<CZM_TalvoObject*> objects = OwnersOf(entries_);
    const std::size_t owners = objects.size();
    for (std::size_t i = 0; i < owners; ++i)
        if (CZM_TalvoObject* decorated = objects[i] != nullptr ? objects[i]->GetDecorationOwner() : nullptr)
            objects.push_back(decorated);
    return objects;
}

void CZM_TalvoNodeSelection::ExpandOwnerStyles()
{
    for (CZM_TalvoObject* owner : OwnersOf(entries_)) {
        owner->ExpandStyle();
    }
}

int CZM_TalvoNodeSelection::MakeSelectedNodesCusp()
{
    int count = 0;
    for (const auto& entry : entries_) {
        count += entry->path != nullptr && entry->path->MakeNodeCusp(entry->anchor) ? 1 : 0;
    }
    if (count > 0) {
        RefreshShadows(OwnersOf(entries_));
    }
    return count;
}

int CZM_TalvoNodeSelection::SetNodeKind(CZM_NodeKind kind)
{
    int count = 0;
    for (const auto& entry : entries_) {
        count += entry->path != nullptr && entry->path->SetNodeKind(entry->anchor, kind) ? 1 : 0;
    }
    if (count > 0) {
        RefreshShadows(OwnersOf(entries_));
    }
    return count;
}

void CZM_TalvoNodeSelection::MoveNodeBy(CZM_TalvoPathNode& node, double dx, double dy)
{
    NodeSet moved;
    MoveNodeOnce(node, dx, dy, moved);
}

void CZM_TalvoNodeSelection::MoveSelectedNodes(double dx, double dy)
{
    dx *= kStorageUnitsPerInch;
    dy *= kStorageUnitsPerInch;
    NodeSet moved;
    std::vector<CZM_TalvoPath*> paths;
    std::unordered_set<CZM_TalvoPath*> seenPaths;
    std::vector<CZM_TalvoObject*> objects;
    std::unordered_set<CZM_TalvoObject*> seenObjects;

    for (const auto& entry : entries_) {
        Node& node = entry->control != nullptr ? *entry->control : *entry->anchor;
        CZM_TalvoPath* path = entry->path;
        MoveNodeOnce(node, dx, dy, moved);
        if (path != nullptr) {
            AppendOnce(paths, seenPaths, path);
            // A closed path's first and last nodes are one point: move the twin too, then make
            // the two coincide exactly.
            Node* twin = nullptr;
            if (path->IsClosed() && node.IsLast()) {
                twin = path->GetFirstNode();
            } else if (path->IsClosed() && node.IsFirst()) {
                twin = path->GetLastNode();
            }
            if (twin != nullptr && twin != &node) {
                MoveNodeOnce(*twin, dx, dy, moved);
                twin->x = node.x;
                twin->y = node.y;
                twin->originalX = node.originalX;
                twin->originalY = node.originalY;
            }
        }
        AppendOnce(objects, seenObjects, entry->object);
    }
    for (CZM_TalvoPath* path : paths) {
        path->RecomputeBoundsAndNotify();
    }
    RefreshShadows(objects);
    for (CZM_TalvoObject* object : objects) {
        object->NotifyPathGroup();
    }
}

void CZM_TalvoNodeSelection::DeleteSelectedNodes(std::vector<CZM_TalvoObject*>& emptied,
                                                 PathOwners* survivors)
{
    std::vector<CZM_TalvoObject*> notify;
    std::unordered_set<CZM_TalvoObject*> seenNotify;
    std::vector<CZM_TalvoNodeSelectionEntry*> finished;  // one entry per path to remove
    std::unordered_set<CZM_TalvoPath*> finishedPaths;
    NodeSet deleted;  // an anchor listed twice is deleted once

    for (const auto& entry : entries_) {
        Node* anchor = std::exchange(entry->anchor, nullptr);
        CZM_TalvoPath* path = entry->path;
        if (path == nullptr || !deleted.insert(anchor).second) {
            continue;
        }
        if (survivors != nullptr) {
            (*survivors)[path] = entry->object;
        }
        static_cast<void>(path->DeleteNode(anchor));
        if (path->CountAnchors() >= 2) {
            AppendOnce(notify, seenNotify, entry->object);
        } else {
            if (survivors != nullptr) {
                survivors->erase(path);
            }
            if (finishedPaths.insert(path).second) {
                finished.push_back(entry.get());
            }
        }
        RefreshOutline(*entry->object);
    }

    std::unordered_set<CZM_TalvoObject*> seenEmptied(emptied.begin(), emptied.end());
    for (const CZM_TalvoNodeSelectionEntry* entry : finished) {
        entry->object->GetPathList().RemovePath(entry->path);
        if (entry->object->GetShapeOutline().GetPathCount() == 0) {
            AppendOnce(emptied, seenEmptied, entry->object);
        }
    }
    Clear();
    RefreshShadows(notify);
    for (CZM_TalvoObject* object : notify) {
        object->NotifyPathGroup();
    }
}
