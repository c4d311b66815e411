// CZM_PreviewPathSet: refitted copies of objects' outlines. The offset, simplify, shadow-layer,
// lattice and extrude dialogs draw the copies as a preview; applied, each object's outline becomes
// its refitted copy.
//
// Ownership: the set owns its converted shapes from one build to the next; the leaves are the
// caller's.
#pragma once

#include "objects/object.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoObjectShape;

class CZM_PreviewPathSet {
public:
    struct Pair {
        CZM_TalvoObject* leaf = nullptr;  // not owned
        CZM_TalvoObjectShape* converted = nullptr;  // owned by the set
    };

    CZM_PreviewPathSet();
    ~CZM_PreviewPathSet();
    CZM_PreviewPathSet(const CZM_PreviewPathSet&) = delete;
    CZM_PreviewPathSet& operator=(const CZM_PreviewPathSet&) = delete;

    /// Drops the previous build, then refits every leaf's own outline within `tolerance` (storage
    /// units); blackout styles leave out their holes. With `apply` each leaf takes its refitted
    /// outline and its top-level ancestor is transformed again.
    void Build(std::span<CZM_TalvoObject* const> objects, double tolerance, bool apply);
    /// Appends the object's leaves: childless objects other than path objects, in child order; a
    /// text laid on a path gives its text's leaves only.
    static void CollectLeaves(CZM_TalvoObject* object, std::vector<CZM_TalvoObject*>& leaves);

    const std::vector<CZM_TalvoObject*>& Leaves() const { return leaves_; }
    const std::vector<Pair>& Pairs() const { return pairs_; }
    std::span<const std::unique_ptr<CZM_TalvoObjectShape>> Converted() const { return converted_; }

private:
    std::vector<CZM_TalvoObject*> leaves_;
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> converted_;  // one per leaf, in leaf order
    std::vector<Pair> pairs_;
};
