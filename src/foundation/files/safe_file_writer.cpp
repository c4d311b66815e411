#include "foundation/files/safe_file_writer.h"

#include "foundation/files/file_path.h"
#include "foundation/files/file_release.h"
#include "foundation/files/sibling_name.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
/// Written bytes are handed to the disk in runs of this size while the rest is still being made,
/// so that the sync at the end of a large file waits for the last run only.
constexpr std::size_t kWritebackBytes = std::size_t {4} << 20;
constexpr std::string_view kSideInfix = ".saving-";
constexpr std::size_t kSideSuffixLength = 6;  // the XXXXXX of mkostemp
/// A side file younger than this may belong to a writer that has made it but not locked it yet.
constexpr std::time_t kSideFileGraceSeconds = 2;
/// A guarded replace begins again when another writer replaced the target between its open and
/// its lock here; a target replaced this often meanwhile counts as changed.
constexpr int kGuardRounds = 8;
/// Another writer holds the target's lock only from its check to its rename, which takes
/// milliseconds; one that holds it this long is stopped or hung, and the save is refused rather
/// than left waiting for it with the window frozen.
constexpr std::chrono::milliseconds kLockWait {1000};
constexpr std::chrono::milliseconds kLockPoll {5};
/// As many links as the system follows in one name before it gives up (ELOOP).
constexpr int kMostLinksFollowed = 40;

/// ".NAME.saving-XXXXXX", NAME cut where the whole would be too long for the folder.
std::string SidePattern(const std::filesystem::path& target)
{
    return SiblingFileName(target.filename().string(), ".", std::string(kSideInfix) + "XXXXXX");
}

