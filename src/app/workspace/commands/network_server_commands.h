// Cutter > Wi-Fi Server: the window that starts and stops the server taking cut jobs from the
// mobile app.
#pragma once

class CZM_CommandTable;
class CZM_Dialog;
class CZM_NetworkServerHost;
class CZM_Preferences;

/// `window` is the main window, the parent of the dialog.
void RegisterNetworkServerCommands(CZM_CommandTable& table, CZM_Preferences& preferences,
                                   CZM_NetworkServerHost& server, const CZM_Dialog& window);
