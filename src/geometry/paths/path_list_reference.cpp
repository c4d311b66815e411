#include "geometry/paths/path_list_reference.h"

#include <algorithm>
#include <unordered_set>

CZM_TalvoPathListReference::CZM_TalvoPathListReference(CZM_TalvoPathListOwner* owner)
    : CZM_TalvoPathList(owner, true)
{ }

CZM_TalvoPathListReference::~CZM_TalvoPathListReference()
{
    CZM_TalvoPathListReference::Clear();
}

CZM_TalvoPath* CZM_TalvoPathListReference::AddPath(CZM_TalvoPath* path)
{
    if (path != nullptr) {
        AppendEntry(path);
    }
    return path;
}

void CZM_TalvoPathListReference::Clear()
{
    for (CZM_TalvoPath* path : paths_) {
        if (path->referenceList_ == this) {
            path->referenceList_ = nullptr;
        }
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
    if (path->referenceList_ == this) {
        path->referenceList_ = nullptr;
    }
    UniteBounds();
}

void CZM_TalvoPathListReference::RemovePaths(std::span<CZM_TalvoPath* const> doomed)
{
    const std::unordered_set<const CZM_TalvoPath*> remove(doomed.begin(), doomed.end());
    const auto erased = erase_if(paths_, [&](CZM_TalvoPath* path) {
        if (!remove.contains(path)) {
            return false;
        }
        if (path->referenceList_ == this) {
            path->referenceList_ = nullptr;
        }
        return true;
    });
    if (erased > 0) {
        UniteBounds();
    }
}

void CZM_TalvoPathListReference::RemoveContainedPaths()
{
    ClassifyContainment();
    erase_if(paths_, [](const CZM_TalvoPath* path) { return path->IsInner(); });
}