/// Whether the name has the form of a side file of any target: ".NAME.saving-XXXXXX".
bool IsSideFileName(std::string_view name)
{
    const std::size_t tail = kSideInfix.size() + kSideSuffixLength;
    if (name.size() < 2 + tail || name.front() != '.'
        || name.substr(name.size() - tail, kSideInfix.size()) != kSideInfix) {
        return false;
    }
    // mkostemp's letters and digits, whatever the locale.
    return std::ranges::all_of(name.substr(name.size() - kSideSuffixLength), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

/// Removes a side file that could not be kept, or at least gives back its room: a folder made
/// read-only since the file was made still lets it be emptied through its descriptor.
void DropSideFile(const std::filesystem::path& path, int fd)
{
    if (::unlink(path.c_str()) != 0 && fd >= 0) {
        (void)::ftruncate(fd, 0);
    }
}

CZM_FileWriteFailure& LastFailureOfThread()
{
    thread_local CZM_FileWriteFailure failure;
    return failure;
}

/// Whether the path lies in this running copy's own scratch folder. Nothing else writes there,
/// and the folder of a copy that was killed goes whole, so no side file there needs looking for.
bool InOwnScratchFolder(const std::filesystem::path& path)
{
    const std::string own = CZM_FilePath::GetTempSubfolder();
    return !own.empty() && path.is_absolute() && path.lexically_normal().native().starts_with(own);
}

/// The side file is ours, plain, and no writer holds its lock: its writer is gone.
bool IsAbandonedSideFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info { };
    bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && info.st_mtime + kSideFileGraceSeconds <= std::time(nullptr) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return abandoned;
}

std::function<void(const std::filesystem::path&)>& ReplaceHookOfThread()
{
    thread_local std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

std::function<void(const std::filesystem::path&)>& LockWaitHookOfThread()
{
    thread_local std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

/// The target, open and locked for a guarded replace until the object goes. Every guarded writer
/// locks the file that the target's name leads to, so a writer that waited here finds the file a
/// writer before it put in place (and locks that one) or the one it checked itself.
class TargetLock {
public:
    explicit TargetLock(const std::filesystem::path& target)
        : fd_(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK))
        , error_(fd_ < 0 ? errno : 0)
    {
        // A folder that keeps no kernel locks (some network folders refuse them) leaves the
        // check alone.
        if (fd_ < 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (bool waited = false;; waited = true) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                busy_ = true;
                return;
            }
            if (const auto& hook = LockWaitHookOfThread(); hook && !waited) {
                hook(target);
            }
            std::this_thread::sleep_for(kLockPoll);
        }
    }
    ~TargetLock()
    {
        if (fd_ >= 0) {
            if (locked_) {
                (void)::flock(fd_, LOCK_UN);
            }
            ::close(fd_);
        }
    }
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    /// The errno of the open, 0 when the target is open.
    int Error() const { return error_; }
    /// Another writer held the lock for longer than any check and rename take.
    bool Busy() const { return busy_; }
    /// The locked file as it is, when the target's name still leads to it.
    std::optional<CZM_FileStamp> StillNamed(const std::filesystem::path& target) const
    {
        const std::optional<CZM_FileStamp> locked = CZM_FileStamp::OfOpenFile(fd_);
        const std::optional<CZM_FileStamp> named = CZM_FileStamp::Of(target);
        if (!locked || !named || locked->device != named->device || locked->inode != named->inode) {
            return std::nullopt;
        }
        return locked;
    }

private:
    int fd_;
    int error_;
    bool locked_ = false;
    bool busy_ = false;
};

/// Gives the new file the owners of the one it replaces, as far as this user may: the owning
/// group where the user belongs to it (a folder shared by a group stays the group's), the owner
/// too for the superuser (a file saved with sudo stays its owner's). Made before the mode is
/// set, which a change of owner would strip of its set-id bits.
void KeepOwners(int fd, const struct stat& replaced)
{
    struct stat made { };
    if (::fstat(fd, &made) != 0 || (made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid)) {
        return;
    }
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
}

bool WriteAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

CZM_SafeFileWriter::CZM_SafeFileWriter(std::filesystem::path target, mode_t newFileMode)
    : target_(std::move(target))
    , newFileMode_(newFileMode)
{ }

CZM_SafeFileWriter::~CZM_SafeFileWriter()
{
    Discard();
}

bool CZM_SafeFileWriter::Open()
{
    Discard();
    error_ = 0;
    refusedReadOnly_ = false;
    targetChanged_ = false;
    targetBusy_ = false;
    committedStamp_.reset();
    if (target_.empty() || !target_.has_filename()) {
        Fail(EINVAL);
        return false;
    }
    target_ = FileWrittenAt(target_);
    if (std::error_code ignored; std::filesystem::is_symlink(target_, ignored)) {
        Fail(ELOOP);  // links that lead round in a circle: the rename would replace one of them
        return false;
    }
    struct stat existing { };
    const bool replaces = ::stat(target_.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) {
        Fail(EISDIR);  // no rename puts a file over a folder
        return false;
    }
    // Listing the folder on every write would make a drawing of many pictures, each stored as
    // files of the scratch folder, take time that grows with the square of their number.
    if (sweepFolder_ && !InOwnScratchFolder(target_)) {
        (void)RemoveStaleSideFiles(target_);
    }
    // Replacing a read-only file would undo what its owner asked for, as a rename may.
    if (IsReadOnlyFile(target_)) {
        refusedReadOnly_ = true;
        Fail(EACCES);
        return false;
    }
    std::string pattern = target_.parent_path() / SidePattern(target_);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    sidePath_ = pattern;
    // The lock tells a later writer that this side file is in use; it ends with the process.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    size_ = 0;
    written_ = 0;
    writebackFrom_ = 0;

    mode_t mode = 0;
    if (replaces) {
        mode = existing.st_mode & 07777;
        KeepOwners(fd_, existing);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = newFileMode_ & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool CZM_SafeFileWriter::Write(std::span<const std::byte> bytes)
{
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CZM_SafeFileWriter::Write(std::string_view bytes)
{
    size_ += bytes.size();
    if (fd_ < 0 || error_ != 0) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        return false;
    }
    if (buffer_.size() + bytes.size() > kBufferSize && !FlushBuffer()) {
        return false;
    }
    if (bytes.size() >= kBufferSize) {
        for (std::size_t at = 0; at < bytes.size(); at += kWritebackBytes) {
            const std::size_t run = std::min<std::size_t>(kWritebackBytes, bytes.size() - at);
            if (int error = 0; !WriteAll(fd_, bytes.data() + at, run, error)) {
                Fail(error);
                return false;
            }
            StartWriteback(run);
        }
    } else {
        buffer_.append(bytes);
    }
    return true;
}

bool CZM_SafeFileWriter::WriteAt(std::uint64_t offset, std::string_view bytes)
{
    if (fd_ < 0 || error_ != 0 || offset > size_ || bytes.size() > size_ - offset) {
        Fail(fd_ < 0 ? EBADF : EINVAL);
        return false;
    }
    if (!FlushBuffer()) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool CZM_SafeFileWriter::FlushBuffer()
{
    int error = 0;
    const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size(), error);
    if (!ok) {
        Fail(error);
    } else {
        StartWriteback(buffer_.size());
    }
    buffer_.clear();
    return ok;
}

void CZM_SafeFileWriter::StartWriteback(std::size_t written)
{
    written_ += written;
    // A file left to the system's own flushing has no sync at the end to shorten.
    if (!synced_ || written_ - writebackFrom_ < kWritebackBytes) {
        return;
    }
    // Only a start: nothing is waited for, and a failure shows in the sync of Commit.
    (void)::sync_file_range(fd_, static_cast<off_t>(writebackFrom_),
                            static_cast<off_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
}

bool CZM_SafeFileWriter::Commit()
{
    if (fd_ < 0 || error_ != 0) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        NoteSizeOfFailure();
        Discard();
        return false;
    }
    bool ok = FlushBuffer();
    // The side file stays locked until it has its target's name, so that another copy's sweep of
    // the folder never takes it for one a killed writer left.
    const int held = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (ok && synced_ && ::fsync(fd_) != 0) {
        Fail(errno);
        ok = false;
    }
    // The rename keeps the file's modification time but moves its status-change time: the file
    // is stamped once more when it is in place, and this stamp serves only where it cannot be.
    const std::optional<CZM_FileStamp> stamp = ok ? CZM_FileStamp::OfOpenFile(fd_) : std::nullopt;
    if (::close(fd_) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd_ = -1;
    if (ok) {
        ok = guarded_ ? ReplaceGuarded() : Replace();
    }
    if (!ok) {
        DropSideFile(sidePath_, held);
        sidePath_.clear();
        if (held >= 0) {
            ::close(held);
        }
        return false;
    }
    committedStamp_ = stamp;
    if (held >= 0) {
        if (const std::optional<CZM_FileStamp> placed = CZM_FileStamp::OfOpenFile(held)) {
            committedStamp_ = placed;
        }
        ::close(held);
    }
    sidePath_.clear();
    if (synced_) {
        CZM_SafeFileWriter::SyncFolder(target_.parent_path());
    }
    return true;
}

bool CZM_SafeFileWriter::Replace()
{
    // The file replaced is held open across the rename, so that its blocks are given back on
    // another thread and not inside the rename.
    const int replaced = CZM_FileRelease::Hold(target_);
    const bool ok = ::rename(sidePath_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        Fail(errno);
    }
    CZM_FileRelease::CloseLater(replaced);
    return ok;
}

bool CZM_SafeFileWriter::ReplaceGuarded()
{
    const auto refuse = [this] {
        targetChanged_ = true;
        Fail(ESTALE);
        return false;
    };
    for (int round = 0; round < kGuardRounds; ++round) {
        const TargetLock lock(target_);
        if (lock.Error() == ENOENT) {
            // Nothing to lose: the first writer to give the name a file wins, and a later one
            // checks that file in its next round.
            if (::renameat2(AT_FDCWD, sidePath_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
                return true;
            }
            if (errno == EEXIST) {
                continue;
            }
            if (errno != EINVAL && errno != ENOSYS) {
                Fail(errno);
                return false;
            }
            return Replace();  // a file system that cannot refuse to replace
        }
        if (lock.Error() != 0) {
            // A target this user may not read cannot be locked: the check alone.
            if (expected_ && CZM_FileStamp::Of(target_) != expected_) {
                return refuse();
            }
            return Replace();
        }
        if (lock.Busy()) {
            targetBusy_ = true;
            Fail(EBUSY);
            return false;
        }
        const std::optional<CZM_FileStamp> found = lock.StillNamed(target_);
        if (!found) {
            continue;  // another writer replaced or removed it before the lock was had
        }
        if (expected_ && *found != *expected_) {
            return refuse();
        }
        if (const auto& hook = ReplaceHookOfThread()) {
            hook(target_);
        }
        return Replace();
    }
    return expected_ ? refuse() : Replace();
}

void CZM_SafeFileWriter::GuardReplace(std::optional<CZM_FileStamp> expected)
{
    guarded_ = true;
    expected_ = expected;
}

void CZM_SafeFileWriter::SetLockWaitHook(std::function<void(const std::filesystem::path&)> hook)
{
    LockWaitHookOfThread() = std::move(hook);
}

void CZM_SafeFileWriter::SetReplaceHook(std::function<void(const std::filesystem::path&)> hook)
{
    ReplaceHookOfThread() = std::move(hook);
}

void CZM_SafeFileWriter::Discard()
{
    if (!sidePath_.empty()) {
        DropSideFile(sidePath_, fd_);
        sidePath_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
}

void CZM_SafeFileWriter::Fail(int error)
{
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
        LastFailureOfThread() = {target_, error_, size_};  // size_ counts the buffered bytes too
    }
}

void CZM_SafeFileWriter::NoteSizeOfFailure() const
{
    CZM_FileWriteFailure& failure = LastFailureOfThread();
    if (failure.error == error_ && failure.target == target_) {
        failure.bytes = std::max(failure.bytes, size_);
    }
}

const CZM_FileWriteFailure& CZM_SafeFileWriter::LastFailure()
{
    return LastFailureOfThread();
}

void CZM_SafeFileWriter::ClearLastFailure()
{
    LastFailureOfThread() = {};
}

std::filesystem::path CZM_SafeFileWriter::FileWrittenAt(const std::filesystem::path& path)
{
    // Followed a link at a time, so that a link to a file that is gone (its drive away, the file
    // moved) still leads to where that file was rather than to the link itself, which the rename
    // would then replace.
    std::filesystem::path at = path;
    std::error_code error;
    for (int hop = 0; hop < kMostLinksFollowed && std::filesystem::is_symlink(at, error); ++hop) {
        const std::filesystem::path to = std::filesystem::read_symlink(at, error);
        if (error) {
            return at;
        }
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    if (at == path) {
        return path;
    }
    // The last name is no link now: the folders before it may still be.
    std::filesystem::path real = std::filesystem::weakly_canonical(at, error);
    return error ? at : real;
}

void CZM_SafeFileWriter::SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool CZM_SafeFileWriter::WriteWholeFile(const std::filesystem::path& target, std::string_view bytes,
                                        FileSync sync, mode_t newFileMode)
{
    CZM_SafeFileWriter writer(target, newFileMode);
    if (sync == FileSync::Skip) {
        writer.SkipSync();
    }
    const bool written = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!written) {
        LastFailureOfThread().bytes = bytes.size();
    }
    SetLastFileError(writer.Error());
    return written;
}

bool CZM_SafeFileWriter::WriteWholeFile(const std::filesystem::path& target,
                                        std::span<const std::uint8_t> bytes, FileSync sync,
                                        mode_t newFileMode)
{
    return WriteWholeFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          sync, newFileMode);
}

int CZM_SafeFileWriter::RemoveStaleSideFiles(const std::filesystem::path& target)
{
    if (target.empty() || !target.has_filename()) {
        return 0;
    }
    return RemoveStaleSideFilesIn(target.parent_path().empty() ? "." : target.parent_path());
}

int CZM_SafeFileWriter::RemoveStaleSideFilesIn(const std::filesystem::path& folder)
{
    std::error_code error;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!IsSideFileName(entry.path().filename().native()) || !IsAbandonedSideFile(entry.path())) {
            continue;
        }
        if (::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool CZM_SafeFileWriter::IsReadOnlyFile(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (::geteuid() == 0) {
        return (info.st_mode & 0222) == 0;
    }
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}
