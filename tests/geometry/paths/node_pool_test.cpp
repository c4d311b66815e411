#include "geometry/paths/node_pool.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node_run.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace {

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

/// Whether the page holding `p` is mapped in this process.
bool IsMapped(const void* p)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the page's start, for mincore
    return mincore(reinterpret_cast<void*>(Address(p) & ~(page - 1)), page, &resident) == 0;
}

}  // namespace

TEST(NodePoolTest, SlotsAreAlignedDistinctAndKeepTheirContents)
{
    std::vector<void*> slots;
    const std::size_t count = CZM_NodePool::SlotsPerChunk() * 2 + 7;  // spills into a third chunk
    for (std::size_t i = 0; i < count; ++i) {
        void* slot = CZM_NodePool::Allocate();
        ASSERT_EQ(Address(slot) % CZM_NodePool::kSlotAlignment, 0U);
        std::memset(slot, static_cast<int>(i & 0xff), CZM_NodePool::kSlotSize);
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(slots[i]);
        ASSERT_EQ(bytes[0], i & 0xff);
        ASSERT_EQ(bytes[CZM_NodePool::kSlotSize - 1], i & 0xff);
    }
    for (void* slot : slots)
        CZM_NodePool::Release(slot);
    CZM_NodePool::Release(nullptr);
}

TEST(NodePoolTest, SlotsGivenBackInsideFullChunksAreHandedOutAgainEachOnce)
{
    // Three chunks filled, then gaps freed all through them (both ends of each chunk among them),
    // then as many slots taken again: none twice and none over a live slot. More gaps than a
    // chunk's slots, so that at most a chunk's worth can come from a chunk begun before.
    const std::size_t perChunk = CZM_NodePool::SlotsPerChunk();
    std::vector<void*> slots(perChunk * 3);
    CZM_NodePool::Allocate(slots);
    std::vector<void*> kept;
    std::vector<void*> freed;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool gap = i % 3 == 1 || i % perChunk == 0 || i % perChunk == perChunk - 1;
        (gap ? freed : kept).push_back(slots[i]);
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        std::memset(kept[i], static_cast<int>(i % 251), CZM_NodePool::kSlotSize);
    for (std::size_t i = 0; i < freed.size(); i += 2)
        CZM_NodePool::Release(freed[i]);
    std::vector<void*> rest;
    for (std::size_t i = 1; i < freed.size(); i += 2)
        rest.push_back(freed[i]);
    CZM_NodePool::Release(rest);

    std::vector<void*> again(freed.size());
    CZM_NodePool::Allocate(again);
    for (void* slot : again)
        std::memset(slot, 0xee, CZM_NodePool::kSlotSize);
    std::set<void*> live(kept.begin(), kept.end());
    live.insert(again.begin(), again.end());
    EXPECT_EQ(live.size(), kept.size() + again.size());
    const std::set<void*> gaps(freed.begin(), freed.end());
    const auto refilled
        = std::count_if(again.begin(), again.end(), [&](void* slot) { return gaps.contains(slot); });
    EXPECT_GE(static_cast<std::size_t>(refilled) + perChunk, freed.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(kept[i]);
        ASSERT_EQ(bytes[0], i % 251);
        ASSERT_EQ(bytes[CZM_NodePool::kSlotSize - 1], i % 251);
    }
    CZM_NodePool::Release(kept);
    CZM_NodePool::Release(again);
}

TEST(NodePoolTest, EmptiedChunksLeaveTheCount)
{
    const std::size_t before = CZM_NodePool::ChunkCount();
    std::vector<void*> slots;
    for (std::size_t i = 0; i < CZM_NodePool::SlotsPerChunk() * 5; ++i)
        slots.push_back(CZM_NodePool::Allocate());
    EXPECT_GE(CZM_NodePool::ChunkCount(), before + 3);
    // Freed out of order, every other slot first: the chunks empty only at the end.
    for (std::size_t i = 0; i < slots.size(); i += 2)
        CZM_NodePool::Release(slots[i]);
    for (std::size_t i = 1; i < slots.size(); i += 2)
        CZM_NodePool::Release(slots[i]);
    EXPECT_LE(CZM_NodePool::ChunkCount(), before + 1);
}

