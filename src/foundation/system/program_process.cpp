#include "foundation/system/program_process.h"

#include <array>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The kernel keeps the first 15 bytes of the executable's file name as the process name.
constexpr std::array<std::string_view, 1> kFamilyNames {"marlo"};

}  // namespace

bool CZM_TalvoProcess::IsProgramProcess(std::uint32_t processId, std::uint32_t flags)
{
    if (processId == 0 || (flags & kProgramFamily) == 0)
        return false;
    std::ifstream comm("/proc/" + std::to_string(processId) + "/comm");
    std::string name;
    if (!comm || !std::getline(comm, name))
        return false;
    for (std::string_view family : kFamilyNames)
        if (name == family)
            return true;
    return false;
}
