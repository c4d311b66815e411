// CZM_RootUnionDeferral: while one lives on a thread, a page's root that a child leaves keeps its
// boxes for the moment instead of uniting those of all its other children again at once. Whoever
// applies a batch of edits (an undo step taking objects out and putting them back) knows the
// boxes before and the objects changed, and unites the root once at the end
// (CZM_TalvoObject::UniteAfterEdits, or every child's again); a root still waiting when the
// deferral ends is united then. A root left with no children is united at once.
#pragma once

#include "objects/object.h"

#include <optional>
#include <vector>

class CZM_RootUnionDeferral {
public:
    CZM_RootUnionDeferral();
    ~CZM_RootUnionDeferral();
    CZM_RootUnionDeferral(const CZM_RootUnionDeferral&) = delete;
    CZM_RootUnionDeferral& operator=(const CZM_RootUnionDeferral&) = delete;

    /// True when a root's union may wait, on this thread.
    static bool Active();
    /// The root's union waits; true when it may (a deferral lives on this thread).
    static bool Defer(CZM_TalvoObject& root);
    /// The root was united, or is being destroyed: it waits no more.
    static void Forget(const CZM_TalvoObject& root);
    /// Roots whose union still waits, taken off the list.
    static std::vector<CZM_TalvoObject*> TakeWaiting();
};

/// A few children of a page's root taken out, put in or moved by one edit (a restack, a copy that
/// takes its source's place): the root's union waits through the edit and is then taken from its
/// boxes before, grown by the children put in, when those hold every side that the children taken
/// out held; otherwise every child's are united, as at once. Where another deferral already lives
/// on the thread, the root is united as usual.
class CZM_RootChildrenEdit {
public:
    explicit CZM_RootChildrenEdit(CZM_TalvoObject& root);
    /// Unites the root, as Finish.
    ~CZM_RootChildrenEdit();

    /// True while an edit of this root's children waits to unite it, on this thread: a bulk edit
    /// inside it (CZM_TalvoObject::EditEach) leaves the root to the edit instead of uniting every
    /// child at its end.
    static bool Covers(const CZM_TalvoObject& root);
    CZM_RootChildrenEdit(const CZM_RootChildrenEdit&) = delete;
    CZM_RootChildrenEdit& operator=(const CZM_RootChildrenEdit&) = delete;

    /// Before a child of the root leaves it (or moves within it): its boxes as they are now.
    void TakingOut(const CZM_TalvoObject& child);
    /// A child that stands in the root at the end of the edit, put in or moved.
    void PutIn(const CZM_TalvoObject& child);
    /// Unites the root once, if it waits.
    void Finish();

private:
    CZM_TalvoObject& root_;
    CZM_Bounds hull_;
    CZM_Bounds tight_;
    std::vector<CZM_TalvoObject::EditedChild> edited_;
    std::optional<CZM_RootUnionDeferral> deferral_;
};
