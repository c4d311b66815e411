// What a clip group shows, for the writers that put printed artwork into a file: the leaves a
// clip group holds (which cutting leaves out) and, for each leaf, the clip outlines it is drawn
// under. A clip outline clips the siblings after it, up to the next clip outline of its group.
#pragma once

#include "objects/object.h"

#include <unordered_map>
#include <vector>

/// The visible leaves below `object`, in page order, as CollectVisibleLeaves finds them, and also
/// those inside visible clip groups; the clip outlines themselves are not collected.
void CollectDrawnLeaves(CZM_TalvoObject& object, CZM_ObjectList& out, bool skipImages);

/// Finds the clip outline each child of a group is drawn under. Each group's children are looked
/// at once, however many leaves ask.
class CZM_ClipRuns {
public:
    /// One clip a leaf is drawn under: the group that holds the outline, and the outline.
    struct Clip {
        const CZM_TalvoObject* group;
        const CZM_TalvoObject* outline;
        bool operator==(const Clip&) const = default;
    };

    /// The clips over the leaf, outermost first; empty when it is drawn unclipped.
    std::vector<Clip> ClipsOver(const CZM_TalvoObject& leaf);
    /// The outline of its group that clips `child` (which has a parent); null when none does.
    const CZM_TalvoObject* OutlineOver(const CZM_TalvoObject& child);

private:
    std::unordered_map<const CZM_TalvoObject*, const CZM_TalvoObject*> outlineOf_;
};
