#include "foundation/images/rows_beside.h"
#include "foundation/system/processors.h"

#include <system_error>

namespace marlo::images {

RowFeed::RowFeed(CZM_RowsBeside& beside, const std::uint8_t* block, std::size_t rowBytes, int rows)
    : beside_(beside)
    , block_(block)
    , rowBytes_(rowBytes)
    , rows_(rows)
{
    try {
        if (UsableProcessors() > 1)
            thread_ = std::thread([this] { Follow(); });
    } catch (const std::system_error&) {
        // No second thread: Publish hands the rows over.
    }
}

RowFeed::~RowFeed()
{
    Stop();
}

void RowFeed::Publish(int rows)
{
    if (!thread_.joinable()) {
        // A few rows at a time: the copy filters neighbouring rows together, and they are still
        // in the cache.
        if (rows - takenInline_ < kInlineRows && rows < rows_)
            return;
        beside_.TakeRows(RowAt(takenInline_), takenInline_, rows);
        takenInline_ = rows;
        return;
    }
    // The release orders the rows' bytes before the count the thread reads.
    ready_.store(rows, std::memory_order_release);
    ready_.notify_one();
}

bool RowFeed::Finish()
{
    if (!thread_.joinable())
        return takenInline_ == rows_;
    if (ready_.load(std::memory_order_relaxed) != rows_) {
        Stop();
        return false;
    }
    thread_.join();
    return finished_.load(std::memory_order_relaxed);
}

void RowFeed::Stop()
{
    if (!thread_.joinable())
        return;
    ready_.store(kStopped, std::memory_order_release);
    ready_.notify_one();
    thread_.join();
}

void RowFeed::Follow()
{
    int taken = 0;
    while (taken < rows_) {
        const int ready = ready_.load(std::memory_order_acquire);
        if (ready == kStopped)
            return;
        if (ready == taken) {
            ready_.wait(taken, std::memory_order_acquire);
            continue;
        }
        beside_.TakeRows(RowAt(taken), taken, ready);
        taken = ready;
    }
    finished_.store(true, std::memory_order_relaxed);
}

}  // namespace marlo::images
