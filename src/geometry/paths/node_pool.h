// CZM_NodePool: the storage of path nodes. A drawing holds hundreds of thousands of nodes, and
// every move, refresh and repaint walks them all. Each in its own heap block, they lie scattered
// among the blocks of paths, vectors and objects, so such a walk reads several times the memory
// the nodes fill and defeats the processor's prefetching, and each block costs the heap's header
// and rounding besides. The pool hands out slots of exactly a node's size from large aligned
// chunks instead: nodes made one after another, as a path is built or copied, sit side by side in
// the order they were made.
//
// The chunks are carved from blocks the pool maps itself, kChunksPerBlock at a time: taken from the
// heap one by one, each aligned to its size, they left the heap's free room around every chunk
// that later small blocks only partly filled, megabytes of resident pages at a large import.
//
// Thread-safe: nodes are made by worker jobs too, and may be freed on another thread than the one
// that made them. A chunk whose slots are all free stays for the next nodes when it is the last
// chunk with room; any other is kept as a spare, up to kSpareChunks, so that a page torn down and
// built again (a document closed and another opened, an undo step restored) reuses memory that is
// mapped already instead of faulting fresh pages in. Beyond that it goes back to the system,
// kChunksGivenBackTogether at a time: their pages are let go, and a block none of whose chunks
// holds memory is unmapped, on a thread of the pool's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CZM_NodePool {
public:
    /// The size of a slot: a node's (path_node.cpp checks that the two agree).
    static constexpr std::size_t kSlotSize = 56;
    /// The alignment of every slot.
    static constexpr std::size_t kSlotAlignment = 8;
    /// The size and alignment of a chunk of slots.
    static constexpr std::size_t kChunkSize = 32 * 1024;
    /// How many emptied chunks are kept for reuse at most: 8 MB.
    static constexpr std::size_t kSpareChunks = 256;
    /// How many chunks one block of the system's memory holds: 2 MB.
    static constexpr std::size_t kChunksPerBlock = 64;
    /// How many emptied chunks beyond the spares wait to go back to the system together: 2 MB.
    static constexpr std::size_t kChunksGivenBackTogether = 64;

    /// A slot of kSlotSize bytes, aligned to kSlotAlignment; throws std::bad_alloc when the system has
    /// no memory for a new chunk.
    [[nodiscard]] static void* Allocate();
    /// Fills `slots` as that many calls of Allocate would, under one lock: threads building paths
    /// side by side wait for each other once a path, not once a node. Throws std::bad_alloc,
    /// having given back what it took, when the system has no memory for a new chunk.
    static void Allocate(std::span<void*> slots);
    /// Gives back a slot that Allocate handed out. Null does nothing.
    static void Release(void* slot) noexcept;
    /// Gives back every slot of `slots` (none null) under one lock: a path freed with its nodes
    /// takes the lock once, not once a node.
    static void Release(std::span<void* const> slots) noexcept;

    /// Which pages of a reserved chunk are made resident on the reserving thread.
    enum class Pages : std::uint8_t {
        First,  // its first page: the others fault in as the nodes are made
        All,  // all of them, so that the threads making the nodes take no fault for them
    };
    /// Makes sure that chunks for at least `slots` more slots stand ready among the spares (up to
    /// kSpareChunks), their blocks mapped on the calling thread: a thread that hands path building
    /// to others calls it, so that the builders find their chunks ready. Throws std::bad_alloc when
    /// the system has no memory for a block.
    static void Reserve(std::size_t slots, Pages pages = Pages::First);

    /// Hands every emptied chunk kept for reuse, and every one waiting to go, back to the system,
    /// and returns once every block let go so far is unmapped.
    static void ReleaseSpares() noexcept;

    /// How many chunks hold nodes or stand ready for the next ones, spares aside.
    static std::size_t ChunkCount();
    /// How many emptied chunks are kept for reuse.
    static std::size_t SpareChunkCount();
    /// How many blocks the pool holds mapped.
    static std::size_t BlockCount();
    /// How many chunks hold memory of the system: in use, spare, or waiting to go back.
    static std::size_t HeldChunkCount();
    /// How many slots fit in one chunk.
    static std::size_t SlotsPerChunk();
};
