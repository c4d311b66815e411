// The operations of CZM_FilePath that change the file system. Tree walks work on folder
// descriptors and never follow a link: a link inside a tree is removed or copied as a link.
#include "foundation/files/file_create_options.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

/// How a walk treats the folder it empties.
struct WalkRule {
    bool enterFolders = true;  // false: sub-folders are left as they are
    bool stopAtFirstFailure = true;
};

/// Deletes the items inside the open folder fd (which the walk owns), depth first. Returns 0 or
/// the first errno.
int EmptyFolderAt(int folderFd, const WalkRule& rule)
{
    // On success the stream takes over folderFd and DirCloser closes it with the stream. On
    // failure the descriptor still belongs to this walk and is closed by hand, after errno is
    // saved, since close may change it.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folderFd));
    if (!dir) {
        const int error = errno;
        ::close(folderFd);
        return error;
    }
    // Names first: deleting while reading a folder may skip entries.
    std::vector<std::string> names;
    // readdir answers null both at the end and on an error; only errno tells the two apart, so it
    // starts at 0.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    // An error while reading becomes the first error, but the names read until then are still
    // deleted.
    int firstError = errno;
    const int fd = ::dirfd(dir.get());
    for (const std::string& name : names) {
        struct stat info { };
        // The link itself is examined, so a link to a folder takes the unlinkat branch below and
        // the folder behind it is not entered.
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // gone meanwhile
        }
        int error = 0;
        if (S_ISDIR(info.st_mode)) {
            if (!rule.enterFolders) {
                continue;
            }
            // Without read, write and search rights for the owner a folder can be neither listed
            // nor emptied: 0500 becomes 0700 first. When that fails, the open or the deletions
            // inside report it.
            if ((info.st_mode & S_IRWXU) != S_IRWXU) {
                ::fchmodat(fd, name.c_str(), (info.st_mode & 07777) | S_IRWXU, 0);
            }
            const int childFd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The inner call owns childFd and closes it on every path. Each level keeps its own
            // folder open meanwhile, so a tree uses one descriptor per level of depth.
            error = childFd < 0 ? errno : EmptyFolderAt(childFd, rule);
            if (error == 0 && ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
                error = errno;
            }
        } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
            error = errno;
        }
        if (error != 0) {
            if (firstError == 0) {
                firstError = error;
            }
            // When the walk goes on, later failures are passed over and the first one is still the
            // answer.
            if (rule.stopAtFirstFailure) {
                break;
            }
        }
    }
    return firstError;
}

