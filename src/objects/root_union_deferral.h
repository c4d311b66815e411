// CZM_RootUnionDeferral: while one lives on a thread, a page's root that a child leaves keeps its
// boxes for the moment instead of uniting those of all its other children again at once. Whoever
// applies a batch of edits (an undo step taking objects out and putting them back) knows the
// boxes before and the objects changed, and unites the root once at the end
// (CZM_TalvoObject::UniteAfterEdits, or every child's again); a root still waiting when the
// deferral ends is united then. A root left with no children is united at once.
#pragma once

#include <vector>

class CZM_TalvoObject;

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
