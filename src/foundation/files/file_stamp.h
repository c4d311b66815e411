// CZM_FileStamp: what identifies the bytes of a file on disk, to tell whether someone wrote it
// since it was last read or written here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

/// A save replaces the file (a new inode), and any writer changes its size or time. A writer that
/// keeps the size and sets the modification time back (or writes within the tick of a disk that
/// keeps whole seconds) still moves the status-change time, which only the system sets.
struct CZM_FileStamp {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    long long modifiedNanoseconds = 0;
    /// 0: not known (a stamp kept by a version that did not record it), which matches any.
    long long changedNanoseconds = 0;

    /// The file's stamp; nothing when it cannot be read (missing).
    static std::optional<CZM_FileStamp> Of(const std::filesystem::path& path);
    /// The stamp of an open file; nothing when the descriptor tells nothing.
    static std::optional<CZM_FileStamp> OfOpenFile(int fd);
    bool operator==(const CZM_FileStamp& other) const;
};
