// How a user meets the font preview, for the window gallery: the window over one selected text,
// so that every cell shows the text in its font.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "library/views/font_preview_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <string>

namespace {

void OpenFontPreview()
{
    CZM_TalvoTextObjectHooks::Install();
    CZM_FakeWorkspace workspace;
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    workspace.GetDocument()->SetInsertionPoint(1.0, 2.0);
    (void)workspace.SetSelectedText(u"Marlo");
    page.GetSelection().ClearTextEditFlags();
    CZM_TalvoFontPreviewDialog dialog(workspace, &page.GetSelection());
    (void)dialog.DoModal(CZM_TalvoFontPreviewDialog::kWindowName, nullptr,
                         CZM_TalvoFontPreviewDialog::kDialogNumber);
}

const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoFontPreviewDialog::kWindowName), &OpenFontPreview});
    return true;
}();

}  // namespace
