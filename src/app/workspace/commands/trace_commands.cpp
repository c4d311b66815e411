#include "app/workspace/commands/trace_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "foundation/preferences/preferences.h"
#include "imaging/trace/trace_settings.h"
#include "imaging/views/trace_dialog.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>

namespace {

/// The settings of this program run, and whether the stored mode was taken yet.
struct TraceState {
    CZM_TraceSettingsStore settings;
    bool modeLoaded = false;
};

void RunTrace(CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences, TraceState& state)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    if (!state.modeLoaded) {
        state.settings.current.SetMode(static_cast<std::int32_t>(preferences.traceMode));
        state.modeLoaded = true;
    }
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // A tool in the middle of its work finishes before the selection is read.
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoTrace4Dialog dialog(workspace, state.settings);
    (void)dialog.Run();
    // Only the three modes the dialog offers are kept between runs.
    const std::int32_t mode = state.settings.current.mode;
    if (mode >= static_cast<std::int32_t>(TraceMode::SingleColour)
        && mode <= static_cast<std::int32_t>(TraceMode::ColourSeparated)) {
        preferences.traceMode = static_cast<TraceMode>(mode);
    }
}

}  // namespace

bool RegisterTraceCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                           CZM_Preferences& preferences)
{
    auto state = std::make_shared<TraceState>();
    CZM_TalvoWorkspaceUI* host = &workspace;
    CZM_Preferences* prefs = &preferences;
    return table.Register(
        cmd::TraceImage, [host, prefs, state] { RunTrace(*host, *prefs, *state); },
        [host] {
            return CZM_CommandState {host->GetDocument() != nullptr && host->GetCurrentPage() != nullptr,
                                     false};
        });
}
