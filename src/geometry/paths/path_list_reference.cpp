/*
 * Keeps a list of paths whose entries are plain pointers, so removing one only drops it from
 * paths_. Paths handed over as unique_ptr sit in adopted_, which no method here shrinks, so they
 * outlive their entries.
 */
#include "geometry/paths/path_list_reference.h"

#include <algorithm>
#include <unordered_set>

CZM_TalvoPathListReference::CZM_TalvoPathListReference(CZM_TalvoPathListOwner* owner)
    : CZM_TalvoPathList(owner, true)
{ }

// Its entries are owned elsewhere: the base class deletes none of them.
CZM_TalvoPathListReference::~CZM_TalvoPathListReference() = default;

CZM_TalvoPath* CZM_TalvoPathListReference::AddPath(CZM_TalvoPath* path)
{
    if (path != nullptr) {
        AppendEntry(path);
    }
    return path;
}

void CZM_TalvoPathListReference::Adopt(std::unique_ptr<CZM_TalvoPath> path)
{
    adopted_.push_back(std::move(path));
}

void CZM_TalvoPathListReference::Clear()
{
    // A sole entry gets KeepOwnBoxes while it is still in paths_, so the call has to come before
    // the clear.
    if (paths_.size() == 1) {
        KeepOwnBoxes();
    }
    paths_.clear();
}

void CZM_TalvoPathListReference::RemovePath(CZM_TalvoPath* path)
{
    const auto it = std::find(paths_.begin(), paths_.end(), path);
    if (path == nullptr || it == paths_.end()) {
        return;
    }
    paths_.erase(it);
    UniteBounds();
}

void CZM_TalvoPathListReference::RemovePaths(std::span<CZM_TalvoPath* const> doomed)
{
    // The set lets one pass over paths_ drop everything, however long both lists are.
    const std::unordered_set<const CZM_TalvoPath*> remove(doomed.begin(), doomed.end());
    const auto erased = erase_if(paths_, [&remove](CZM_TalvoPath* path) { return remove.contains(path); });
    if (erased > 0) {
        UniteBounds();
    }
}

void CZM_TalvoPathListReference::RemoveContainedPaths()
{
    ClassifyContainment();
    // IsInner is read only after ClassifyContainment has run, and the sole entry is handled before
    // it is erased.
    if (paths_.size() == 1 && paths_.front()->IsInner()) {
        KeepOwnBoxes();
    }
    erase_if(paths_, [](const CZM_TalvoPath* path) { return path->IsInner(); });
}
