/*
 * Runs the scan-to-cut wizard over the current page and registers the command that does so.
 * CmdScanCut first settles the page and the tools, then gives the wizard a callback through which
 * the canvas repaints a placed object. Without a canvas the wizard still runs, just without that
 * callback.
 */
#include "app/workspace/commands/scan_cut_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

int CmdScanCut(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    // Tested here as well as in the command's state, since this function can also be called
    // directly and the state looks at the page alone.
    if (workspace.GetDocument() == nullptr || page == nullptr)
        return -1;
    page->RenumberObjects();
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // A tool in the middle of its work finishes before the page changes under it.
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoScanCutDialog dialog(workspace);
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // The callback holds the bare canvas pointer, so the canvas must stay alive until Run
        // returns.
        dialog.SetPlacedRedraw(
            [canvas](CZM_TalvoObject& placed, std::uint64_t revisionBefore, const CZM_UndoAction* step) {
                // RedrawAdded takes a range of object pointers; this local gives it a range of
                // length one, valid for the duration of the call.
                CZM_TalvoObject* const added = &placed;
                return canvas->RedrawAdded({&added, 1}, revisionBefore, step);
            });
    }
    return dialog.Run();
}

bool RegisterScanCutCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        cmd::ScanToCut, [host] { (void)CmdScanCut(*host); },
        [host] {
            return CZM_CommandState {host->GetCurrentPage() != nullptr, false};
        });
}
