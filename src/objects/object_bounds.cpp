// Bounds upkeep: the tight and hull boxes of leaves follow their outline, a container's are the
// union of its non-empty children's; the transformed extent; the outside-area test.
#include "objects/object.h"

#include "foundation/system/in_parts.h"
#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "geometry/paths/segment_walk.h"
#include "objects/ancestor_box_update.h"
#include "objects/groups/clip_runs.h"
#include "objects/root_union_deferral.h"
#include "objects/tree_box_log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// The state of the bulk edit under way on this thread.
struct BulkEdit {
    bool active = false;
    /// The ancestors of the object being edited.
    std::vector<CZM_TalvoObject*> deferred;
    /// The containers whose boxes await re-uniting.
    std::unordered_set<CZM_TalvoObject*> stale;
};

BulkEdit& CurrentBulkEdit()
{
    thread_local BulkEdit edit;
    return edit;
}

}  // namespace

std::uint64_t CZM_TalvoObject::NewTreeRevision()
{
    // Trees are built on worker threads too (imports, previews), and the threads that settle an
    // import's outlines take revisions for every path and shape: each thread takes its numbers
    // from a range of its own, so that the shared counter moves from core to core once a range.
    // A revision is only ever compared for equality, and the ranges never overlap. Alone on its
    // cache line, as a counter or setting beside it would move with it.
    constexpr std::uint64_t kRange = 4096;
    struct alignas(64) Revisions {
        std::atomic<std::uint64_t> next {1};
    };
    static Revisions revisions;
    struct Range {
        std::uint64_t next = 0;
        std::uint64_t end = 0;
    };
    thread_local Range range;
    if (range.next == range.end) {
        range.next = revisions.next.fetch_add(kRange, std::memory_order_relaxed);
        range.end = range.next + kRange;
    }
    return range.next++;
}

void CZM_TalvoObject::TouchTree()
{
    CZM_TalvoObject* top = this;
    while (top->parent_)
        top = top->parent_;
    top->treeRevision_ = NewTreeRevision();
    if (top != this)
        CZM_TreeBoxLog::Note(*this);
}

void CZM_TalvoObject::SetBoxes(const CZM_Bounds& hull, const CZM_Bounds& tight)
{
    // Boxes set outright are not re-united over later by a bulk edit under way.
    if (boundsStale_) {
        CurrentBulkEdit().stale.erase(this);
        boundsStale_ = false;
    }
    hullBox_ = hull;
    tightBox_ = tight;
    TouchTree();
}

void CZM_TalvoObject::GetBoundsRaw(double& left, double& right, double& top, double& bottom) const
{
    FreshBoxes();
    left = tightBox_.left;
    right = tightBox_.right;
    top = tightBox_.top;
    bottom = tightBox_.bottom;
}

/// The union of the boxes of a container's non-empty children, gathered one child at a time.
/// In a group a clip outline hides what lies outside it of the siblings after it, up to the next
/// clip outline, and draws nothing itself: the group's box is what shows, each clipped child's
/// box cut to its clip's. A group whose clips hide everything keeps the box of all it holds, so
/// that it still has a place on the page.
class CZM_TalvoObject::ChildBoxUnion {
public:
    /// A plain union of the boxes added, in any order.
    ChildBoxUnion() = default;
    /// For the container's children in their order.
    explicit ChildBoxUnion(const CZM_TalvoObject& container)
        : clips_(container)
    { }

    void Add(const CZM_TalvoObject& child)
    {
        if (clips_.Step(child)) {
            whole_.Add({child.hullBox_, child.tightBox_});
            return;
        }
        if (child.hullBox_.IsAllZero())
            return;
        const Boxes box {child.hullBox_, child.tightBox_};
        whole_.Add(box);
        const CZM_TalvoObject* clip = clips_.Outline();
        if (clip == nullptr) {
            shown_.Add(box);
        } else if (!clip->hullBox_.IsAllZero()) {
            const std::optional<CZM_Bounds> tight = IntersectionOf(box.tight, clip->tightBox_);
            if (tight)
                shown_.Add({IntersectionOf(box.hull, clip->hullBox_).value_or(*tight), *tight});
        }
    }
    /// The container's boxes become the union; zero when no child had a box.
    void StoreIn(CZM_TalvoObject& container) const
    {
        StoreBoxesIn(container);
        container.TouchTree();
    }
    /// StoreIn, the tree left untouched.
    void StoreBoxesIn(CZM_TalvoObject& container) const
    {
        const bool clipping = clips_.Outline() != nullptr;
        const Union& boxes = shown_.any || !clipping ? shown_ : whole_;
        container.hullBox_ = boxes.hull;
        container.tightBox_ = boxes.tight;
        container.clipsHideAll_ = clipping && !shown_.any;
    }

