#include "document/selection/object_set.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace {

constexpr std::size_t kFirstCapacity = 16;

}  // namespace

std::size_t CZM_ObjectSet::HomeIn(const CZM_TalvoObject* object, int shift)
{
    // Objects are at least 8-byte aligned and often allocated in sequence: a multiplicative hash
    // spreads the high bits of the product over the table.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    const std::uint64_t mixed = bits * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> shift);
}

int CZM_ObjectSet::Shift() const
{
    return 64 - std::countr_zero(slots_.size());
}

std::size_t CZM_ObjectSet::Home(const CZM_TalvoObject* object) const
{
    return HomeIn(object, Shift());
}

std::size_t CZM_ObjectSet::Find(const CZM_TalvoObject* object) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(object);
    while (slots_[at] && slots_[at] != object)
        at = (at + 1) & mask;
    return at;
}

bool CZM_ObjectSet::Contains(const CZM_TalvoObject* object) const
{
    return object && size_ > 0 && slots_[Find(object)] == object;
}

bool CZM_ObjectSet::Insert(const CZM_TalvoObject* object)
{
    if (!object)
        return false;
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t at = Find(object);
    if (slots_[at])
        return false;
    slots_[at] = object;
    ++size_;
    return true;
}

bool CZM_ObjectSet::Erase(const CZM_TalvoObject* object)
{
    if (!Contains(object))
        return false;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = Find(object);
    slots_[hole] = nullptr;
    --size_;
    // Backward shift: an entry after the hole whose home lies at or before the hole (cyclically)
    // moves into it, so every entry stays reachable from its home without a gap.
    for (std::size_t at = (hole + 1) & mask; slots_[at]; at = (at + 1) & mask) {
        const std::size_t home = Home(slots_[at]);
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots_[hole] = slots_[at];
            slots_[at] = nullptr;
            hole = at;
        }
    }
    return true;
}

void CZM_ObjectSet::Clear()
{
    if (size_ == 0)
        return;
    std::fill(slots_.begin(), slots_.end(), nullptr);
    size_ = 0;
}

void CZM_ObjectSet::InsertEach(std::span<CZM_TalvoObject* const> objects)
{
    // Grown once to its final size: doubling it step by step would clear and walk every smaller
    // table on the way.
    if (const std::size_t needed = (size_ + objects.size()) * 2; needed > slots_.size())
        GrowTo(std::max(kFirstCapacity, std::bit_ceil(needed)));
    // The table no longer grows: its shift and mask hold for the whole list, and each object's
    // home, found when its slot is asked for, waits in a ring until the object's turn.
    const int shift = Shift();
    const std::size_t mask = slots_.size() - 1;
    constexpr std::size_t kAhead = 8;
    std::array<std::size_t, kAhead> homes {};
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < std::min(kAhead, count); ++i) {
        homes[i] = HomeIn(objects[i], shift);
        __builtin_prefetch(&slots_[homes[i]]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const CZM_TalvoObject* object = objects[i];
        std::size_t at = homes[i % kAhead];
        if (i + kAhead < count) {
            homes[i % kAhead] = HomeIn(objects[i + kAhead], shift);
            __builtin_prefetch(&slots_[homes[i % kAhead]]);
        }
        if (!object)
            continue;
        while (slots_[at] && slots_[at] != object)
            at = (at + 1) & mask;
        if (!slots_[at]) {
            slots_[at] = object;
            ++size_;
        }
    }
}

void CZM_ObjectSet::Grow()
{
    GrowTo(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
}

void CZM_ObjectSet::GrowTo(std::size_t capacity)
{
    std::vector<const CZM_TalvoObject*> old = std::move(slots_);
    slots_.assign(capacity, nullptr);
    for (const CZM_TalvoObject* object : old)
        if (object)
            slots_[Find(object)] = object;
}
