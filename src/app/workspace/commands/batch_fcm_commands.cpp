/*
 * Registers the command that opens the batch dialog over the workspace window.
 */
#include "app/workspace/commands/batch_fcm_commands.h"

#include "command_codes.h"
#include "exchange/dialogs/talvo_batch_fcm_dialog.h"
#include "exchange/dialogs/talvo_export_plt_options_dialog.h"
#include "exchange/format_registry.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

bool RegisterBatchFcmCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    // Done before the command is registered, so the export windows are set up even when the code
    // is taken.
    RegisterCadExportWindows(CZM_FormatRegistry::Get());
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(cmd::BatchFcm, [host] {
        CZM_TalvoBatchFcmDialog dialog;
        (void)dialog.Run(host->GetWindowRef());
    });
}