    /// The container's boxes become the union of its children's where nothing clips (the root
    /// and layer folders), as the union of each added gives it there. A page's objects lie apart
    /// in memory and the walk waits on each one's boxes: they are asked for a few children ahead,
    /// and a long list is read in ranges on a few threads, whose unions taken in order keep the
    /// earliest of equal sides as one pass does. A NaN side in a later range's union has the list
    /// united again in one pass, as StoreLongUnion leaves it.
    static void StorePlainUnion(CZM_TalvoObject& container)
    {
        const auto& children = container.children_;
        const std::size_t parts = PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts);
        const RangeUnions ranges
            = UniteInRanges(children, parts, [](const CZM_TalvoObject&) { return false; });
        Union boxes;
        for (std::size_t part = 0; part < parts; ++part) {
            const Union& each = ranges.unions[part];
            if (part != 0 && each.any && (HasNaN(each.hull) || HasNaN(each.tight))) {
                UniteOneByOne(container);
                return;
            }
            boxes.Unite(each);
        }
        container.hullBox_ = boxes.hull;
        container.tightBox_ = boxes.tight;
        container.clipsHideAll_ = false;
        container.TouchTree();
    }

    /// The container's boxes become the union of its children's when it holds a long list, none
    /// of them a clip outline, read in ranges on a few threads as StorePlainUnion reads a page's.
    /// With `childless`, none may hold others either: the union then stands for what bringing
    /// each child up to date first gives. False, with nothing stored, for a short list, a child
    /// that breaks those terms, or a NaN side in a range's union: one pass keeps a NaN that comes
    /// first and passes over any later one, where the ranges' unions joined would each drop theirs.
    static bool StoreLongUnion(CZM_TalvoObject& container, bool childless)
    {
        const auto& children = container.children_;
        if (children.size() < kObjectsPerReadingPart)
            return false;
        const std::size_t parts = PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts);
        if (parts < 2)
            return false;
        const bool clips = CZM_ClipWalk::Clips(container);
        const RangeUnions ranges = UniteInRanges(children, parts, [&](const CZM_TalvoObject& child) {
            return (clips && child.kind_ == CZM_ObjectKind::ClipChild)
                || (childless && !child.children_.empty());
        });
        const std::vector<Union>& unions = ranges.unions;
        const std::vector<std::uint8_t>& plain = ranges.whole;
        Union boxes;
        for (std::size_t part = 0; part < parts; ++part) {
            const Union& each = unions[part];
            if (plain[part] == 0 || (each.any && (HasNaN(each.hull) || HasNaN(each.tight))))
                return false;
            boxes.Unite(each);
        }
        container.hullBox_ = boxes.hull;
        container.tightBox_ = boxes.tight;
        container.clipsHideAll_ = false;
        container.TouchTree();
        return true;
    }

    /// The container's children added one after the other, as the union of each gives it. The
    /// children lie apart in memory, and after a move on other threads their boxes lie in other
    /// cores' caches: each child's boxes are asked for a few children ahead, so that the waits
    /// overlap.
    static void UniteOneByOne(CZM_TalvoObject& container) { UniteEach(container).StoreIn(container); }
    /// UniteOneByOne, the tree left untouched.
    static void UniteOneByOneUntouched(CZM_TalvoObject& container)
    {
        UniteEach(container).StoreBoxesIn(container);
    }

    /// Adds the union of some children's non-empty boxes to a plain union, as if those children
    /// were added here after these: the earliest of equal sides stays, as it does child by child.
    void AddUnion(const CZM_Bounds& hull, const CZM_Bounds& tight)
    {
        const Union other {hull, tight, true};
        shown_.Unite(other);
        whole_.Unite(other);
    }