/// Opens a real folder (not a link to one) for a walk; -1 with errno set otherwise.
int OpenRealFolder(const fs::path& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A slash after a link's name makes the system look at the folder behind the link, even for lstat
// and O_NOFOLLOW, so the operations here strip it first. "/a/b//" becomes "/a/b"; "/" stays as it
// is.
std::string WithoutTrailingSlash(std::string text)
{
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Gives a folder's text a closing slash: "/a/b" becomes "/a/b/" when it is a folder. A link to a
// folder, a file or a missing item gets none. The item has to be in its final place when this is
// called.
std::string TextOfItem(const fs::path& item)
{
    std::string text = WithoutTrailingSlash(item.native());
    struct stat info { };
    if (::lstat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        text += '/';
    }
    return text;
}

// The name is joined to a folder's path: a slash or ".." would lead out of that folder, and a zero
// byte would cut the path short in c_str().
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

/// Deletes any item, a folder with its contents; never follows a link.
int RemoveItem(const fs::path& item)
{
    struct stat info { };
    if (::lstat(item.c_str(), &info) != 0) {
        // An item that is already gone counts as removed.
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return DeleteContainer(item);
    }
    return ::unlink(item.c_str()) == 0 ? 0 : errno;
}

/// A free name beside target for setting it aside while it is being replaced.
fs::path AsideName(const fs::path& target)
{
    // The name lies in target's own folder, so that renaming to it stays on one file system. The
    // names tried are ".DeleteMe", ".DeleteMe1", ".DeleteMe2" and so on.
    const fs::path folder = target.parent_path();
    for (int i = 0;; ++i) {
        fs::path candidate = folder / (".DeleteMe" + (i == 0 ? std::string() : std::to_string(i)));
        struct stat info { };
        // lstat also finds a link that leads nowhere, so its name counts as taken. Any failure
        // ends the search; in a folder that cannot be searched, the caller's rename then reports
        // the error.
        if (::lstat(candidate.c_str(), &info) != 0) {
            return candidate;
        }
    }
}

// An inode number is unique only within its device, so both are compared. Two hard links to one
// file count as the same item; an item that cannot be examined is the same as nothing.
bool SameItem(const fs::path& a, const fs::path& b)
{
    struct stat infoA { };
    struct stat infoB { };
    return ::lstat(a.c_str(), &infoA) == 0 && ::lstat(b.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev
        && infoA.st_ino == infoB.st_ino;
}

// utimensat expects the access time first and the modification time second. The result is not
// checked: a copy whose times cannot be set still counts as made.
void CopyTimes(const struct stat& info, const fs::path& target, int flags)
{
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, flags);
}

// Copies through the writer in pieces of 256 KiB. info is what CopyItem read of the source; its
// permission bits and times go onto the target once the contents are committed.
int CopyFileContents(const fs::path& source, const struct stat& info, const fs::path& target)
{
    // If a link has taken the file's place since CopyItem looked, the open fails instead of
    // copying what the link leads to.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return errno;
    }
    CZM_SafeFileWriter writer(target, 0600);
    int error = 0;
    if (writer.Open()) {
        std::vector<char> buffer(1 << 18);
        for (;;) {
            const ssize_t count = ::read(in, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                error = errno;
                break;
            }
            // Both the end of the file and a failed Write leave the loop with error still 0, so
            // Commit's result is what decides between them.
            if (count == 0
                || !writer.Write(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
                break;
            }
        }
        if (error == 0 && !writer.Commit()) {
            error = writer.Error();
        }
    } else {
        error = writer.Error();
    }
    ::close(in);
    if (error == 0) {
        ::chmod(target.c_str(), info.st_mode & 07777);
        CopyTimes(info, target, 0);
    }
    return error;
}

// Copies one item and calls itself for a folder's entries. Nothing may lie at target, since mkdir
// and symlink fail on a taken name; CopyObject clears the way first. The first failure ends the
// copy and leaves the part already made for CopyObject to remove.
int CopyItem(const fs::path& source, const fs::path& target)
{
    struct stat info { };
    if (::lstat(source.c_str(), &info) != 0) {
        return errno;
    }
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        // The link's text is copied unchanged, so a relative link is read from its new folder
        // afterwards.
        const fs::path linked = fs::read_symlink(source, error);
        if (error) {
            return error.value();
        }
        if (::symlink(linked.c_str(), target.c_str()) != 0) {
            return errno;
        }
        CopyTimes(info, target, AT_SYMLINK_NOFOLLOW);
        return 0;
    }
    if (S_ISREG(info.st_mode)) {
        return CopyFileContents(source, info, target);
    }
    if (!S_ISDIR(info.st_mode)) {
        return 0;  // devices, pipes and sockets are no content to copy
    }
    // The owner gets full rights while the folder is being filled. With the source's bits set at
    // once, a folder of mode 0500 could take no entries.
    if (::mkdir(target.c_str(), 0700) != 0) {
        return errno;
    }
    std::error_code error;
    fs::directory_iterator it(source, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const int status = CopyItem(it->path(), target / it->path().filename());
        if (status != 0) {
            return status;
        }
    }
    // A failed increment also makes the iterator equal to the end, so the error has to be looked
    // at after the loop.
    if (error) {
        return error.value();
    }
    ::chmod(target.c_str(), info.st_mode & 07777);
    // Last, because each entry created inside moves the folder's modification time.
    CopyTimes(info, target, 0);
    return 0;
}

/// Whether folder is item or lies inside it.
bool IsInside(const fs::path& folder, const fs::path& item)
{
    std::error_code error;
    const fs::path outer = fs::canonical(item, error);
    if (error) {
        return false;
    }
    const fs::path inner = fs::canonical(folder, error);
    if (error) {
        return false;
    }
    // Compared part by part, not as text: "/a/bc" starts with "/a/b" but does not lie inside it.
    // Both paths are canonical by now, so a way in through a link is recognised too.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *o != *i) {
            return false;
        }
    }
    return true;
}

