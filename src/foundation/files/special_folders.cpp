// Where the program's special folders lie: the XDG base and user folders, a private temporary
// folder per user with one subfolder per running copy, and the installed data beside the program.
#include "foundation/files/file_path.h"
#include "foundation/system/system_info.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

/// HOME when it holds an absolute path, else the home folder the user's account names: without
/// HOME the program's private folders must not end up in a shared one whose name anyone can guess.
fs::path HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/') {
        return home;
    }
    if (const std::optional<std::string> account = GetAccountHomeFolder()) {
        return *account;
    }
    return "/";
}

/// An XDG base folder: the variable when it holds an absolute path, else the fallback below HOME.
fs::path XdgBase(const char* variable, const char* fallback)
{
    const std::string value = Environment(variable);
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return HomeFolder() / fallback;
}

/// A folder of the user-dirs.dirs file (XDG_DESKTOP_DIR="$HOME/Desktop"), or HOME/fallback.
fs::path XdgUserFolder(std::string_view key, const char* fallback)
{
    std::ifstream file(CZM_FilePath::GetUserConfigFolder() / "user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0 || line.size() <= key.size() + 2 || line[key.size()] != '=') {
            continue;
        }
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            value = HomeFolder().native() + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return HomeFolder() / fallback;
}

/// Creates every missing folder of the path, each private to the user.
void CreatePrivateFolders(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        CreatePrivateFolders(folder.parent_path());
    }
    ::mkdir(folder.c_str(), 0700);
}

std::string WithSlash(const fs::path& folder)
{
    std::string text = folder.native();
    EnsureTrailingSlash(text);
    return text;
}

