// CZM_TreeBoxLog: which top-level objects of a tree (the children of its top, a page's root) may
// have painted elsewhere since the log was last cleared: their boxes changed, something inside
// them did, their stroke's width or frame changed, or they joined the top. Whatever keeps the top
// level's boxes (the canvas's culling index) reads the log instead of every object again.
//
// The objects noted are only named, never read: one may have left the tree, or been destroyed,
// since it was noted. A log watches one top, from the thread that edits that tree; other trees
// (imports and previews on workers) pass it by at the cost of one atomic load.
#pragma once

#include <cstddef>
#include <vector>

class CZM_TalvoObject;

class CZM_TreeBoxLog {
public:
    /// Past this many noted objects the log gives up: reading the top level again costs less.
    static constexpr std::size_t kRoom = 256;

    CZM_TreeBoxLog() = default;
    ~CZM_TreeBoxLog();
    CZM_TreeBoxLog(const CZM_TreeBoxLog&) = delete;
    CZM_TreeBoxLog& operator=(const CZM_TreeBoxLog&) = delete;

    /// Watches the tree below `top` from now on, with nothing noted. False when too many logs
    /// watch already: the log stays lost.
    bool Watch(const CZM_TalvoObject& top);
    void Unwatch();
    const CZM_TalvoObject* GetTop() const { return top_; }

    /// True when the changes since the last Clear are not all known.
    bool IsLost() const { return lost_; }
    /// The top-level objects noted, in the order first noted, each once in a row.
    const std::vector<const CZM_TalvoObject*>& Noted() const { return noted_; }
    /// Forgets what was noted; the log is no longer lost while it watches a top.
    void Clear();

    // ---- Noting (the tree's own operations call these)
    /// Something that draws in `object` changed: the top-level object holding it is noted.
    static void Note(const CZM_TalvoObject& object);
    /// As Note, for an object whose top and top-level ancestor the caller already walked to.
    static void NoteBelow(const CZM_TalvoObject& top, const CZM_TalvoObject& outer);
    /// The object is being destroyed: a log watching it as its top is lost.
    static void NoteDestroyed(const CZM_TalvoObject& object);

private:
    void Add(const CZM_TalvoObject& outer);

    const CZM_TalvoObject* top_ = nullptr;
    int slot_ = -1;
    bool lost_ = true;
    std::vector<const CZM_TalvoObject*> noted_;
};
