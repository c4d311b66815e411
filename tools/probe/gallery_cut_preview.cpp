// The gallery's way into the cut preview's windows: the preview options dialog as the Cutter menu
// opens it, the floating options window of the canvas's preview, and the tiles pane of the cut
// settings with tiling on, for a page whose design spans two tiles.
#include "app/workspace/workspace_cut_host.h"
#include "cutsetup/preview/talvo_preview_options_dialog.h"
#include "cutsetup/preview/talvo_preview_options_dialog4.h"
#include "cutsetup/tiling/talvo_cut_settings2_pane_tiles.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/flow/cut_ui.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <QCheckBox>
#include <QTimer>

#include <memory>
#include <string>

namespace {

const bool optionsRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoPreviewOptionsDialog::kWindowName), [] {
                                 CZM_Preferences preferences;
                                 CZM_TalvoPreviewOptionsDialog dialog(preferences);
                                 (void)dialog.Run(nullptr);
                             }});

/// The floating window opens without a modal loop, as the preview opens it; the gallery takes the
/// newest window and closes it, and the window goes once its close has returned.
std::unique_ptr<CZM_TalvoPreviewOptionsDialog4> floating;

const bool floatingRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoPreviewOptionsDialog4::kWindowName), [] {
                                 static CZM_Preferences preferences;
                                 floating = std::make_unique<CZM_TalvoPreviewOptionsDialog4>(
                                     preferences,
                                     CZM_TalvoPreviewOptionsDialog4::Actions {
                                         {}, [] { QTimer::singleShot(0, [] { floating.reset(); }); }});
                                 (void)floating->Open(nullptr);
                             }});

/// The window's cut host, but the settings step shows the tiles pane and then cancels.
class TilesPaneHost final : public CZM_WorkspaceCutHost {
public:
    using CZM_WorkspaceCutHost::CZM_WorkspaceCutHost;
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        struct TilingOn final : CZM_TalvoCutSettings2Pane_Tiles {
            using CZM_TalvoCutSettings2Pane_Tiles::CZM_TalvoCutSettings2Pane_Tiles;
            bool OnInitDialog() override
            {
                const bool opened = CZM_TalvoCutSettings2Pane_Tiles::OnInitDialog();
                // Tiling on, as a click on its box turns it on.
                constexpr std::uint32_t kTileCut = FourCharCode("cTil");
                if (auto* box
                    = qobject_cast<QCheckBox*>(FindControlWidget(GetWindowRef(), kTileCut, kDialogNumber))) {
                    box->setChecked(true);
                    (void)OnCommand(kTileCut);
                }
                return opened;
            }
        } shown(flow, {});
        (void)shown.DoModal(CZM_TalvoCutSettings2Pane_Tiles::kWindowName, nullptr,
                            CZM_TalvoCutSettings2Pane_Tiles::kDialogNumber);
        return CZM_CutSettingsResult::Cancel;
    }
};

const bool tilesRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutSettings2Pane_Tiles::kWindowName), [] {
                                 constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
                                 CZM_FakeWorkspace workspace;
                                 auto shape = std::make_unique<CZM_TalvoObjectShape>();
                                 CZM_TalvoPathList& paths = shape->GetPathList();
                                 paths.MoveTo(inch, inch, CZM_PathEnd::AsIs);
                                 paths.LineTo(7 * inch, inch);
                                 paths.LineTo(4 * inch, 4 * inch);
                                 paths.EndPath(CZM_PathEnd::Close);
                                 CZM_TalvoPage& page = *workspace.GetCurrentPage();
                                 (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
                                 CZM_TalvoTilingData& tiling = page.GetTilingData();
                                 (void)tiling.FitToPage(&page, *workspace.GetDocument());
                                 (void)tiling.SetColumnCount(2);
                                 TilesPaneHost host(workspace);
                                 CZM_TalvoCutUI flow(host);
                                 CZM_TalvoCutter_Ostral cutter;
                                 (void)flow.Cut(&cutter, CZM_CutCommand::Cut);
                             }});

}  // namespace
