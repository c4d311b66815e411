// CZM_TreeShapeLog: what changed in the shape of one object tree (its child lists and which
// containers are open) since its reader last took it, so that a view of the tree's rows can redo
// only the places that changed instead of walking the whole tree.
//
// A log watches the top of a tree (a page's root). Every change of a child list anywhere below
// that top notes the container, and the child when one joins; opening or closing a container
// notes it and its parent. Changes of other trees (clipboards, imports on worker threads, objects
// taken out of the page) are not noted: an object that comes back joins again.
//
// The noted objects are only compared, never reached through: one may have been destroyed since.
// A log that ran over its room, or whose top was destroyed, is lost: its reader starts again from
// the tree.
#pragma once

#include <cstddef>
#include <vector>

class CZM_TalvoObject;

class CZM_TreeShapeLog {
public:
    /// Past this many noted objects the log gives up: walking the tree again costs less.
    static constexpr std::size_t kRoom = 4096;

    CZM_TreeShapeLog() = default;
    ~CZM_TreeShapeLog();
    CZM_TreeShapeLog(const CZM_TreeShapeLog&) = delete;
    CZM_TreeShapeLog& operator=(const CZM_TreeShapeLog&) = delete;

    /// Watches the tree below `top` from now on, with nothing noted (a log watches one top).
    void Watch(const CZM_TalvoObject& top);
    /// Watches nothing; the log is lost.
    void Unwatch();
    const CZM_TalvoObject* GetTop() const { return top_; }

    /// True when the changes since the last Take are not all known.
    bool IsLost() const { return lost_; }
    bool IsEmpty() const { return !lost_ && changed_.empty() && joined_.empty(); }
    /// Containers whose children changed and containers opened or closed (their parents too).
    const std::vector<const CZM_TalvoObject*>& Changed() const { return changed_; }
    /// Objects that joined the tree (their descendants came with them) or were opened or closed.
    const std::vector<const CZM_TalvoObject*>& Joined() const { return joined_; }
    /// Forgets what was noted; the log is no longer lost while it watches a top.
    void Clear();

    // ---- Noting (the tree's own operations call these)
    /// The children of `container` changed; `joined` (when not null) is a child that came in.
    static void NoteChildren(const CZM_TalvoObject& container, const CZM_TalvoObject* joined);
    /// The object opened or closed.
    static void NoteExpanded(const CZM_TalvoObject& object);
    /// The object is being destroyed: a log watching it as its top is lost.
    static void NoteDestroyed(const CZM_TalvoObject& object);

private:
    void Note(const CZM_TalvoObject* changed, const CZM_TalvoObject* joined);

    const CZM_TalvoObject* top_ = nullptr;
    bool lost_ = true;
    std::vector<const CZM_TalvoObject*> changed_;
    std::vector<const CZM_TalvoObject*> joined_;
};
