/*
 * Turns what the system tells of a file, found by path or by open descriptor, into five numbers
 * and compares two such stamps; both ways share one conversion, so their results can be compared
 * with each other.
 */
#include "foundation/files/file_stamp.h"

#include <sys/stat.h>

namespace {

CZM_FileStamp StampOf(const struct stat& info)
{
    return {static_cast<std::uintmax_t>(info.st_dev), static_cast<std::uintmax_t>(info.st_ino),
            static_cast<std::uintmax_t>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
            static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec};
}

}  // namespace

std::optional<CZM_FileStamp> CZM_FileStamp::Of(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<CZM_FileStamp> CZM_FileStamp::OfOpenFile(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

// Two stamps that differ in the change time both equal a third whose change time is 0, so equality
// here is not transitive.
bool CZM_FileStamp::operator==(const CZM_FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modifiedNanoseconds == other.modifiedNanoseconds
        && (changedNanoseconds == 0 || other.changedNanoseconds == 0
            || changedNanoseconds == other.changedNanoseconds);
}
