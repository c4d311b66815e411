// Room for a picture's bytes, its file as read or its pixels as decoded, written once from the
// front. A block made at its full size is zero-filled first, a pass over tens of megabytes that
// the reader then writes over; and the kernel backs fresh memory a 4 kB page at a time, each page
// a fault, unless it is told the block is large.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

/// How a decoder lays out the pixels of a picture without alpha: as decoded, or with a fourth byte
/// of 255 after each, as the program's 32-bit pictures hold them, so that no second block of the
/// picture's size is made to convert them.
enum class CZM_DecodedLayout : int { AsDecoded, Rgba };

class CZM_RowsBeside;

namespace marlo::images {

class RowFeed;

/// Reserves `bytes` in the empty `block` for rows to be appended, without writing them. A block
/// of several megabytes is asked to be backed by large pages; the advice changes no byte.
void ReservePixelBlock(std::vector<std::uint8_t>& block, std::size_t bytes);

/// Writes the row of 3-byte pixels to `out` as 4-byte pixels, the fourth byte 255.
void WidenRgbToRgba(std::span<const std::uint8_t> row, std::uint8_t* out);

/// Appends the row of 3-byte pixels to the block as 4-byte pixels, the fourth byte 255.
void AppendRgbAsRgba(std::vector<std::uint8_t>& block, std::span<const std::uint8_t> row,
                     std::vector<std::uint8_t>& scratch);

/// Rows of 3-byte pixels appended to a block as 4-byte pixels (AppendRgbAsRgba) on a second
/// thread, a few rows at a time, while the decoder reads the next ones into other buffers: the
/// block is the same, byte for byte, as widening each row as it is read, which is what happens
/// when no thread can be had. The decoder asks for a row buffer, fills it, says so, and calls
/// Finish after the last row; only then may the block be read. Or, where nobody wants the
/// picture, the rows are widened a few at a time and handed to a CZM_RowsBeside, and not kept.
class RowWidener {
public:
    /// `block` (reserved by the caller) takes the rows; it must outlive the widener and be left
    /// alone until Finish.
    RowWidener(std::vector<std::uint8_t>& block, std::size_t rowBytes);
    /// `rows` takes the rows, a batch at a time, on the widening thread (or the decoder's, with
    /// no second thread to be had); it must outlive the widener.
    RowWidener(CZM_RowsBeside& rows, std::size_t rowBytes);
    /// Stops the thread; rows not yet widened may be lost (a decoder that failed).
    ~RowWidener();
    RowWidener(const RowWidener&) = delete;
    RowWidener& operator=(const RowWidener&) = delete;

    /// Publishes the rows to `feed` as they are widened; before the first row.
    void SetFeed(RowFeed* feed) { feed_ = feed; }
    /// The buffer of `rowBytes` that the next row is to be decoded into.
    std::uint8_t* NextRow();
    /// The row of the last NextRow is decoded.
    void RowRead();
    /// Widens every row read, in order, and stops the thread.
    void Finish();

private:
    // Room for 256 rows: on a busy machine the second thread may wait a few milliseconds for a
    // processor, and the decoder reads on into the free batches meanwhile instead of waiting too.
    static constexpr int kBatches = 8;
    static constexpr int kRowsPerBatch = 32;

    struct Batch {
        std::vector<std::uint8_t> rows;
        int count = 0;
        bool ready = false;  // filled, waiting for the thread or being widened by it
    };

    void Start();
    void Widen();
    /// Widens the batch's rows into the block, or into `wide` for the rows beside.
    void WidenBatch(const Batch& batch, std::vector<std::uint8_t>& wide);
    void HandOver();
    /// `rows` more rows are in the block.
    void Widened(int rows);
    void Stop(bool finishRows);

    std::vector<std::uint8_t>* block_ = nullptr;
    CZM_RowsBeside* sink_ = nullptr;  // instead of the block
    std::size_t rowBytes_;
    std::vector<std::uint8_t> scratch_;  // the decoder's thread's when there is no second one
    RowFeed* feed_ = nullptr;
    int widened_ = 0;  // rows in the block, written by the thread that widens
    std::array<Batch, kBatches> batches_;
    int filling_ = 0;  // the decoder's batch
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool finishRows_ = false;
    std::thread thread_;
};

}  // namespace marlo::images
