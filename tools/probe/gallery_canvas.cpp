// The gallery's way into the canvas's windows: the custom mat size dialog, opened over a document
// with a few saved sizes, as the mat size command opens it.
#include "canvas/view/custom_mat_size_dialog.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

std::unique_ptr<CZM_TalvoCustomMatSize> Size(std::string_view name, CZM_CustomMatUnit unit, int width,
                                             int height)
{
    auto size = std::make_unique<CZM_TalvoCustomMatSize>();
    size->name = CZM_String(name);
    size->unit = unit;
    size->width = width;
    size->height = height;
    return size;
}

const bool registered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCustomMatSizeDialog::kWindowName), [] {
         CZM_FakeWorkspace workspace;
         CZM_TalvoCustomMatSizeList sizes(0);
         (void)sizes.Add(Size("Card stock", CZM_CustomMatUnit::Inches, 8500, 11000));
         (void)sizes.Add(Size("Poster", CZM_CustomMatUnit::Centimetres, 19685, 27559));
         CZM_TalvoCustomMatSizeDialog dialog(workspace, sizes, {});
         (void)dialog.Run();
     }});

}  // namespace
