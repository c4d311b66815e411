/*
 * Swaps the main window's placeholder for the palette's pane, in three steps that each can fail:
 * find the placeholder, build the pane, put it in place.
 */
#include "canvas/tools/tools_panel.h"

#include "ui/controls/control_placeholder.h"
#include "workspace/workspace_ui.h"

#include <QWidget>

CZM_TalvoToolsPanel::CZM_TalvoToolsPanel(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoToolsDialog(workspace)
{ }

CZM_TalvoToolsPanel::~CZM_TalvoToolsPanel() = default;

bool CZM_TalvoToolsPanel::CreateInWorkspace()
{
    CZM_Dialog& window = GetWorkspace().GetMainDialog();
    CZM_ControlPlaceholder placeholder;
    if (!placeholder.AttachInWindow(kPlaceholder, window.GetWindowRef(), window.GetDialogNumber())) {
        return false;
    }
    // The order matters: GetPaneView is only asked for once the pane was created.
    if (!CreatePaneDetached(kWindowName, kPane, kDialogNumber) || !placeholder.ReplaceWith(GetPaneView())) {
        return false;
    }
    GetPaneView()->show();
    return true;
}