private:
    static ChildBoxUnion UniteEach(const CZM_TalvoObject& container)
    {
        constexpr std::size_t kAhead = 8;
        const auto& children = container.children_;
        const bool clips = CZM_ClipWalk::Clips(container);
        ChildBoxUnion boxes(container);
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i + kAhead < children.size())
                AskForBoxes(*children[i + kAhead], clips);
            boxes.Add(*children[i]);
        }
        return boxes;
    }
    /// Asks the memory for what Add reads of a child: its kind where a clip outline may come,
    /// and its boxes.
    static void AskForBoxes(const CZM_TalvoObject& child, bool clips)
    {
        if (clips)
            __builtin_prefetch(&child.kind_);
        __builtin_prefetch(&child.hullBox_);
        __builtin_prefetch(&child.tightBox_.bottom);
    }

    struct Boxes {
        CZM_Bounds hull;
        CZM_Bounds tight;
    };
    static bool HasNaN(const CZM_Bounds& box)
    {
        return std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom);
    }
    struct Union {
        CZM_Bounds hull;
        CZM_Bounds tight;
        bool any = false;
        void Add(const Boxes& box)
        {
            if (box.hull.IsAllZero())
                return;
            if (!any) {
                hull = box.hull;
                tight = box.tight;
                any = true;
            } else {
                hull.Unite(box.hull);
                tight.Unite(box.tight);
            }
        }
        void Unite(const Union& other)
        {
            if (!other.any)
                return;
            if (!any) {
                *this = other;
                return;
            }
            hull.Unite(other.hull);
            tight.Unite(other.tight);
        }
    };

    /// The unions of `parts` ranges of children's boxes, read on a few threads, each asking for
    /// the boxes a few children ahead of the one it adds. A range stops at a child that `refuses`,
    /// and its `whole` is then 0.
    struct RangeUnions {
        std::vector<Union> unions;
        std::vector<std::uint8_t> whole;
    };
    template <class Refuses>
    static RangeUnions UniteInRanges(const std::vector<std::unique_ptr<CZM_TalvoObject>>& children,
                                     std::size_t parts, const Refuses& refuses)
    {
        RangeUnions ranges {std::vector<Union>(parts), std::vector<std::uint8_t>(parts, 1)};
        InParts(children.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
            constexpr std::size_t kAhead = 8;
            // United on this thread's stack and stored once: the ranges' unions lie side by side,
            // and written child by child their cache lines would pass between the threads.
            Union boxes;
            for (std::size_t i = begin; i < end; ++i) {
                if (i + kAhead < end) {
                    const CZM_TalvoObject* ahead = children[i + kAhead].get();
                    __builtin_prefetch(&ahead->hullBox_);
                    __builtin_prefetch(&ahead->tightBox_.bottom);
                }
                const CZM_TalvoObject& child = *children[i];
                if (refuses(child)) {
                    ranges.whole[part] = 0;
                    break;
                }
                boxes.Add({child.hullBox_, child.tightBox_});
            }
            ranges.unions[part] = boxes;
        });
        return ranges;
    }

    CZM_ClipWalk clips_;  // the clip outline over the children now added
    Union shown_;
    Union whole_;
};

bool CZM_TalvoObject::GrowByClipped(const CZM_TalvoObject& child)
{
    const CZM_TalvoObject* clip = GetClipChild();
    if (child.hullBox_.IsAllZero() || !clip || clip->hullBox_.IsAllZero())
        return false;
    const std::optional<CZM_Bounds> tight = IntersectionOf(child.tightBox_, clip->tightBox_);
    if (!tight)
        return false;
    const CZM_Bounds hull = IntersectionOf(child.hullBox_, clip->hullBox_).value_or(*tight);
    const CZM_Bounds oldHull = hullBox_;
    const CZM_Bounds oldTight = tightBox_;
    if (hullBox_.IsAllZero()) {
        hullBox_ = hull;
        tightBox_ = *tight;
    } else {
        hullBox_.Unite(hull);
        tightBox_.Unite(*tight);
    }
    TouchTree();
    return hullBox_ != oldHull || tightBox_ != oldTight;
}

void CZM_TalvoObject::UniteChildBoxes()
{
    if (kind_ == CZM_ObjectKind::Root && CZM_RootUnionDeferral::Active())
        CZM_RootUnionDeferral::Forget(*this);
    if (kind_ == CZM_ObjectKind::Root || kind_ == CZM_ObjectKind::LayerFolder) {
        ChildBoxUnion::StorePlainUnion(*this);
        return;
    }
    if (ChildBoxUnion::StoreLongUnion(*this, false))
        return;
    ChildBoxUnion::UniteOneByOne(*this);
}

