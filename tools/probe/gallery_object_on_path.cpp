// How a user meets the object-on-path window, for the window gallery: a circle to follow and a
// star to place along it, both selected.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_object_on_path_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cmath>

namespace {

// Builds a page with a circle and a small five-pointed star, selects both and registers an opener
// that runs the object-on-path dialog over them. The constructor draws both shapes first and then
// passes them to a helper, which adds each to the page and selects it, circle first.
class StarAndCircleWorkspace : public CZM_FakeWorkspace {
public:
    StarAndCircleWorkspace()
    {
        auto circle = std::make_unique<CZM_TalvoObjectShape>();
        circle->GetPathList().AddEllipse(CZM_Bounds {96, 96, 480, 480});
        auto star = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& points = star->GetPathList();
        // Ten points 36 degrees apart alternate between five tips at radius 24 and five notches at
        // radius 10.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 24.0 : 10.0;
            const double a = i * 3.141592653589793 / 5.0;
            // Sine for x and minus cosine for y start the star at its top tip: i = 0 gives (600,
            // 96), and i = 5 gives the notch at (600, 130).
            const double x = 600.0 + r * std::sin(a);
            const double y = 120.0 - r * std::cos(a);
            if (i == 0) {
                points.MoveTo(x, y, CZM_PathEnd::AsIs);
            } else {
                points.LineTo(x, y);
            }
        }
        points.EndPath(CZM_PathEnd::Close);
        Select(std::move(circle));
        Select(std::move(star));
    }

private:
    // Takes ownership and passes it on to the page. The plain pointer is saved first, since the
    // unique pointer is empty after the move.
    void Select(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoPage& page = *GetCurrentPage();
        CZM_TalvoObject* placed = object.get();
        (void)page.AddLayer(std::move(object), CZM_LayerFlags::None, nullptr);
        page.GetSelection().Add(placed, false, false);
    }
};

const bool registered = RegisterGalleryWindow({std::string(CZM_TalvoObjectOnPathDialog::kWindowName), [] {
                                                   StarAndCircleWorkspace workspace;
                                                   CZM_TalvoObjectOnPathDialog dialog(workspace, nullptr);
                                                   (void)dialog.Run();
                                               }});

}  // namespace
