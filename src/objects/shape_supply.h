// CZM_ShapeSupply: new shapes for the paints of a large drawing or the shapes of a large project,
// made ahead on a thread of their own. A shape is over a kilobyte of fresh memory, and its first
// touch is a page fault for every few shapes, on a worker's heap a call to the system for every page
// the heap grows by: made beside the interpreter or the reader, that cost leaves the thread that
// reads the file. Every shape given is a default shape, however it was made.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CZM_TalvoObjectShape;

class CZM_ShapeSupply {
public:
    /// The shapes of a drawing up to this many are made when asked for; the thread starts after.
    static constexpr std::size_t kMadeAtOnce = 4'000;
    /// The thread keeps at most one batch of this many made, and makes the next as it is taken.
    static constexpr std::size_t kBatch = 256;

    CZM_ShapeSupply();
    /// Stops the thread; the shapes it made and nobody took go with it.
    ~CZM_ShapeSupply();
    CZM_ShapeSupply(const CZM_ShapeSupply&) = delete;
    CZM_ShapeSupply& operator=(const CZM_ShapeSupply&) = delete;

    /// A new default shape with the next id: one the thread made, or else one made now (the
    /// caller never waits).
    std::unique_ptr<CZM_TalvoObjectShape> Take();
    /// Has the thread make sure the node pool holds spare chunks for `slots` nodes
    /// (CZM_NodePool::Reserve), so that they come from its heap, where the shapes' small blocks
    /// fill what the chunks' alignment leaves, their pages made resident there and not by the
    /// threads that make the nodes; false when no thread runs, for the caller to do so.
    bool ReserveNodes(std::size_t slots);

private:
    using Batch = std::vector<std::unique_ptr<CZM_TalvoObjectShape>>;
    void Make(const std::stop_token& stop);
    void MakeUntilStopped(const std::stop_token& stop);

    Batch taking_;  // the caller's: taken from its back
    std::size_t taken_ = 0;
    std::mutex mutex_;
    std::condition_variable_any wanted_;
    Batch ready_;  // made by the thread, waiting for the caller
    std::size_t nodesWanted_ = 0;  // node slots the thread is to reserve chunks for
    std::jthread maker_;  // last: stopped and joined before the rest goes
};
