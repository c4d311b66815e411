#include "geometry/paths/node_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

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
static_assert(kSlotSize % CZM_NodePool::kSlotAlignment == 0 && kChunkSize % CZM_NodePool::kSlotAlignment == 0,
              "every slot of a chunk is aligned");
constexpr std::size_t kSpareChunks = CZM_NodePool::kSpareChunks;
constexpr std::size_t kChunksPerBlock = CZM_NodePool::kChunksPerBlock;
constexpr std::size_t kBlockSize = kChunksPerBlock * kChunkSize;
constexpr std::size_t kChunksGivenBackTogether = CZM_NodePool::kChunksGivenBackTogether;
static_assert(kChunksPerBlock == 64, "a block's chunks are the bits of one word");
constexpr std::uint64_t kEveryChunk = ~std::uint64_t {0};

/// A mapping of kChunksPerBlock chunks, aligned to a chunk. Its record lies outside it, so that a
/// chunk given back keeps no page of it resident.
struct Block {
    std::byte* base = nullptr;
    std::uint64_t unbacked = kEveryChunk;  // bit i: chunk i holds no memory (never used, or given back)
    Block* prev = nullptr;  // neighbours in the pool's list of blocks with unbacked chunks
    Block* next = nullptr;
    bool listed = false;

    std::byte* ChunkAt(std::size_t index) const { return base + index * kChunkSize; }
    std::uint64_t BitOf(const void* chunk) const
    {
        return std::uint64_t {1} << ((static_cast<const std::byte*>(chunk) - base) / kChunkSize);
    }
};

/// The first slots of every chunk hold its bookkeeping; the other slots are handed out.
/// The slots given back are bits of the bookkeeping, not a list through the slots themselves:
/// a page torn down gives back its nodes without writing to the memory of each one.
struct Chunk {
    static constexpr std::size_t kBitsPerWord = 64;

    Chunk* prev = nullptr;  // neighbours in the pool's list of chunks with room
    Chunk* next = nullptr;
    Block* block = nullptr;
    std::uint32_t fresh;  // index of the first slot never handed out
    std::uint32_t used = 0;  // slots handed out and not given back
    bool listed = false;  // in the list of chunks with room
    /// Bit i of word i / 64: slot i was given back and may be handed out again.
    std::array<std::uint64_t, (kSlotsPerChunk + kBitsPerWord - 1) / kBitsPerWord> released {};

    std::byte* SlotAt(std::size_t index) { return reinterpret_cast<std::byte*>(this) + index * kSlotSize; }
    std::size_t IndexOf(const void* slot) const
    {
        return static_cast<std::size_t>(static_cast<const std::byte*>(slot)
                                        - reinterpret_cast<const std::byte*>(this))
            / kSlotSize;
    }
    /// The first slot given back, no longer marked so; the chunk has one.
    std::size_t TakeReleased()
    {
        for (std::size_t word = 0;; ++word) {
            if (released[word] != 0) {
                const auto bit = static_cast<std::size_t>(std::countr_zero(released[word]));
                released[word] &= released[word] - 1;
                return word * kBitsPerWord + bit;
            }
        }
    }
};
constexpr std::size_t kHeaderSlots = (sizeof(Chunk) + kSlotSize - 1) / kSlotSize;
static_assert(kHeaderSlots == 3);
constexpr std::size_t kSlotsToHandOut = kSlotsPerChunk - kHeaderSlots;

/// An emptied chunk whose memory the pool still holds: a spare, or one waiting to be given back.
struct EmptyChunk {
    EmptyChunk* next;
    Block* block;
};

Chunk* ChunkOf(void* slot)
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kChunkSize - 1));
}

