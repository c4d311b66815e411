/*
 * Keeps an object's outline as ordered path pointers, with two cached boxes in step with them.
 * Builder calls extend the edit path, FinishEditPath hands it to AddPath, and AppendEntry stores
 * it and grows the boxes. RemovePath runs the other way: the entry leaves paths_, DeletePath frees
 * the path, and UniteBounds takes the boxes afresh. ownBoxes_ tells whether the boxes lie in
 * extra_ or are read from the lone path.
 */
#include "geometry/paths/path_list.h"

#include "geometry/paths/path_list_reference.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

// Every object holds its outline's list within its own bytes; a list of one path keeps no more.
static_assert(sizeof(CZM_TalvoPathList) <= 64, "an object's outline list stays within a cache line");

CZM_TalvoPathList::CZM_TalvoPathList(CZM_TalvoPathListOwner* owner)
    : CZM_TalvoPathList(owner, false)
{ }

CZM_TalvoPathList::CZM_TalvoPathList(CZM_TalvoPathListOwner* owner, bool isReference)
    : owner_(owner)
    , isReference_(isReference)
{ }

CZM_TalvoPathList::~CZM_TalvoPathList()
{
    if (!isReference_) {
        for (CZM_TalvoPath* path : paths_) {
            DeletePath(path);
        }
    }
}

void CZM_TalvoPathList::DeletePath(CZM_TalvoPath* path)
{
    // The mark goes before the path does, so that GetEditPath cannot hand out a deleted path.
    // SetDrawnPath may free the pen's part through Tidy, so use nothing read from it earlier after
    // this call.
    if (extra_ && extra_->pen && path == extra_->pen->drawn) {
        SetDrawnPath(nullptr);
    }
    std::unique_ptr<CZM_TalvoPath> doomed(path);
}

// ---- What few lists hold

CZM_TalvoPathList::ExtraPart& CZM_TalvoPathList::EditExtra()
{
    if (!extra_) {
        extra_ = std::make_unique<ExtraPart>();
    }
    return *extra_;
}

CZM_TalvoPathList::PenPart& CZM_TalvoPathList::EditPen()
{
    ExtraPart& extra = EditExtra();
    if (!extra.pen) {
        extra.pen = std::make_unique<PenPart>();
    }
    return *extra.pen;
}

void CZM_TalvoPathList::Tidy()
{
    if (!extra_) {
        return;
    }
    // The pen's part goes first, because the extra part may go only once it holds no pen. While
    // ownBoxes_ is set the extra part stays, as the boxes are read from it.
    if (extra_->pen && extra_->pen->drawn == nullptr && extra_->pen->hit == nullptr) {
        extra_->pen.reset();
    }
    if (!ownBoxes_ && !extra_->pen) {
        extra_.reset();
    }
}

void CZM_TalvoPathList::SetDrawnPath(CZM_TalvoPath* path)
{
    // Null without a pen part changes nothing, so no part is allocated only for Tidy to free it
    // again.
    if (path != nullptr || (extra_ && extra_->pen)) {
        EditPen().drawn = path;
        Tidy();
    }
}

void CZM_TalvoPathList::SetHitPath(CZM_TalvoPath* path)
{
    if (path != nullptr || (extra_ && extra_->pen)) {
        EditPen().hit = path;
        Tidy();
    }
}

void CZM_TalvoPathList::SetOwnBoxes(const CZM_Bounds& hull, const CZM_Bounds& tight)
{
    // KeepOwnBoxes passes references into the lone path or kNoBounds, so they stay valid while
    // EditExtra makes the part they are copied to.
    EditExtra().boxes = {hull, tight};
    ownBoxes_ = true;
}

void CZM_TalvoPathList::ShareLonePathBoxes()
{
    if (ownBoxes_) {
        ownBoxes_ = false;
        Tidy();
    }
}

void CZM_TalvoPathList::KeepOwnBoxes()
{
    if (!ownBoxes_) {
        SetOwnBoxes(GetHullBounds(), GetTightBounds());
    }
}

// ---- Notifications and boxes

void CZM_TalvoPathList::NotifyBounds()
{
    if (owner_ != nullptr && !isReference_) {
        owner_->RestoreBoundsFromPaths();
    }
}

void CZM_TalvoPathList::NotifyBoundsAndOutline()
{
    if (owner_ != nullptr && !isReference_) {
        owner_->RestoreBoundsFromPaths();
        owner_->NotifyPathGroup();
    }
}

