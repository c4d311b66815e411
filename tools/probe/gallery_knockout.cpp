// How a user meets the knockout dialog, for the window gallery: a small square in front of a
// larger one, both selected.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_knockout_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

namespace {

// Builds a page with two selected rectangles and registers an opener that runs the knockout dialog
// over it. The larger box is added first, so the layer order puts the smaller one in front.
class LayeredWorkspace : public CZM_FakeWorkspace {
public:
    LayeredWorkspace()
    {
        CZM_TalvoPage& page = *GetCurrentPage();
        for (const CZM_Bounds& box : {CZM_Bounds {0, 0, 288, 288}, CZM_Bounds {96, 96, 192, 192}}) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->GetPathList().AddRectangle(box);
            // Keeps the plain pointer before the move, because the unique pointer is null
            // afterwards and the selection still needs the object.
            CZM_TalvoObject* placed = shape.get();
            (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
            // Selection follows insertion, so the object is already on the page when it is
            // selected.
            page.GetSelection().Add(placed, false, false);
        }
    }
};

// The workspace is built afresh inside the opener and outlives the dialog declared after it.
const bool registered = RegisterGalleryWindow({std::string(CZM_TalvoKnockoutDialog::kWindowName), [] {
                                                   LayeredWorkspace workspace;
                                                   CZM_TalvoKnockoutDialog dialog(workspace, nullptr);
                                                   (void)dialog.Run();
                                               }});

}  // namespace