/// Unmaps the blocks the pool lets go on a thread of its own. Letting a block's pages go costs the
/// kernel about as much as faulting them in did, a third of the close of a large drawing, which
/// need not wait for it, nor hold the pool's lock while it is done. Started on the first block let
/// go and never destroyed, as the pool: blocks may be let go at exit.
class Unmapper {
public:
    /// Takes a block's mapping, which nothing reads or writes any more, to unmap it; unmaps it here
    /// when no thread or memory can be had for that.
    void Hand(std::byte* base) noexcept
    {
        std::unique_lock locked(mutex_);
        try {
            if (!started_) {
                std::thread(&Unmapper::Run, this).detach();
                started_ = true;
            }
            waiting_.push_back(base);
        } catch (const std::exception&) {  // std::system_error, std::bad_alloc
            locked.unlock();
            (void)munmap(base, kBlockSize);
            return;
        }
        changed_.notify_all();
    }

    /// Returns once every block handed so far is unmapped.
    void Wait() noexcept
    {
        std::unique_lock locked(mutex_);
        changed_.wait(locked, [this] { return waiting_.empty() && !unmapping_; });
    }

private:
    [[noreturn]] void Run() noexcept
    {
        std::unique_lock locked(mutex_);
        std::vector<std::byte*> taken;
        for (;;) {
            changed_.wait(locked, [this] { return !waiting_.empty(); });
            taken.swap(waiting_);
            unmapping_ = true;
            locked.unlock();
            for (std::byte* base : taken)
                (void)munmap(base, kBlockSize);
            taken.clear();
            locked.lock();
            unmapping_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::byte*> waiting_;  // blocks handed and not yet taken by the thread
    bool started_ = false;
    bool unmapping_ = false;  // the thread is unmapping the blocks it took
};

Unmapper& TheUnmapper()
{
    static Unmapper* const unmapper = new Unmapper;
    return *unmapper;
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

    void Reserve(std::size_t slots, CZM_NodePool::Pages pages)
    {
        const std::size_t wanted = std::min(kSpareChunks, (slots + kSlotsToHandOut - 1) / kSlotsToHandOut);
        std::array<std::pair<std::byte*, Block*>, kSpareChunks> taken {};
        std::size_t count = 0;
        {
            const std::lock_guard lock(mutex_);
            try {
                for (; spareCount_ + count < wanted; ++count) {
                    Block* block = nullptr;
                    std::byte* memory = TakeChunkMemory(block);
                    taken[count] = {memory, block};
                }
            } catch (const std::bad_alloc&) {
                for (std::size_t i = 0; i < count; ++i)
                    KeepSpare(taken[i].first, taken[i].second);
                throw;
            }
        }
        // The chunks' pages are faulted in outside the lock, so that threads making nodes do not
        // wait on it: only the bookkeeping and a block's mapping are done under it. Made resident
        // all at once, a chunk's pages cost one call instead of a fault each; where the system
        // cannot do that, they fault in as before.
        std::array<EmptyChunk*, kSpareChunks> ready {};
        for (std::size_t i = 0; i < count; ++i) {
            if (pages == CZM_NodePool::Pages::All)
                (void)madvise(taken[i].first, kChunkSize, MADV_POPULATE_WRITE);
            ready[i] = new (taken[i].first) EmptyChunk {nullptr, taken[i].second};
        }
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count; ++i) {
            if (spareCount_ < kSpareChunks)
                KeepSpare(ready[i], ready[i]->block);
            else
                Idle(ready[i]);
        }
    }

    void ReleaseSpares() noexcept
    {
        {
            const std::lock_guard lock(mutex_);
            while (spare_ != nullptr) {
                EmptyChunk* spare = spare_;
                spare_ = spare->next;
                --spareCount_;
                Idle(spare);
            }
            GiveBackIdle();
        }
        TheUnmapper().Wait();
    }

    std::size_t ChunkCount() { return Read(chunkCount_); }
    std::size_t SpareChunkCount() { return Read(spareCount_); }
    std::size_t BlockCount() { return Read(blockCount_); }
    std::size_t HeldChunkCount() { return Read(heldChunks_); }

private:
    std::size_t Read(const std::size_t& count)
    {
        const std::lock_guard lock(mutex_);
        return count;
    }

    void* AllocateLocked()
    {
        Chunk* chunk = first_ != nullptr ? first_ : NewChunk();
        // Untouched slots first, so that nodes made in a row lie in a row; the gaps that freed
        // nodes left are filled when the chunk has no untouched slot left.
        void* slot = nullptr;
        if (chunk->fresh < kSlotsPerChunk)
            slot = chunk->SlotAt(chunk->fresh++);
        else
            slot = chunk->SlotAt(chunk->TakeReleased());
        MARLO_UNPOISON(slot, kSlotSize);
        if (++chunk->used == kSlotsToHandOut)
            Unlist(chunk);  // full
        return slot;
    }

    void ReleaseLocked(void* slot) noexcept
    {
        Chunk* chunk = ChunkOf(slot);
        const std::size_t index = chunk->IndexOf(slot);
        chunk->released[index / Chunk::kBitsPerWord] |= std::uint64_t {1} << index % Chunk::kBitsPerWord;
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
                chunk->released = {};
                chunk->fresh = kHeaderSlots;
            }
        }
    }

    Chunk* NewChunk()
    {
        Block* block = nullptr;
        std::byte* memory = nullptr;
        if (spare_ != nullptr) {
            memory = reinterpret_cast<std::byte*>(spare_);
            block = spare_->block;
            spare_ = spare_->next;
            --spareCount_;
        } else if (idleCount_ > 0) {
            EmptyChunk* idle = idle_[--idleCount_];
            memory = reinterpret_cast<std::byte*>(idle);
            block = idle->block;
        } else {
            memory = TakeChunkMemory(block);
        }
        MARLO_UNPOISON(memory, kHeaderSlots * kSlotSize);
        Chunk* chunk = new (memory) Chunk {.block = block, .fresh = kHeaderSlots};
        MARLO_POISON(chunk->SlotAt(kHeaderSlots), kChunkSize - kHeaderSlots * kSlotSize);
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

    /// A chunk of no memory yet, the first of the blocks with room, or of a new block; its first
    /// slot is ready to be written. Throws std::bad_alloc when the system has no memory for a block.
    std::byte* TakeChunkMemory(Block*& block)
    {
        if (roomy_ == nullptr)
            MapBlock();
        block = roomy_;
        const auto index = static_cast<std::size_t>(std::countr_zero(block->unbacked));
        block->unbacked &= ~(std::uint64_t {1} << index);
        if (block->unbacked == 0)
            UnlistBlock(block);
        ++heldChunks_;
        std::byte* memory = block->ChunkAt(index);
        MARLO_UNPOISON(memory, kSlotSize);
        return memory;
    }

    /// Maps a new block at the front of the blocks with room.
    void MapBlock()
    {
        // Mapped one chunk larger than the block, and trimmed to a chunk's alignment.
        const std::size_t mapped = kBlockSize + kChunkSize;
        void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        auto* start = static_cast<std::byte*>(raw);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
        const std::size_t head = ((address + kChunkSize - 1) & ~(kChunkSize - 1)) - address;
        auto* block = new (std::nothrow) Block;
        if (block == nullptr) {
            (void)munmap(raw, mapped);
            throw std::bad_alloc();
        }
        if (head > 0)
            (void)munmap(start, head);
        (void)munmap(start + head + kBlockSize, kChunkSize - head);
        block->base = start + head;
        MARLO_POISON(block->base, kBlockSize);
        ++blockCount_;
        ListBlock(block);
    }

    /// An emptied chunk is kept as a spare while there is room, else it waits to go back to the
    /// system with the next few.
    void Retire(Chunk* chunk) noexcept
    {
        Block* block = chunk->block;
        chunk->~Chunk();
        if (spareCount_ < kSpareChunks) {
            KeepSpare(chunk, block);
            return;
        }
        auto* idle = new (chunk) EmptyChunk {nullptr, block};
        MARLO_POISON(reinterpret_cast<std::byte*>(idle) + kSlotSize, kChunkSize - kSlotSize);
        Idle(idle);
    }

    /// A chunk's memory, of no chunk now, joins the spares.
    void KeepSpare(void* memory, Block* block) noexcept
    {
        auto* spare = new (memory) EmptyChunk {spare_, block};
        MARLO_POISON(reinterpret_cast<std::byte*>(spare) + kSlotSize, kChunkSize - kSlotSize);
        spare_ = spare;
        ++spareCount_;
    }

    /// An emptied chunk waits to go back to the system; a full batch goes back at once.
    void Idle(EmptyChunk* chunk) noexcept
    {
        idle_[idleCount_++] = chunk;
        if (idleCount_ == kChunksGivenBackTogether)
            GiveBackIdle();
    }

    /// Hands the waiting chunks' memory back to the system: their pages are let go in runs of
    /// neighbours, and a block none of whose chunks holds memory any more is unmapped whole.
    void GiveBackIdle() noexcept
    {
        const std::span<EmptyChunk*> idle(idle_.data(), idleCount_);
        idleCount_ = 0;
        std::sort(idle.begin(), idle.end(), std::less<>());
        for (std::size_t i = 0; i < idle.size();) {
            Block* block = idle[i]->block;
            std::size_t end = i;
            for (; end < idle.size() && idle[end]->block == block; ++end)
                block->unbacked |= block->BitOf(idle[end]);
            heldChunks_ -= end - i;
            if (block->unbacked == kEveryChunk) {
                UnmapBlock(block);
            } else {
                for (std::size_t run = i; run < end;) {
                    std::size_t next = run + 1;
                    const auto* runStart = reinterpret_cast<std::byte*>(idle[run]);
                    while (next < end
                           && reinterpret_cast<std::byte*>(idle[next])
                               == runStart + (next - run) * kChunkSize)
                        ++next;
                    MARLO_UNPOISON(idle[run], kChunkSize * (next - run));
                    (void)madvise(idle[run], kChunkSize * (next - run), MADV_DONTNEED);
                    MARLO_POISON(idle[run], kChunkSize * (next - run));
                    run = next;
                }
                if (!block->listed)
                    ListBlock(block);
            }
            i = end;
        }
    }

    void UnmapBlock(Block* block) noexcept
    {
        if (block->listed)
            UnlistBlock(block);
        MARLO_UNPOISON(block->base, kBlockSize);
        TheUnmapper().Hand(block->base);
        delete block;
        --blockCount_;
    }

    /// Puts a block at the front of the blocks with room: its chunks are taken before a new block
    /// is mapped.
    void ListBlock(Block* block) noexcept
    {
        block->prev = nullptr;
        block->next = roomy_;
        if (roomy_ != nullptr)
            roomy_->prev = block;
        roomy_ = block;
        block->listed = true;
    }

    void UnlistBlock(Block* block) noexcept
    {
        (block->prev != nullptr ? block->prev->next : roomy_) = block->next;
        if (block->next != nullptr)
            block->next->prev = block->prev;
        block->prev = block->next = nullptr;
        block->listed = false;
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
    EmptyChunk* spare_ = nullptr;  // emptied chunks kept for reuse, most recent first
    std::size_t spareCount_ = 0;
    std::array<EmptyChunk*, kChunksGivenBackTogether> idle_ {};  // emptied chunks to give back
    std::size_t idleCount_ = 0;
    Block* roomy_ = nullptr;  // blocks with chunks that hold no memory
    std::size_t blockCount_ = 0;
    std::size_t heldChunks_ = 0;  // chunks holding memory: in use, spare or waiting to go back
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
    if (!slots.empty())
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

void CZM_NodePool::Reserve(std::size_t slots, Pages pages)
{
    ThePool().Reserve(slots, pages);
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

std::size_t CZM_NodePool::BlockCount()
{
    return ThePool().BlockCount();
}

std::size_t CZM_NodePool::HeldChunkCount()
{
    return ThePool().HeldChunkCount();
}

std::size_t CZM_NodePool::SlotsPerChunk()
{
    return kSlotsToHandOut;
}
