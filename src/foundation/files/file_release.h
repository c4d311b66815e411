// CZM_FileRelease: a large file's blocks given back to the file system off the caller's thread.
// Removing the last name of a file of tens of megabytes, or renaming another file over it, frees
// its blocks inside that call: tens of milliseconds that the user waits for and nothing needs. A
// file that is still open is freed by its last close instead, so the name goes at once, exactly as
// before, and the blocks go when a thread of this class closes the file. A process that ends first
// leaves nothing behind: the system closes its files then.
#pragma once

#include <filesystem>

class CZM_FileRelease {
public:
    /// Files smaller than this are freed quickly enough where they are.
    static constexpr long long kWorthBytes = 256LL << 10;

    /// Opens the regular file at path to hold it while its name is removed or replaced, when
    /// freeing it would take time worth saving: it has no other name and takes at least
    /// kWorthBytes. Answers the descriptor for CloseLater, or -1 when nothing is held.
    [[nodiscard]] static int Hold(const std::filesystem::path& path);
    /// Closes a descriptor from Hold on the releasing thread (here, when no thread can be had);
    /// -1 is ignored.
    static void CloseLater(int fd);
    /// Removes the name as unlink does: 0, or the errno when it cannot. A large file's blocks
    /// are given back on the releasing thread.
    [[nodiscard]] static int Remove(const std::filesystem::path& path);
    /// Waits until every descriptor handed over so far is closed.
    static void Wait();
};