/// The user's own temporary folder: TMPDIR (or /tmp) plus "marlo-UID", a real folder that only
/// the user can enter. When that name is taken by anything else, a fresh private folder is made.
fs::path UserTempFolder()
{
    std::string base = Environment("TMPDIR");
    if (base.empty() || base.front() != '/') {
        base = "/tmp";
    }
    fs::path candidate = fs::path(base) / ("marlo-" + std::to_string(::getuid()));
    ::mkdir(candidate.c_str(), 0700);
    struct stat info { };
    if (::lstat(candidate.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) {
        if ((info.st_mode & 0777) != 0700) {
            ::chmod(candidate.c_str(), 0700);
        }
        return candidate;
    }
    // Someone else holds the name: take a fresh private folder, once per run.
    static const fs::path fallback = [&] {
        std::string pattern = (fs::path(base) / "marlo-XXXXXX").native();
        return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : candidate;
    }();
    return fallback;
}

/// The file in a running copy's temporary subfolder that the copy holds locked.
constexpr const char* kTempOwnerFile = ".owner";
constexpr std::size_t kTempSuffixLength = 6;  // the XXXXXX of mkdtemp
// Between the name and the suffix while a folder is being made; folders so named that are older
// than kOwnerlessAgeSeconds were left by a copy killed in that moment.
constexpr const char* kTempStagingMark = ".new-";
/// Subfolders from before owner files were written carry none; they are taken for abandoned
/// once they have not changed for this long.
constexpr std::time_t kOwnerlessAgeSeconds = 24 * 60 * 60;

/// No running copy holds the folder: its owner file is unlocked, or it has none and is old.
bool IsAbandonedTempSubfolder(const fs::path& folder, const struct stat& info)
{
    const int owner = ::open((folder / kTempOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (owner < 0) {
        return errno == ENOENT && info.st_mtime + kOwnerlessAgeSeconds < std::time(nullptr);
    }
    const bool free = ::flock(owner, LOCK_EX | LOCK_NB) == 0;
    ::close(owner);
    return free;
}

std::mutex& TempSubfolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& TempSubfolderText()
{
    static std::string text;
    return text;
}

/// The name the subfolder was last asked for under (held with TempSubfolderMutex), so that one
/// the start could not make is made later under the same name.
std::string& TempSubfolderName()
{
    static std::string name = "Marlo";
    return name;
}

/// Held while a subfolder missing at start is made, so that threads wanting it at once make one.
std::mutex& TempSubfolderMaking()
{
    static std::mutex mutex;
    return mutex;
}

/// This running copy's subfolder (with its trailing slash), made now when there is none yet: a
/// start on a full disk could not make it. "" while it still cannot be made, with the last file
/// error saying why.
std::string OwnTempSubfolder()
{
    std::string name;
    {
        std::lock_guard lock(TempSubfolderMutex());
        if (!TempSubfolderText().empty()) {
            return TempSubfolderText();
        }
    }
    std::lock_guard making(TempSubfolderMaking());
    {
        std::lock_guard lock(TempSubfolderMutex());
        if (!TempSubfolderText().empty()) {
            return TempSubfolderText();
        }
        name = TempSubfolderName();
    }
    return CZM_FilePath::SetTempSubfolder(name) ? CZM_FilePath::GetTempSubfolder() : std::string();
}

/// The open owner file of the subfolder, or -1.
int& TempOwnerDescriptor()
{
    static int descriptor = -1;
    return descriptor;
}

fs::path RunningProgram()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

/// The installed data: MARLO_DATA_DIR when set; else share/marlo beside the program's prefix;
/// else the source tree's resources when the program runs from its build folder.
fs::path InstalledDataFolder()
{
    const std::string chosen = Environment("MARLO_DATA_DIR");
    if (!chosen.empty()) {
        return chosen;
    }
    fs::path programFolder = RunningProgram().parent_path();
    std::error_code error;
    for (const fs::path& candidate : {programFolder.parent_path() / "share" / "marlo",
                                      programFolder.parent_path().parent_path() / "resources"}) {
        if (fs::is_directory(candidate, error)) {
            return candidate;
        }
    }
    return programFolder;
}

fs::path ApplicationSupportFolder(FolderDomain domain)
{
    switch (domain) {
    case FolderDomain::System:
        return "/usr/share";
    case FolderDomain::Local:
    case FolderDomain::Network:
        return "/usr/local/share";
    case FolderDomain::User:
    case FolderDomain::Classic:
        break;
    }
    fs::path folder = XdgBase("XDG_DATA_HOME", ".local/share");
    CreatePrivateFolders(folder);
    return folder;
}

}  // namespace

fs::path CZM_FilePath::GetUserConfigFolder()
{
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

fs::path CZM_FilePath::GetUserStateFolder()
{
    return XdgBase("XDG_STATE_HOME", ".local/state");
}

bool CZM_FilePath::SetToTempFile(std::string_view name, bool inSubfolder)
{
    std::string text = WithSlash(UserTempFolder());
    std::string subfolder = inSubfolder ? OwnTempSubfolder() : std::string();
    const bool own = !inSubfolder || !subfolder.empty();
    if (!subfolder.empty()) {
        text = std::move(subfolder);
    }
    text += name;
    SetPath(std::string_view(text));
    if (!own) {
        return false;  // the last file error is the subfolder's
    }
    SetLastFileError(0);
    return true;
}

bool CZM_FilePath::SetTempSubfolder(std::string_view name)
{
    {
        std::lock_guard lock(TempSubfolderMutex());
        TempSubfolderName() = name;
    }
    (void)RemoveAbandonedTempSubfolders(name);
    // The folder is made under a name the clean-up of other copies passes over, its owner file
    // created and locked there, and only then renamed to its own name: no copy ever sees it
    // without its owner's lock. The lock on the owner file marks the folder as this run's until
    // the process ends, however it ends; the descriptor stays open for the whole run.
    std::string folder;
    int owner = -1;
    for (int attempt = 0; attempt < 8 && owner < 0; ++attempt) {
        std::string staging = (UserTempFolder() / (std::string(name) + kTempStagingMark + "XXXXXX")).native();
        if (::mkdtemp(staging.data()) == nullptr) {
            SetLastFileError(errno);
            return false;
        }
        owner = ::open((fs::path(staging) / kTempOwnerFile).c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        folder = (UserTempFolder()
                  / (std::string(name) + "-" + staging.substr(staging.size() - kTempSuffixLength)))
                     .native();
        if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0
            || ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            if (owner >= 0) {
                ::close(owner);
                owner = -1;
            }
            (void)DeleteContainer(staging);
            SetLastFileError(error);
            if (error != EEXIST) {
                return false;  // a name taken by another copy is tried again with a new one
            }
        }
    }
    if (owner < 0) {
        return false;
    }
    EnsureTrailingSlash(folder);
    std::lock_guard lock(TempSubfolderMutex());
    TempSubfolderText() = std::move(folder);
    if (TempOwnerDescriptor() >= 0) {
        ::close(TempOwnerDescriptor());
    }
    TempOwnerDescriptor() = owner;
    return true;
}

int CZM_FilePath::RemoveAbandonedTempSubfolders(std::string_view name)
{
    const std::string prefix = std::string(name) + "-";
    const std::string staging = std::string(name) + kTempStagingMark;
    const auto named = [](const std::string& file, const std::string& start) {
        return file.size() == start.size() + kTempSuffixLength && file.starts_with(start);
    };
    std::error_code error;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(UserTempFolder(), error)) {
        const std::string file = entry.path().filename().string();
        const bool made = named(file, prefix);
        struct stat info { };
        if ((!made && !named(file, staging)) || ::lstat(entry.path().c_str(), &info) != 0
            || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        // A folder still being made is another copy's until it is old.
        const bool abandoned = made ? IsAbandonedTempSubfolder(entry.path(), info)
                                    : info.st_mtime + kOwnerlessAgeSeconds < std::time(nullptr);
        if (abandoned && DeleteContainer(entry.path()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::string CZM_FilePath::GetTempSubfolder()
{
    std::lock_guard lock(TempSubfolderMutex());
    return TempSubfolderText();
}

bool CZM_FilePath::RemoveTempSubfolder()
{
    std::string folder;
    {
        std::lock_guard lock(TempSubfolderMutex());
        folder.swap(TempSubfolderText());
    }
    if (folder.empty()) {
        return true;
    }
    const int status = DeleteContainer(folder);
    SetLastFileError(status);
    return status == 0;
}

bool CZM_FilePath::SetToDesktop()
{
    SetPath(std::string_view(WithSlash(XdgUserFolder("XDG_DESKTOP_DIR", "Desktop"))));
    return true;
}

bool CZM_FilePath::SetToDesktopFile(std::string_view name)
{
    SetPath(std::string_view(WithSlash(XdgUserFolder("XDG_DESKTOP_DIR", "Desktop")) + std::string(name)));
    return true;
}

bool CZM_FilePath::SetToApplicationSupport(std::string_view subpath, FolderDomain domain)
{
    SetPath(std::string_view(WithSlash(ApplicationSupportFolder(domain)) + std::string(subpath)));
    return true;
}

bool CZM_FilePath::GetApplicationSupportFolder(FolderDomain domain, CZM_FilePath& out)
{
    out.SetPath(std::string_view(WithSlash(ApplicationSupportFolder(domain))));
    return true;
}

bool CZM_FilePath::SetToSpecialFolderFile(std::string_view name, SpecialFolder folder, FolderDomain domain)
{
    fs::path base;
    switch (folder) {
    case SpecialFolder::ApplicationSupport:
        base = ApplicationSupportFolder(domain);
        break;
    case SpecialFolder::SharedData:
        // Data shared between the program's parts stays with the user who runs it.
        base = ApplicationSupportFolder(FolderDomain::User);
        break;
    case SpecialFolder::Documents:
        base = XdgUserFolder("XDG_DOCUMENTS_DIR", "Documents");
        CreatePrivateFolders(base);
        break;
    case SpecialFolder::Desktop:
        base = XdgUserFolder("XDG_DESKTOP_DIR", "Desktop");
        break;
    case SpecialFolder::Temporary:
        base = UserTempFolder();
        break;
    }
    SetPath(std::string_view(WithSlash(base) + std::string(name)));
    return true;
}

bool CZM_FilePath::SetToApplicationBundle()
{
    SetPath(std::string_view(WithSlash(InstalledDataFolder())));
    return true;
}

bool CZM_FilePath::SetToApplicationFolder(CZM_FilePath& out)
{
    out.SetPath(std::string_view(RunningProgram().parent_path().native()));
    return true;
}

bool CZM_FilePath::SetToBundleResource(std::string_view name)
{
    const fs::path resource = InstalledDataFolder() / std::string(name);
    std::error_code error;
    if (!fs::exists(resource, error)) {
        SetLastFileError(ENOENT);
        return false;
    }
    SetPath(std::string_view(resource.native()));
    return true;
}

bool CZM_FilePath::SetToResourcesFolder()
{
    SetPath(std::string_view(WithSlash(InstalledDataFolder())));
    return true;
}
