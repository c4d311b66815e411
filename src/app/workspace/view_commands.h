// The view family of the main window's commands: the view toggles (outlines only, rulers, cake
// circles, grid) and the snapping switches. Each flips its preference and has the canvas follow;
// the menu shows the switch's state through the command table.
#pragma once

class CZM_CommandTable;
class CZM_Preferences;
class CZM_ViewHost;

/// Registers 'mDou', 'mSrl', 'mScc', 'mGrd', 'mVSg', 'mVSb', 'mVSc' and 'mVSl'.
void RegisterViewCommands(CZM_CommandTable& table, CZM_ViewHost& view, CZM_Preferences& preferences);
