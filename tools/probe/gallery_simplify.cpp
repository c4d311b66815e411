// How a user meets the simplify dialog, for the window gallery: over a star of many straight
// pieces, before and after side by side.
#include "app/dialogs/talvo_simplify_dialog.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cmath>
#include <numbers>

namespace {

/// A wavy ring of 720 straight pieces, selected.
class StarWorkspace : public CZM_FakeWorkspace {
public:
    // Builds the outline in inches around the point (2, 2), scales it to object units, then hands
    // the shape to the page and selects it.
    StarWorkspace()
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        for (int i = 0; i < 720; ++i) {
            // Half a degree a step: i = 180 gives a quarter turn, and the last point, i = 719,
            // stops at 359.5 degrees, so the start is not repeated.
            const double a = i * std::numbers::pi / 360.0;
            // Six waves to the turn, with the radius between 1.2 and 1.8 inches: i = 30 is 15
            // degrees, where the sine is 1 and r is 1.8; i = 90 is 45 degrees, where r is 1.2.
            const double r = 1.5 + 0.3 * std::sin(6.0 * a);
            const double x = (2.0 + r * std::cos(a)) * k;
            const double y = (2.0 + r * std::sin(a)) * k;
            if (i == 0) {
                (void)paths.MoveTo(x, y, CZM_PathEnd::AsIs);
            } else {
                (void)paths.LineTo(x, y);
            }
        }
        // Closing supplies the last piece: 719 lines come from the loop and the 720th joins the
        // final point to the first.
        paths.EndPath(CZM_PathEnd::Close);
        // Taken before the move below empties shape; the selection needs the address afterwards.
        CZM_TalvoObject* placed = shape.get();
        CZM_TalvoPage& page = *GetCurrentPage();
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        page.GetSelection().Add(placed, false, false);
    }
};

const bool registered = RegisterGalleryWindow({std::string(CZM_TalvoSimplifyDialog::kWindowName), [] {
                                                   StarWorkspace workspace;
                                                   // This changes the shared preferences, not a local
                                                   // copy, so the setting stays on after the dialog has
                                                   // closed.
                                                   ThePreferences().simplifyShowNodes = true;
                                                   CZM_TalvoSimplifyDialog dialog(workspace);
                                                   (void)dialog.Run();
                                               }});

}  // namespace
