#include "foundation/system/program_process.h"

#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel keeps the first 15 bytes of the executable's file name as the process name.
constexpr std::array<std::string_view, 1> kFamilyNames {"marlo"};

/// The state letter of /proc/<id>/stat: the field after the name in parentheses, which may
/// itself hold blanks and parentheses, so the last ")" ends it. 0 when it cannot be read.
char ProcessState(const std::string& folder)
{
    std::ifstream stat(folder + "/stat");
    std::string line;
    if (!stat || !std::getline(stat, line))
        return 0;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return 0;
    return line[close + 2];
}

}  // namespace

bool CZM_TalvoProcess::IsProgramProcess(std::uint32_t processId, std::uint32_t flags)
{
    if (processId == 0 || (flags & kProgramFamily) == 0)
        return false;
    const std::string folder = "/proc/" + std::to_string(processId);
    // A process of another user is never our copy, whatever its name.
    struct stat owner { };
    if (::stat(folder.c_str(), &owner) != 0 || owner.st_uid != ::geteuid())
        return false;
    // A killed copy that its parent has not reaped yet stays listed as a zombie: it runs no more.
    const char state = ProcessState(folder);
    if (state == 0 || state == 'Z' || state == 'X' || state == 'x')
        return false;
    std::ifstream comm(folder + "/comm");
    std::string name;
    if (!comm || !std::getline(comm, name))
        return false;
    for (std::string_view family : kFamilyNames)
        if (name == family)
            return true;
    return false;
}
