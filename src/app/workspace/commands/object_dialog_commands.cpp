#include "app/workspace/commands/object_dialog_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

template <typename Dialog> void RunObjectDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the selection is transformed.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    Dialog dialog(workspace);
    (void)dialog.Run();
}

}  // namespace

bool RegisterObjectDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = [host] {
        const CZM_TalvoPage* page = host->GetCurrentPage();
        return CZM_CommandState {page != nullptr && !page->GetSelection().IsEmpty(), false};
    };
    bool all = table.Register(
        FourCharCode("mOtm"), [host] { RunObjectDialog<CZM_TalvoObjectMoveDialog>(*host); }, hasSelection);
    all = table.Register(
              FourCharCode("mOtr"), [host] { RunObjectDialog<CZM_TalvoObjectRotateDialog>(*host); },
              hasSelection)
        && all;
    return table.Register(
               FourCharCode("mOts"), [host] { RunObjectDialog<CZM_TalvoObjectScaleDialog>(*host); },
               hasSelection)
        && all;
}