void CZM_TalvoObject::UniteChildBoxesUntouched()
{
    ChildBoxUnion::UniteOneByOneUntouched(*this);
}

void CZM_TalvoObject::UpdateBounds()
{
    UpdateBoundsFromChildren();
    UpdateParentBounds();
}

void CZM_TalvoObject::UpdateBoundsFromChildren()
{
    if (children_.empty())
        return;
    // A long list of childless children has nothing to bring up to date below it.
    if (ChildBoxUnion::StoreLongUnion(*this, true))
        return;
    // Each child joins the union right after its own update, while its boxes are at hand: a
    // container of many children is read once, not twice.
    ChildBoxUnion boxes(*this);
    for (auto& child : children_) {
        child->UpdateBoundsFromChildren();
        boxes.Add(*child);
    }
    boxes.StoreIn(*this);
}

void CZM_TalvoObject::UpdateParentBounds()
{
    UniteAncestorBoxes();
}

void CZM_TalvoObject::PropagateBoundsUp()
{
    UniteAncestorBoxes();
}

namespace {

/// Whether `now` reaches every side of `box` that `before` reached.
bool KeepsSides(const CZM_Bounds& box, const CZM_Bounds& before, const CZM_Bounds& now)
{
    return (before.left > box.left || now.left <= box.left) && (before.top > box.top || now.top <= box.top)
        && (before.right < box.right || now.right >= box.right)
        && (before.bottom < box.bottom || now.bottom >= box.bottom);
}

}  // namespace

void CZM_TalvoObject::UniteAfterChildChanged(const CZM_TalvoObject& child, const CZM_Bounds& hull,
                                             const CZM_Bounds& tight)
{
    // The others' union is what it was. A child that reached no side of it, or still reaches
    // each it reached, leaves the union of the others and its new boxes that of the old union and
    // its new boxes. A child without a box was not in the union before, or is not now.
    const bool plain = !HidesByClips() && !boundsStale_ && !child.boundsStale_;
    const bool wasIn = !hull.IsAllZero();
    if (!plain || child.hullBox_.IsAllZero() || (wasIn && hullBox_.IsAllZero())
        || (wasIn
            && (!KeepsSides(hullBox_, hull, child.hullBox_)
                || !KeepsSides(tightBox_, tight, child.tightBox_)))) {
        UniteChildBoxes();
        return;
    }
    if (hullBox_.IsAllZero()) {
        hullBox_ = child.hullBox_;
        tightBox_ = child.tightBox_;
    } else {
        hullBox_.Unite(child.hullBox_);
        tightBox_.Unite(child.tightBox_);
    }
    clipsHideAll_ = false;
    TouchTree();
}

void CZM_TalvoObject::UniteAncestorBoxes(const CZM_Bounds* hull, const CZM_Bounds* tight)
{
    // Where this object's own boxes before its change are not given, its parent unites them all.
    const CZM_TalvoObject* child = hull != nullptr && tight != nullptr ? this : nullptr;
    CZM_Bounds childHull = child != nullptr ? *hull : CZM_Bounds {};
    CZM_Bounds childTight = child != nullptr ? *tight : CZM_Bounds {};
    for (CZM_TalvoObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (MarkStaleIfDeferred(ancestor))
            return;
        // Within a batch of edits that unites the root once they are done (an undo step), the
        // root's boxes wait; an edit of the root's own children unites it from those alone.
        if (ancestor->kind_ == CZM_ObjectKind::Root && !CZM_RootChildrenEdit::Covers(*ancestor)
            && CZM_RootUnionDeferral::Defer(*ancestor))
            return;
        const CZM_Bounds before = ancestor->hullBox_;
        const CZM_Bounds beforeTight = ancestor->tightBox_;
        if (child != nullptr)
            ancestor->UniteAfterChildChanged(*child, childHull, childTight);
        else
            ancestor->UniteChildBoxes();
        child = ancestor;
        childHull = before;
        childTight = beforeTight;
    }
}

bool CZM_TalvoObject::MarkStaleIfDeferred(CZM_TalvoObject* container)
{
    if (!container->boundsDeferred_)
        return false;
    MarkStale(container);
    return true;
}

