// The start-up markers: files a user puts on the desktop to turn the start-up log on or to start
// with the default settings.
#include "app/workspace/workspace_dialog.h"
#include "foundation/logs/debug_log.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/library_window.h"
#include "ui/dialogs/message_box.h"

#include <system_error>

namespace {

constexpr char kLogMarker[] = "DoTalvoLog.txt";
constexpr char kResetMarker[] = "DoTalvoReset.txt";
constexpr char kLogFile[] = "TALVOLog.txt";

void ShowNote(QWidget* parent, StringId title, StringId message)
{
    auto box = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
    (void)CZM_MessageBox::ShowById(std::move(box), title, message);
}

}  // namespace

bool CZM_TalvoWorkspaceDialog::RunStartupDiagnostics(CZM_DebugLog& startupLog, bool optionKeyHeld)
{
    const std::filesystem::path logMarker = places_.desktop / kLogMarker;
    const std::filesystem::path resetMarker = places_.desktop / kResetMarker;
    std::error_code error;
    const bool logWanted = !places_.desktop.empty() && std::filesystem::is_regular_file(logMarker, error);
    const bool resetWanted = !places_.desktop.empty() && std::filesystem::is_regular_file(resetMarker, error);
    if (logWanted || optionKeyHeld) {
        ShowNote(GetWindowRef(), strings::StartupLogTitle, strings::StartupLogMessage);
        startupLog.SetFile(places_.desktop / kLogFile);
    }
    if (resetWanted) {
        ShowNote(GetWindowRef(), strings::StartupResetTitle, strings::StartupResetMessage);
        preferences_.ResetToDefaults();
        SignOutForDefaults();
    }
    // Only a marker that was there goes; nothing else on the desktop is touched.
    if (logWanted)
        std::filesystem::remove(logMarker, error);
    if (resetWanted)
        std::filesystem::remove(resetMarker, error);
    return true;
}
