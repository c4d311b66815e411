// The gallery's shape-effect dialogs, each over a page with one selected two-inch square.
#include "document/page.h"
#include "objects/object_shape.h"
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
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

/// A workspace whose page holds one selected 2-inch square at (1, 1).
class SquareWorkspace : public CZM_FakeWorkspace {
public:
    // Builds the square in page units and only then gives it up to PlaceObject(). The page is
    // ready as soon as the constructor returns, so a dialog can be constructed over it on the next
    // line.
    SquareWorkspace()
    {
        // Scales inches to page units. The corners run from (1, 1) to (3, 3), which makes each
        // side 3 - 1 = 2 inches.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        // This reference points into the shape, so all path calls have to come before the shape is
        // moved into PlaceObject().
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(3 * k, 1 * k);
        paths.LineTo(3 * k, 3 * k);
        paths.LineTo(1 * k, 3 * k);
        // Closing the path draws the fourth side, from (1, 3) back to (1, 1), which is why there
        // are only three LineTo() calls.
        paths.EndPath(CZM_PathEnd::Close);
        (void)PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0);
    }
};

// Ties a dialog type to the name of its effect. The kind serves only to look up the name, so a
// pair that doesn't match would still compile and list the dialog under another effect.
template <typename Dialog> void Register(CZM_FxKind kind)
{
    RegisterGalleryWindow({std::string(CZM_TalvoFxDialog::WindowName(kind)), [] {
                               // Each opening gets a workspace of its own, so what one run changes
                               // doesn't show up in the next. It is declared before the dialog and
                               // therefore outlives it.
                               SquareWorkspace workspace;
                               Dialog dialog(workspace);
                               (void)dialog.Run();
                           }});
}

void RegisterEffectWindows()
{
    Register<CZM_TalvoFxDialog_Wave>(CZM_FxKind::Wave);
    Register<CZM_TalvoFxDialog_RandomEdge>(CZM_FxKind::RandomEdge);
    Register<CZM_TalvoFxDialog_Bulge>(CZM_FxKind::Bulge);
    Register<CZM_TalvoFxDialog_Arch>(CZM_FxKind::Arch);
    Register<CZM_TalvoFxDialog_3dRotate>(CZM_FxKind::Rotate3d);
    Register<CZM_TalvoFxDialog_BarrelDistortion>(CZM_FxKind::BarrelDistortion);
    Register<CZM_TalvoFxDialog_Perspective>(CZM_FxKind::Perspective);
    Register<CZM_TalvoFxDialog_Wrapper>(CZM_FxKind::Wrapper);
    Register<CZM_TalvoFxDialog_TitleCrawl>(CZM_FxKind::TitleCrawl);
    Register<CZM_TalvoFxDialog_SphericalMap>(CZM_FxKind::SphericalMap);
    Register<CZM_TalvoFxDialog_TunaCan>(CZM_FxKind::TunaCan);
    // The extrude dialog is registered by hand because its name comes from a constant of its own
    // class, while Register() asks WindowName() for the name of a kind.
    RegisterGalleryWindow({std::string(CZM_TalvoFxExtrudeDialog::kWindowName), [] {
                               SquareWorkspace workspace;
                               CZM_TalvoFxExtrudeDialog dialog(workspace);
                               (void)dialog.Run();
                           }});
}

// The comma operator runs the void function and then yields true, so initialising this constant
// does the registering. The unnamed namespace lets other gallery sources use the same name.
const bool registered = (RegisterEffectWindows(), true);

}  // namespace