void CZM_TalvoObject::MarkStale(CZM_TalvoObject* container)
{
    BulkEdit& bulk = CurrentBulkEdit();
    for (CZM_TalvoObject* at = container; at && !at->boundsStale_; at = at->parent_) {
        at->boundsStale_ = true;
        bulk.stale.insert(at);
    }
}

void CZM_TalvoObject::UniteStaleBoxes()
{
    BulkEdit& bulk = CurrentBulkEdit();
    if (bulk.stale.empty())
        return;
    // Every container above a stale one is stale too, so uniting the deepest first leaves each
    // one with its children's final boxes, just as uniting after every single edit would.
    std::vector<std::pair<int, CZM_TalvoObject*>> byDepth;
    byDepth.reserve(bulk.stale.size());
    for (CZM_TalvoObject* container : bulk.stale) {
        int depth = 0;
        for (const CZM_TalvoObject* up = container->parent_; up; up = up->parent_)
            ++depth;
        byDepth.emplace_back(depth, container);
    }
    bulk.stale.clear();
    std::sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [depth, container] : byDepth) {
        // A root whose children an edit takes out and puts in is united by that edit, once, from
        // its boxes before and those of the children it changed.
        if (container->kind_ == CZM_ObjectKind::Root && CZM_RootChildrenEdit::Covers(*container)
            && CZM_RootUnionDeferral::Defer(*container)) {
            container->boundsStale_ = false;
            continue;
        }
        container->UniteChildBoxes();
        container->boundsStale_ = false;
    }
}

void CZM_TalvoObject::EditEach(std::span<CZM_TalvoObject* const> objects,
                               const std::function<void(CZM_TalvoObject&)>& edit)
{
    BulkEdit& bulk = CurrentBulkEdit();
    if (bulk.active) {
        for (CZM_TalvoObject* object : objects)
            if (object)
                edit(*object);
        return;
    }
    bulk.active = true;
    for (CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        // An object above one edited earlier is brought up to date before its own edit reads it.
        object->FreshBoxes();
        for (CZM_TalvoObject* up = object->parent_; up; up = up->parent_) {
            up->boundsDeferred_ = true;
            bulk.deferred.push_back(up);
        }
        edit(*object);
        // An ancestor destroyed by the edit has left the list already.
        for (CZM_TalvoObject* up : bulk.deferred)
            up->boundsDeferred_ = false;
        bulk.deferred.clear();
    }
    bulk.active = false;
    UniteStaleBoxes();
}

void CZM_TalvoObject::ForgetBulkEditState()
{
    BulkEdit& bulk = CurrentBulkEdit();
    if (boundsStale_)
        bulk.stale.erase(this);
    if (boundsDeferred_)
        std::erase(bulk.deferred, this);
}

void CZM_TalvoObject::UnionChildBounds(bool recursive)
{
    for (auto& child : children_) {
        if (child->HasChildren())
            child->UnionChildBounds(recursive);
    }
    if (!children_.empty()) {
        hullBox_ = children_.front()->hullBox_;
        tightBox_ = children_.front()->tightBox_;
        for (std::size_t i = 1; i < children_.size(); ++i) {
            hullBox_.Unite(children_[i]->hullBox_);
            tightBox_.Unite(children_[i]->tightBox_);
        }
        TouchTree();
    } else if (recursive) {
        auto& inUse = const_cast<CZM_TalvoPathList&>(GetOutlineInUse());
        inUse.RecomputeBounds();
        if (&inUse != &paths_)
            paths_.RecomputeBounds();
    }
}

void CZM_TalvoObject::RecomputePathBounds()
{
    paths_.RecomputeBounds();
    if (Rare().shadow)
        Rare().shadow->RecomputePathBounds();
    else
        PropagateBoundsUp();
}

void CZM_TalvoObject::SetBoundsFromPathList(const CZM_TalvoPathList& list)
{
    hullBox_ = list.GetHullBounds();
    tightBox_ = list.GetTightBounds();
    TouchTree();
    PropagateBoundsUp();
}

