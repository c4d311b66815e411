// How the program writes its version wherever people read it: the About box, the splash, the
// update note and --version.
#pragma once

#include <string>

/// "4.057" for major 4, minor 57: the minor number always has three digits, so that versions
/// read in order as decimal numbers (4.057 before 4.100).
std::string VersionNumber(int major, int minor);
