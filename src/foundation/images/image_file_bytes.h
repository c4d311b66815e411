// Whole-file reads for the image decoders, which all decode from memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace marlo::images {

/// The bytes of a regular file, or nothing when it cannot be read or is larger than 1 GiB.
std::optional<std::vector<std::uint8_t>> ReadImageFileBytes(const std::filesystem::path& path);

/// The first count bytes of a file (fewer when it is shorter), or nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadImageFileHead(const std::filesystem::path& path,
                                                           std::size_t count);

}  // namespace marlo::images
