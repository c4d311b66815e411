// How a user meets the bridge line window, for the window gallery: two shapes side by side, both
// selected, opened through the workspace's factory.
#include "app/workspace/stencil_bridge_window.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

namespace {

class TwoShapesWorkspace : public CZM_FakeWorkspace {
public:
    TwoShapesWorkspace()
    {
        CZM_TalvoPage& page = *GetCurrentPage();
        for (const CZM_Bounds& box : {CZM_Bounds {96, 96, 192, 192}, CZM_Bounds {288, 96, 384, 192}}) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->GetPathList().AddRectangle(box);
            CZM_TalvoObject* placed = shape.get();
            (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
            page.GetSelection().Add(placed, false, false);
        }
    }
};

const bool registered = RegisterGalleryWindow({std::string(CZM_TalvoStencilBridgeDialog::kWindowName), [] {
                                                   TwoShapesWorkspace workspace;
                                                   ShowBridge(NewStencilBridgeDialog(workspace));
                                               }});

}  // namespace
