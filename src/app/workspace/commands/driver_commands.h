// Cutter > Install USB Driver: the window where a user looks up the driver a cutter needs.
#pragma once

class CZM_CommandTable;
class CZM_Dialog;

/// `window` is the main window, the parent of the dialog.
void RegisterDriverCommands(CZM_CommandTable& table, const CZM_Dialog& window);
