/*
 * Hands out the paths of publishing's temporary folders and files, all built on one private parent
 * folder. The parent is looked up afresh on each request, because it moves once the program's own
 * temporary subfolder exists. The work folder's path is cached under a mutex and set again when
 * the parent or the disk no longer agrees with it.
 */
#include "online/publish/publish_work_folder.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path& OwnFolderPath()
{
    static std::filesystem::path path;
    return path;
}

/// This running copy's private folder: the program's temporary subfolder once start-up has made
/// it, else one made for publishing alone.
std::string PrivateFolder()
{
    std::string subfolder = CZM_FilePath::GetTempSubfolder();
    if (!subfolder.empty())
        return subfolder;
    // Runs once, on the first call that finds no program subfolder; its outcome, even an empty
    // string after a failed mkdtemp, is kept until the program ends.
    static const std::string own = [] {
        CZM_FilePath base;
        (void)base.SetToTempFile("publish-XXXXXX", false);
        std::string pattern = base.GetText();
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::string();
        // This call constructs the static path before the exit handler is registered, so the path
        // is destroyed only after the handler has used it.
        OwnFolderPath() = pattern;
        // Nobody else removes this folder: it goes when the program ends.
        std::atexit([] {
            int status = 0;
            DeleteContainerContents(OwnFolderPath(), status);
            ::rmdir(OwnFolderPath().c_str());
        });
        pattern += '/';
        return pattern;
    }();
    return own;
}

}  // namespace

const CZM_FilePath& GetPublishWorkFolder()
{
    static std::mutex mutex;
    static CZM_FilePath folder;
    const std::lock_guard lock(mutex);
    const std::string parent = PrivateFolder();
    const std::string wanted = parent + "_ex/";
    // An existing folder just makes mkdir fail, which is harmless here.
    if (folder.GetText() != wanted || !folder.IsFolder()) {
        ::mkdir((parent + "_ex").c_str(), 0700);
        folder.SetPath(std::string_view(wanted));
    }
    return folder;
}

CZM_FilePath GetPublishScratchFolder(std::string_view name)
{
    const std::string folder = PrivateFolder() + std::string(name);
    ::mkdir(folder.c_str(), 0700);
    return CZM_FilePath(folder + "/");
}

CZM_FilePath PublishWorkFile(std::string_view name)
{
    CZM_FilePath path;
    path.SetToChild(name, GetPublishWorkFolder());
    return path;
}

bool CleanPublishWorkFolder()
{
    CZM_FilePath folder(GetPublishWorkFolder());
    return folder.DeleteFolderTree(true);
}

int NextPublishFileNumber()
{
    static std::atomic<int> next {1};
    // The atomic increment returns the old value, so calls on several threads get 1, 2, 3 and so
    // on without repeats.
    return next++;
}
