// How the workspace opens the bridge line window: built over the current page's selection, run
// modally over the main window and destroyed. The window changes nothing on the page.
#pragma once

#include <memory>

class CZM_TalvoStencilBridgeDialog;
class CZM_TalvoWorkspaceUI;

/// The bridge line window over a copy of the current page's selection; null without a document
/// with a current page.
[[nodiscard]] std::unique_ptr<CZM_TalvoStencilBridgeDialog>
NewStencilBridgeDialog(CZM_TalvoWorkspaceUI& workspace);

/// Runs the window ("IDD_BRIDGE") modally over the main window and destroys it; null is ignored
/// and the answer is not looked at.
void ShowBridge(std::unique_ptr<CZM_TalvoStencilBridgeDialog> dialog);
