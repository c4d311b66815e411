/*
 * Registers the command that finishes the canvas tool's open edit and then runs the puzzle
 * generator over the workspace, enabled while there is a current page.
 */
#include "app/workspace/commands/puzzle_commands.h"

#include "app/dialogs/puzzle_generator_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterPuzzleCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    // Captured by value in both lambdas, so the workspace has to live as long as the command can
    // be run or asked for its state.
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        cmd::Puzzle,
        [host] {
            // A tool's open edit becomes its own step before the puzzle's.
            if (CZM_TalvoControlMatUI* canvas = host->GetMatControl()) {
                // Must stay ahead of the dialog call.
                canvas->ReleaseCurrentTools();
            }
            RunPuzzleGeneratorDialog(*host);
        },
        [host] {
            return CZM_CommandState {host->GetCurrentPage() != nullptr, false};
        });
}