TEST(NodePoolTest, SlotsGivenBackTogetherEmptyTheirChunksAsOneByOneWould)
{
    const std::size_t before = CZM_NodePool::ChunkCount();
    std::vector<void*> slots;
    for (std::size_t i = 0; i < CZM_NodePool::SlotsPerChunk() * 3 + 5; ++i)
        slots.push_back(CZM_NodePool::Allocate());
    // The odd slots first, all in one call, so that every chunk is left partly used; then the rest.
    std::vector<void*> odd;
    std::vector<void*> even;
    for (std::size_t i = 0; i < slots.size(); ++i)
        (i % 2 == 1 ? odd : even).push_back(slots[i]);
    CZM_NodePool::Release(odd);
    EXPECT_GE(CZM_NodePool::ChunkCount(), before + 3);
    CZM_NodePool::Release(even);
    CZM_NodePool::Release(std::span<void* const>());
    EXPECT_LE(CZM_NodePool::ChunkCount(), before + 1);

    // A path's nodes go back the same way, and the path takes new ones afterwards.
    CZM_TalvoPath path;
    path.StartAt(0, 0);
    for (int i = 1; i < 1000; ++i)
        path.LineTo(i, 0);
    path.DeleteAllNodes();
    EXPECT_EQ(path.GetNodeCount(), 0);
    EXPECT_LE(CZM_NodePool::ChunkCount(), before + 1);
    path.StartAt(1, 2);
    path.LineTo(3, 4);
    ASSERT_EQ(path.GetNodeCount(), 2);
    EXPECT_EQ(path.GetLastNode()->x, 3);
}

TEST(NodePoolTest, EmptiedChunksAreReusedAndTheSparesAreBounded)
{
    const auto chunkOf = [](const void* slot) { return Address(slot) & ~(CZM_NodePool::kChunkSize - 1); };
    const std::size_t perChunk = CZM_NodePool::SlotsPerChunk();
    std::vector<void*> slots;
    for (std::size_t i = 0; i < perChunk * 5; ++i)
        slots.push_back(CZM_NodePool::Allocate());
    std::set<std::uintptr_t> first;
    for (const void* slot : slots)
        first.insert(chunkOf(slot));
    for (void* slot : slots)
        CZM_NodePool::Release(slot);
    EXPECT_GE(CZM_NodePool::SpareChunkCount(), 4U);

    // The same amount again comes from the chunks just emptied, and every slot is fresh.
    slots.clear();
    for (std::size_t i = 0; i < perChunk * 5; ++i) {
        void* slot = CZM_NodePool::Allocate();
        EXPECT_TRUE(first.contains(chunkOf(slot)));
        std::memset(slot, 0x5a, CZM_NodePool::kSlotSize);
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (void* slot : slots)
        CZM_NodePool::Release(slot);

    // A torn-down page larger than the spares keeps no more than kSpareChunks.
    slots.clear();
    for (std::size_t i = 0; i < perChunk * (CZM_NodePool::kSpareChunks + 20); ++i)
        slots.push_back(CZM_NodePool::Allocate());
    for (void* slot : slots)
        CZM_NodePool::Release(slot);
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), CZM_NodePool::kSpareChunks);

    // Given back, the spares are gone, and new nodes come from new chunks as before.
    CZM_NodePool::ReleaseSpares();
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), 0U);
    void* slot = CZM_NodePool::Allocate();
    std::memset(slot, 0x5a, CZM_NodePool::kSlotSize);
    CZM_NodePool::Release(slot);
}

TEST(NodePoolTest, NodesOfAPathBuiltInOneGoLieSideBySide)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds give every node its own heap block";
#endif
    CZM_TalvoPath path;
    path.StartAt(0, 0);
    for (int i = 1; i < 40; ++i)
        path.LineTo(i, i % 2);
    std::size_t adjacent = 0;
    for (std::size_t i = 1; i < path.Nodes().size(); ++i) {
        if (Address(path.Nodes()[i].get()) == Address(path.Nodes()[i - 1].get()) + CZM_NodePool::kSlotSize)
            ++adjacent;
    }
    // Other tests' freed slots may be reused, but a run of fresh nodes is mostly contiguous.
    EXPECT_GE(adjacent, path.Nodes().size() / 2);
}

TEST(NodePoolTest, NodesMadeOnOneThreadMayDieOnAnother)
{
    const std::size_t before = CZM_NodePool::ChunkCount();
    std::vector<std::unique_ptr<CZM_TalvoPath>> paths(4);
    std::vector<std::thread> makers;
    for (auto& path : paths) {
        makers.emplace_back([&path] {
            path = std::make_unique<CZM_TalvoPath>();
            path->StartAt(0, 0);
            for (int i = 1; i < 5000; ++i)
                path->LineTo(i, 0);
        });
    }
    for (auto& maker : makers)
        maker.join();
    for (const auto& path : paths)
        EXPECT_EQ(path->GetNodeCount(), 5000);
    std::vector<std::thread> breakers;
    for (auto& path : paths)
        breakers.emplace_back([&path] { path.reset(); });
    for (auto& breaker : breakers)
        breaker.join();
    EXPECT_LE(CZM_NodePool::ChunkCount(), before + 1);
}

