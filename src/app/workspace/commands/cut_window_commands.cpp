/*
 * Adds two page commands to the table: one puts weed lines around the selection, the other runs
 * the tiling dialog. Both handlers look up the current page again when they run, so they do not
 * rely on the state query having been asked first. RunTilingDialog is also open to other callers,
 * so it checks for the document and marks the change itself.
 */
#include "app/workspace/commands/cut_window_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "cutsetup/tiling/talvo_tiling_dialog.h"
#include "cutsetup/weeding/talvo_weed_dialog.h"
#include "cutsetup/weeding/weed_placement.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

void Weed(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoDocument* document = workspace.GetDocument();
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (document == nullptr || page == nullptr || page->GetSelection().IsEmpty()) {
        return;
    }
    // A tool in the middle of its work finishes before the selection is read.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // The dialog gets the live selection and the document's units; if it is cancelled or hands
    // over no box, no lines are placed.
    CZM_TalvoWeedDialog dialog(page->GetSelection().Objects(), static_cast<int>(document->GetUnits()));
    if (!dialog.Run(workspace.GetWindowRef())) {
        return;
    }
    if (const CZM_TalvoObjectWeedBox* box = dialog.TakeWeedBox(false)) {
        (void)PlaceWeedLines(workspace, *box);
    }
}

void Tiling(CZM_TalvoWorkspaceUI& workspace)
{
    if (CZM_TalvoPage* page = workspace.GetCurrentPage()) {
        (void)RunTilingDialog(workspace, *page);
    }
}
}  // namespace

bool RunTilingDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage& page)
{
    CZM_TalvoDocument* document = workspace.GetDocument();
    if (document == nullptr) {
        return false;
    }
    CZM_TalvoTilingDialog dialog(*document, page);
    // Cancelling returns before ChangedPage is asked, so it neither marks the document nor starts
    // an export.
    const CZM_TalvoTilingDialog::Outcome outcome = dialog.Run(workspace.GetWindowRef());
    if (outcome == CZM_TalvoTilingDialog::Outcome::Cancelled) {
        return false;
    }
    // The tiles are saved with the project; tiles kept as they were change nothing to save.
    if (dialog.ChangedPage()) {
        workspace.SetDocumentModified();
    }
    // Export is sent after the document is marked. With unchanged tiles it still runs, and the
    // function returns false, because the result speaks of the tiles alone.
    if (outcome == CZM_TalvoTilingDialog::Outcome::KeptForExport) {
        (void)workspace.SendCommand(cmd::Export);
    }
    return dialog.ChangedPage();
}

bool RegisterCutWindowCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = WhenSomethingIsSelected(*host);
    const auto hasPage = [host] { return CZM_CommandState {host->GetCurrentPage() != nullptr, false}; };
    // The result is kept for the end, so Tiling is registered even when the Weed code was taken.
    const bool weed = table.Register(
        cmd::Weed, [host] { Weed(*host); }, hasSelection);
    return table.Register(
               cmd::Tiling, [host] { Tiling(*host); }, hasPage)
        && weed;
}
