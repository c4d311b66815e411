#include "foundation/images/image_file_bytes.h"

#include <cstdio>
#include <memory>

namespace marlo::images {

namespace {

constexpr std::uint64_t kMaxImageFileBytes = 1ull << 30;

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
    std::vector<std::uint8_t> bytes(size);
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::nullopt;
    return bytes;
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
