/*
 * Ties the project notes dialog to the command table: the run action opens it on the open document
 * and then refreshes the side bar, while the state action enables the command only with a document
 * open.
 */
#include "app/workspace/commands/project_info_commands.h"

#include "command_codes.h"
#include "properties/dialogs/talvo_project_info_dialog.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterProjectInfoCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    // Both lambdas keep this pointer, so the workspace must outlive the table's use of them.
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        cmd::ProjectInfo,
        [host] {
            // Fetched on each run rather than at registration, since the open document can change
            // in between.
            CZM_TalvoDocument* document = host->GetDocument();
            if (document == nullptr)
                return;
            CZM_TalvoProjectInfoDialog dialog(*host, *document);
            (void)dialog.Run();
            // The Document entry of the side bar marks a project with notes, whatever the answer.
            host->RefreshProperties(false);
        },
        [host] {
            return CZM_CommandState {host->GetDocument() != nullptr, false};
        });
}