TEST(NodePoolTest, ARunOfSlotsGivesBackWhatItDoesNotMakeIntoNodes)
{
    // Threads build paths side by side through runs that take more slots than they use, or fewer
    // (the nodes past a run come one by one); once the paths go, so do the chunks.
    const std::size_t before = CZM_NodePool::ChunkCount();
    std::vector<std::unique_ptr<CZM_TalvoPath>> paths(4);
    std::vector<std::thread> makers;
    for (std::size_t t = 0; t < paths.size(); ++t) {
        makers.emplace_back([&path = paths[t], t] {
            path = std::make_unique<CZM_TalvoPath>();
            CZM_PathNodeRun run;
            for (int i = 0; i < 3000; ++i) {
                if (i % 10 == 0)
                    run.Take(t % 2 == 0 ? 14 : 6);
                if (i == 0)
                    path->StartWithNode(run.Make(0, 0));
                else
                    path->AppendNodeGrow(run.Make(i, static_cast<double>(t)));
            }
        });
    }
    for (auto& maker : makers)
        maker.join();
    for (std::size_t t = 0; t < paths.size(); ++t) {
        ASSERT_EQ(paths[t]->GetNodeCount(), 3000);
        std::set<const void*> distinct;
        for (std::size_t i = 0; i < paths[t]->Nodes().size(); ++i) {
            const CZM_TalvoPathNode& node = *paths[t]->Nodes()[i];
            EXPECT_EQ(node.Point(),
                      CZM_PointD(static_cast<double>(i), i == 0 ? 0.0 : static_cast<double>(t)));
            distinct.insert(&node);
        }
        EXPECT_EQ(distinct.size(), 3000U);
    }
    paths.clear();
    EXPECT_LE(CZM_NodePool::ChunkCount(), before + 1);
}

TEST(NodePoolTest, ReservedChunksWaitAmongTheSparesUpToTheirBound)
{
    CZM_NodePool::ReleaseSpares();
    CZM_NodePool::Reserve(CZM_NodePool::SlotsPerChunk() * 3 - 1);
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), 3U);
    CZM_NodePool::Reserve(CZM_NodePool::SlotsPerChunk());  // three stand ready already
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), 3U);
    CZM_NodePool::Reserve(CZM_NodePool::SlotsPerChunk() * (CZM_NodePool::kSpareChunks + 10));
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), CZM_NodePool::kSpareChunks);
    // The reserved chunks are the ones new nodes fill.
    const std::size_t chunks = CZM_NodePool::ChunkCount();
    std::vector<void*> slots(CZM_NodePool::SlotsPerChunk() * 2);
    CZM_NodePool::Allocate(slots);
    EXPECT_LE(CZM_NodePool::SpareChunkCount(), CZM_NodePool::kSpareChunks - 1);
    EXPECT_GE(CZM_NodePool::ChunkCount(), chunks + 1);
    for (void* slot : slots)
        CZM_NodePool::Release(slot);
    CZM_NodePool::ReleaseSpares();
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), 0U);
}

