#include "geometry/paths/node_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MARLO_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define MARLO_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define MARLO_POISON(address, size) ((void)(address), (void)(size))
#define MARLO_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t kSlotSize = CZM_NodePool::kSlotSize;
constexpr std::size_t kChunkSize = CZM_NodePool::kChunkSize;
constexpr std::size_t kSlotsPerChunk = kChunkSize / kSlotSize;
constexpr std::size_t kSpareChunks = CZM_NodePool::kSpareChunks;

struct FreeSlot {
    FreeSlot* next;
};

/// The first slot of every chunk holds its bookkeeping; the other slots are handed out.
struct Chunk {
    Chunk* prev = nullptr;  // neighbours in the pool's list of chunks with room
    Chunk* next = nullptr;
    FreeSlot* released = nullptr;  // slots given back, most recent first
    std::size_t fresh = 1;  // index of the first slot never handed out
    std::size_t used = 0;  // slots handed out and not given back
    bool listed = false;  // in the list of chunks with room

    std::byte* SlotAt(std::size_t index) { return reinterpret_cast<std::byte*>(this) + index * kSlotSize; }
    bool IsFull() const { return released == nullptr && fresh == kSlotsPerChunk; }
};
static_assert(sizeof(Chunk) <= kSlotSize);
constexpr std::size_t kSlotsToHandOut = kSlotsPerChunk - 1;

Chunk* ChunkOf(void* slot)
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kChunkSize - 1));
}

class Pool {
public:
    void* Allocate()
    {
        const std::lock_guard lock(mutex_);
        return AllocateLocked();
    }

    void Allocate(std::span<void*> slots)
    {
        const std::lock_guard lock(mutex_);
        std::size_t taken = 0;
        try {
            for (; taken < slots.size(); ++taken)
                slots[taken] = AllocateLocked();
        } catch (const std::bad_alloc&) {
            for (std::size_t i = 0; i < taken; ++i)
                ReleaseLocked(slots[i]);
            throw;
        }
    }

    void Release(void* slot) noexcept
    {
        const std::lock_guard lock(mutex_);
        ReleaseLocked(slot);
    }

    void Release(std::span<void* const> slots) noexcept
    {
        const std::lock_guard lock(mutex_);
        for (void* slot : slots)
            ReleaseLocked(slot);
    }

    void Reserve(std::size_t slots)
    {
        const std::size_t wanted = std::min(kSpareChunks, (slots + kSlotsToHandOut - 1) / kSlotsToHandOut);
        std::size_t missing = 0;
        {
            const std::lock_guard lock(mutex_);
            missing = wanted - std::min(wanted, spareCount_);
        }
        // Taken from the system outside the lock, so that threads making nodes do not wait on it.
        for (; missing > 0; --missing) {
            void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
            if (memory == nullptr)
                throw std::bad_alloc();
            const std::lock_guard lock(mutex_);
            if (spareCount_ == kSpareChunks) {
                std::free(memory);
                return;
            }
            KeepSpare(memory);
        }
    }

    void ReleaseSpares() noexcept
    {
        const std::lock_guard lock(mutex_);
        while (spare_ != nullptr) {
            FreeSlot* next = spare_->next;
            std::free(spare_);
            spare_ = next;
        }
        spareCount_ = 0;
    }

    std::size_t ChunkCount()
    {
        const std::lock_guard lock(mutex_);
        return chunkCount_;
    }

    std::size_t SpareChunkCount()
    {
        const std::lock_guard lock(mutex_);
        return spareCount_;
    }

private:
    void* AllocateLocked()
    {
        Chunk* chunk = first_ != nullptr ? first_ : NewChunk();
        // Untouched slots first, so that nodes made in a row lie in a row; the gaps that freed
        // nodes left are filled when the chunk has no untouched slot left.
        void* slot = nullptr;
        if (chunk->fresh < kSlotsPerChunk) {
            slot = chunk->SlotAt(chunk->fresh++);
            MARLO_UNPOISON(slot, kSlotSize);
        } else {
            FreeSlot* taken = chunk->released;
            MARLO_UNPOISON(taken, kSlotSize);
            chunk->released = taken->next;
            slot = taken;
        }
        ++chunk->used;
        if (chunk->IsFull())
            Unlist(chunk);
        return slot;
    }

