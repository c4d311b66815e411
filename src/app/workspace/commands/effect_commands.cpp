#include "app/workspace/commands/effect_commands.h"

#include "app/workspace/commands/canvas_overlay_adapter.h"
#include "app/workspace/commands/selection_command_entries.h"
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
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <type_traits>

namespace {

template <typename Dialog> void RunEffect(CZM_TalvoWorkspaceUI& workspace)
{
    WithCanvasOverlay(workspace, [&workspace](CZM_CanvasOverlay* overlay) {
        Dialog dialog(workspace, overlay);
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
    if (CZM_TalvoFxDialog::WindowName(dialog.GetEffectKind()).empty()) {
        return -1;
    }
    return dialog.Run();
}

bool RegisterEffectCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    static constexpr CZM_SelectionCommandEntry kEntries[] = {
        {FourCharCode("mOWv"), &RunEffect<CZM_TalvoFxDialog_Wave>},
        {FourCharCode("mOAr"), &RunEffect<CZM_TalvoFxDialog_Arch>},
        {FourCharCode("mORe"), &RunEffect<CZM_TalvoFxDialog_RandomEdge>},
        {FourCharCode("mOBl"), &RunEffect<CZM_TalvoFxDialog_Bulge>},
        {FourCharCode("mOBr"), &RunEffect<CZM_TalvoFxDialog_BarrelDistortion>},
        {FourCharCode("mOSm"), &RunEffect<CZM_TalvoFxDialog_SphericalMap>},
        {FourCharCode("mO3r"), &RunEffect<CZM_TalvoFxDialog_3dRotate>},
        {FourCharCode("mOPr"), &RunEffect<CZM_TalvoFxDialog_Perspective>},
        {FourCharCode("mOWr"), &RunEffect<CZM_TalvoFxDialog_Wrapper>},
        {FourCharCode("mOTc"), &RunEffect<CZM_TalvoFxDialog_TitleCrawl>},
        {FourCharCode("mOTu"), &RunEffect<CZM_TalvoFxDialog_TunaCan>},
        {FourCharCode("mO3d"), &RunEffect<CZM_TalvoFxExtrudeDialog>},
    };
    return RegisterSelectionCommands(table, workspace, kEntries);
}
