/*
 * Turns rows of 3-byte pixels into 4-byte ones, appended to a reserved block or passed on in
 * batches to a CZM_RowsBeside. The decoder's thread fills a ring of batches while a second thread
 * empties it in the same order; one mutex and condition variable guard the ready and stop flags.
 * NextRow and RowRead alternate, once a row, and Finish follows the last row. Without a second
 * thread the same calls widen on the caller's own.
 */
#include "foundation/images/pixel_block.h"
#include "foundation/system/processors.h"

#include "foundation/images/rows_beside.h"

#include <sys/mman.h>

#include <system_error>

namespace marlo::images {

namespace {

constexpr std::uintptr_t kLargePageBytes = std::uintptr_t {2} << 20;

}  // namespace

void ReservePixelBlock(std::vector<std::uint8_t>& block, std::size_t bytes)
{
    block.reserve(bytes);
    // Only whole large pages inside the block are advised; the kernel may decline, which costs
    // nothing but the faults it would have taken anyway.
    const auto start = reinterpret_cast<std::uintptr_t>(block.data());
    // Start is rounded up and end down to 2 MB: a block from 3 to 9 MB has 4 to 8 MB advised,
    // while one from 3 to 3.5 MB gives first 4 and end 2, so nothing is.
    const std::uintptr_t first = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::uintptr_t end = (start + block.capacity()) & ~(kLargePageBytes - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void WidenRgbToRgba(std::span<const std::uint8_t> row, std::uint8_t* out)
{
    const std::size_t pixels = row.size() / 3;
    const std::uint8_t* in = row.data();
    for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
}

void AppendRgbAsRgba(std::vector<std::uint8_t>& block, std::span<const std::uint8_t> row,
                     std::vector<std::uint8_t>& scratch)
{
    // The row is widened in scratch and then inserted, because growing the block with resize would
    // zero the bytes before writing them.
    scratch.resize(row.size() / 3 * 4);
    WidenRgbToRgba(row, scratch.data());
    block.insert(block.end(), scratch.begin(), scratch.end());
}

RowWidener::RowWidener(std::vector<std::uint8_t>& block, std::size_t rowBytes)
    : block_(&block)
    , rowBytes_(rowBytes)
{
    Start();
}

RowWidener::RowWidener(CZM_RowsBeside& rows, std::size_t rowBytes)
    : sink_(&rows)
    , rowBytes_(rowBytes)
{
    Start();
}

void RowWidener::Start()
{
    for (Batch& batch : batches_)
        batch.rows.resize(rowBytes_ * kRowsPerBatch);
    try {
        if (UsableProcessors() > 1)
            thread_ = std::thread([this] { Widen(); });
    } catch (const std::system_error&) {
        // No second thread: each row is widened as it is read.
    }
}

RowWidener::~RowWidener()
{
    Stop(false);
}

std::uint8_t* RowWidener::NextRow()
{
    Batch& batch = batches_[filling_];
    return batch.rows.data() + static_cast<std::size_t>(batch.count) * rowBytes_;
}

void RowWidener::RowRead()
{
    Batch& batch = batches_[filling_];
    // Here the batch's count stays 0, so NextRow gives the same first row each time.
    if (!thread_.joinable() && block_) {
        AppendRgbAsRgba(*block_, std::span(batch.rows).first(rowBytes_), scratch_);
        Widened(1);
        return;
    }
    if (++batch.count < kRowsPerBatch)
        return;
    if (thread_.joinable()) {
        HandOver();
        return;
    }
    // The rows beside take a batch at a time on this thread.
    WidenBatch(batch, scratch_);
    batch.count = 0;
}

void RowWidener::WidenBatch(const Batch& batch, std::vector<std::uint8_t>& wide)
{
    if (block_) {
        for (int row = 0; row < batch.count; ++row)
            AppendRgbAsRgba(*block_, std::span(batch.rows).subspan(row * rowBytes_, rowBytes_), wide);
        Widened(batch.count);
        return;
    }
    const std::size_t wideBytes = rowBytes_ / 3 * 4;
    wide.resize(wideBytes * kRowsPerBatch);
    for (int row = 0; row < batch.count; ++row)
        WidenRgbToRgba(std::span(batch.rows).subspan(row * rowBytes_, rowBytes_),
                       wide.data() + row * wideBytes);
    // Rows are numbered from the picture's top: the second full batch goes over as [32, 64).
    sink_->TakeRows(wide.data(), widened_, widened_ + batch.count);
    widened_ += batch.count;
}

void RowWidener::HandOver()
{
    std::unique_lock lock(mutex_);
    batches_[filling_].ready = true;
    changed_.notify_all();
    filling_ = (filling_ + 1) % kBatches;
    // Waits only when the other batches are all still to be widened. The count is cleared after
    // the wait, since the second thread reads it while the batch is ready.
    changed_.wait(lock, [this] { return !batches_[filling_].ready; });
    batches_[filling_].count = 0;
}

void RowWidener::Finish()
{
    Batch& batch = batches_[filling_];
    // The last batch is usually short: 70 rows leave 6 in the third.
    if (thread_.joinable() && batch.count > 0) {
        HandOver();
    } else if (!thread_.joinable() && sink_ && batch.count > 0) {
        WidenBatch(batch, scratch_);
        batch.count = 0;
    }
    Stop(true);
}

void RowWidener::Stop(bool finishRows)
{
    // Makes a second stop harmless, as when the destructor runs after Finish.
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        finishRows_ = finishRows;
    }
    changed_.notify_all();
    thread_.join();
}

void RowWidener::Widened(int rows)
{
    widened_ += rows;
    if (feed_)
        feed_->Publish(widened_);
}

void RowWidener::Widen()
{
    std::vector<std::uint8_t> scratch;
    for (int next = 0;; next = (next + 1) % kBatches) {
        Batch& batch = batches_[next];
        {
            std::unique_lock lock(mutex_);
            // Batches are handed over in turn, so the next one to widen is always this one.
            changed_.wait(lock, [&] { return batch.ready || stopping_; });
            // After Finish, ready batches are still widened, and the first one not ready marks the
            // end; when stopped by the destructor, waiting batches are dropped.
            if (!batch.ready || (stopping_ && !finishRows_))
                return;
        }
        // Runs unlocked: ready stays true until the batch is done, which keeps the decoder out of
        // it.
        WidenBatch(batch, scratch);
        {
            const std::lock_guard lock(mutex_);
            batch.ready = false;
        }
        changed_.notify_all();
    }
}

}  // namespace marlo::images
