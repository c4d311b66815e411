#include "app/workspace/commands/object_dialog_commands.h"

#include "app/workspace/commands/canvas_overlay_adapter.h"
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_knockout_dialog.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "properties/dialogs/talvo_path_offset_dialog.h"
#include "properties/dialogs/talvo_rotated_duplicate_dialog.h"
#include "properties/dialogs/talvo_shadow_layer_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>
#include <optional>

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

/// A dialog that previews over the canvas; the preview leaves with it.
template <typename Dialog> void RunOverlayDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    std::optional<CZM_CanvasOverlayAdapter> overlay;
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
        overlay.emplace(*canvas);
    }
    Dialog dialog(workspace, overlay ? &*overlay : nullptr);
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
    all = table.Register(
              FourCharCode("mOts"), [host] { RunObjectDialog<CZM_TalvoObjectScaleDialog>(*host); },
              hasSelection)
        && all;
    all = table.Register(
              FourCharCode("mNof"), [host] { RunOverlayDialog<CZM_TalvoPathOffsetDialog>(*host); },
              hasSelection)
        && all;
    all = table.Register(
              FourCharCode("mOdu"), [host] { RunOverlayDialog<CZM_TalvoDuplicateDialog>(*host); },
              hasSelection)
        && all;
    all = table.Register(
              FourCharCode("mOdr"), [host] { RunOverlayDialog<CZM_TalvoRotatedDuplicateDialog>(*host); },
              hasSelection)
        && all;
    all = table.Register(
              FourCharCode("mOKn"), [host] { RunOverlayDialog<CZM_TalvoKnockoutDialog>(*host); },
              hasSelection)
        && all;
    return table.Register(
               FourCharCode("mOsh"), [host] { RunOverlayDialog<CZM_TalvoShadowLayerDialog>(*host); },
               hasSelection)
        && all;
}