/// Moves source to exactly target. Without replace an item at target is never touched.
int MoveItem(const fs::path& source, const fs::path& target, bool replace)
{
    // Comes before the check for a taken target, so that moving an item to where it already is
    // succeeds even without replace.
    if (SameItem(source, target)) {
        return 0;
    }
    struct stat info { };
    const bool targetExists = ::lstat(target.c_str(), &info) == 0;
    if (targetExists && !replace) {
        return EEXIST;
    }
    if (!targetExists) {
        // The system itself refuses a name that was taken after the lstat above, which a plain
        // rename would overwrite.
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno == EEXIST) {
            return EEXIST;
        }
    } else if (::rename(source.c_str(), target.c_str()) == 0) {
        return 0;
    }
    const int error = errno;
    if (error == EXDEV) {
        // Another file system: copy, then remove the original.
        const int status
            = CopyObject(source, target.parent_path(), target.filename().native(), replace, nullptr);
        // The original goes only after the whole copy succeeded. If it cannot be removed, the copy
        // stays and the error is reported.
        return status != 0 ? status : RemoveItem(source);
    }
    // These four errors mean that the item in the way blocks the rename: a folder with contents
    // (ENOTEMPTY or EEXIST), a file moved onto a folder (EISDIR) or a folder onto a file
    // (ENOTDIR). Setting it aside would not help with others.
    if (!targetExists || (error != ENOTEMPTY && error != EEXIST && error != EISDIR && error != ENOTDIR)) {
        return error;
    }
    // The item in the way is a folder with contents, or of the other kind: set it aside, move,
    // and only then delete it, so that a failure leaves both where they were.
    const fs::path aside = AsideName(target);
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        return errno;
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        // Saved before the old item is renamed back, which may change errno.
        const int moveError = errno;
        ::rename(aside.c_str(), target.c_str());
        return moveError;
    }
    // The move is done by now, so a failure here is not reported; what remains stays under its
    // ".DeleteMe" name.
    RemoveItem(aside);
    return 0;
}

/// Adds the name to the folder's ".hidden" list, which desktop file managers hide.
bool HideInFolder(const fs::path& item)
{
    const fs::path list = item.parent_path() / ".hidden";
    std::string text;
    if (auto bytes = CZM_FilePath(list).ReadWholeFile()) {
        text.assign(bytes->begin(), bytes->end());
    }
    const std::string name = item.filename().native();
    std::size_t start = 0;
    // Whole lines are compared, so "ab" in the list does not hide "a". A last line without a line
    // break counts as well: end becomes the size, and start then lies past it, which ends the
    // loop.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (std::string_view(text).substr(start, end - start) == name) {
            return true;
        }
        start = end + 1;
    }
    // Without this, adding "b" to a list that ends in "a" would give the single name "ab".
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    text += name + '\n';
    return CZM_SafeFileWriter::WriteWholeFile(list, text);
}

/// Percent-encodes a path for a trash information file; "/" and unreserved bytes stay.
std::string EncodeTrashPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        // As a signed char, a byte above 127 would be negative, which isalnum does not accept and
        // which would give wrong digits below. A space becomes "%20", the two bytes of "é" become
        // "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || std::strchr("/-._~", c) != nullptr) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

/// The trash on the item's own disk: the home trash when the user's data lies there, else the
/// folder ".Trash-UID" at the top of the item's disk.
fs::path TrashFolderFor(const fs::path& item)
{
    // MoveToTrash moves by rename, which cannot cross file systems, so the trash has to be on the
    // item's disk. When either place cannot be examined, the home trash is the answer.
    CZM_FilePath data;
    CZM_FilePath::GetApplicationSupportFolder(FolderDomain::User, data);
    struct stat itemInfo { };
    struct stat dataInfo { };
    if (::lstat(item.c_str(), &itemInfo) != 0 || ::stat(data.GetCText(), &dataInfo) != 0
        || itemInfo.st_dev == dataInfo.st_dev) {
        return data.GetFsPath() / "Trash";
    }
    fs::path top = item.parent_path();
    // Climbs while the parent is on the same device. With a disk mounted at /mnt/disk, the item
    // /mnt/disk/a/b.txt gives /mnt/disk. The root is its own parent, which ends the loop; item has
    // to be absolute for this.
    for (fs::path up = top.parent_path(); up != top; up = top.parent_path()) {
        struct stat upInfo { };
        if (::stat(up.c_str(), &upInfo) != 0 || upInfo.st_dev != itemInfo.st_dev) {
            break;
        }
        top = up;
    }
    return top / (".Trash-" + std::to_string(::getuid()));
}

