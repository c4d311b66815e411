#include "app/workspace/commands/object_dialog_commands.h"

#include "app/workspace/commands/canvas_overlay_adapter.h"
#include "app/workspace/dialog_factories.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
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
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>

namespace {

/// Runs the dialog that `make` builds over the current page's selection.
template <typename Factory> void RunObjectDialog(CZM_TalvoWorkspaceUI& workspace, Factory make)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the selection is transformed.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    ShowDialog(make(workspace));
}

/// The same for a dialog that previews over the canvas; the preview leaves with it.
template <typename Factory> void RunOverlayDialog(CZM_TalvoWorkspaceUI& workspace, Factory make)
{
    WithCanvasOverlay(workspace, [&](CZM_CanvasOverlay* overlay) { ShowDialog(make(workspace, overlay)); });
}

/// Builds an overlay dialog that only this command opens.
template <typename Dialog>
std::unique_ptr<Dialog> NewOverlayDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
{
    return std::make_unique<Dialog>(workspace, overlay);
}

}  // namespace

bool RegisterObjectDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = WhenSomethingIsSelected(*host);
    bool all = table.Register(
        cmd::Move, [host] { RunObjectDialog(*host, NewObjectMoveDialog); }, hasSelection);
    all = table.Register(
              cmd::Rotate, [host] { RunObjectDialog(*host, NewObjectRotateDialog); }, hasSelection)
        && all;
    all = table.Register(
              cmd::Scale, [host] { RunObjectDialog(*host, NewObjectScaleDialog); }, hasSelection)
        && all;
    all = table.Register(
              cmd::Offset, [host] { RunOverlayDialog(*host, NewOverlayDialog<CZM_TalvoPathOffsetDialog>); },
              hasSelection)
        && all;
    all = table.Register(
              cmd::Duplicate, [host] { RunOverlayDialog(*host, NewDuplicateDialog); }, hasSelection)
        && all;
    all = table.Register(
              cmd::DuplicateRotate,
              [host] { RunOverlayDialog(*host, NewOverlayDialog<CZM_TalvoRotatedDuplicateDialog>); },
              hasSelection)
        && all;
    all = table.Register(
              cmd::Knockout, [host] { RunOverlayDialog(*host, NewOverlayDialog<CZM_TalvoKnockoutDialog>); },
              hasSelection)
        && all;
    return table.Register(
               cmd::ShadowLayer, [host] { RunOverlayDialog(*host, NewShadowLayerDialog); }, hasSelection)
        && all;
}
