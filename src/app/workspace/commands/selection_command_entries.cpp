/*
 * Turns a table of codes and functions into registered commands that share one enabling rule, and
 * reports whether every registration succeeded.
 */
#include "app/workspace/commands/selection_command_entries.h"

#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterSelectionCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                               std::span<const CZM_SelectionCommandEntry> entries)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = WhenSomethingIsSelected(*host);
    bool all = true;
    for (const CZM_SelectionCommandEntry& entry : entries) {
        // Copies the function pointer, so the lambda doesn't depend on the caller's entry table
        // staying alive.
        const auto run = entry.run;
        // Register stands to the left of && so that it still runs after an earlier entry has
        // failed.
        all = table.Register(
                  entry.code, [host, run] { run(*host); }, hasSelection)
            && all;
    }
    return all;
}
