#include "app/workspace/commands/path_dialog_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "ui/base/four_char_code.h"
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
    CZM_TalvoLatticeDialog dialog(workspace);
    (void)dialog.Run();
}

}  // namespace

bool RegisterPathDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = [host] {
        const CZM_TalvoPage* page = host->GetCurrentPage();
        return CZM_CommandState {page != nullptr && !page->GetSelection().IsEmpty(), false};
    };
    return table.Register(
        FourCharCode("mOLt"), [host] { RunLatticeDialog(*host); }, hasSelection);
}