void CZM_TalvoObject::RestoreBoundsFromPaths()
{
    // The containers last united the boxes as they are now: given those, each grows by the new
    // ones where this object still reaches every side of its boxes it reached before, instead of
    // uniting all its children again (a node edit on a page of 100,000).
    const CZM_Bounds hull = hullBox_;
    const CZM_Bounds tight = tightBox_;
    hullBox_ = paths_.GetHullBounds();
    tightBox_ = paths_.GetTightBounds();
    TouchTree();
    UpdateBoundsFromChildren();
    UniteAncestorBoxes(&hull, &tight);
}

bool CZM_TalvoObject::GetUnionBounds(std::span<CZM_TalvoObject* const> objects, CZM_Bounds& out)
{
    out = {};
    if (objects.empty())
        return false;
    UniteStaleBoxes();
    bool any = false;
    for (const CZM_TalvoObject* object : objects) {
        if (!object || object->tightBox_.IsAllZero())
            continue;
        if (!any)
            out = object->tightBox_;
        else
            out.Unite(object->tightBox_);
        any = true;
    }
    out = {out.left / kUnitsPerInch, out.top / kUnitsPerInch, out.right / kUnitsPerInch,
           out.bottom / kUnitsPerInch};
    return true;
}

bool CZM_TalvoObject::GetAuxiliaryBounds(CZM_Bounds& out) const
{
    CZM_Bounds box {9999999.0, 9999999.0, -9999999.0, -9999999.0};
    if (!ComputeAuxiliaryBounds(box)) {
        out = {};
        return false;
    }
    out = {box.left / kUnitsPerInch, box.top / kUnitsPerInch, box.right / kUnitsPerInch,
           box.bottom / kUnitsPerInch};
    return true;
}

bool CZM_TalvoObject::ComputeAuxiliaryBounds(CZM_Bounds& /*box*/) const
{
    return false;
}

void CZM_TalvoObject::GetTransformedExtent(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    const SeldomPart& part = Seldom();
    xmin = part.extentXMin;
    xmax = part.extentXMax;
    ymin = part.extentYMin;
    ymax = part.extentYMax;
}

void CZM_TalvoObject::ResetTransformedExtent()
{
    SeldomPart& part = EditSeldom();
    part.extentXMin = 99999999.0;
    part.extentYMin = 99999999.0;
    part.extentXMax = -99999999.0;
    part.extentYMax = -99999999.0;
}

void CZM_TalvoObject::UpdateTransformedExtent(const CZM_Matrix& /*m*/)
{ }

