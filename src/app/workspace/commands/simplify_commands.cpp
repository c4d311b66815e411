/*
 * Registers the command that finishes the current tool's work and opens the simplify dialog,
 * enabled while something is selected.
 */
#include "app/workspace/commands/simplify_commands.h"

#include "app/dialogs/talvo_simplify_dialog.h"
#include "app/workspace/dialog_factories.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterSimplifyCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        cmd::Simplify,
        [host] {
            // The enabled state follows the selection, so the page gets its own test here; without
            // one, neither the tools nor the dialog are touched.
            if (host->GetCurrentPage() == nullptr) {
                return;
            }
            if (CZM_TalvoControlMatUI* canvas = host->GetMatControl()) {
                // Comes before the dialog is built, so that the dialog starts from the page as the
                // finished edit leaves it.
                canvas->ReleaseCurrentTools();
            }
            ShowDialog(NewSimplifyDialog(*host));
        },
        WhenSomethingIsSelected(*host));
}
