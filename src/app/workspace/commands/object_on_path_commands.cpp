#include "app/workspace/commands/object_on_path_commands.h"

#include "app/workspace/commands/canvas_overlay_adapter.h"
#include "command_codes.h"
#include "properties/dialogs/talvo_object_on_path_dialog.h"
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

void RunObjectOnPath(CZM_TalvoWorkspaceUI& workspace)
{
    WithCanvasOverlay(workspace, [&workspace](CZM_CanvasOverlay* overlay) {
        CZM_TalvoObjectOnPathDialog dialog(workspace, overlay);
        (void)dialog.Run();
    });
}

}  // namespace

bool RegisterObjectOnPathCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    return table.Register(
        cmd::ObjectOnPath, [host] { RunObjectOnPath(*host); }, WhenSomethingIsSelected(*host));
}