void CZM_TalvoObject::CollectIfOutsideArea(double left, double right, double top, double bottom,
                                           CZM_ObjectList& out)
{
    if (weld_)
        return;
    // The outline that is cut decides: a shadow or decoration may reach further than the own
    // paths. A curve is judged by where it runs, not by its control points: those of a curve that
    // bulges towards an edge lie beyond it, while the curve itself may keep inside.
    const CZM_TalvoPathList& outline = GetOutlineInUse();
    int points = 0;  // the nodes that make segments
    double minX = 999999.0;
    double minY = 999999.0;
    double maxX = 0.0;
    double maxY = 0.0;
    const auto grow = [&](CZM_PointD point) {
        const double x = std::trunc(point.x);
        const double y = std::trunc(point.y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (const CZM_TalvoPath* path : outline.Paths()) {
        WalkSegments(
            path->Nodes(),
            [&](const CZM_TalvoPathNode& start) {
                grow(start.Point());
                ++points;
            },
            [&](const CZM_TalvoPathNode&, const CZM_TalvoPathNode& to) {
                grow(to.Point());
                ++points;
            },
            [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
                const CZM_TalvoPathNode& to) {
                const CZM_Bounds curve
                    = CZM_TalvoBezierSegment(from.Point(), c1.Point(), c2.Point(), to.Point()).GetBounds();
                grow({curve.left, curve.top});
                grow({curve.right, curve.bottom});
                points += 3;
            });
    }
    outsideArea_ = false;
    if (points < 2)
        return;
    if (minY < top * kUnitsPerInch || maxY > bottom * kUnitsPerInch || minX < left * kUnitsPerInch
        || maxX > right * kUnitsPerInch) {
        outsideArea_ = true;
        out.push_back(this);
    }
}

int CZM_TalvoObject::GetOwnPointCount() const
{
    return GetShapeOutline().GetNodeCount();
}

int CZM_TalvoObject::GetOwnNodeCount() const
{
    return GetShapeOutline().GetSegmentCount();
}

// ---- Ancestor boxes after a batch of changes

struct CZM_TalvoObject::AncestorBoxUpdate::Ancestor {
    CZM_TalvoObject* object = nullptr;
    int depth = 0;
    // The recorded children: how many, and the union of their boxes.
    std::size_t changedChildren = 0;
    ChildBoxUnion changedBoxes;
    // A child is itself an ancestor of a changed object, so its recorded boxes may be stale.
    bool holdsAncestor = false;
    // Each recorded child with its boxes before, while every one came with them.
    std::vector<EditedChild> before;
    bool beforeKnown = true;
};

CZM_TalvoObject::AncestorBoxUpdate::AncestorBoxUpdate() = default;
CZM_TalvoObject::AncestorBoxUpdate::~AncestorBoxUpdate() = default;

CZM_TalvoObject::AncestorBoxUpdate::Ancestor&
CZM_TalvoObject::AncestorBoxUpdate::EntryOf(CZM_TalvoObject* parent)
{
    if (parent == lastParent_)
        return ancestors_[lastIndex_];
    const auto [found, added] = index_.try_emplace(parent, ancestors_.size());
    const std::size_t index = found->second;
    if (added) {
        ancestors_.push_back({.object = parent});
        // Every ancestor above joins as well, as the holder of the one below; an entry found
        // already has its own ancestors listed.
        for (CZM_TalvoObject* up = parent->parent_; up; up = up->parent_) {
            const auto [above, fresh] = index_.try_emplace(up, ancestors_.size());
            if (fresh)
                ancestors_.push_back({.object = up});
            ancestors_[above->second].holdsAncestor = true;
            if (!fresh)
                break;
        }
    }
    lastParent_ = parent;
    lastIndex_ = index;
    return ancestors_[index];
}

void CZM_TalvoObject::AncestorBoxUpdate::Add(const CZM_TalvoObject& changed)
{
    if (!changed.parent_)
        return;
    Ancestor& entry = EntryOf(changed.parent_);
    ++entry.changedChildren;
    entry.changedBoxes.Add(changed);
    entry.beforeKnown = false;
    entry.before.clear();
}

void CZM_TalvoObject::AncestorBoxUpdate::Add(const CZM_TalvoObject& changed, const CZM_Bounds& hullBefore,
                                             const CZM_Bounds& tightBefore)
{
    if (!changed.parent_)
        return;
    Ancestor& entry = EntryOf(changed.parent_);
    ++entry.changedChildren;
    entry.changedBoxes.Add(changed);
    if (entry.beforeKnown)
        entry.before.push_back({&changed, hullBefore, tightBefore});
}

void CZM_TalvoObject::AncestorBoxUpdate::AddUnited(CZM_TalvoObject& parent, std::size_t count,
                                                   const CZM_Bounds* hull, const CZM_Bounds* tight)
{
    Ancestor& entry = EntryOf(&parent);
    entry.changedChildren += count;
    entry.beforeKnown = false;
    entry.before.clear();
    if (hull != nullptr && tight != nullptr)
        entry.changedBoxes.AddUnion(*hull, *tight);
}

void CZM_TalvoObject::AncestorBoxUpdate::Apply()
{
    for (Ancestor& entry : ancestors_)
        for (const CZM_TalvoObject* up = entry.object->parent_; up; up = up->parent_)
            ++entry.depth;
    std::sort(ancestors_.begin(), ancestors_.end(),
              [](const Ancestor& a, const Ancestor& b) { return a.depth > b.depth; });
    for (const Ancestor& entry : ancestors_) {
        // The changed children come in any order, so a group with clips unites its own.
        CZM_TalvoObject& container = *entry.object;
        if (!entry.holdsAncestor && entry.changedChildren == container.children_.size()
            && !container.HidesByClips()) {
            entry.changedBoxes.StoreIn(container);
        } else if (!entry.holdsAncestor && entry.beforeKnown && !container.boundsDeferred_
                   && !CZM_RootUnionDeferral::Active()) {
            // The page's root or a folder a few children of which moved need not read the others.
            const CZM_Bounds hull = container.hullBox_;
            const CZM_Bounds tight = container.tightBox_;
            container.UniteAfterEdits(hull, tight, entry.before);
        } else {
            container.UniteChildBoxes();
        }
    }
    ancestors_.clear();
    index_.clear();
    lastParent_ = nullptr;
}
