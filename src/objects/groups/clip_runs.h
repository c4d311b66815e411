// What a clip group shows. A clip outline clips the siblings after it, up to the next clip
// outline of its group, and shows nothing itself; the page's root and layer folders clip nothing.
// CZM_ClipWalk steps through one container's children by that rule, for its box, the snapping to
// its members and a click on it; the writers that put printed artwork into a file find the
// leaves a clip group holds (which cutting leaves out) and the clip outlines each is drawn under.
#pragma once

#include "objects/object.h"

#include <unordered_map>
#include <vector>

/// A walk through a container's children in their order that knows the clip outline each one
/// shows through.
class CZM_ClipWalk {
public:
    /// A walk that clips nothing.
    CZM_ClipWalk() = default;
    explicit CZM_ClipWalk(const CZM_TalvoObject& container)
        : clips_(Clips(container))
    { }

    /// Whether the container's clip outlines clip its children: it is no page root or layer folder.
    static bool Clips(const CZM_TalvoObject& container)
    {
        const CZM_ObjectKind kind = container.GetKind();
        return kind != CZM_ObjectKind::Root && kind != CZM_ObjectKind::LayerFolder;
    }

    /// Steps onto the next child. True when it is a clip outline, which the caller passes over:
    /// the children after it show only within it.
    bool Step(const CZM_TalvoObject& child)
    {
        if (!clips_ || child.GetKind() != CZM_ObjectKind::ClipChild)
            return false;
        outline_ = &child;
        return true;
    }

    /// The clip outline that the children stepped onto since it show through; null while none
    /// came. An outline without a box hides them all.
    const CZM_TalvoObject* Outline() const { return outline_; }

private:
    bool clips_ = false;
    const CZM_TalvoObject* outline_ = nullptr;
};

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
