/*
 * Builds the bridge line window from the current page's selected objects, and runs a window it is
 * given, taking ownership of it.
 */
#include "app/workspace/stencil_bridge_window.h"

#include "app/workspace/dialog_factories.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "workspace/workspace_ui.h"

std::unique_ptr<CZM_TalvoStencilBridgeDialog> NewStencilBridgeDialog(CZM_TalvoWorkspaceUI& workspace)
{
    // GetCurrentPage is asked only when there is a document; both gaps end in null.
    CZM_TalvoPage* page = workspace.GetDocument() != nullptr ? workspace.GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return nullptr;
    }
    return std::make_unique<CZM_TalvoStencilBridgeDialog>(workspace, page->GetSelection().Objects());
}

void ShowBridge(std::unique_ptr<CZM_TalvoStencilBridgeDialog> dialog)
{
    ShowDialog(std::move(dialog));
}
