// CZM_TalvoPathListReference: a path list that gathers paths owned elsewhere, for output and for
// operations over several objects. It never deletes those paths and never notifies an owner.
#pragma once

#include "geometry/paths/path_list.h"

#include <memory>
#include <vector>

class CZM_TalvoPathListReference : public CZM_TalvoPathList {
public:
    explicit CZM_TalvoPathListReference(CZM_TalvoPathListOwner* owner = nullptr);
    ~CZM_TalvoPathListReference() override;

    /// Adds a path owned elsewhere. One handed over through the base class's AddPath is kept
    /// until this list goes.
    CZM_TalvoPath* AddPath(CZM_TalvoPath* path);
    /// Forgets every entry; boxes, dirty flag and the path under construction stay.
    void Clear() override;
    /// Forgets the entry and re-unites the boxes.
    void RemovePath(CZM_TalvoPath* path) override;
    void RemovePaths(std::span<CZM_TalvoPath* const> doomed) override;
    /// Classifies (always) and forgets the inner entries.
    void RemoveContainedPaths() override;

protected:
    void Adopt(std::unique_ptr<CZM_TalvoPath> path) override;

private:
    std::vector<std::unique_ptr<CZM_TalvoPath>> adopted_;  // handed over through the base class
};
