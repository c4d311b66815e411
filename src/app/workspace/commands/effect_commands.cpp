/*
 * Connects each shape-effect command code to a function that builds its dialog on the stack and
 * runs it modally. RegisterEffectCommands hands the table of pairs to the shared selection-command
 * registration, together with the workspace that is the one argument of these functions. Each
 * function creates its dialog inside WithCanvasOverlay, so the overlay it receives there is at
 * hand for the whole modal run.
 */
#include "app/workspace/commands/effect_commands.h"

#include "app/workspace/commands/canvas_overlay_adapter.h"
#include "app/workspace/commands/selection_command_entries.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/effects/fx_dialog_3d_rotate.h"
#include "properties/dialogs/effects/fx_dialog_arch.h"
#include "properties/dialogs/effects/fx_dialog_barrel_distortion.h"
#include "properties/dialogs/effects/fx_dialog_bulge.h"
#include "properties/dialogs/effects/fx_dialog_perspective.h"
#include "properties/dialogs/effects/fx_dialog_random_edge.h"
#include "properties/dialogs/effects/fx_dialog_spherical_map.h"
#include "properties/dialogs/effects/fx_dialog_title_crawl.h"
#include "properties/dialogs/effects/fx_dialog_tuna_can.h"
#include "properties/dialogs/effects/fx_dialog_wave.h"
#include "properties/dialogs/effects/fx_dialog_wrapper.h"
#include "properties/dialogs/effects/fx_extrude_dialog.h"
#include "workspace/workspace_ui.h"

#include <type_traits>

namespace {

template <typename Dialog> void RunEffect(CZM_TalvoWorkspaceUI& workspace)
{
    WithCanvasOverlay(workspace, [&workspace](CZM_CanvasOverlay* overlay) {
        Dialog dialog(workspace, overlay);
        // Decided at compile time: a dialog not derived from CZM_TalvoFxDialog could not be passed
        // to OpenShapeEffectDialog, so it runs directly, without the check for a window name.
        if constexpr (std::is_base_of_v<CZM_TalvoFxDialog, Dialog>) {
            (void)OpenShapeEffectDialog(dialog);
        } else {
            (void)dialog.Run();
        }
    });
}

}  // namespace

int OpenShapeEffectDialog(CZM_TalvoFxDialog& dialog)
{
    // The check comes before Run, and RunEffect drops the -1, so such a command ends without a
    // message.
    if (CZM_TalvoFxDialog::WindowName(dialog.GetEffectKind()).empty()) {
        return -1;
    }
    return dialog.Run();
}

bool RegisterEffectCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    // The rows hold plain function pointers, which capture nothing and so can be constexpr; the
    // workspace has to arrive as an argument.
    static constexpr CZM_SelectionCommandEntry kEntries[] = {
        {cmd::Wave, &RunEffect<CZM_TalvoFxDialog_Wave>},
        {cmd::Arch, &RunEffect<CZM_TalvoFxDialog_Arch>},
        {cmd::RandomEdge, &RunEffect<CZM_TalvoFxDialog_RandomEdge>},
        {cmd::Bulge, &RunEffect<CZM_TalvoFxDialog_Bulge>},
        {cmd::BarrelDistortion, &RunEffect<CZM_TalvoFxDialog_BarrelDistortion>},
        {cmd::SphericalMap, &RunEffect<CZM_TalvoFxDialog_SphericalMap>},
        {cmd::Rotate3D, &RunEffect<CZM_TalvoFxDialog_3dRotate>},
        {cmd::Perspective, &RunEffect<CZM_TalvoFxDialog_Perspective>},
        {cmd::Wrapper, &RunEffect<CZM_TalvoFxDialog_Wrapper>},
        {cmd::TitleCrawl, &RunEffect<CZM_TalvoFxDialog_TitleCrawl>},
        {cmd::TunaCan, &RunEffect<CZM_TalvoFxDialog_TunaCan>},
        {cmd::Extrude, &RunEffect<CZM_TalvoFxExtrudeDialog>},
    };
    return RegisterSelectionCommands(table, workspace, kEntries);
}
