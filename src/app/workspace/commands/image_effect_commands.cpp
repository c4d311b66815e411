/*
 * Connects the picture effect codes to functions that each build one dialog type and run it
 * modally on the workspace. RunImageEffect checks for a document and page, ends the tools' work,
 * and only then creates the dialog. OpenImageEffectDialog decides by the effect kind whether there
 * is a window to run.
 */
#include "app/workspace/commands/image_effect_commands.h"

#include "app/workspace/commands/selection_command_entries.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "imaging/dialogs/image_fx_dialog_panes.h"
#include "workspace/workspace_ui.h"

namespace {

template <typename Dialog> void RunImageEffect(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // A tool in the middle of its work finishes before the pictures are taken.
        canvas->ReleaseCurrentTools();
    }
    // Created only after the tools are released, since the dialog may take its pictures from the
    // workspace as soon as it exists.
    Dialog dialog(workspace);
    (void)OpenImageEffectDialog(dialog);
}

}  // namespace

int OpenImageEffectDialog(CZM_TalvoImageFxDialog& dialog)
{
    // RunImageEffect drops the -1, so the menu command then ends without a message.
    if (CZM_TalvoImageFxDialog::WindowName(dialog.GetEffectKind()).empty()) {
        return -1;
    }
    return dialog.Run();
}

bool RegisterImageEffectCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    static constexpr CZM_SelectionCommandEntry kEntries[] = {
        {cmd::ImageBlackWhite, &RunImageEffect<CZM_TalvoImageFxDialog_BlackWhite>},
        {cmd::ImageGrayscale, &RunImageEffect<CZM_TalvoImageFxDialog_Grayscale>},
        {cmd::ImageHalftone, &RunImageEffect<CZM_TalvoImageFxDialog_Halftone>},
        {cmd::ImageBrightness, &RunImageEffect<CZM_TalvoImageFxDialog_Brightness>},
    };
    return RegisterSelectionCommands(table, workspace, kEntries);
}
