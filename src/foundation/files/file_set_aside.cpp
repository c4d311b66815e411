#include "foundation/files/file_set_aside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <utility>

namespace file_aside {

namespace {
std::vector<SetAsideFile>& FilesSetAside()
{
    static std::vector<SetAsideFile> files;
    return files;
}
}  // namespace

bool SetDamagedFileAside(const std::filesystem::path& path)
{
    // A file this user may not read is not damaged: it stays, and writing over it fails.
    if (!std::ifstream(path, std::ios::binary).is_open()) {
        return false;
    }
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, error) || error) {
            continue;
        }
        // Never over a name another copy took meanwhile; a file system that cannot promise that
        // gets a plain rename to a name found free.
        int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EEXIST) {
            continue;
        }
        if (moved != 0 && errno == EINVAL) {
            moved = std::rename(path.c_str(), aside.c_str());
        }
        if (moved != 0) {
            return false;
        }
        FilesSetAside().push_back({path, aside});
        return true;
    }
    return false;
}

std::vector<SetAsideFile> TakeFilesSetAside()
{
    return std::exchange(FilesSetAside(), {});
}

}  // namespace file_aside
