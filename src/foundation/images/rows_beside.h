// Work on a picture's rows as its decoder finishes them, on a thread beside the decoding, so that
// what is made from the pixels (a smaller copy of them) is mostly made by the time the last row
// is in. The rows are the picture's own 32-bit pixels, as the image the decoder fills holds them;
// where only the rows are wanted, the decoder fills no image.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

/// Takes a picture's rows from the top, as a decoder finishes them. A decoder that cannot hand its
/// rows over as they come (it changes them after the last one is read) never calls it.
class CZM_RowsBeside {
public:
    virtual ~CZM_RowsBeside() = default;

    /// Before the first row: the picture's size in pixels and its resolution in dots per inch.
    /// False when it wants none of this picture's rows.
    virtual bool Start(int width, int height, int xResolution, int yResolution) = 0;
    /// Rows [first, last) of the picture are final: `rows` holds them one after the other, from
    /// row `first`, width × 4 bytes each, and only for the call. Called on a thread of the
    /// decoder's, in order, each row once.
    virtual void TakeRows(const std::uint8_t* rows, int first, int last) = 0;
    /// True when the rows are all it needs of the picture: a decoder that hands them over on its
    /// own thread as it reads them may then keep no picture at all.
    virtual bool NeedsNoPicture() const { return false; }
};

namespace marlo::images {

/// Hands the rows of a block, as a decoder publishes them, to a CZM_RowsBeside on a thread of its
/// own, which never holds the decoder up: the decoder only says how many rows are final. With no
/// thread to be had, the publishing thread hands them over itself.
class RowFeed {
public:
    /// `block` holds `rows` rows of `rowBytes` and must not move until the feed is finished or gone.
    RowFeed(CZM_RowsBeside& beside, const std::uint8_t* block, std::size_t rowBytes, int rows);
    /// Stops the thread; rows not yet taken are not handed over (a decoder that failed).
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    /// Rows [0, rows) of the block are final. Called from one thread at a time, with more each time.
    void Publish(int rows);
    /// Waits until every row was taken and stops the thread; false, and nothing more is handed
    /// over, when not every row was published.
    bool Finish();

private:
    static constexpr int kStopped = -1;
    /// Without a thread, rows are handed over in runs of this many (and the last ones).
    static constexpr int kInlineRows = 16;

    void Follow();
    void Stop();
    const std::uint8_t* RowAt(int row) const { return block_ + static_cast<std::size_t>(row) * rowBytes_; }

    CZM_RowsBeside& beside_;
    const std::uint8_t* block_;
    std::size_t rowBytes_;
    int rows_;
    int takenInline_ = 0;  // without a thread: the rows the publisher handed over itself
    std::atomic<int> ready_ {0};  // rows published, or kStopped
    std::atomic<bool> finished_ {false};  // the thread took the last row
    std::thread thread_;
};

}  // namespace marlo::images
