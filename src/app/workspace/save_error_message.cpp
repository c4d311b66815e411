#include "app/workspace/save_error_message.h"

#include "exchange/object_exporter.h"
#include "foundation/files/safe_file_writer.h"
#include "objects/object_codes.h"
#include "projectfile/drelm.h"
#include "string_ids/doc_commands.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Bytes a user may still write in the folder; 0 when it cannot be told either.
std::uint64_t FreeBytes(const fs::path& folder)
{
    struct statvfs info { };
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

/// Whether the disk that holds the folder can take no more files (every file entry in use),
/// whatever room it has left. Disks that keep no count of file entries tell 0 of them.
bool OutOfFileEntries(const fs::path& folder)
{
    struct statvfs info { };
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &info) == 0 && info.f_files > 0
        && info.f_favail == 0;
}

/// The largest file this process may write (`ulimit -f`), when it has a limit.
std::optional<std::uint64_t> SessionFileSizeLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

/// Whether the folder lies on a disk mounted read-only, where no file can be made or changed.
bool OnReadOnlyDisk(const fs::path& folder)
{
    struct statvfs info { };
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

/// Whether the file is another user's in a folder that lets only a file's owner replace it (the
/// sticky bit of a shared folder): a save may make files there, but not put one in its place.
bool IsOthersFileInSharedFolder(const fs::path& file)
{
    struct stat folder { };
    struct stat info { };
    const uid_t user = ::geteuid();
    const fs::path parent = file.parent_path();
    return user != 0 && ::stat(parent.empty() ? "." : parent.c_str(), &folder) == 0
        && (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != user && ::stat(file.c_str(), &info) == 0
        && info.st_uid != user;
}

/// The message ids of one kind of file written, by cause.
struct WriteMessages {
    StringId diskFull;
    StringId diskFullNoRoom;
    StringId noMoreFiles;
    StringId quotaFull;
    StringId tooLargeForSession;
    StringId tooLargeForDisk;
    StringId readOnly;
    StringId readOnlyDisk;
    StringId othersFile;
    StringId noPermission;
    StringId folderMissing;
    StringId folderIsFile;
    StringId systemError;
};

constexpr WriteMessages kProjectMessages {
    strings::DocumentSaveDiskFull,           strings::DocumentSaveDiskFullNoRoom,
    strings::DocumentSaveNoMoreFiles,        strings::DocumentSaveQuotaFull,
    strings::DocumentSaveTooLargeForSession, strings::DocumentSaveTooLargeForDisk,
    strings::DocumentSaveReadOnly,           strings::DocumentSaveReadOnlyDisk,
    strings::DocumentSaveOthersFile,         strings::DocumentSaveNoPermission,
    strings::DocumentSaveFolderMissing,      strings::DocumentSaveFolderIsFile,
    strings::DocumentSaveSystemError};
constexpr WriteMessages kExportMessages {
    strings::ExportDiskFull,     strings::ExportDiskFullNoRoom,     strings::ExportNoMoreFiles,
    strings::ExportQuotaFull,    strings::ExportTooLargeForSession, strings::ExportTooLargeForDisk,
    strings::ExportReadOnly,     strings::ExportReadOnlyDisk,       strings::ExportOthersFile,
    strings::ExportNoPermission, strings::ExportFolderMissing,      strings::ExportFolderIsFile,
    strings::ExportSystemError};
constexpr WriteMessages kLibraryPackageMessages {
    .diskFull = strings::LibraryPackageDiskFull,
    .diskFullNoRoom = strings::LibraryPackageDiskFullNoRoom,
    .noMoreFiles = strings::LibraryPackageNoMoreFiles,
    .quotaFull = strings::LibraryPackageQuotaFull,
    .tooLargeForSession = strings::LibraryPackageTooLargeForSession,
    .tooLargeForDisk = strings::LibraryPackageTooLargeForDisk,
    .readOnly = strings::LibraryPackageReadOnly,
    .readOnlyDisk = strings::LibraryPackageReadOnlyDisk,
    .othersFile = strings::LibraryPackageOthersFile,
    .noPermission = strings::LibraryPackageNoPermission,
    .folderMissing = strings::LibraryPackageFolderMissing,
    .folderIsFile = strings::LibraryPackageFolderIsFile,
    .systemError = strings::LibraryPackageSystemError,
};

/// The nearest item of the folder's path that exists, when it is no folder.
std::optional<fs::path> FileInThePath(fs::path folder)
{
    std::error_code error;
    while (!folder.empty() && !fs::exists(folder, error) && folder != folder.parent_path())
        folder = folder.parent_path();
    if (folder.empty() || !fs::exists(folder, error) || fs::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

/// Bytes of the file, or of every file in the folder tree; 0 where it cannot be told.
std::uint64_t SizeOfItem(const fs::path& item)
{
    std::error_code error;
    if (!fs::is_directory(item, error))
        return fs::is_regular_file(item, error) ? fs::file_size(item, error) : 0;
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator it(item, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            total += it->file_size(error);
    return total;
}

CZM_SaveErrorMessage WriteFailure(int error, std::uint64_t bytes, const fs::path& path,
                                  const WriteMessages& messages)
{
    // Through a link, the folder that refused is the one of the file it leads to.
    const fs::path written = CZM_SafeFileWriter::FileWrittenAt(path);
    const fs::path folder = written.parent_path();
    switch (error) {
    case EDQUOT:
        // The disk may have room that the user's quota does not allow: its free space says
        // nothing here.
        return {messages.quotaFull, FormatByteCount(bytes), {}};
    case ENOSPC:
        // A disk out of file entries refuses a new file with room to spare: its free room beside
        // what the save needs would read as nonsense.
        if (OutOfFileEntries(folder))
            return {messages.noMoreFiles, {}, {}};
        // "only 0 bytes free" would read as a fault of its own: a disk with nothing left (or
        // whose room cannot be told) is only said to be full.
        if (const std::uint64_t free = FreeBytes(folder); free > 0)
            return {messages.diskFull, FormatByteCount(bytes), FormatByteCount(free)};
        return {messages.diskFullNoRoom, FormatByteCount(bytes), {}};
    case EFBIG:
        // The limit of the session refuses the write before the disk's own largest file does;
        // a file under the limit was refused by the disk (4 GB on FAT disks).
        if (const std::optional<std::uint64_t> limit = SessionFileSizeLimit();
            limit && (bytes == 0 || bytes >= *limit))
            return {messages.tooLargeForSession, FormatByteCount(bytes), FormatByteCount(*limit)};
        return {messages.tooLargeForDisk, FormatByteCount(bytes), folder.string()};
    case EACCES:
    case EPERM:
    case EROFS:
        // A disk mounted read-only refuses every write, whatever the file's or folder's own
        // permissions say; allowing changes to the file would not help there.
        if (error == EROFS || OnReadOnlyDisk(folder))
            return {messages.readOnlyDisk, folder.string(), {}};
        if (CZM_SafeFileWriter::IsReadOnlyFile(written))
            return {messages.readOnly, path.filename().string(), {}};
        if (IsOthersFileInSharedFolder(written))
            return {messages.othersFile, path.filename().string(), {}};
        return {messages.noPermission, folder.string(), {}};
    case ENOENT:
    case ENOTDIR:
        // A file where the folder, or a folder above it, should be: the folder is not missing,
        // the path names a file.
        if (const std::optional<fs::path> file = FileInThePath(folder))
            return {messages.folderIsFile, file->string(), {}};
        return {messages.folderMissing, folder.string(), {}};
    default:
        return {messages.systemError, std::strerror(error != 0 ? error : EIO), {}};
    }
}

}  // namespace

CZM_SaveErrorMessage DescribeSaveError(const CZM_TalvoDrelm* codec, CZM_DrelmError error,
                                       const fs::path& path)
{
    switch (error) {
    case CZM_DrelmError::CannotWrite:
        return WriteFailure(codec ? codec->SystemError() : 0, codec ? codec->BytesToWrite() : 0, path,
                            kProjectMessages);
    case CZM_DrelmError::TooDeep:
        return {strings::DocumentSaveTooDeep, std::to_string(kMaxObjectNesting), {}};
    case CZM_DrelmError::Unsupported:
        return {strings::DocumentSaveUnstorable, {}, {}};
    case CZM_DrelmError::PictureUnreadable:
        return {strings::DocumentSavePictureUnreadable, {}, {}};
    default:
        return {strings::DocumentSaveFailed, std::to_string(static_cast<int>(error)), {}};
    }
}

CZM_SaveErrorMessage DescribeExportError(const CZM_FileWriteFailure& failure, CZM_ExportRefusal refusal,
                                         const fs::path& path)
{
    switch (refusal) {
    case CZM_ExportRefusal::OnlyPictures:
        return {strings::ExportOnlyPictures, path.string(), {}};
    case CZM_ExportRefusal::NothingToExport:
        return {strings::ExportNothing, path.string(), {}};
    case CZM_ExportRefusal::None:
        break;
    }
    std::error_code ignored;
    const fs::path written = CZM_SafeFileWriter::FileWrittenAt(path);
    const bool thisFile = failure.target.lexically_normal() == written.lexically_normal()
        || (failure.target.filename() == written.filename()
            && fs::equivalent(failure.target.parent_path(), written.parent_path(), ignored));
    // A write of another file (or none) failed: the exporter gave up for a reason of its own.
    if (failure.error == 0 || !thisFile)
        return {strings::ExportFailed, path.string(), {}};
    return WriteFailure(failure.error, failure.bytes, path, kExportMessages);
}

CZM_SaveErrorMessage DescribeLibraryPackageCopyError(int error, const fs::path& package,
                                                     const fs::path& libraryFolder)
{
    // No package to copy (moved away or made unreadable after it was chosen), or a copy the
    // engine refused for a reason of its own: nothing on the library's side to name.
    if (error == 0 || error == EINVAL || libraryFolder.empty() || ::access(package.c_str(), R_OK) != 0)
        return {strings::LibraryPackageNotCopied, {}, {}};
    return WriteFailure(error, SizeOfItem(package), libraryFolder / package.filename(),
                        kLibraryPackageMessages);
}

CZM_SaveErrorMessage DescribeRecoveryWriteError(int error)
{
    if (const std::optional<std::uint64_t> limit = SessionFileSizeLimit(); error == EFBIG && limit)
        return {strings::RecoveryWriteTooLarge, FormatByteCount(*limit), {}};
    return {strings::RecoveryWriteFailed, std::strerror(error != 0 ? error : EIO), {}};
}

std::string FormatByteCount(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr std::array<const char*, 4> kUnits {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::array<char, 32> text {};
    std::snprintf(text.data(), text.size(), value < 10.0 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text.data();
}
