/*
 * Picks one command by its name and runs it with the remaining arguments. Entries reach the shared
 * table through RegisterProbeCommand during static initialization, so main finds it filled. With
 * MARLO_PROBE_FULL defined, a name the table lacks hands the whole process over to a second
 * program instead. The formats and codecs are set up only once a command is found, before it runs,
 * since commands look their importers up in the registry.
 */
#include "probe_command.h"

#include "exchange/cad/cad_formats.h"
#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/image_export_formats.h"
#include "foundation/files/file_path.h"
#include "legacy/legacy_codecs.h"
#include "library/designfile/design_file_importer.h"
#include "postscript/postscript_formats.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace {

std::map<std::string_view, ProbeCommand>& Commands()
{
    // Built on first use, because registrations run from other files' static initializers, whose
    // order is not fixed. The keys are views: a registered name's characters must outlive the
    // table, as string literals do.
    static std::map<std::string_view, ProbeCommand> commands;
    return commands;
}

// Asked-for help goes to stdout and yields 0; usage printed for a mistake goes to stderr and
// yields 2.
int PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: probe COMMAND [ARGUMENTS]\n\nCalls Marlo's own code with no display.\n\n");
    if (Commands().empty()) {
        std::fprintf(out, "This build has no commands yet.\n");
    }
    for (const auto& [name, command] : Commands()) {
        std::fprintf(out, "  probe %.*s %.*s\n      %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(command.usage.size()), command.usage.data(),
                     static_cast<int>(command.summary.size()), command.summary.data());
    }
    return out == stdout ? 0 : 2;
}

#ifdef MARLO_PROBE_FULL
/// Runs the full probe, which lies beside this program, in this process's place with the same
/// arguments: this program holds only the commands that read and write files.
int RunFullProbe(char** argv)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "probe: cannot find where it was started from: %s\n", error.message().c_str());
        return 2;
    }
    // Resolved from the executable's own folder, so neither the working directory nor PATH
    // matters.
    const std::filesystem::path full = self.parent_path() / MARLO_PROBE_FULL;
    ::execv(full.c_str(), argv);
    // Reached only when execv fails, as a successful call does not return.
    std::fprintf(stderr, "probe: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return 2;
}
#endif

}  // namespace

bool RegisterProbeCommand(const ProbeCommand& command)
{
    // The first entry of a name stays; a duplicate is dropped and answers false.
    return Commands().emplace(command.name, command).second;
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which would overwrite it.
    std::setlocale(LC_NUMERIC, "C");  // numbers in files never follow the user's locale
#ifdef MARLO_PROBE_FULL
    if (argc < 2 || Commands().find(argv[1]) == Commands().end()) {
        return RunFullProbe(argv);
    }
#endif
    if (argc < 2) {
        return PrintUsage(stderr);
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        return PrintUsage(stdout);
    }
    const auto found = Commands().find(name);
    if (found == Commands().end()) {
        std::fprintf(stderr, "probe: unknown command \"%s\"\n\n", argv[1]);
        return PrintUsage(stderr);
    }
    RegisterExchangeFormats(CZM_FormatRegistry::Get());
    RegisterImageExportFormats(CZM_FormatRegistry::Get());
    RegisterPostScriptFormats(CZM_FormatRegistry::Get());
    RegisterCadFormats(CZM_FormatRegistry::Get());
    RegisterDesignFormats(CZM_FormatRegistry::Get());
    InstallLegacyDrelmCodecs();
    // "probe trace a.png b.svg" has argc 4 and leaves {"a.png", "b.svg"}; with argc 2 the list is
    // empty.
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const int status = found->second.run(arguments);
    // The picture copies of the run go with it, as at the program's quit.
    (void)CZM_FilePath::RemoveTempSubfolder();
    return status;
}
