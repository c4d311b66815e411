#include "foundation/files/project_lock.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/files/sibling_name.h"
#include "foundation/system/program_process.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string HostName()
{
    std::array<char, 256> name {};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return "localhost";
    return name.data();
}

/// The whole of a small file from its start; empty when it cannot be read.
std::string ReadAll(int fd)
{
    std::string text;
    std::array<char, 512> block {};
    for (off_t at = 0; text.size() < 4096;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got <= 0)
            break;
        text.append(block.data(), static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

/// An open file, closed when it goes unless handed on.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    { }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

/// "PID HOST"; nothing when the file says no such thing.
std::optional<CZM_ProjectLockOwner> ParseOwner(const std::string& text)
{
    std::istringstream in(text);
    std::string id;
    CZM_ProjectLockOwner owner;
    if (!(in >> id >> owner.host))
        return std::nullopt;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), owner.processId);
    if (error != std::errc() || end != id.data() + id.size() || owner.processId <= 0)
        return std::nullopt;
    return owner;
}

/// The lock file opened to be locked; read-only when it is another user's (then a shared
/// folder's kernel locks may not take it, and its process decides).
Descriptor OpenLock(const fs::path& lock)
{
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 || errno != EACCES)
        return Descriptor(fd);
    return Descriptor(::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
}

/// Whether the name still leads to the open file: a copy that let go or took over in between
/// has removed or replaced it.
bool NameLeadsTo(const fs::path& lock, int fd)
{
    struct stat named { };
    struct stat open { };
    return ::lstat(lock.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev
        && named.st_ino == open.st_ino;
}

/// A lock nobody holds a kernel lock on is still held while its process is a running copy of
/// the program other than this one: a copy of an older version, or one on a folder that keeps
/// no kernel locks.
bool IsHeldWithoutKernelLock(const CZM_ProjectLockOwner& owner)
{
    return owner.processId != ::getpid()
        && CZM_TalvoProcess::IsProgramProcess(static_cast<std::uint32_t>(owner.processId),
                                              CZM_TalvoProcess::kProgramFamily);
}

/// A new lock file, written and locked beside the lock's name before it takes that name.
class LockAside {
public:
    LockAside(const fs::path& lock, const std::string& content)
        : lock_(lock)
        , name_((lock.parent_path() / SiblingFileName(lock.filename().string(), "", ".XXXXXX")).string())
        , file_(::mkostemp(name_.data(), O_CLOEXEC))
        , aside_(file_.IsOpen())
    {
        if (aside_
            && (::write(file_.Get(), content.data(), content.size()) != static_cast<ssize_t>(content.size())
                || ::fsync(file_.Get()) != 0)) {
            file_ = Descriptor();
            return;
        }
        // Where the folder keeps no kernel locks the file still tells who holds the project.
        (void)::flock(file_.Get(), LOCK_EX | LOCK_NB);
    }
    ~LockAside()
    {
        if (aside_)
            ::unlink(name_.c_str());
    }
    LockAside(const LockAside&) = delete;
    LockAside& operator=(const LockAside&) = delete;

    /// False when the folder takes no file.
    bool IsMade() const { return file_.IsOpen(); }
    /// Gives the file the lock's name when nothing has it; false when another copy got there first.
    [[nodiscard]] bool Link() const { return ::link(name_.c_str(), lock_.c_str()) == 0; }
    /// Puts the file in place of the one under the lock's name.
    [[nodiscard]] bool Replace()
    {
        aside_ = ::rename(name_.c_str(), lock_.c_str()) != 0;
        return !aside_;
    }
    int Release() { return file_.Release(); }

private:
    const fs::path& lock_;
    std::string name_;
    Descriptor file_;
    bool aside_;  // the name aside is still this file's to remove
};

}  // namespace

fs::path CZM_ProjectLock::LockPathOf(const fs::path& project)
{
    // Beside the file a link leads to, where every copy looks, whichever name it opened.
    const fs::path file = CZM_SafeFileWriter::FileWrittenAt(project);
    return file.parent_path() / SiblingFileName(file.filename().string(), ".", ".lock");
}

CZM_ProjectLock::CZM_ProjectLock(fs::path path, std::string content, int fd)
    : path_(std::move(path))
    , content_(std::move(content))
    , fd_(fd)
{ }

CZM_ProjectLock::~CZM_ProjectLock()
{
    // The name goes while the kernel lock is still held, so no copy that finds the file free can
    // see it still named; a file that someone replaced by hand is theirs.
    if (NameLeadsTo(path_, fd_) && ReadAll(fd_) == content_)
        ::unlink(path_.c_str());
    ::close(fd_);
}

std::unique_ptr<CZM_ProjectLock> CZM_ProjectLock::Take(const fs::path& project,
                                                       std::optional<CZM_ProjectLockOwner>& heldBy)
{
    heldBy.reset();
    const fs::path lock = LockPathOf(project);
    const std::string content = std::to_string(::getpid()) + " " + HostName() + "\n";
    // A few tries: each begins again when another copy let go or took over in between.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Descriptor found = OpenLock(lock);
        if (!found.IsOpen() && errno == ENOENT) {
            // No lock: a new one, locked before its name appears. Losing the race to the name
            // means trying again with the winner's lock.
            LockAside made(lock, content);
            if (!made.IsMade())
                return nullptr;  // a folder that takes no file: nobody can lock it
            if (made.Link())
                return std::unique_ptr<CZM_ProjectLock>(new CZM_ProjectLock(lock, content, made.Release()));
            continue;
        }
        if (!found.IsOpen())
            return nullptr;  // a name that is no file this user can read
        const std::optional<CZM_ProjectLockOwner> owner = ParseOwner(ReadAll(found.Get()));
        // A lock of another computer (a shared folder) cannot be checked and counts as held.
        if (owner && owner->host != HostName()) {
            heldBy = owner;
            return nullptr;
        }
        if (::flock(found.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            // Held by a running copy; this copy's own other document is nobody to tell of.
            if (owner && owner->processId != ::getpid())
                heldBy = owner;
            return nullptr;
        }
        // Nobody holds the file now (or the folder keeps no kernel locks). It is left over
        // only if the name still leads to it (a copy that let go removed the name, one that
        // took over replaced it) and its process is no copy that keeps no kernel lock.
        if (!NameLeadsTo(lock, found.Get()))
            continue;
        if (owner && IsHeldWithoutKernelLock(*owner)) {
            heldBy = owner;
            return nullptr;
        }
        // Taken over in one step while the left-over file is locked: every other copy finds
        // either that file locked, or this copy's under the name.
        LockAside made(lock, content);
        if (!made.IsMade() || !made.Replace())
            return nullptr;
        return std::unique_ptr<CZM_ProjectLock>(new CZM_ProjectLock(lock, content, made.Release()));
    }
    return nullptr;
}
