#include "geometry/paths/node_pool.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace {

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

}  // namespace

TEST(NodePoolTest, SlotsAreAlignedDistinctAndKeepTheirContents)
{
    std::vector<void*> slots;
    const std::size_t count = CZM_NodePool::SlotsPerChunk() * 2 + 7;  // spills into a third chunk
    for (std::size_t i = 0; i < count; ++i) {
        void* slot = CZM_NodePool::Allocate();
        ASSERT_EQ(Address(slot) % CZM_NodePool::kSlotSize, 0U);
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
