#include "objects/shape_supply.h"

#include "geometry/paths/node_pool.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

CZM_ShapeSupply::CZM_ShapeSupply() = default;

CZM_ShapeSupply::~CZM_ShapeSupply()
{
    if (maker_.joinable()) {
        maker_.request_stop();
        maker_.join();
    }
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_ShapeSupply::Take()
{
    ++taken_;
    if (taken_ == kMadeAtOnce) {
        try {
            maker_ = std::jthread([this](const std::stop_token& stop) { Make(stop); });
        } catch (const std::system_error&) {
            // No thread to be had: every shape is made when asked for.
        }
    }
    if (taking_.empty() && maker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            taking_.swap(ready_);
        }
        wanted_.notify_one();
    }
    if (taking_.empty())
        return std::make_unique<CZM_TalvoObjectShape>();
    std::unique_ptr<CZM_TalvoObjectShape> shape = std::move(taking_.back());
    taking_.pop_back();
    shape->TakeNextId();
    return shape;
}

bool CZM_ShapeSupply::ReserveNodes(std::size_t slots)
{
    if (!maker_.joinable())
        return false;
    {
        // Each ask is for spares standing ready, not for more on top of those asked for before: asks
        // the thread has not reached yet are met by the largest of them.
        const std::lock_guard lock(mutex_);
        nodesWanted_ = std::max(nodesWanted_, slots);
    }
    wanted_.notify_one();
    return true;
}

void CZM_ShapeSupply::Make(const std::stop_token& stop)
{
    try {
        MakeUntilStopped(stop);
    } catch (const std::bad_alloc&) {
        // Out of memory: the caller makes the shapes it takes itself, and its import fails there.
    }
}

void CZM_ShapeSupply::MakeUntilStopped(const std::stop_token& stop)
{
    // The shapes take their ids as they are taken, in the order the drawing or the file uses them.
    const CZM_TalvoObject::IdsTakenLater later;
    Batch batch;
    for (;;) {
        std::size_t nodes = 0;
        {
            std::unique_lock lock(mutex_);
            // A stop ends the wait with the state as it stands, which may be the one waited for.
            if (!wanted_.wait(lock, stop, [this] { return ready_.empty() || nodesWanted_ > 0; })
                || stop.stop_requested())
                return;
            nodes = std::exchange(nodesWanted_, 0);
        }
        if (nodes > 0) {
            CZM_NodePool::Reserve(nodes, CZM_NodePool::Pages::All);
            continue;
        }
        batch.reserve(kBatch);
        while (batch.size() < kBatch && !stop.stop_requested())
            batch.push_back(std::make_unique<CZM_TalvoObjectShape>());
        const std::lock_guard lock(mutex_);
        // Taken up by the caller, or on a stop let go with the supply, on its owner's thread as
        // every other shape.
        for (auto& shape : batch)
            ready_.push_back(std::move(shape));
        batch.clear();
    }
}