void CZM_TalvoPathList::UniteBounds()
{
    // The union below takes every path, also one whose all-zero hull AppendEntry passed over.
    hullLeavesOutAPath_ = false;
    if (paths_.size() <= 1) {
        ShareLonePathBoxes();
        return;
    }
    CZM_Bounds hull = paths_.front()->GetHullBounds();
    CZM_Bounds tight = paths_.front()->GetTightBounds();
    // A box united with itself is itself: the first path is not taken again.
    for (auto path = std::next(paths_.begin()); path != paths_.end(); ++path) {
        hull.Unite((*path)->GetHullBounds());
        tight.Unite((*path)->GetTightBounds());
    }
    SetOwnBoxes(hull, tight);
}

// ---- Paths

void CZM_TalvoPathList::Clear()
{
    for (CZM_TalvoPath* path : paths_) {
        DeletePath(path);
    }
    paths_.clear();
    containmentDirty_ = true;
    unfinished_.reset();
    SetDrawnPath(nullptr);
    ShareLonePathBoxes();
    hullLeavesOutAPath_ = false;
}

void CZM_TalvoPathList::AppendEntry(CZM_TalvoPath* path)
{
    path->StripLeadingControlPoints();
    if (!isReference_) {
        path->ownerList_ = this;
    }
    // The lone path's boxes are copied while the count is still one; after push_back the getters
    // would no longer find them. This also ensures that extra_ exists for the Unite calls below.
    if (paths_.size() == 1) {
        KeepOwnBoxes();
    }
    paths_.push_back(path);
    // A first path may meet boxes kept from paths that RemoveContainedPaths took out; they give
    // way to its own.
    if (paths_.size() == 1) {
        ShareLonePathBoxes();
    } else if (!path->GetHullBounds().IsAllZero()) {
        OwnBoxes& own = extra_->boxes;
        own.hull.Unite(path->GetHullBounds());
        own.tight.Unite(path->GetTightBounds());
    } else {
        hullLeavesOutAPath_ = true;
    }
    containmentDirty_ = true;
}

CZM_TalvoPath* CZM_TalvoPathList::AddPath(std::unique_ptr<CZM_TalvoPath> path)
{
    if (path == nullptr) {
        return nullptr;
    }
    CZM_TalvoPath* added = path.get();
    Adopt(std::move(path));
    AppendEntry(added);
    return added;
}

void CZM_TalvoPathList::TakePathsOf(CZM_TalvoPathList& source)
{
    // The source's paths_ is emptied before Clear, which would otherwise delete the paths being
    // moved. Clear then discards the source's path under construction and resets its boxes.
    const std::vector<CZM_TalvoPath*> taken(source.paths_.begin(), source.paths_.end());
    source.paths_.clear();
    source.Clear();
    if (taken.empty()) {
        return;
    }
    for (CZM_TalvoPath* path : taken) {
        AddPath(std::unique_ptr<CZM_TalvoPath>(path));
    }
    NotifyBounds();
}

void CZM_TalvoPathList::Adopt(std::unique_ptr<CZM_TalvoPath> path)
{
    (void)path.release();  // paths_ owns it from here on
}

CZM_TalvoPath* CZM_TalvoPathList::GetPath(std::ptrdiff_t index) const
{
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(paths_.size())) {
        return nullptr;
    }
    return paths_[static_cast<std::size_t>(index)];
}

CZM_TalvoPath* CZM_TalvoPathList::PathOf(const CZM_TalvoPathNode* node) const
{
    if (node == nullptr)
        return nullptr;
    // Once the nearer end of the node's chain is known, each path takes one pointer comparison:
    // with its first node when end.first is set, otherwise with its last.
    const CZM_TalvoPathNode::ChainEnd end = node->NearerEnd();
    const auto endsThere = [&end](const CZM_TalvoPath* path) {
        return end.node == (end.first ? path->GetFirstNode() : path->GetLastNode());
    };
    const auto found = std::find_if(paths_.begin(), paths_.end(), endsThere);
    if (found != paths_.end())
        return *found;
    // The path the pen draws may not be in the list yet.
    CZM_TalvoPath* drawn = GetEditPath();
    return drawn != nullptr && endsThere(drawn) ? drawn : nullptr;
}

void CZM_TalvoPathList::RemovePath(CZM_TalvoPath* path)
{
    const auto it = std::find(paths_.begin(), paths_.end(), path);
    if (path == nullptr || it == paths_.end()) {
        return;
    }
    paths_.erase(it);
    DeletePath(path);
    UniteBounds();
    containmentDirty_ = true;
    NotifyBounds();
}

