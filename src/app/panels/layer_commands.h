// The layer commands of the main window's menus: they act on the layers panel of the properties
// panel (new folder, delete, duplicate, arrange, show, hide, lock, unlock, remove empty folders,
// layer properties, send to another page).
#pragma once

#include <functional>

class CZM_CommandTable;
class CZM_TalvoLayersUI;
class CZM_TalvoWorkspaceUI;

/// The layers panel the commands act on when they run; null while there is none.
using CZM_LayersPanelSource = std::function<CZM_TalvoLayersUI*()>;

/// Registers the layer commands; the window calls it once. False when a code was already taken.
bool RegisterLayerCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                           CZM_LayersPanelSource layers);
