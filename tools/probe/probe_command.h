// The command table of the probe tool. Each command file registers one entry at start-up:
//
//     static const bool registered = RegisterProbeCommand({"convert", "IN OUT [--dpi N]", ..., &Run});
#pragma once

#include <span>
#include <string>
#include <string_view>

struct ProbeCommand {
    std::string_view name;
    std::string_view usage;  // the arguments, as shown in the help text
    std::string_view summary;  // one line
    /// Runs the command on its arguments (the command name excluded); returns the exit status.
    /// Failures print a message on standard error and return non-zero.
    int (*run)(std::span<const std::string> arguments);
};

bool RegisterProbeCommand(const ProbeCommand& command);
