/*
 * Registers two commands that open dialogs on the current page's selection. The lattice handler
 * first makes the canvas tools finish, then shows a dialog built for the workspace; the path
 * details handler gives its dialog a list of the selected objects. Both look up the page when they
 * run, since it can change after registration.
 */
#include "app/workspace/commands/path_dialog_commands.h"

#include "app/workspace/dialog_factories.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "properties/dialogs/talvo_path_detail_dialog.h"
#include "ui/dialogs/dialog.h"
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

void RunLatticeDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the lattice is built.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    ShowDialog(NewLatticeDialog(workspace));
}

void ShowPathDetails(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    const CZM_ObjectList& selected = page->GetSelection().Objects();
    // The list is a copy of the pointers, not of the objects. It may be empty, as this command
    // needs a page but no selection.
    CZM_TalvoPathDetailDialog dialog(std::vector<CZM_TalvoObject*>(selected.begin(), selected.end()));
    (void)dialog.Run(workspace.GetMainDialog().GetWindowRef());
}

}  // namespace

bool RegisterPathDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = WhenSomethingIsSelected(*host);
    // The result is kept and tested last, so a taken lattice code does not stop the second command
    // from being registered.
    const bool lattice = table.Register(
        cmd::Lattice, [host] { RunLatticeDialog(*host); }, hasSelection);
    const auto hasPage = [host] { return CZM_CommandState {host->GetCurrentPage() != nullptr, false}; };
    return table.Register(
               cmd::PathDetails, [host] { ShowPathDetails(*host); }, hasPage)
        && lattice;
}
