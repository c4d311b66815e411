// Reading a drawing file whole into memory, refusing one over a size limit before any memory is
// taken for it, so the format readers parse bytes and never meet a half-read file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

/// How reading a whole file went.
enum class CZM_FileBytesStatus {
    Read,
    CannotOpen,  // missing, not a regular file, or not ours to read
    TooLarge,  // over the caller's limit; nothing was read
    CannotRead,  // opened, but the read stopped short
};

struct CZM_FileBytes {
    CZM_FileBytesStatus status = CZM_FileBytesStatus::CannotOpen;
    std::vector<std::uint8_t> bytes;  // the whole file when status is Read, else empty

    bool Ok() const { return status == CZM_FileBytesStatus::Read; }
};

/// The whole file at `path` when it is at most `maxBytes` long.
[[nodiscard]] CZM_FileBytes ReadFileUpTo(const std::filesystem::path& path, std::uintmax_t maxBytes);
