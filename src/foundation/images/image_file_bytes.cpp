#include "foundation/images/image_file_bytes.h"
#include "foundation/images/pixel_block.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace marlo::images {

namespace {

constexpr std::uint64_t kMaxImageFileBytes = 1ull << 30;
constexpr std::size_t kReadPieceBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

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
    while (bytes.size() < size) {
        const std::size_t want = std::min<std::uint64_t>(piece.size(), size - bytes.size());
        const std::size_t got = std::fread(piece.data(), 1, want, file.get());
        if (got != want)
            return std::nullopt;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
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
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(std::fread(bytes.data(), 1, count, file.get()));
    return bytes;
}

}  // namespace marlo::images
