#include "foundation/images/image_file_bytes.h"
#include "foundation/files/file_path.h"
#include "foundation/images/pixel_block.h"
#include "foundation/system/processors.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

namespace marlo::images {

namespace {

constexpr std::uint64_t kMaxImageFileBytes = 1ull << 30;
constexpr std::size_t kReadPieceBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// Files at least this large have their block's pages faulted in beside the read.
constexpr std::size_t kPagesAheadBytes = std::size_t {4} << 20;

/// Faults in the pages of a block that is being filled from the front, from its back, on a second
/// thread. The kernel zeroes each fresh page as it first maps it: a pass over the whole block, which
/// is then mostly made beside the filling rather than in it. The thread stops short of where the
/// filling has got to, and the filling faults in whatever pages the thread did not reach, as it
/// would without it, so it never waits for the thread.
class PagesAhead {
public:
    PagesAhead(const std::uint8_t* start, std::size_t bytes)
    {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto first = reinterpret_cast<std::uintptr_t>(start);
        first_ = (first + page - 1) / page * page;
        end_ = (first + bytes) / page * page;
        filled_.store(first, std::memory_order_relaxed);
        if (end_ <= first_ + kStepBytes || UsableProcessors() < 2)
            return;
        try {
            thread_ = std::thread([this] { FaultIn(); });
        } catch (const std::system_error&) {
            // No second thread: the filling faults in every page, as it always could.
        }
    }
    ~PagesAhead()
    {
        stopping_.store(true, std::memory_order_relaxed);
        if (thread_.joinable())
            thread_.join();
    }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    /// The block is filled up to `address`.
    void FilledTo(const std::uint8_t* address)
    {
        filled_.store(reinterpret_cast<std::uintptr_t>(address), std::memory_order_relaxed);
    }

private:
    /// Faulted in at a time: the filling waits at most for one such step when the two meet.
    static constexpr std::uintptr_t kStepBytes = std::uintptr_t {1} << 20;

    void FaultIn()
    {
        for (std::uintptr_t end = end_; end > first_ && !stopping_.load(std::memory_order_relaxed);) {
            const std::uintptr_t start = std::max(first_, end - std::min(end - first_, kStepBytes));
            if (start < filled_.load(std::memory_order_relaxed) + kStepBytes)
                return;
            // A kernel without the advice refuses it; the filling faults the pages in instead.
            if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) != 0)
                return;
            end = start;
        }
    }

    std::uintptr_t first_ = 0;
    std::uintptr_t end_ = 0;
    std::atomic<std::uintptr_t> filled_ {0};
    std::atomic<bool> stopping_ {false};
    std::thread thread_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadImageFileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxImageFileBytes)
        return std::nullopt;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    // Read in pieces into a block reserved whole: a block made at the file's size would be
    // zero-filled first, one more pass over a picture file of tens of megabytes.
    std::vector<std::uint8_t> bytes;
    ReservePixelBlock(bytes, static_cast<std::size_t>(size));
    std::array<std::uint8_t, kReadPieceBytes> piece;
    {
        // Stopped before the block can go.
        std::optional<PagesAhead> pages;
        if (size >= kPagesAheadBytes)
            pages.emplace(bytes.data(), static_cast<std::size_t>(size));
        while (bytes.size() < size) {
            const std::size_t want = std::min<std::uint64_t>(piece.size(), size - bytes.size());
            const std::size_t got = std::fread(piece.data(), 1, want, file.get());
            if (got != want)
                return std::nullopt;
            bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
            if (pages)
                pages->FilledTo(bytes.data() + bytes.size());
        }
    }
    return bytes;
}

std::optional<std::span<const std::uint8_t>> BytesOrFile(const std::span<const std::uint8_t>* bytes,
                                                         const std::filesystem::path& path,
                                                         std::optional<std::vector<std::uint8_t>>& read)
{
    if (bytes)
        return *bytes;
    read = ReadImageFileBytes(path);
    if (!read)
        return std::nullopt;
    return std::span<const std::uint8_t>(*read);
}

std::optional<std::vector<std::uint8_t>> ReadImageFileHead(const std::filesystem::path& path,
                                                           std::size_t count)
{
    // A named pipe would hold the open for ever, a device need never end.
    if (KindOfPath(path) != CZM_PathKind::File)
        return std::nullopt;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(std::fread(bytes.data(), 1, count, file.get()));
    return bytes;
}

}  // namespace marlo::images
