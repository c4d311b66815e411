// The gallery's way into the puzzle generator: the dialog over a fresh document, as the Object
// menu opens it.
#include "app/dialogs/puzzle_generator_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <string>

namespace {

const bool registered
    = RegisterGalleryWindow({std::string(CZM_TalvoPuzzleGeneratorDialog::kWindowName), [] {
                                 CZM_FakeWorkspace workspace;
                                 CZM_TalvoPuzzleGeneratorDialog dialog(workspace);
                                 (void)dialog.DoModal(CZM_TalvoPuzzleGeneratorDialog::kWindowName, nullptr,
                                                      CZM_TalvoPuzzleGeneratorDialog::kDialogNumber);
                             }});

}  // namespace