void CZM_TalvoPathList::RemovePaths(std::span<CZM_TalvoPath* const> doomed)
{
    // The set is a copy, so doomed may be the span from this list's own Paths(), which erase_if
    // changes. It also folds duplicates, and as only paths found in paths_ reach removed, others
    // in doomed are not deleted.
    const std::unordered_set<const CZM_TalvoPath*> remove(doomed.begin(), doomed.end());
    std::vector<CZM_TalvoPath*> removed;
    erase_if(paths_, [&](CZM_TalvoPath* path) {
        if (!remove.contains(path)) {
            return false;
        }
        removed.push_back(path);
        return true;
    });
    if (removed.empty()) {
        return;
    }
    for (CZM_TalvoPath* path : removed) {
        DeletePath(path);
    }
    UniteBounds();
    containmentDirty_ = true;
    NotifyBounds();
}

int CZM_TalvoPathList::AppendCopies(const CZM_TalvoPathList* source, CZM_PathCopy flags)
{
    if (source == nullptr) {
        return 0;
    }
    // Copy from a snapshot: the source may be this list.
    const std::vector<CZM_TalvoPath*> sourcePaths(source->paths_.begin(), source->paths_.end());
    for (const CZM_TalvoPath* path : sourcePaths) {
        AddPath(CZM_TalvoPath::Copy(*path, flags));
    }
    containmentDirty_ = true;
    if (Has(flags, CZM_PathCopy::SkipInner)) {
        RemoveContainedPaths();
    }
    NotifyBounds();
    // Copies that RemoveContainedPaths has just dropped still count: five source paths with two
    // inner ones return 5.
    return static_cast<int>(sourcePaths.size());
}

bool CZM_TalvoPathList::AppendCopyOf(const CZM_TalvoPathList* source, std::ptrdiff_t index,
                                     CZM_PathCopy flags)
{
    if (source == nullptr) {
        return false;
    }
    bool added = false;
    // An index out of range copies nothing, yet the steps below still run. added stays true even
    // when the new copy is itself dropped as inner.
    if (const CZM_TalvoPath* path = source->GetPath(index)) {
        added = AddPath(CZM_TalvoPath::Copy(*path, flags)) != nullptr;
    }
    containmentDirty_ = true;
    if (Has(flags, CZM_PathCopy::SkipInner)) {
        RemoveContainedPaths();
    }
    NotifyBounds();
    return added;
}

void CZM_TalvoPathList::CollectOutlinePaths(CZM_TalvoPathListReference& destination, bool outerOnly)
{
    if (outerOnly) {
        ClassifyIfDirty();
    }
    const std::uint32_t color = owner_ != nullptr && !isReference_ ? owner_->GetStrokeColor() : 0xffffffU;
    // The loop walks a snapshot, as the destination may be this very list and would grow under it.
    // The colour is set on the path itself, not on a copy.
    for (CZM_TalvoPath* path : std::vector<CZM_TalvoPath*>(paths_.begin(), paths_.end())) {
        if (outerOnly && path->IsInner()) {
            continue;
        }
        path->SetColor(color);
        destination.AddPath(path);
    }
}

// ---- Containment

void CZM_TalvoPathList::ClassifyIfDirty()
{
    if (containmentDirty_) {
        ClassifyContainment();
    }
}

void CZM_TalvoPathList::RemoveContainedPaths()
{
    ClassifyIfDirty();
    // A lone inner path would take the shared boxes with it, so they are copied first. With two or
    // more paths the list has boxes of its own already.
    if (paths_.size() == 1 && paths_.front()->IsInner()) {
        KeepOwnBoxes();
    }
    std::vector<CZM_TalvoPath*> inner;
    erase_if(paths_, [&](CZM_TalvoPath* path) {
        if (!path->IsInner()) {
            return false;
        }
        inner.push_back(path);
        return true;
    });
    for (CZM_TalvoPath* path : inner) {
        DeletePath(path);
    }
}

// ---- Bounds and counts

void CZM_TalvoPathList::RecomputeBounds()
{
    for (CZM_TalvoPath* path : paths_) {
        path->RecomputeBounds();
    }
    // With no path left, UniteBounds would drop the boxes that RemoveContainedPaths kept.
    if (!paths_.empty()) {
        UniteBounds();
    }
}

void CZM_TalvoPathList::ReleaseSpareRoom()
{
    for (CZM_TalvoPath* path : paths_) {
        path->ReleaseSpareRoom();
    }
}

void CZM_TalvoPathList::UnionBoundsAndNotify()
{
    UniteBounds();
    NotifyBoundsAndOutline();
}

