// CZM_ProjectLock: the lock file a running copy of the program keeps beside a project it has
// open (".NAME.lock", holding the owner's process id and host), so that a second copy opening
// the same project can say so. The holder keeps the file open with a kernel lock on it for as
// long as it holds the project, and the kernel lets go of that when the process ends however it
// ends. A new lock is written aside, locked and linked to its name in one step (which fails when
// another copy got there first); it is released when the project closes, and taken over when no
// process holds its kernel lock (a crash, a kill). A copy takes a lock over only while it holds
// that file's kernel lock and the name still leads to that file, and it puts its own file in
// its place in one step, so of copies racing for a lock left over exactly one ends up holding
// it. A lock of another computer (a shared folder) counts as held.
//
// The lock only tells: it never keeps a copy from opening or saving the project. What keeps a
// save from silently replacing changes made elsewhere is the check of the file on disk against
// the one this copy last read or wrote (CZM_FileStamp), made once more at the rename under a lock
// that every copy's save takes (CZM_SafeFileWriter::GuardReplace).
#pragma once

#include "foundation/files/file_stamp.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

/// Who holds a project's lock.
struct CZM_ProjectLockOwner {
    long processId = 0;
    std::string host;
};

class CZM_ProjectLock {
public:
    /// Takes the lock beside the project. Null when another live copy holds it (`heldBy` then
    /// names it), or when the folder takes no file or this copy holds it already for another
    /// document (`heldBy` empty: nothing to tell).
    static std::unique_ptr<CZM_ProjectLock> Take(const std::filesystem::path& project,
                                                 std::optional<CZM_ProjectLockOwner>& heldBy);
    /// Removes the lock file when it still names this copy, then lets go of its kernel lock.
    ~CZM_ProjectLock();
    CZM_ProjectLock(const CZM_ProjectLock&) = delete;
    CZM_ProjectLock& operator=(const CZM_ProjectLock&) = delete;

    /// ".NAME.lock" beside the project; for a project named through a link, beside the file the
    /// link leads to.
    static std::filesystem::path LockPathOf(const std::filesystem::path& project);
    const std::filesystem::path& GetPath() const { return path_; }

private:
    CZM_ProjectLock(std::filesystem::path path, std::string content, int fd);

    std::filesystem::path path_;
    std::string content_;  // what this copy wrote, to know the file is still ours
    int fd_;  // the lock file, open and kernel-locked until the lock goes; owned
};
