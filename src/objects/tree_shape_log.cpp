/*
 * Tree edits reach the logs through one process-wide list guarded by a mutex. A change climbs from
 * its object to the top of that object's tree and is noted by the logs watching that very top. An
 * atomic copy of the list's length lets a change return before the climb and the lock while no log
 * is listed.
 */
#include "objects/tree_shape_log.h"

#include "objects/object.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The logs that watch a top. Trees change on worker threads too (imports, previews): a change
// looks at the list only while some log watches, and then under the lock.
struct Watchers {
    std::mutex lock;
    std::vector<CZM_TreeShapeLog*> logs;
    std::atomic<int> count {0};
};

Watchers& TheWatchers()
{
    static Watchers watchers;
    return watchers;
}

// An object without a parent is its own top, so a change in a detached tree matches only a log
// watching that tree.
const CZM_TalvoObject& TopOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    return *top;
}

}  // namespace

CZM_TreeShapeLog::~CZM_TreeShapeLog()
{
    // The list holds plain pointers, so the log has to leave it before its memory goes.
    Unwatch();
}

void CZM_TreeShapeLog::Watch(const CZM_TalvoObject& top)
{
    // Has to run before the guard below is taken, since Unwatch locks the same non-recursive
    // mutex; it also keeps the log from being listed twice.
    Unwatch();
    Watchers& watchers = TheWatchers();
    const std::lock_guard guard(watchers.lock);
    top_ = &top;
    lost_ = false;
    changed_.clear();
    joined_.clear();
    watchers.logs.push_back(this);
    watchers.count.store(int(watchers.logs.size()));
}

void CZM_TreeShapeLog::Unwatch()
{
    Watchers& watchers = TheWatchers();
    const std::lock_guard guard(watchers.lock);
    std::erase(watchers.logs, this);
    watchers.count.store(int(watchers.logs.size()));
    top_ = nullptr;
    lost_ = true;
}

void CZM_TreeShapeLog::Clear()
{
    const std::lock_guard guard(TheWatchers().lock);
    changed_.clear();
    joined_.clear();
    lost_ = top_ == nullptr;
}

void CZM_TreeShapeLog::Note(const CZM_TalvoObject* changed, const CZM_TalvoObject* joined)
{
    if (lost_)
        return;
    // A bulk edit notes the same container once per child.
    if (changed != nullptr && (changed_.empty() || changed_.back() != changed))
        changed_.push_back(changed);
    if (joined != nullptr)
        joined_.push_back(joined);
    // Both lists share the room: 4000 changed and 96 joined entries still fit, one more drops them
    // all, and later notes are ignored until Clear or Watch.
    if (changed_.size() + joined_.size() > kRoom) {
        lost_ = true;
        changed_.clear();
        joined_.clear();
    }
}

void CZM_TreeShapeLog::NoteChildren(const CZM_TalvoObject& container, const CZM_TalvoObject* joined)
{
    Watchers& watchers = TheWatchers();
    if (watchers.count.load(std::memory_order_relaxed) == 0)
        return;
    const CZM_TalvoObject& top = TopOf(container);
    const std::lock_guard guard(watchers.lock);
    for (CZM_TreeShapeLog* log : watchers.logs)
        if (log->top_ == &top)
            log->Note(&container, joined);
}

void CZM_TreeShapeLog::NoteExpanded(const CZM_TalvoObject& object)
{
    Watchers& watchers = TheWatchers();
    if (watchers.count.load(std::memory_order_relaxed) == 0)
        return;
    const CZM_TalvoObject& top = TopOf(object);
    const std::lock_guard guard(watchers.lock);
    // The top itself has no parent; Note then gets null and records the object alone.
    for (CZM_TreeShapeLog* log : watchers.logs)
        if (log->top_ == &top)
            log->Note(object.GetParent(), &object);
}

void CZM_TreeShapeLog::NoteDestroyed(const CZM_TalvoObject& object)
{
    Watchers& watchers = TheWatchers();
    if (watchers.count.load(std::memory_order_relaxed) == 0)
        return;
    const std::lock_guard guard(watchers.lock);
    for (CZM_TreeShapeLog* log : watchers.logs) {
        // The log stays listed until Unwatch, but its null top equals no object's address, so
        // later changes pass it by.
        if (log->top_ == &object) {
            log->top_ = nullptr;
            log->lost_ = true;
            log->changed_.clear();
            log->joined_.clear();
        }
    }
}
