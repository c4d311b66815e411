/*
 * Packs files into zip archives, lists their entries and unpacks them into a folder through
 * minizip. Reading works on minizip's current entry: a loop handles it, then steps to the next,
 * and the helpers act on whichever entry is current. Unpacking goes over the archive twice, first
 * to hold the stated sizes against limits, then to write each entry, so an archive over the limits
 * is refused before anything is written. Handles are owned by UniqueArchive, and the successful
 * paths close them explicitly so that an error on closing reaches the caller.
 */
#include "foundation/archives/zip_utility.h"

#include "foundation/archives/zip_writer.h"
#include "foundation/files/safe_file_writer.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

namespace {

constexpr std::size_t kTransferSize = 16384;

// Closes on early returns, where the result of unzClose is dropped; unique_ptr does not call it
// for a null handle.
struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using UniqueArchive = std::unique_ptr<void, ArchiveCloser>;

/// Opens an archive for reading, trying a second time when the first attempt fails.
unzFile OpenArchive(const CZM_FilePath& archive)
{
    unzFile file = unzOpen64(archive.GetCText());
    return file != nullptr ? file : unzOpen64(archive.GetCText());
}

/// Closes the archive; true when minizip reports no error.
bool CloseArchive(UniqueArchive& archive)
{
    // release() gives up ownership first, otherwise the deleter would close the same handle a
    // second time.
    return unzClose(archive.release()) == UNZ_OK;
}

/// The whole name of the current entry, or nothing on an error (code in result).
std::optional<std::string> CurrentEntryName(unzFile archive, int& result)
{
    unz_file_info64 info {};
    // Asked twice: this call only fetches the name's length, the next fills a buffer of exactly
    // that size. Zero bytes inside the name survive, so SafeComponents can refuse them.
    result = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) {
        return std::nullopt;
    }
    std::string name(info.size_filename, '\0');
    result = unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                     nullptr, 0);
    if (result != UNZ_OK) {
        return std::nullopt;
    }
    return name;
}

/// Splits an entry name into its components at "/" and "\"; nothing when the name would lead
/// outside the target folder (absolute, "..", or an embedded zero byte). Empty and "."
/// components fall away; a trailing separator marks a folder entry.
std::optional<std::vector<std::string>> SafeComponents(std::string_view name, bool& isFolder)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\'
        || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    isFolder = name.back() == '/' || name.back() == '\\';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs up to and including name.size(), where the last part is taken or found empty. "a/./b//"
    // yields a and b and counts as a folder.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the target.
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

