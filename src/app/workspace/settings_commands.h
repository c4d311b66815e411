// The settings family of the main window's commands: Preferences ('pref') and Grid Settings
// ('mGrc'), both through the options dialog.
#pragma once

class CZM_CommandTable;
class CZM_Preferences;
class CZM_TalvoWorkspaceUI;

/// Opens the options dialog on the page over the main window; OK applies the preferences to the
/// program and redraws the canvas. True when the user pressed OK.
bool RunOptionsDialog(CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences, int startPage);

/// Writes the preferences to the user's settings file and, when that fails (a full or read-only
/// disk), says so: what the user chose then holds only for this run, and is written again at the
/// quit. True when written.
bool SavePreferencesOrSay(CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences);

/// Registers 'pref' and 'mGrc'.
void RegisterSettingsCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                              CZM_Preferences& preferences);
