#include "geometry/paths/path_list.h"

#include "geometry/paths/path_list_reference.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

CZM_TalvoPathList::CZM_TalvoPathList(CZM_TalvoPathListOwner* owner)
    : CZM_TalvoPathList(owner, false)
{ }

CZM_TalvoPathList::CZM_TalvoPathList(CZM_TalvoPathListOwner* owner, bool isReference)
    : isReference_(isReference)
    , owner_(owner)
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
    if (path == editPath_) {
        editPath_ = nullptr;
    }
    std::unique_ptr<CZM_TalvoPath> doomed(path);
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
    hullLeavesOutAPath_ = false;
    if (paths_.empty()) {
        hullBounds_ = tightBounds_ = {};
        return;
    }
    hullBounds_ = paths_.front()->GetHullBounds();
    tightBounds_ = paths_.front()->GetTightBounds();
    // A box united with itself is itself: the first path is not taken again.
    for (auto path = std::next(paths_.begin()); path != paths_.end(); ++path) {
        hullBounds_.Unite((*path)->GetHullBounds());
        tightBounds_.Unite((*path)->GetTightBounds());
    }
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
    editPath_ = nullptr;
    hullBounds_ = tightBounds_ = {};
    hullLeavesOutAPath_ = false;
}

void CZM_TalvoPathList::AppendEntry(CZM_TalvoPath* path)
{
    path->StripLeadingControlPoints();
    if (isReference_) {
        path->referenceList_ = this;
    } else {
        path->ownerList_ = this;
    }
    paths_.push_back(path);
    if (paths_.size() == 1) {
        hullBounds_ = path->GetHullBounds();
        tightBounds_ = path->GetTightBounds();
    } else if (!path->GetHullBounds().IsAllZero()) {
        hullBounds_.Unite(path->GetHullBounds());
        tightBounds_.Unite(path->GetTightBounds());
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
    if (isReference_) {
        // Reached through the base class: the reference list keeps what it was handed.
        if (!adopted_)
            adopted_ = std::make_unique<std::vector<std::unique_ptr<CZM_TalvoPath>>>();
        adopted_->push_back(std::move(path));
    } else {
        (void)path.release();  // paths_ owns it from here on
    }
    AppendEntry(added);
    return added;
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
    const CZM_TalvoPathNode::ChainEnd end = node->NearerEnd();
    const auto endsThere = [&end](const CZM_TalvoPath* path) {
        return end.node == (end.first ? path->GetFirstNode() : path->GetLastNode());
    };
    const auto found = std::find_if(paths_.begin(), paths_.end(), endsThere);
    if (found != paths_.end())
        return *found;
    // The path the pen draws may not be in the list yet.
    return editPath_ != nullptr && endsThere(editPath_) ? editPath_ : nullptr;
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
    return static_cast<int>(sourcePaths.size());
}

bool CZM_TalvoPathList::AppendCopyOf(const CZM_TalvoPathList* source, std::ptrdiff_t index,
                                     CZM_PathCopy flags)
{
    if (source == nullptr) {
        return false;
    }
    bool added = false;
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
    hullBounds_.Translate(dx, dy);
    tightBounds_.Translate(dx, dy);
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

void CZM_TalvoPathList::SetEditingMark(std::uint8_t mark)
{
    if (!paths_.empty()) {
        paths_.front()->SetEditingMark(mark);
    }
}

void CZM_TalvoPathList::FlattenAll(double step, double factor, bool subdivideLines)
{
    for (CZM_TalvoPath* path : paths_) {
        path->FlattenInPlace(step, factor, subdivideLines);
    }
}

// ---- Building

CZM_TalvoPath* CZM_TalvoPathList::FinishEditPath(CZM_PathEnd flags)
{
    CZM_TalvoPath* path = editPath_;
    if (path == nullptr) {
        return nullptr;
    }
    editPath_ = nullptr;
    if (Has(flags, CZM_PathEnd::Close)) {
        path->Close();
    } else if (Has(flags, CZM_PathEnd::CloseIfEndsMeet)) {
        path->CloseIfEndsMeet();
    } else if (Has(flags, CZM_PathEnd::Detach)) {
        unfinished_.reset();
        return nullptr;
    }
    if (unfinished_ != nullptr) {
        AddPath(std::move(unfinished_));
    }
    NotifyBounds();
    return path;
}

CZM_TalvoPath* CZM_TalvoPathList::StartEditPath(std::unique_ptr<CZM_TalvoPath> path)
{
    unfinished_ = std::move(path);
    editPath_ = unfinished_.get();
    return editPath_;
}

CZM_TalvoPath* CZM_TalvoPathList::EndPath(CZM_PathEnd flags)
{
    return FinishEditPath(flags);
}

std::unique_ptr<CZM_TalvoPath> CZM_TalvoPathList::DetachEditPath()
{
    if (unfinished_ == nullptr) {
        return nullptr;
    }
    editPath_ = nullptr;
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
    if (editPath_ == nullptr) {
        MoveTo(x, y, CZM_PathEnd::CloseIfEndsMeet);
    } else if (editPath_->GetNodeCount() > 0) {
        editPath_->LineTo(x, y);
    }
}

void CZM_TalvoPathList::LineToNode(std::unique_ptr<CZM_TalvoPathNode> node)
{
    if (editPath_ != nullptr && editPath_->GetNodeCount() > 0) {
        editPath_->AppendNodeGrow(std::move(node));
    } else {
        MoveToNode(std::move(node), CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_TalvoPathList::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (editPath_ != nullptr) {
        editPath_->CurveTo(c1x, c1y, c2x, c2y, x, y);
    }
}

void CZM_TalvoPathList::CurveToNodes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                     std::unique_ptr<CZM_TalvoPathNode> control2,
                                     std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (editPath_ != nullptr) {
        editPath_->CurveToNodes(std::move(control1), std::move(control2), std::move(end));
    }
}

void CZM_TalvoPathList::CurveToNodesLeavingBoxes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                                 std::unique_ptr<CZM_TalvoPathNode> control2,
                                                 std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (editPath_ != nullptr) {
        editPath_->CurveToNodesLeavingBoxes(std::move(control1), std::move(control2), std::move(end));
    }
}

CZM_PointD CZM_TalvoPathList::GetEditPathStart() const
{
    const CZM_TalvoPathNode* node = editPath_ != nullptr ? editPath_->GetFirstNode() : nullptr;
    return node != nullptr ? node->Point() : CZM_PointD();
}

CZM_PointD CZM_TalvoPathList::GetEditPathEnd() const
{
    const CZM_TalvoPathNode* node = editPath_ != nullptr ? editPath_->GetLastNode() : nullptr;
    return node != nullptr ? node->Point() : CZM_PointD();
}

void CZM_TalvoPathList::SetEditPath(CZM_TalvoPath* pathInList)
{
    if (unfinished_ != nullptr && unfinished_.get() != pathInList) {
        unfinished_.reset();
    }
    editPath_ = pathInList;
}