int CZM_TalvoPathList::GetNodeCount() const
{
    int count = 0;
    for (const CZM_TalvoPath* path : paths_) {
        count += path->GetNodeCount();
    }
    return count;
}

int CZM_TalvoPathList::GetSegmentCount() const
{
    int count = 0;
    for (const CZM_TalvoPath* path : paths_) {
        count += path->CountAnchors();
    }
    return count;
}

bool CZM_TalvoPathList::HasMultiNodePath() const
{
    return std::any_of(paths_.begin(), paths_.end(),
                       [](const CZM_TalvoPath* path) { return path->GetNodeCount() > 1; });
}

// ---- Operations on every path

int CZM_TalvoPathList::CloseAllIfEndsMeet()
{
    int closed = 0;
    for (CZM_TalvoPath* path : paths_) {
        closed += path->CloseIfEndsMeet() ? 1 : 0;
    }
    return closed;
}

int CZM_TalvoPathList::CloseOpenPaths()
{
    int closed = 0;
    for (CZM_TalvoPath* path : paths_) {
        if (!path->IsClosed()) {
            path->Close();
            // Counted by the state after the call, so a path that Close leaves open adds nothing.
            closed += path->IsClosed() ? 1 : 0;
        }
    }
    return closed;
}

int CZM_TalvoPathList::ReverseAll()
{
    for (CZM_TalvoPath* path : paths_) {
        path->Reverse();
    }
    return GetPathCount();
}

void CZM_TalvoPathList::CommitAll()
{
    for (CZM_TalvoPath* path : paths_) {
        path->CommitPoints();
    }
}

void CZM_TalvoPathList::ClearHandleMarks()
{
    for (CZM_TalvoPath* path : paths_) {
        for (const auto& node : path->Nodes()) {
            node->handleMark = false;
        }
    }
}

void CZM_TalvoPathList::TranslateAll(double dx, double dy)
{
    for (CZM_TalvoPath* path : paths_) {
        path->Translate(dx, dy);
    }
    UniteBounds();
    NotifyBounds();
}

void CZM_TalvoPathList::TranslateQuietly(double dx, double dy)
{
    for (CZM_TalvoPath* path : paths_) {
        path->Translate(dx, dy);
    }
    // A list that shares its lone path's boxes has them moved with the path.
    if (ownBoxes_) {
        // Moved, not re-united, so a path missing from the hull stays missing and
        // hullLeavesOutAPath_ keeps its value. A hull from 10 to 20 with dx 5 becomes 15 to 25.
        extra_->boxes.hull.Translate(dx, dy);
        extra_->boxes.tight.Translate(dx, dy);
    }
}

void CZM_TalvoPathList::RebaseAll(double dx, double dy, double height, bool flip)
{
    if (paths_.empty()) {
        return;
    }
    for (CZM_TalvoPath* path : paths_) {
        path->Rebase(dx, dy, height, flip);
    }
    UniteBounds();
    NotifyBounds();
}

void CZM_TalvoPathList::TransformAll(const CZM_Matrix& matrix)
{
    for (CZM_TalvoPath* path : paths_) {
        path->ApplyMatrix(matrix);
    }
    if (!paths_.empty()) {
        UniteBounds();
    }
}

// FlattenInPlace rebuilds each path from new nodes, so node pointers taken earlier must not be
// used afterwards. A cubic of length 10 with step 3 gives trunc(10 / 3) = 3 pieces, sampled at t =
// 1/3, 2/3 and 1.
void CZM_TalvoPathList::FlattenAll(double step, double factor, bool subdivideLines)
{
    for (CZM_TalvoPath* path : paths_) {
        path->FlattenInPlace(step, factor, subdivideLines);
    }
}

// ---- Building

CZM_TalvoPath* CZM_TalvoPathList::FinishEditPath(CZM_PathEnd flags)
{
    CZM_TalvoPath* path = GetEditPath();
    if (path == nullptr) {
        return nullptr;
    }
    // Only the mark goes; a path drawn by the pen stays in paths_. The pointer was read first
    // because GetEditPath no longer returns such a path after this.
    SetDrawnPath(nullptr);
    // The first matching flag decides: Close together with Detach closes and adds the path.
    // Closing comes before AddPath, which takes the path's boxes as they then are.
    if (Has(flags, CZM_PathEnd::Close)) {
        path->Close();
    } else if (Has(flags, CZM_PathEnd::CloseIfEndsMeet)) {
        path->CloseIfEndsMeet();
    } else if (Has(flags, CZM_PathEnd::Detach)) {
        // This deletes a path under construction, so null is returned and not a dangling pointer.
        // A pen path survives, since unfinished_ is null for it.
        unfinished_.reset();
        return nullptr;
    }
    // A pen path is in paths_ already and must not be added twice. The returned pointer stays
    // valid, as AddPath moves ownership and not the object.
    if (unfinished_ != nullptr) {
        AddPath(std::move(unfinished_));
    }
    NotifyBounds();
    return path;
}

