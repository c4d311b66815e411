/*
 * Builds the program's dialogs for callers that need only the factory's header and not each
 * dialog's own. Every factory hands ownership to the caller and leaves showing the dialog to it.
 * Some factories return null when what the dialog works on is missing, so their callers must test
 * the result; the others build the dialog in every case.
 */
#include "app/workspace/dialog_factories.h"

#include "app/dialogs/talvo_simplify_dialog.h"
#include "cutsetup/cutter_manager_dialog.h"
#include "cutsetup/presets/pen_color_dialog.h"
#include "exchange/dialogs/export_options_dialog.h"
#include "imaging/views/trace_dialog_classic.h"
#include "objects/pens/pen_set_group.h"
#include "online/dialogs/publish_editor.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "properties/dialogs/talvo_shadow_layer_dialog.h"
#include "workspace/workspace_ui.h"

#include <QMenu>

namespace {

/// Whether a dialog over the current page's selection has something to work on.
bool HasCurrentPage(const CZM_TalvoWorkspaceUI& workspace)
{
    // Tests for the document and the page only; whether anything is selected is not looked at
    // here.
    return workspace.GetDocument() != nullptr && workspace.GetCurrentPage() != nullptr;
}

}  // namespace

// Has no page check, so the result is never null; the same goes for the scale, rotate and
// duplicate factories.
std::unique_ptr<CZM_TalvoObjectMoveDialog> NewObjectMoveDialog(CZM_TalvoWorkspaceUI& workspace)
{
    return std::make_unique<CZM_TalvoObjectMoveDialog>(workspace);
}

std::unique_ptr<CZM_TalvoObjectScaleDialog> NewObjectScaleDialog(CZM_TalvoWorkspaceUI& workspace)
{
    return std::make_unique<CZM_TalvoObjectScaleDialog>(workspace);
}

std::unique_ptr<CZM_TalvoObjectRotateDialog> NewObjectRotateDialog(CZM_TalvoWorkspaceUI& workspace)
{
    return std::make_unique<CZM_TalvoObjectRotateDialog>(workspace);
}

// Passes the overlay on as it was given, without a test, so the caller decides whether there is
// one.
std::unique_ptr<CZM_TalvoDuplicateDialog> NewDuplicateDialog(CZM_TalvoWorkspaceUI& workspace,
                                                             CZM_CanvasOverlay* overlay)
{
    return std::make_unique<CZM_TalvoDuplicateDialog>(workspace, overlay);
}

// Null without a document or a current page, unlike the duplicate factory, which takes the same
// arguments but checks nothing.
std::unique_ptr<CZM_TalvoShadowLayerDialog> NewShadowLayerDialog(CZM_TalvoWorkspaceUI& workspace,
                                                                 CZM_CanvasOverlay* overlay)
{
    if (!HasCurrentPage(workspace)) {
        return nullptr;
    }
    return std::make_unique<CZM_TalvoShadowLayerDialog>(workspace, overlay);
}

// Null without a document or a current page, so the caller has to test before using the dialog.
std::unique_ptr<CZM_TalvoLatticeDialog> NewLatticeDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (!HasCurrentPage(workspace)) {
        return nullptr;
    }
    return std::make_unique<CZM_TalvoLatticeDialog>(workspace);
}

// Follows the same rule as the lattice dialog: the page is tested before the dialog is built.
std::unique_ptr<CZM_TalvoRhinestoneDialog> NewRhinestoneDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (!HasCurrentPage(workspace)) {
        return nullptr;
    }
    return std::make_unique<CZM_TalvoRhinestoneDialog>(workspace);
}

// The simplify command tests for a page itself before it calls this; the check here also covers a
// missing document and other callers.
std::unique_ptr<CZM_TalvoSimplifyDialog> NewSimplifyDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (!HasCurrentPage(workspace)) {
        return nullptr;
    }
    return std::make_unique<CZM_TalvoSimplifyDialog>(workspace);
}

// Needs only the export settings, so it works without a workspace or an open page.
std::unique_ptr<CZM_TalvoExportImageOptionsDialog>
NewExportImageOptionsDialog(CZM_TalvoImageExportSettings& settings)
{
    return std::make_unique<CZM_TalvoExportImageOptionsDialog>(settings);
}

// Null while pen set group 0 does not exist. A current page is not asked for, and the current
// colour is passed on untested.
std::unique_ptr<CZM_TalvoPenColorDialog> NewPenColorDialog(CZM_TalvoWorkspaceUI& workspace,
                                                           const CZM_TalvoPenColor* current)
{
    CZM_TalvoPenSetGroup* group = FindPenSetGroup(0);
    // The dialog takes the group by reference, so a missing one has to be caught before it is
    // dereferenced below.
    if (group == nullptr) {
        return nullptr;
    }
    // The last argument ties the dialog to the workspace's selection; the dialog itself is given
    // no workspace.
    return std::make_unique<CZM_TalvoPenColorDialog>(*group, current,
                                                     CZM_TalvoPenColorDialog::ApplyToSelection(workspace));
}

// The callback is taken by value and moved on, so the caller's copy is not needed once the dialog
// exists.
std::unique_ptr<CZM_TalvoCutterManagerDialog> NewCutterManagerDialog(CZM_Preferences& preferences,
                                                                     std::function<void()> listChanged)
{
    return std::make_unique<CZM_TalvoCutterManagerDialog>(preferences, std::move(listChanged));
}

// The settings come from the caller as a store, so the caller can keep one store across several
// dialogs.
std::unique_ptr<CZM_TalvoTraceDialog> NewTraceDialog(CZM_TalvoWorkspaceUI& workspace,
                                                     CZM_TraceSettingsStore& settings)
{
    return std::make_unique<CZM_TalvoTraceDialog>(workspace, settings);
}

std::unique_ptr<CZM_TalvoPublishDialog> NewPublishEditor(CZM_TalvoWorkspaceUI& workspace,
                                                         CZM_TalvoOnlineAccount* account)
{
    auto editor = std::make_unique<CZM_TalvoPublishDialog>(workspace);
    // The account is not a constructor argument, so it is set here, before the caller can show the
    // editor.
    editor->SetOnlineAccount(account);
    return editor;
}