/// Claims a free name in the trash by creating its information file exclusively.
std::optional<std::string> ClaimTrashName(const fs::path& info, const std::string& name,
                                          const std::string& text)
{
    for (int i = 1; i < 10000; ++i) {
        const std::string candidate = i == 1 ? name : name + "." + std::to_string(i);
        const fs::path file = info / (candidate + ".trashinfo");
        // O_EXCL makes creating the file and claiming the name one step, so two processes cannot
        // get the same one. For "a.txt" the names tried are "a.txt", "a.txt.2", "a.txt.3" and so
        // on.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (::fsync(fd) != 0 || ::close(fd) != 0 || !written) {
            ::unlink(file.c_str());
            return std::nullopt;
        }
        return candidate;
    }
    // MoveToTrash reads errno when no name comes back.
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace

// ---- CZM_FilePath ----

bool CZM_FilePath::CreateFile(const CZM_FileCreateOptions* options, bool overwrite)
{
    if (IsEmpty()) {
        SetLastFileError(EINVAL);
        return false;
    }
    if (Exists()) {
        // A folder is refused even with overwrite.
        if (IsFolder()) {
            SetLastFileError(EISDIR);
            return false;
        }
        if (!overwrite) {
            SetLastFileError(EEXIST);
            return false;
        }
    }
    CZM_SafeFileWriter writer(GetFsPath());
    // Committing with nothing written gives an empty file.
    if (!writer.Open() || !writer.Commit()) {
        SetLastFileError(writer.Error());
        return false;
    }
    // Cleared before the options are applied, so that an error they set can still be read although
    // the method answers true.
    SetLastFileError(0);
    if (options != nullptr) {
        (void)ApplyFileCreateOptions(GetFsPath(), *options);
    }
    return true;
}

// Makes one level only: a missing parent is an error. A folder that already exists counts as
// success and leaves the path's text alone; a new one adds the closing slash to it.
bool CZM_FilePath::CreateFolder()
{
    if (IsEmpty()) {
        SetLastFileError(EINVAL);
        return false;
    }
    std::error_code error;
    if (fs::is_directory(GetFsPath(), error)) {
        SetLastFileError(0);
        return true;
    }
    const std::string folder = WithoutTrailingSlash(GetText());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        SetLastFileError(errno);
        return false;
    }
    SetLastFileError(0);
    SetPath(std::string_view(folder + '/'));
    return true;
}

// A missing item counts as deleted. std::remove takes a file, a link or an empty folder, so a
// folder with contents stays and is reported.
bool CZM_FilePath::Delete(bool /*force*/)
{
    if (!Exists()) {
        return true;
    }
    if (std::remove(WithoutTrailingSlash(GetText()).c_str()) != 0) {
        SetLastFileError(errno);
        return false;
    }
    return true;
}

