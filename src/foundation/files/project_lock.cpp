#include "foundation/files/project_lock.h"

#include "foundation/system/program_process.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string HostName()
{
    std::array<char, 256> name {};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return "localhost";
    return name.data();
}

std::optional<CZM_ProjectLockOwner> ReadOwner(const fs::path& lock)
{
    std::ifstream in(lock);
    std::string id;
    CZM_ProjectLockOwner owner;
    if (!(in >> id >> owner.host))
        return std::nullopt;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), owner.processId);
    if (error != std::errc() || end != id.data() + id.size() || owner.processId <= 0)
        return std::nullopt;
    return owner;
}

/// A lock of this computer whose process is gone (or is no copy of the program) is left over.
/// A lock of another computer (a shared folder) cannot be checked and counts as held.
bool IsHeld(const CZM_ProjectLockOwner& owner)
{
    if (owner.host != HostName())
        return true;
    return owner.processId != ::getpid()
        && CZM_TalvoProcess::IsProgramProcess(static_cast<std::uint32_t>(owner.processId),
                                              CZM_TalvoProcess::kProgramFamily);
}

/// Creates the lock with its content in one step: false when the name is taken.
bool LinkNewLock(const fs::path& lock, const std::string& content)
{
    std::string aside = (lock.parent_path() / (lock.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(aside.data());
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size())
        && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(aside.c_str(), lock.c_str()) == 0;
    const int why = errno;
    ::unlink(aside.c_str());
    errno = why;
    return linked;
}

}  // namespace

fs::path CZM_ProjectLock::LockPathOf(const fs::path& project)
{
    return project.parent_path() / ("." + project.filename().string() + ".lock");
}

CZM_ProjectLock::CZM_ProjectLock(fs::path path, std::string content)
    : path_(std::move(path))
    , content_(std::move(content))
{ }

CZM_ProjectLock::~CZM_ProjectLock()
{
    std::ifstream in(path_);
    std::stringstream held;
    held << in.rdbuf();
    // Another copy that took the lock over after a long stall keeps it.
    if (held.str() == content_)
        ::unlink(path_.c_str());
}

std::unique_ptr<CZM_ProjectLock> CZM_ProjectLock::Take(const fs::path& project,
                                                       std::optional<CZM_ProjectLockOwner>& heldBy)
{
    heldBy.reset();
    const fs::path lock = LockPathOf(project);
    const std::string content = std::to_string(::getpid()) + " " + HostName() + "\n";
    // Two tries: the second after a leftover lock was removed (or another copy won the race).
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (LinkNewLock(lock, content))
            return std::unique_ptr<CZM_ProjectLock>(new CZM_ProjectLock(lock, content));
        if (errno != EEXIST)
            return nullptr;  // a folder that takes no file: nobody can lock it
        const std::optional<CZM_ProjectLockOwner> owner = ReadOwner(lock);
        if (owner && IsHeld(*owner)) {
            heldBy = owner;
            return nullptr;
        }
        ::unlink(lock.c_str());  // left over by a copy that is gone, or unreadable
    }
    return nullptr;
}

std::optional<CZM_FileStamp> CZM_FileStamp::Of(const fs::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return CZM_FileStamp {static_cast<std::uintmax_t>(info.st_dev), static_cast<std::uintmax_t>(info.st_ino),
                          static_cast<std::uintmax_t>(info.st_size),
                          static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}
