// How a user meets the design library's windows, for the window gallery: the new-folder dialog
// over the user's designs in a scratch user folder.
#include "foundation/files/app_folders.h"
#include "library/managers/designs_manager.h"
#include "library/views/add_folder_dialog.h"
#include "ui/testing/window_gallery.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void OpenAddFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "marlo-gallery-XXXXXX").native();
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    const std::filesystem::path temp = pattern;
    CZM_AppFolders folders;
    folders.FillFromUserFolder(CZM_FilePath(temp / "user"));
    (void)folders.CreateFolders();
    CZM_LibraryServices services;
    services.folders = &folders;
    CZM_TalvoMyLibraryManager_MyLibrary manager(services);
    (void)manager.Open();
    CZM_TalvoLibraryEdits edits(manager);
    CZM_TalvoMyLibraryAddFolderDialog dialog(edits, *manager.GetMyLibraryFolder(), false);
    (void)dialog.Run(nullptr);
    std::error_code error;
    std::filesystem::remove_all(temp, error);
}

const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoMyLibraryAddFolderDialog::kWindowName), &OpenAddFolder});
    return true;
}();

}  // namespace
