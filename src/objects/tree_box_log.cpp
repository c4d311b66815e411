#include "objects/tree_box_log.h"

#include "objects/object.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

/// A watched top and its log. A change reads the tops without a lock: only the thread that edits
/// a watched tree finds its top here and writes to its log.
struct Slot {
    std::atomic<const CZM_TalvoObject*> top {nullptr};
    CZM_TreeBoxLog* log = nullptr;
};

struct Slots {
    std::mutex lock;  // taken to watch and unwatch
    std::array<Slot, 8> slots;
    std::atomic<int> watching {0};
};

Slots& TheSlots()
{
    static Slots slots;
    return slots;
}

}  // namespace

CZM_TreeBoxLog::~CZM_TreeBoxLog()
{
    Unwatch();
}

bool CZM_TreeBoxLog::Watch(const CZM_TalvoObject& top)
{
    Unwatch();
    Slots& all = TheSlots();
    const std::lock_guard guard(all.lock);
    for (std::size_t i = 0; i < all.slots.size(); ++i) {
        Slot& slot = all.slots[i];
        if (slot.log != nullptr)
            continue;
        slot.log = this;
        slot.top.store(&top, std::memory_order_release);
        all.watching.fetch_add(1, std::memory_order_relaxed);
        slot_ = static_cast<int>(i);
        top_ = &top;
        lost_ = false;
        noted_.clear();
        return true;
    }
    return false;
}

void CZM_TreeBoxLog::Unwatch()
{
    if (slot_ >= 0) {
        Slots& all = TheSlots();
        const std::lock_guard guard(all.lock);
        Slot& slot = all.slots[static_cast<std::size_t>(slot_)];
        slot.top.store(nullptr, std::memory_order_release);
        slot.log = nullptr;
        all.watching.fetch_sub(1, std::memory_order_relaxed);
        slot_ = -1;
    }
    top_ = nullptr;
    lost_ = true;
    noted_.clear();
}

void CZM_TreeBoxLog::Clear()
{
    noted_.clear();
    lost_ = top_ == nullptr;
}

void CZM_TreeBoxLog::Add(const CZM_TalvoObject& outer)
{
    if (lost_ || (!noted_.empty() && noted_.back() == &outer))
        return;
    if (noted_.size() >= room_) {
        lost_ = true;
        noted_.clear();
        return;
    }
    noted_.push_back(&outer);
}

void CZM_TreeBoxLog::Note(const CZM_TalvoObject& object)
{
    Slots& all = TheSlots();
    if (all.watching.load(std::memory_order_relaxed) == 0)
        return;
    for (const CZM_TalvoObject* child = &object; child->GetParent() != nullptr; child = child->GetParent()) {
        const CZM_TalvoObject* container = child->GetParent();
        for (Slot& slot : all.slots)
            if (slot.top.load(std::memory_order_acquire) == container)
                slot.log->Add(*child);
    }
}

void CZM_TreeBoxLog::NoteChildren(const CZM_TalvoObject& parent, std::span<CZM_TalvoObject* const> children)
{
    Slots& all = TheSlots();
    if (all.watching.load(std::memory_order_relaxed) == 0 || children.empty())
        return;
    // A log hears only from its own slot, so each hears what one Note after another would tell
    // it: a log of the parent each child in turn, a log higher up the same child of its top again
    // and again, which it notes once.
    for (Slot& slot : all.slots) {
        if (slot.top.load(std::memory_order_acquire) != &parent)
            continue;
        for (const CZM_TalvoObject* each : children) {
            if (slot.log->lost_)
                break;
            slot.log->Add(*each);
        }
    }
    for (const CZM_TalvoObject* child = &parent; child->GetParent() != nullptr; child = child->GetParent())
        for (Slot& slot : all.slots)
            if (slot.top.load(std::memory_order_acquire) == child->GetParent())
                slot.log->Add(*child);
}

void CZM_TreeBoxLog::NoteDestroyed(const CZM_TalvoObject& object)
{
    Slots& all = TheSlots();
    if (all.watching.load(std::memory_order_relaxed) == 0 || object.GetParent() != nullptr)
        return;
    for (Slot& slot : all.slots) {
        if (slot.top.load(std::memory_order_acquire) == &object) {
            slot.log->lost_ = true;
            slot.log->noted_.clear();
        }
    }
}
