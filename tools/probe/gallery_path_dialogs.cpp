// How a user meets the lattice and path details dialogs, for the window gallery: one selected
// rectangle.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "properties/dialogs/talvo_path_detail_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

namespace {

// Two gallery entries are registered while the program's static objects are initialised, each with
// a callback that runs later. Each callback builds a new workspace, opens one dialog over it and
// destroys both on return, so they share no state. The lattice dialog receives the workspace
// itself, while the path details dialog receives a list of the selected objects.
class RectangleWorkspace : public CZM_FakeWorkspace {
public:
    RectangleWorkspace()
    {
        CZM_TalvoPage& page = *GetCurrentPage();
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 288, 192});
        // The raw pointer is taken before the move, which leaves `shape` null.
        CZM_TalvoObject* placed = shape.get();
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        page.GetSelection().Add(placed, false, false);
    }
};

const bool registered = RegisterGalleryWindow({std::string(CZM_TalvoLatticeDialog::kWindowName), [] {
                                                   RectangleWorkspace workspace;
                                                   CZM_TalvoLatticeDialog dialog(workspace);
                                                   (void)dialog.Run();
                                               }});

const bool registeredDetails = RegisterGalleryWindow(
    {std::string(CZM_TalvoPathDetailDialog::kWindowName), [] {
         // Declared before the dialog so that it is destroyed after it.
         RectangleWorkspace workspace;
         const CZM_ObjectList& selected = workspace.GetCurrentPage()->GetSelection().Objects();
         CZM_TalvoPathDetailDialog dialog(std::vector<CZM_TalvoObject*>(selected.begin(), selected.end()));
         (void)dialog.Run(nullptr);
     }});

}  // namespace