TEST(NodePoolTest, ChunksFromSeveralBlocksOnThreadsGoBackToTheSystem)
{
    CZM_NodePool::ReleaseSpares();
    const std::size_t blocks = CZM_NodePool::BlockCount();
    const std::size_t held = CZM_NodePool::HeldChunkCount();
    // Each thread takes three blocks' worth of slots, a path's worth at a time.
    const std::size_t perThread = CZM_NodePool::SlotsPerChunk() * CZM_NodePool::kChunksPerBlock * 3;
    std::vector<std::vector<void*>> taken(4, std::vector<void*>(perThread));
    std::vector<std::thread> makers;
    for (std::size_t t = 0; t < taken.size(); ++t) {
        makers.emplace_back([&slots = taken[t], t] {
            for (std::size_t i = 0; i < slots.size(); i += 100) {
                const std::span<void*> run(slots.data() + i, std::min<std::size_t>(100, slots.size() - i));
                CZM_NodePool::Allocate(run);
                for (void* slot : run)
                    std::memset(slot, static_cast<int>(t + 1), CZM_NodePool::kSlotSize);
            }
        });
    }
    for (auto& maker : makers)
        maker.join();
    EXPECT_GE(CZM_NodePool::BlockCount() + 1, blocks + taken.size() * 3);  // the first may fill one begun
    std::set<void*> distinct;
    for (std::size_t t = 0; t < taken.size(); ++t) {
        for (void* slot : taken[t]) {
            ASSERT_EQ(static_cast<const unsigned char*>(slot)[CZM_NodePool::kSlotSize - 1], t + 1);
            distinct.insert(slot);
        }
    }
    EXPECT_EQ(distinct.size(), taken.size() * perThread);

    // Given back on other threads than took them, every other thread's slots in turn.
    std::vector<std::thread> breakers;
    for (std::size_t t = 0; t < taken.size(); ++t)
        breakers.emplace_back([&slots = taken[(t + 1) % taken.size()]] { CZM_NodePool::Release(slots); });
    for (auto& breaker : breakers)
        breaker.join();
    EXPECT_EQ(CZM_NodePool::SpareChunkCount(), CZM_NodePool::kSpareChunks);
    // Beyond the spares, at most one batch waits to go back.
    EXPECT_LE(CZM_NodePool::HeldChunkCount(),
              held + 1 + CZM_NodePool::kSpareChunks + CZM_NodePool::kChunksGivenBackTogether);
    CZM_NodePool::ReleaseSpares();
    EXPECT_LE(CZM_NodePool::HeldChunkCount(), held + 1);
    EXPECT_LE(CZM_NodePool::BlockCount(), blocks + 1);
    // The blocks are unmapped by the time ReleaseSpares returns, not only let go by the pool. One
    // slot of each chunk's worth of every run: only the block of the chunk the pool keeps, and one
    // begun before the test, may still be mapped, of the twelve blocks the runs filled.
    std::size_t mapped = 0;
    for (const auto& slots : taken)
        for (std::size_t i = 0; i < slots.size(); i += CZM_NodePool::SlotsPerChunk())
            mapped += IsMapped(slots[i]) ? 1 : 0;
    EXPECT_LE(mapped, 2 * CZM_NodePool::kChunksPerBlock);
}

TEST(NodePoolTest, ABlocksChunksRetiredInAnyOrderAreGivenBackAndTakenAgain)
{
    enum class Order { InOrder, Reversed, Shuffled, AlternateChunks };
    for (const Order order : {Order::InOrder, Order::Reversed, Order::Shuffled, Order::AlternateChunks}) {
        SCOPED_TRACE(static_cast<int>(order));
        CZM_NodePool::ReleaseSpares();
        const std::size_t blocks = CZM_NodePool::BlockCount();
        const std::size_t held = CZM_NodePool::HeldChunkCount();
        // Past the spares and a batch, so that chunks go back while others of their blocks live.
        const std::size_t chunks = CZM_NodePool::kSpareChunks + CZM_NodePool::kChunksPerBlock * 3 + 5;
        std::vector<void*> slots(CZM_NodePool::SlotsPerChunk() * chunks);
        CZM_NodePool::Allocate(slots);
        // One slot of each chunk stands for it: the chunk empties when that slot goes.
        std::vector<std::size_t> last(chunks);
        for (std::size_t c = 0; c < chunks; ++c)
            last[c] = c * CZM_NodePool::SlotsPerChunk();
        switch (order) {
        case Order::InOrder:
            break;
        case Order::Reversed:
            std::reverse(last.begin(), last.end());
            break;
        case Order::Shuffled:
            std::shuffle(last.begin(), last.end(), std::mt19937(7));
            break;
        case Order::AlternateChunks:
            std::stable_partition(last.begin(), last.end(),
                                  [](std::size_t i) { return i / CZM_NodePool::SlotsPerChunk() % 2 == 0; });
            break;
        }
        std::vector<void*> rest;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i % CZM_NodePool::SlotsPerChunk() != 0)
                rest.push_back(slots[i]);
        }
        CZM_NodePool::Release(rest);
        for (const std::size_t i : last)
            CZM_NodePool::Release(slots[i]);
        EXPECT_LE(CZM_NodePool::HeldChunkCount(),
                  held + 1 + CZM_NodePool::kSpareChunks + CZM_NodePool::kChunksGivenBackTogether);

        // Chunks whose pages went back are taken again, written whole, and go back once more.
        std::vector<void*> again(CZM_NodePool::SlotsPerChunk() * chunks);
        CZM_NodePool::Allocate(again);
        for (void* slot : again)
            std::memset(slot, 0x5a, CZM_NodePool::kSlotSize);
        EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
        CZM_NodePool::Release(again);
        CZM_NodePool::ReleaseSpares();
        EXPECT_LE(CZM_NodePool::HeldChunkCount(), held + 1);
        EXPECT_LE(CZM_NodePool::BlockCount(), blocks + 1);
    }
}
