// Cutter > Install USB Driver: the window where a user looks up the driver a cutter needs.
#pragma once

#include <functional>

class CZM_CommandTable;
class QWidget;

/// `window` gives the main window, the parent of the dialog.
void RegisterDriverCommands(CZM_CommandTable& table, std::function<QWidget*()> window);