// Unlike Delete, answers false for a missing item, and does not set the last error itself.
bool CZM_FilePath::DeleteFile(bool withContents)
{
    const std::string item = WithoutTrailingSlash(GetText());
    struct stat info { };
    if (IsEmpty() || ::lstat(item.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ::unlink(item.c_str()) == 0;
    }
    if (::rmdir(item.c_str()) == 0) {
        return true;
    }
    // rmdir's errno is tested first, before DeleteContainer can change it. Failures other than a
    // folder with contents do not start a walk.
    return (errno == ENOTEMPTY || errno == EEXIST) && withContents && DeleteContainer(item) == 0;
}

// Empties the folder but keeps it. True means that the folder could be opened; the first failure
// inside goes to the last error, while the walk carries on with the other items.
bool CZM_FilePath::DeleteFolderTree(bool recursive)
{
    if (IsEmpty()) {
        SetLastFileError(EINVAL);
        return false;
    }
    const int fd = OpenRealFolder(WithoutTrailingSlash(GetText()));
    if (fd < 0) {
        SetLastFileError(errno == ELOOP ? ENOTDIR : errno);
        return false;
    }
    const int status = EmptyFolderAt(fd, WalkRule {.enterFolders = recursive, .stopAtFirstFailure = false});
    SetLastFileError(status);
    return true;
}

bool CZM_FilePath::MoveTo(const CZM_FilePath& destination, bool replace)
{
    if (!Exists() || destination.IsEmpty()) {
        SetLastFileError(Exists() ? EINVAL : ENOENT);
        return false;
    }
    const fs::path source = WithoutTrailingSlash(GetText());
    fs::path target = WithoutTrailingSlash(destination.GetText());
    // An existing folder as destination means "into it": /a/x moved to /b/ becomes /b/x. The item
    // itself as destination is left alone, since the added name would put a folder inside itself.
    if (destination.IsFolder() && !SameItem(source, target)) {
        target /= source.filename();
    }
    const int status = MoveItem(source, target, replace);
    SetLastFileError(status);
    if (status != 0) {
        return false;
    }
    // The path follows the item to its new place, and can only be read from there once the move is
    // done.
    SetPath(std::string_view(TextOfItem(target)));
    return true;
}

// The item stays in its folder, and another item that already has the new name is replaced.
bool CZM_FilePath::Rename(std::string_view newName)
{
    if (!Exists() || !IsPlainName(newName)) {
        SetLastFileError(Exists() ? EINVAL : ENOENT);
        return false;
    }
    const fs::path source = WithoutTrailingSlash(GetText());
    const fs::path target = source.parent_path() / std::string(newName);
    const int status = MoveItem(source, target, true);
    SetLastFileError(status);
    if (status != 0) {
        return false;
    }
    SetPath(std::string_view(TextOfItem(target)));
    return true;
}

bool CZM_FilePath::CopyTo(const CZM_FilePath& destinationFolder, std::string_view newName, bool replace,
                          CZM_FilePath* result) const
{
    const int status = CopyObject(GetFsPath(), destinationFolder.GetFsPath(), newName, replace, result);
    SetLastFileError(status);
    return status == 0;
}

bool CZM_FilePath::MoveToTrash()
{
    if (!Exists()) {
        SetLastFileError(ENOENT);
        return false;
    }
    // The desktop's trash: the item goes to files/, a note of where it came from and when to
    // info/, so that file managers can put it back.
    std::error_code error;
    // Made absolute because the note must hold the full path and TrashFolderFor climbs it. Links
    // are not resolved, so a link goes to the trash itself, not what it leads to.
    const fs::path item = fs::absolute(WithoutTrailingSlash(GetText()), error);
    const fs::path trash = TrashFolderFor(item);
    // The empty part stands for the trash folder itself and comes first, as the other two lie in
    // it. Results are ignored because the folders usually exist; if info/ is missing, claiming a
    // name fails.
    for (const char* part : {"", "files", "info"}) {
        ::mkdir((trash / part).c_str(), 0700);
    }
    char date[32] = {};
    const std::time_t now = std::time(nullptr);
    struct tm local { };
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", localtime_r(&now, &local));
    const std::string text
        = "[Trash Info]\nPath=" + EncodeTrashPath(item.native()) + "\nDeletionDate=" + date + "\n";
    const std::optional<std::string> name = ClaimTrashName(trash / "info", item.filename().native(), text);
    if (!name) {
        SetLastFileError(errno != 0 ? errno : EIO);
        return false;
    }
    if (::rename(item.c_str(), (trash / "files" / *name).c_str()) != 0) {
        // Read before the note is removed, as unlink may change errno. The note must not stay
        // behind without its item.
        SetLastFileError(errno);
        ::unlink((trash / "info" / (*name + ".trashinfo")).c_str());
        return false;
    }
    SetLastFileError(0);
    return true;
}

bool CZM_FilePath::MakeAlias(const CZM_FilePath& aliasPath) const
{
    std::error_code error;
    // A link's relative text would be read from the link's own folder, so the target is made
    // absolute. It need not exist.
    const fs::path target = fs::absolute(WithoutTrailingSlash(GetText()), error);
    const std::string alias = WithoutTrailingSlash(aliasPath.GetText());
    if (error || IsEmpty() || alias.empty() || ::symlink(target.c_str(), alias.c_str()) != 0) {
        SetLastFileError(error ? error.value() : (errno != 0 ? errno : EINVAL));
        return false;
    }
    return aliasPath.IsAliasFile();
}

bool CZM_FilePath::IsAliasFile() const
{
    struct stat info { };
    const bool present = !IsEmpty() && ::lstat(WithoutTrailingSlash(GetText()).c_str(), &info) == 0;
    SetLastFileError(present ? 0 : errno);
    return present && S_ISLNK(info.st_mode);
}

// Follows a chain of links to its end. A link that leads nowhere is an error, and out is then left
// unchanged.
bool CZM_FilePath::ResolveAlias(CZM_FilePath& out) const
{
    if (!IsAliasFile()) {
        return false;
    }
    std::error_code error;
    const fs::path target = fs::canonical(WithoutTrailingSlash(GetText()), error);
    if (error) {
        SetLastFileError(error.value());
        return false;
    }
    out.SetPath(std::string_view(TextOfItem(target)));
    return true;
}

// ---- Free operations ----

bool ApplyFileCreateOptions(const fs::path& file, const CZM_FileCreateOptions& options)
{
    // The options are independent: a failed hide does not prevent the lock. If both fail, the last
    // error is the lock's.
    bool ok = true;
    if (options.makeInvisible && !HideInFolder(file)) {
        SetLastFileError(errno != 0 ? errno : EIO);
        ok = false;
    }
    if (options.lock) {
        struct stat info { };
        // Takes the write bits from owner, group and others: 0644 becomes 0444. The mask 07777
        // drops the file type, which st_mode also holds.
        if (::stat(file.c_str(), &info) != 0
            || ::chmod(file.c_str(), info.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0) {
            SetLastFileError(errno);
            ok = false;
        }
    }
    return ok;
}

// status is overwritten, with 0 on success. Sub-folders are emptied too, and the first failed
// deletion ends the walk.
void DeleteContainerContents(const fs::path& folder, int& status)
{
    const int fd = OpenRealFolder(folder);
    status = fd < 0 ? errno : EmptyFolderAt(fd, WalkRule {});
}

int DeleteContainer(const fs::path& folder)
{
    const std::string item = WithoutTrailingSlash(folder.native());
    struct stat info { };
    if (::lstat(item.c_str(), &info) != 0) {
        return errno;
    }
    // A link to a folder ends here as well, because lstat sees the link, so the folder behind it
    // keeps its contents.
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    if ((info.st_mode & S_IRWXU) != S_IRWXU) {
        ::chmod(item.c_str(), (info.st_mode & 07777) | S_IRWXU);
    }
    int status = 0;
    DeleteContainerContents(item, status);
    if (status != 0) {
        return status;
    }
    return ::rmdir(item.c_str()) == 0 ? 0 : errno;
}

// Copies an item into a folder that must exist, under newName or, when that is empty, its own
// name. An item in the way is set aside until the copy is complete.
int CopyObject(const fs::path& source, const fs::path& destinationFolder, std::string_view newName,
               bool replace, CZM_FilePath* result)
{
    const fs::path from = WithoutTrailingSlash(source.native());
    struct stat info { };
    if (from.empty() || ::lstat(from.c_str(), &info) != 0) {
        return EINVAL;
    }
    std::error_code error;
    if (!fs::is_directory(destinationFolder, error)) {
        return ENOTDIR;
    }
    const std::string name = newName.empty() ? from.filename().native() : std::string(newName);
    if (!IsPlainName(name)) {
        return EINVAL;
    }
    const fs::path target = fs::path(WithoutTrailingSlash(destinationFolder.native())) / name;
    // Setting the target aside would take the source away if both are one item, and a folder
    // copied into itself would meet its own copy while being read.
    if (SameItem(from, target) || (S_ISDIR(info.st_mode) && IsInside(destinationFolder, from))) {
        return EINVAL;
    }

    struct stat existing { };
    std::optional<fs::path> aside;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (!replace) {
            return EEXIST;
        }
        aside = AsideName(target);
        if (::rename(target.c_str(), aside->c_str()) != 0) {
            return errno;
        }
    }
    const int status = CopyItem(from, target);
    if (status != 0) {
        // The partial copy goes first, since it would be in the way of the old item's return.
        RemoveItem(target);
        if (aside) {
            ::rename(aside->c_str(), target.c_str());
        }
        return status;
    }
    if (aside) {
        RemoveItem(*aside);
    }
    if (result != nullptr) {
        result->SetPath(std::string_view(TextOfItem(target)));
    }
    return 0;
}