    void ReleaseLocked(void* slot) noexcept
    {
        Chunk* chunk = ChunkOf(slot);
        auto* freed = static_cast<FreeSlot*>(slot);
        freed->next = chunk->released;
        chunk->released = freed;
        MARLO_POISON(slot, kSlotSize);
        --chunk->used;
        if (!chunk->listed) {
            // A chunk that was full goes behind the others, so new nodes keep filling the chunk
            // they were filling, next to their neighbours.
            ListLast(chunk);
        }
        if (chunk->used == 0) {
            if (chunk->prev != nullptr || chunk->next != nullptr) {
                Unlist(chunk);
                --chunkCount_;
                Retire(chunk);
            } else {
                // The last chunk with room stays, its slots all untouched again.
                chunk->released = nullptr;
                chunk->fresh = 1;
            }
        }
    }

    Chunk* NewChunk()
    {
        void* memory = spare_;
        if (memory != nullptr) {
            MARLO_UNPOISON(memory, kSlotSize);
            spare_ = spare_->next;
            --spareCount_;
        } else {
            memory = std::aligned_alloc(kChunkSize, kChunkSize);
            if (memory == nullptr)
                throw std::bad_alloc();
        }
        Chunk* chunk = new (memory) Chunk;
        MARLO_POISON(chunk->SlotAt(1), kChunkSize - kSlotSize);
        ++chunkCount_;
        // The newest chunk is filled first: the nodes made from now on stay together.
        chunk->next = first_;
        if (first_ != nullptr)
            first_->prev = chunk;
        else
            last_ = chunk;
        first_ = chunk;
        chunk->listed = true;
        return chunk;
    }

    /// An emptied chunk is kept as a spare while there is room, else it goes back to the system.
    void Retire(Chunk* chunk)
    {
        if (spareCount_ == kSpareChunks) {
            std::free(chunk);
            return;
        }
        chunk->~Chunk();
        KeepSpare(chunk);
    }

    /// A chunk's memory, of no chunk now, joins the spares.
    void KeepSpare(void* memory)
    {
        auto* spare = new (memory) FreeSlot {spare_};
        MARLO_POISON(reinterpret_cast<std::byte*>(spare) + kSlotSize, kChunkSize - kSlotSize);
        spare_ = spare;
        ++spareCount_;
    }

    void ListLast(Chunk* chunk)
    {
        chunk->prev = last_;
        chunk->next = nullptr;
        if (last_ != nullptr)
            last_->next = chunk;
        else
            first_ = chunk;
        last_ = chunk;
        chunk->listed = true;
    }

    void Unlist(Chunk* chunk)
    {
        (chunk->prev != nullptr ? chunk->prev->next : first_) = chunk->next;
        (chunk->next != nullptr ? chunk->next->prev : last_) = chunk->prev;
        chunk->prev = chunk->next = nullptr;
        chunk->listed = false;
    }

    std::mutex mutex_;
    Chunk* first_ = nullptr;  // chunks with room: new slots come from the first
    Chunk* last_ = nullptr;
    std::size_t chunkCount_ = 0;
    FreeSlot* spare_ = nullptr;  // emptied chunks, each linked through its first slot
    std::size_t spareCount_ = 0;
};

/// Never destroyed: objects with static storage may free their nodes after it would be.
Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

void* CZM_NodePool::Allocate()
{
    return ThePool().Allocate();
}

void CZM_NodePool::Allocate(std::span<void*> slots)
{
    ThePool().Allocate(slots);
}

void CZM_NodePool::Release(void* slot) noexcept
{
    if (slot != nullptr)
        ThePool().Release(slot);
}

void CZM_NodePool::Release(std::span<void* const> slots) noexcept
{
    if (!slots.empty())
        ThePool().Release(slots);
}

void CZM_NodePool::Reserve(std::size_t slots)
{
    ThePool().Reserve(slots);
}

void CZM_NodePool::ReleaseSpares() noexcept
{
    ThePool().ReleaseSpares();
}

std::size_t CZM_NodePool::ChunkCount()
{
    return ThePool().ChunkCount();
}

std::size_t CZM_NodePool::SpareChunkCount()
{
    return ThePool().SpareChunkCount();
}

std::size_t CZM_NodePool::SlotsPerChunk()
{
    return kSlotsToHandOut;
}
