/*
 * Runs the options dialog on the shared preferences and, after OK, applies them, redraws the
 * canvas and writes them to disk. The registered commands lead either there or to the workspace's
 * own grid settings.
 */
#include "app/workspace/settings_commands.h"

#include "app/dialogs/options_dialog.h"
#include "app/workspace/window_settings.h"
#include "command_codes.h"
#include "document/document.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/framework.h"
#include "string_ids/shell.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RunOptionsDialog(CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences, int startPage)
{
    CZM_OptionsUnits units = CZM_OptionsUnits::Inches;
    // Without an open document the dialog works in inches and currentUnits keeps its earlier
    // value. The units are set before the dialog opens, and a cancel does not undo that here.
    if (const CZM_TalvoDocument* document = workspace.GetDocument()) {
        units = static_cast<CZM_OptionsUnits>(document->GetUnits());
        preferences.currentUnits = static_cast<int>(units);
    }
    CZM_TalvoOptionsDialog dialog(preferences, startPage, units);
    const std::int32_t answer
        = dialog.DoModal(CZM_TalvoOptionsDialog::kWindowName, workspace.GetMainDialog().GetWindowRef(),
                         CZM_TalvoOptionsDialog::kDialogNumber);
    if (answer != DialogResult::Ok) {
        return false;
    }
    // The settings are applied before the redraw, so the canvas is drawn with the new ones.
    ApplyObjectSettings(preferences);
    workspace.RedrawCanvas(false);
    // What the user chose outlives a crash, not only a quit.
    (void)SavePreferencesOrSay(workspace, preferences);
    // A failed save has already been told to the user and does not change the answer, which only
    // reports OK.
    return true;
}

bool SavePreferencesOrSay(CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences)
{
    if (preferences.Save()) {
        return true;
    }
    (void)MessageBoxById(workspace.GetMainDialog().GetWindowRef(), strings::AlertTitleError,
                         strings::SettingsNotSaved, {CZM_PreferenceStore::DomainFolder().string()});
    return false;
}

// The handlers hold references, so the workspace and the preferences must outlive the table's use
// of them.
void RegisterSettingsCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                              CZM_Preferences& preferences)
{
    (void)table.Register(cmd::Preferences, [&workspace, &preferences] {
        (void)RunOptionsDialog(workspace, preferences, CZM_TalvoOptionsDialog::kGeneralPage);
    });
    // The grid is set with the document's mat, in the properties panel.
    (void)table.Register(cmd::GridSettings, [&workspace] { workspace.ShowGridSettings(); });
}
