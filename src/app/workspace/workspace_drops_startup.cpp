// The start-up markers: files a user puts on the desktop to turn the start-up log on or to start
// with the default settings.
#include "app/workspace/workspace_dialog.h"
#include "foundation/logs/debug_log.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/library_window.h"
#include "ui/dialogs/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kLogMarker[] = "DoTalvoLog.txt";
constexpr char kResetMarker[] = "DoTalvoReset.txt";
constexpr char kLogFile[] = "TALVOLog.txt";

/// What the start-up log opens with: the program, the system, the machine, the user and where the
/// program runs from, then a rule.
void WriteStartupLogHeader(CZM_DebugLog& log)
{
    log.Log("TALVO %d;%d", 4, 57);
    utsname system {};
    int major = 0;
    int minor = 0;
    std::string version;
    // If uname fails, the line is still logged, with an empty version and 0;0. A release of
    // "6.8.0-generic" gives 6 and 8.
    if (::uname(&system) == 0) {
        version = std::string(system.sysname) + " " + system.release;
        (void)std::sscanf(system.release, "%d.%d", &major, &minor);
    }
    log.Log("System: %s; %d;%d", version.c_str(), major, minor);
    double megahertz = 0.0;
    std::ifstream cpu("/proc/cpuinfo");
    // Stops at the first "cpu MHz" line, so the figure is that of one processor entry. With no
    // such line it stays 0.
    for (std::string line; std::getline(cpu, line);) {
        if (line.rfind("cpu MHz", 0) == 0 && line.find(':') != std::string::npos) {
            megahertz = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
            break;
        }
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Divides by the pages in a megabyte instead of multiplying out the bytes: 4096-byte pages
    // make 256 to the megabyte, so 4194304 pages give 16384. A failed sysconf returns -1 and ends
    // up as 0.
    const long megabytes = pages > 0 && pageSize > 0 ? pages / (1024 * 1024 / pageSize) : 0;
    log.Log("HW: %f, %d", megahertz / 1000.0, static_cast<int>(megabytes));
    const passwd* user = ::getpwuid(::getuid());
    log.Log("User: %s", user != nullptr && user->pw_name != nullptr ? user->pw_name : "");
    std::error_code error;
    // With the error code passed in, an unreadable link gives an empty path instead of an
    // exception, and the log goes on.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    log.Log("App: %s", program.c_str());
    log.Log("Dir: %s", program.parent_path().c_str());
    log.Log("%s", std::string(21, '-').c_str());
}

void ShowNote(QWidget* parent, StringId title, StringId message)
{
    auto box = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
    (void)CZM_MessageBox::ShowById(std::move(box), title, message);
}

}  // namespace

// Both markers are looked up before anything acts on them, and the log starts before the reset.
// Holding the option key starts the log without a marker, but does not reset. The result is true
// on every path.
bool CZM_TalvoWorkspaceDialog::RunStartupDiagnostics(CZM_DebugLog& startupLog, bool optionKeyHeld)
{
    const std::filesystem::path logMarker = places_.desktop / kLogMarker;
    const std::filesystem::path resetMarker = places_.desktop / kResetMarker;
    std::error_code error;
    // With an empty desktop path the marker name alone would be looked up in the current
    // directory, hence the test first. A folder of that name does not count, and a failed lookup
    // reads as no marker.
    const bool logWanted = !places_.desktop.empty() && std::filesystem::is_regular_file(logMarker, error);
    const bool resetWanted = !places_.desktop.empty() && std::filesystem::is_regular_file(resetMarker, error);
    if (logWanted || optionKeyHeld) {
        ShowNote(GetWindowRef(), strings::StartupLogTitle, strings::StartupLogMessage);
        startupLog.SetFile(places_.desktop / kLogFile);
        WriteStartupLogHeader(startupLog);
    }
    if (resetWanted) {
        ShowNote(GetWindowRef(), strings::StartupResetTitle, strings::StartupResetMessage);
        preferences_.ResetToDefaults();
        SignOutForDefaults();
    }
    // Only a marker that was there goes; nothing else on the desktop is touched.
    if (logWanted)
        std::filesystem::remove(logMarker, error);
    // Removed only after the reset has run, so that the next start keeps the user's settings. A
    // failed removal is ignored, and the marker then acts again.
    if (resetWanted)
        std::filesystem::remove(resetMarker, error);
    return true;
}