CZM_TalvoPath* CZM_TalvoPathList::StartEditPath(std::unique_ptr<CZM_TalvoPath> path)
{
    SetDrawnPath(nullptr);
    // Assigning deletes whatever unfinished_ still holds, so the callers run FinishEditPath first.
    unfinished_ = std::move(path);
    return unfinished_.get();
}

CZM_TalvoPath* CZM_TalvoPathList::EndPath(CZM_PathEnd flags)
{
    return FinishEditPath(flags);
}

// Moving out leaves unfinished_ null and the caller as sole owner. A path the pen draws is not
// handed over; it stays in paths_.
std::unique_ptr<CZM_TalvoPath> CZM_TalvoPathList::DetachEditPath()
{
    return std::move(unfinished_);
}

CZM_TalvoPath* CZM_TalvoPathList::MoveTo(double x, double y, CZM_PathEnd flags)
{
    FinishEditPath(flags);
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    path->StartAt(x, y);
    return StartEditPath(std::move(path));
}

CZM_TalvoPath* CZM_TalvoPathList::MoveToNode(std::unique_ptr<CZM_TalvoPathNode> node, CZM_PathEnd flags)
{
    FinishEditPath(flags);
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    path->StartWithNode(std::move(node));
    return StartEditPath(std::move(path));
}

void CZM_TalvoPathList::LineTo(double x, double y)
{
    CZM_TalvoPath* path = GetEditPath();
    if (path == nullptr) {
        MoveTo(x, y, CZM_PathEnd::CloseIfEndsMeet);
    } else if (path->GetNodeCount() > 0) {
        path->LineTo(x, y);
    }
}

// A path without nodes is treated as none here: MoveToNode finishes it and starts another from the
// given node, whereas LineTo leaves such a path as it is.
void CZM_TalvoPathList::LineToNode(std::unique_ptr<CZM_TalvoPathNode> node)
{
    if (CZM_TalvoPath* path = GetEditPath(); path != nullptr && path->GetNodeCount() > 0) {
        path->AppendNodeGrow(std::move(node));
    } else {
        MoveToNode(std::move(node), CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_TalvoPathList::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->CurveTo(c1x, c1y, c2x, c2y, x, y);
    }
}

// The parameters own the nodes, so without an edit path all three are deleted by the end of the
// call.
void CZM_TalvoPathList::CurveToNodes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                     std::unique_ptr<CZM_TalvoPathNode> control2,
                                     std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->CurveToNodes(std::move(control1), std::move(control2), std::move(end));
    }
}

// RecomputeBounds walks paths_ only, so it reaches the boxes of a path under construction only
// after EndPath has added it.
void CZM_TalvoPathList::CurveToNodesLeavingBoxes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                                 std::unique_ptr<CZM_TalvoPathNode> control2,
                                                 std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->CurveToNodesLeavingBoxes(std::move(control1), std::move(control2), std::move(end));
    }
}

CZM_PointD CZM_TalvoPathList::GetEditPathStart() const
{
    const CZM_TalvoPath* path = GetEditPath();
    const CZM_TalvoPathNode* node = path != nullptr ? path->GetFirstNode() : nullptr;
    // A path without nodes gives (0, 0) too, so the result alone does not tell it from a path that
    // starts at the origin.
    return node != nullptr ? node->Point() : CZM_PointD();
}

CZM_PointD CZM_TalvoPathList::GetEditPathEnd() const
{
    const CZM_TalvoPath* path = GetEditPath();
    const CZM_TalvoPathNode* node = path != nullptr ? path->GetLastNode() : nullptr;
    return node != nullptr ? node->Point() : CZM_PointD();
}

void CZM_TalvoPathList::SetEditPath(CZM_TalvoPath* pathInList)
{
    // Passing the path under construction itself keeps it, and it needs no pen mark because
    // GetEditPath returns unfinished_ first. Any other argument, null included, deletes it.
    if (unfinished_ != nullptr && unfinished_.get() != pathInList) {
        unfinished_.reset();
    }
    // The path under construction is the edit path while it stands.
    SetDrawnPath(unfinished_ != nullptr ? nullptr : pathInList);
}
