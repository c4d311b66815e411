// Whole-file reads for the image decoders, which all decode from memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace marlo::images {

/// The bytes of a regular file, or nothing when it cannot be read or is larger than 1 GiB.
std::optional<std::vector<std::uint8_t>> ReadImageFileBytes(const std::filesystem::path& path);

/// The caller's bytes when there are some, else the file's, read into `read`; nothing when the
/// file cannot be read.
std::optional<std::span<const std::uint8_t>> BytesOrFile(const std::span<const std::uint8_t>* bytes,
                                                         const std::filesystem::path& path,
                                                         std::optional<std::vector<std::uint8_t>>& read);

/// The first count bytes of a regular file (fewer when it is shorter), or nothing when it cannot be
/// opened.
std::optional<std::vector<std::uint8_t>> ReadImageFileHead(const std::filesystem::path& path,
                                                           std::size_t count);

}  // namespace marlo::images
