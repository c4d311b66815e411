// CZM_TreeBoxLog: which children of a watched container (a page's root, or a large group or layer
// folder in a page) may have painted elsewhere since the log was last cleared: their boxes
// changed, something inside them did, their stroke's width, join or frame changed, or they joined
// the container. Whatever keeps such boxes (the canvas's culling index) reads the log instead of
// every child again.
//
// The objects noted are only named, never read: one may have left the tree, or been destroyed,
// since it was noted. A log watches one container, from the thread that edits that tree; other
// trees (imports and previews on workers) pass it by at the cost of one atomic load.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

class CZM_TalvoObject;

class CZM_TreeBoxLog {
public:
    /// Past this many noted objects the log gives up, unless given more room (SetRoom): reading
    /// the top level again costs less.
    static constexpr std::size_t kRoom = 256;

    CZM_TreeBoxLog() = default;
    ~CZM_TreeBoxLog();
    CZM_TreeBoxLog(const CZM_TreeBoxLog&) = delete;
    CZM_TreeBoxLog& operator=(const CZM_TreeBoxLog&) = delete;

    /// Watches the children of `top` from now on, with nothing noted. False when too many logs
    /// watch already: the log stays lost.
    bool Watch(const CZM_TalvoObject& top);
    void Unwatch();
    const CZM_TalvoObject* GetTop() const { return top_; }

    /// How many objects it notes before it gives up, for a top of many children whose reader
    /// follows more of them at once than reads them all again.
    void SetRoom(std::size_t room) { room_ = room; }

    /// True when the changes since the last Clear are not all known.
    bool IsLost() const { return lost_; }
    /// The children noted, in the order first noted, each once in a row.
    const std::vector<const CZM_TalvoObject*>& Noted() const { return noted_; }
    /// Forgets what was noted; the log is no longer lost while it watches a top.
    void Clear();

    // ---- Noting (the tree's own operations call these)
    /// Something that draws in `object` changed: each watched container above it notes its child
    /// that holds the object.
    static void Note(const CZM_TalvoObject& object);
    /// Note of each of `children` in order, all of them children of `parent`: each is named,
    /// none is read, and a log that gives up hears of no more of them.
    static void NoteChildren(const CZM_TalvoObject& parent, std::span<CZM_TalvoObject* const> children);
    /// The object is being destroyed: a log watching it as its top is lost.
    static void NoteDestroyed(const CZM_TalvoObject& object);

private:
    void Add(const CZM_TalvoObject& outer);

    const CZM_TalvoObject* top_ = nullptr;
    int slot_ = -1;
    bool lost_ = true;
    std::size_t room_ = kRoom;
    std::vector<const CZM_TalvoObject*> noted_;
};
