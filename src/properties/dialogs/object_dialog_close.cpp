/*
 * Settles the undo step by the answer code, then refreshes the window and ends the dialog.
 */
#include "properties/dialogs/object_dialog_close.h"

#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

void CloseObjectDialog(CZM_Dialog& dialog, CZM_TalvoWorkspaceUI& workspace,
                       std::unique_ptr<CZM_UndoBracket>& undo, std::int32_t code)
{
    if (undo) {
        if (code == static_cast<std::int32_t>(CommonCommand::Ok)) {
            (void)undo->Commit();
        } else {
            undo->Cancel();
        }
        // Released before the redraw, so canvas and panel show the page after the commit or
        // cancel.
        undo.reset();
    }
    workspace.RedrawCanvas(false);
    workspace.RefreshProperties(false);
    (void)dialog.EndDialog(code);
}