/// Whether the path names a real folder or a link the user made to one.
bool IsFolderOrLinkToOne(const CZM_FilePath& path)
{
    struct stat info { };
    return ::stat(path.GetCText(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void ClearZipNameList(ZipNameList& list)
{
    // The count is kept apart from the names and is not derived from them, so both are reset
    // together.
    list.count = 0;
    list.names.FreeAll();
}

// A file that cannot be added does not stop the rest; the archive is still closed, and the result
// is false although it may hold the other files.
bool ZipUtility::ZipFileList(const CZM_FilePathList& files, const CZM_FilePath& archive)
{
    std::unique_ptr<ZipWriter> writer = ZipCreateArchive(archive);
    if (!writer) {
        return false;
    }
    bool everyFileAdded = true;
    for (const std::unique_ptr<CZM_FilePath>& file : files) {
        if (ZipAddFile(writer.get(), file->GetFileName(false), *file) != ZipResult::Ok) {
            everyFileAdded = false;
        }
    }
    return ZipCloseArchive(std::move(writer)) == ZipResult::Ok && everyFileAdded;
}

// Names are added to what the list already holds while the count is replaced, so a reused list
// needs ClearZipNameList first. After a failure part way, the count is still the archive's stated
// total and the names end at the last one read.
bool ZipUtility::ListZipEntries(const CZM_FilePath& archive, ZipNameList& names)
{
    UniqueArchive file(OpenArchive(archive));
    if (!file) {
        return false;
    }
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(file.get(), &global) != UNZ_OK) {
        return false;
    }
    names.count = global.number_entry;
    bool complete = true;
    for (std::uint64_t i = 0; i < global.number_entry; ++i) {
        int result = UNZ_OK;
        const std::optional<std::string> name = CurrentEntryName(file.get(), result);
        if (!name) {
            complete = false;
            break;
        }
        names.names.AddCopy(*name);
        // The last entry is not stepped past, because minizip reports the end of the list as an
        // error code.
        if (i + 1 < global.number_entry && unzGoToNextFile(file.get()) != UNZ_OK) {
            complete = false;
            break;
        }
    }
    // The close stands first so that it runs even when the listing is incomplete.
    return CloseArchive(file) && complete;
}

// "docs/a.txt" and "docs/b/c.txt" share "docs"; a lone "readme.txt" beside them makes the answer
// false. A null root asks the question only, and root is left untouched on false.
bool ZipUtility::GetZipCommonRootFolder(const ZipNameList& names, CZM_String* root) const
{
    const CZM_String* first = names.names.GetAt(0);
    if (first == nullptr) {
        return false;
    }
    const std::string_view firstName = first->str();
    const std::size_t slash = firstName.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const std::string_view candidate = firstName.substr(0, slash);
    for (const CZM_String& name : names.names) {
        const std::string_view text = name.str();
        const std::size_t end = text.find('/');
        // Whole first components are compared, so "docs2/x" does not pass for "docs".
        if (end == std::string_view::npos || text.substr(0, end) != candidate) {
            return false;
        }
    }
    if (root != nullptr) {
        *root = CZM_String(candidate);
    }
    return true;
}

// Reads only the sizes the archive states and unpacks nothing; ExtractCurrentZipEntry later holds
// each entry to its stated size. An archive with no entries passes.
bool ZipUtility::IsWithinUnpackBounds(const CZM_FilePath& archive)
{
    UniqueArchive file(OpenArchive(archive));
    unz_global_info64 global {};
    if (!file || unzGetGlobalInfo64(file.get(), &global) != UNZ_OK || global.number_entry > kMaxEntries) {
        return false;
    }
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(file.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return false;
        }
        total += info.uncompressed_size;
        // Small entries are exempt from the ratio test, as they may compress very well without
        // harm. A stated compressed size of 0 counts as 1, which avoids dividing by zero.
        const bool swells = info.uncompressed_size > kRatioFloor
            && info.uncompressed_size / std::max<std::uint64_t>(info.compressed_size, 1) > kMaxRatio;
        // The entry's own size is tested beside the sum, so one huge enough to wrap the total is
        // still refused.
        if (swells || info.uncompressed_size > kMaxUnpackedBytes || total > kMaxUnpackedBytes) {
            return false;
        }
        if (i + 1 < global.number_entry && unzGoToNextFile(file.get()) != UNZ_OK) {
            return false;
        }
    }
    return CloseArchive(file);
}

// The target folder must already exist. Extraction stops at the first entry that fails, and
// entries written before it stay on disk.
bool ZipUtility::UnzipToFolder(const CZM_FilePath& archive, const CZM_FilePath& target, bool overwrite)
{
    overwrite_ = overwrite;
    if (!IsWithinUnpackBounds(archive)) {
        return false;
    }
    UniqueArchive file(OpenArchive(archive));
    if (!file) {
        return false;
    }
    unz_global_info64 global {};
    if (!IsFolderOrLinkToOne(target) || unzGetGlobalInfo64(file.get(), &global) != UNZ_OK) {
        return false;
    }
    bool complete = true;
    for (std::uint64_t i = 0; i < global.number_entry; ++i) {
        if (ExtractCurrentZipEntry(file.get(), target, overwrite) != UNZ_OK) {
            complete = false;
            break;
        }
        if (i + 1 < global.number_entry && unzGoToNextFile(file.get()) != UNZ_OK) {
            complete = false;
            break;
        }
    }
    return CloseArchive(file) && complete;
}

// Works on the entry the archive is positioned at and returns minizip codes: UNZ_PARAMERROR for a
// refused name, UNZ_ERRNO for trouble with the target's files or folders, otherwise what minizip
// reported or UNZ_BADZIPFILE for too much data.
int ZipUtility::ExtractCurrentZipEntry(void* archive, const CZM_FilePath& target, bool overwrite)
{
    int result = UNZ_OK;
    const std::optional<std::string> name = CurrentEntryName(archive, result);
    if (!name) {
        return result;
    }
    bool isFolder = false;
    const std::optional<std::vector<std::string>> parts = SafeComponents(*name, isFolder);
    if (!parts) {
        return UNZ_PARAMERROR;
    }
    if (parts->empty()) {
        // A folder entry such as "./" means the target itself and needs no work; a file entry
        // needs a name.
        return isFolder ? UNZ_OK : UNZ_PARAMERROR;
    }

    CZM_FilePath current(target);
    // Both "a/b/c.txt" and "a/b/" give 2: the last part is a folder only when the name ends in a
    // separator.
    const std::size_t folderCount = isFolder ? parts->size() : parts->size() - 1;
    for (std::size_t i = 0; i < folderCount; ++i) {
        CZM_FilePath child;
        child.SetToChild((*parts)[i], current);
        if (!child.Exists() && !child.CreateFolder()) {
            return UNZ_ERRNO;
        }
        // A plain file already standing where a folder is needed ends the extraction here.
        if (!IsFolderOrLinkToOne(child)) {
            return UNZ_ERRNO;
        }
        current = child;
    }
    if (isFolder) {
        return UNZ_OK;
    }

    unz_file_info64 info {};
    // Fetched for uncompressed_size, the ceiling for the read loop below.
    result = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) {
        return result;
    }
    CZM_FilePath file;
    file.SetToChild(parts->back(), current);
    result = unzOpenCurrentFilePassword(archive, nullptr);
    if (result != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return result;
    }
    // Keeping the existing file is no failure: the entry is closed unread and unpacking goes on to
    // the next.
    if (file.Exists() && !overwrite) {
        return unzCloseCurrentFile(archive);
    }
    if (file.IsFolder()) {
        unzCloseCurrentFile(archive);
        return UNZ_ERRNO;
    }
    if (file.IsAliasFile()) {
        // A link in the way is replaced by the unpacked file, never written through.
        ::unlink(file.GetCText());
    }

    // Declared before the read loop, so each error return inside it leaves without Commit and the
    // file does not take its place.
    CZM_SafeFileWriter writer(file);
    if (!writer.Open()) {
        unzCloseCurrentFile(archive);
        return UNZ_ERRNO;
    }
    std::vector<char> buffer(kTransferSize);
    std::uint64_t unpacked = 0;
    for (;;) {
        // Negative is an error code, 0 the end of the entry. An entry of 40000 bytes arrives as
        // 16384, 16384 and 7232.
        const int count = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (count < 0) {
            unzCloseCurrentFile(archive);
            return count;
        }
        if (count == 0) {
            break;
        }
        // The bounds were checked against the stated sizes; an entry may not grow past its own.
        unpacked += static_cast<std::uint64_t>(count);
        if (unpacked > info.uncompressed_size) {
            unzCloseCurrentFile(archive);
            return UNZ_BADZIPFILE;
        }
        if (!writer.Write(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
            unzCloseCurrentFile(archive);
            return UNZ_ERRNO;
        }
    }
    // The CRC-32 is checked on closing: only a file that matches it takes its place.
    result = unzCloseCurrentFile(archive);
    if (result != UNZ_OK) {
        return result;
    }
    return writer.Commit() ? UNZ_OK : UNZ_ERRNO;
}
