// The program's command line: `marlo [options] [files...]`. It is read before any window system
// is reached, so --help, --version and a wrong option answer on a machine without a display.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What the command line asks for.
struct CZM_CommandLine {
    enum class Action {
        Run,  // start the window and open `files`
        Help,  // print `text` (the usage) and end
        Version,  // print `text` (name and version) and end
        Error,  // print `text` (what is wrong) on the error stream and end with status 2
    };

    Action action = Action::Run;
    std::string text;
    /// Projects to open and drawings or pictures to import, in the order given, made absolute.
    std::vector<std::filesystem::path> files;
};

/// The exit status of a command line that names an option the program does not know.
inline constexpr int kUsageExitStatus = 2;

/// Reads the arguments, program name first. Qt's own window-system options (-platform, -style,
/// -display, ...) are accepted and left for the application object to take.
CZM_CommandLine ParseCommandLine(std::span<char* const> arguments, std::string_view version);
