#include "app/workspace/commands/puzzle_commands.h"

#include "app/dialogs/puzzle_generator_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterPuzzleCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        FourCharCode("mOPz"), [host] { RunPuzzleGeneratorDialog(*host); },
        [host] {
            return CZM_CommandState {host->GetCurrentPage() != nullptr, false};
        });
}
