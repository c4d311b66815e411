// The gallery's offset, shadow layer and duplicate dialogs, each over a page with one selected rectangle
// that has a square hole.
#include "document/page.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_path_offset_dialog.h"
#include "properties/dialogs/talvo_rotated_duplicate_dialog.h"
#include "properties/dialogs/talvo_shadow_layer_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

/// A workspace whose page holds one selected 3 x 2 inch frame at (1.5, 2).
class FrameWorkspace : public CZM_FakeWorkspace {
public:
    // Puts two closed subpaths into one shape, the outer edge and then the hole, so that the page
    // has a single object with an inner outline.
    FrameWorkspace()
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(1.5 * k, 2 * k, CZM_PathEnd::AsIs);
        paths.LineTo(4.5 * k, 2 * k);
        paths.LineTo(4.5 * k, 4 * k);
        paths.LineTo(1.5 * k, 4 * k);
        // Ends the outer edge before the next MoveTo() begins the hole.
        paths.EndPath(CZM_PathEnd::Close);
        // The hole runs the opposite way round from the outer edge, so it stays open under both
        // the nonzero and the even-odd fill rule. It is 1 inch square, with 1 inch of frame at its
        // left and right and half an inch above and below.
        paths.MoveTo(2.5 * k, 2.5 * k, CZM_PathEnd::AsIs);
        paths.LineTo(2.5 * k, 3.5 * k);
        paths.LineTo(3.5 * k, 3.5 * k);
        paths.LineTo(3.5 * k, 2.5 * k);
        paths.EndPath(CZM_PathEnd::Close);
        (void)PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0);
    }
};

// Runs any dialog that can be constructed from a workspace alone. Each call builds its own frame,
// which is destroyed after the dialog.
template <typename Dialog> void RunObjectDialog()
{
    FrameWorkspace workspace;
    Dialog dialog(workspace);
    (void)dialog.Run();
}

// Each lambda names its dialog type, so the name and the template argument of an entry have to be
// changed together.
void RegisterObjectDialogWindows()
{
    RegisterGalleryWindow({std::string(CZM_TalvoPathOffsetDialog::kWindowName),
                           [] { RunObjectDialog<CZM_TalvoPathOffsetDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoShadowLayerDialog::kWindowName),
                           [] { RunObjectDialog<CZM_TalvoShadowLayerDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoDuplicateDialog::kWindowName),
                           [] { RunObjectDialog<CZM_TalvoDuplicateDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoRotatedDuplicateDialog::kWindowName),
                           [] { RunObjectDialog<CZM_TalvoRotatedDuplicateDialog>(); }});
}

const bool registered = (RegisterObjectDialogWindows(), true);

}  // namespace
