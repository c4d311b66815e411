// CZM_TalvoProcess: whether a process of this computer is a running copy of the program, which
// crash recovery asks before it takes a process folder for the leftovers of an ended run.
#pragma once

#include <cstdint>

class CZM_TalvoProcess {
public:
    /// The names of the program family: the program under every name it is installed as.
    static constexpr std::uint32_t kProgramFamily = 0x10000;

    /// True when a live process of this user with the id runs under one of the names the flags
    /// select; false when none runs, it has ended and waits to be reaped, it belongs to another
    /// user, its name cannot be read, or the flags select no names.
    static bool IsProgramProcess(std::uint32_t processId, std::uint32_t flags);
};
