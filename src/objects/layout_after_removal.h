// CZM_LayoutAfterRemoval: while one lives on a thread, a child that leaves the container it names
// leaves the boxes of the container and its ancestors as they are, instead of the container's
// uniting every other child's again. Its owner lays the container's top-level object out again
// before anything reads them: an undo step that takes the many members of one group out one item
// each lays the group out once, after the last of them.
#pragma once

class CZM_TalvoObject;

class CZM_LayoutAfterRemoval {
public:
    explicit CZM_LayoutAfterRemoval(const CZM_TalvoObject& container);
    ~CZM_LayoutAfterRemoval();
    CZM_LayoutAfterRemoval(const CZM_LayoutAfterRemoval&) = delete;
    CZM_LayoutAfterRemoval& operator=(const CZM_LayoutAfterRemoval&) = delete;

    /// Whether a child leaving the container leaves its boxes to that layout, on this thread.
    static bool Covers(const CZM_TalvoObject& container);

private:
    const CZM_TalvoObject* outer_;  // the one named before, restored when this one ends
};
