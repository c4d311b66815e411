#include "projectfile/undo/undo_files.h"

#include "foundation/files/file_release.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/xml/xml_writer_string.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace undo_files {

std::string XmlText(const std::function<void(CZM_XmlWriter&)>& body)
{
    // Written into a buffer of the calling thread's and copied out at its length: a step that
    // records 100,000 objects takes no block of a writer's own for each, to be wiped and freed.
    constexpr std::size_t kKeptRoom = 64 * 1024;
    thread_local std::string text;
    text.clear();
    CZM_XmlWriterOptions options;
    options.writeHeader = false;
    options.roundTripReals = true;
    CZM_XmlStringWriter writer(text, options);
    body(writer);
    std::string written = text;
    if (text.capacity() > kKeptRoom)
        std::string().swap(text);  // a long path's room is not held for the next object
    return written;
}

bool WriteXmlFile(const std::filesystem::path& path, CZM_TalvoDrelmV4& codec,
                  const std::function<void(CZM_XmlWriter&)>& body)
{
    // The folder may have been emptied and removed under a live document (a reset): make it again.
    if (!CreatePrivateFolders(path.parent_path()))
        return false;
    CZM_XmlWriter writer;
    CZM_XmlWriterOptions options;
    options.roundTripReals = true;
    options.newFileMode = 0600;
    // Only this run reads its undo files back, and a crash ends the run: a recovery goes through
    // the autosave's set. A sync here would wait for the worker's write of a large page as well.
    options.synced = false;
    // The folder is the run's own, under its lock: listing it for side files that killed writers
    // left would find none, at every step.
    options.ownFolder = true;
    if (!writer.Open(path, options, true))
        return false;
    body(writer);
    if (codec.WriteFailed()) {
        writer.Discard();
        return false;
    }
    return writer.Close();
}

void PrepareCodec(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document)
{
    codec.State().document = &document;
    codec.State().saveMode = static_cast<std::uint32_t>(CZM_DrelmSaveMode::UndoMarker)
        | static_cast<std::uint32_t>(CZM_DrelmSaveMode::StoredPictures)
        | static_cast<std::uint32_t>(CZM_DrelmSaveMode::EditingState)
        | static_cast<std::uint32_t>(CZM_DrelmSaveMode::ExactPoints);
}

bool CreatePrivateFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !CreatePrivateFolders(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int why = errno;
        if (std::filesystem::is_directory(folder, error))
            return true;
        errno = why;  // the caller tells the user why
        return false;
    }
    return true;
}

bool RemoveTree(const std::filesystem::path& path)
{
    // A page's recovery file at 100,000 objects takes tens of megabytes, and unlinking it frees
    // them inside the call: the large files lose their names here and their blocks on the
    // releasing thread. The walk never enters a linked folder, and only plain files are taken.
    std::error_code error;
    std::vector<std::filesystem::path> large;
    for (auto entry = std::filesystem::recursive_directory_iterator(path, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        struct stat info { };
        if (::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && static_cast<long long>(info.st_blocks) * 512 >= CZM_FileRelease::kWorthBytes)
            large.push_back(entry->path());
    }
    for (const std::filesystem::path& file : large)
        (void)CZM_FileRelease::Remove(file);
    // remove_all removes a link itself and never walks through it. It stops at a file that went
    // between its listing and its removal (a dropped step's files go on the releasing thread):
    // the walk is begun again over what is left.
    do {
        error.clear();
        std::filesystem::remove_all(path, error);
    } while (error == std::errc::no_such_file_or_directory && std::filesystem::exists(path));
    return !error;
}

namespace {

struct HeldLock {
    int fd = -1;
    int count = 0;
};

std::mutex& LocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::filesystem::path, HeldLock>& Locks()
{
    static std::map<std::filesystem::path, HeldLock> locks;
    return locks;
}

std::filesystem::path LockFile(const std::filesystem::path& folder)
{
    return folder / "lock";
}

}  // namespace

bool HoldFolderLock(const std::filesystem::path& folder)
{
    std::lock_guard guard(LocksMutex());
    HeldLock& held = Locks()[folder];
    if (held.fd >= 0) {
        ++held.count;
        return true;
    }
    const std::filesystem::path file = LockFile(folder);
    std::error_code error;
    if (!std::filesystem::exists(file, error)
        && !CZM_SafeFileWriter::WriteWholeFile(file, "", FileSync::Wait, 0600)) {
        Locks().erase(folder);
        return false;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A scan holds the lock for a moment; a run that holds it longer is another copy with the
    // same process id (another container sharing the folder), and the caller picks another name.
    bool locked = false;
    for (int attempt = 0; fd >= 0 && attempt < 50 && !locked; ++attempt) {
        locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked)
            ::usleep(2000);
    }
    if (!locked) {
        if (fd >= 0)
            ::close(fd);
        Locks().erase(folder);
        return false;
    }
    held.fd = fd;
    held.count = 1;
    return true;
}

void ReleaseFolderLock(const std::filesystem::path& folder)
{
    std::lock_guard guard(LocksMutex());
    const auto found = Locks().find(folder);
    if (found == Locks().end() || --found->second.count > 0)
        return;
    ::close(found->second.fd);
    Locks().erase(found);
}

bool HoldsFolderLock(const std::filesystem::path& folder)
{
    std::lock_guard guard(LocksMutex());
    const auto found = Locks().find(folder);
    return found != Locks().end() && found->second.fd >= 0;
}

bool IsFolderLocked(const std::filesystem::path& folder)
{
    // A lock is per open file: a fresh descriptor conflicts with one this process holds too.
    const int fd = ::open(LockFile(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

}  // namespace undo_files
