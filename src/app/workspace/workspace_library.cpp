// What the main window asks of the design library window: a file written into the user's folders
// joins its library, the panes go back to how they first showed, and a view-menu command reaches
// the pane in front. The window is made on first use; until then the libraries answer alone.
#include "app/workspace/commands/library_commands.h"
#include "app/workspace/workspace_dialog.h"
#include "library/libraries.h"
#include "library/views/library_dialog.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_view.h"

bool CZM_TalvoWorkspaceDialog::AddFileToLibrary(const std::filesystem::path& path)
{
    if (CZM_TalvoMyLibraryDialog* library = GetLibraryDialog()) {
        return library->OpenLibraryFile(path, 0);
    }
    // The window, once made, lists what the library holds.
    CZM_TalvoMyLibraryManager* manager = libraries_ ? libraries_->ManagerForFile(path) : nullptr;
    return manager != nullptr && manager->IndexFile(path) != nullptr;
}

bool CZM_TalvoWorkspaceDialog::AddFileToLibraryAlt(const std::filesystem::path& path)
{
    return AddFileToLibrary(path);
}

void CZM_TalvoWorkspaceDialog::RefreshLibraryWindow()
{
    // Nothing before the window was made; a saved project itself is listed by AddFileToLibrary.
    CZM_TalvoMyLibraryDialog* library = GetLibraryDialog();
    CZM_TalvoMyLibraryViewUI* designs = library != nullptr ? library->GetDesignsView() : nullptr;
    CZM_TalvoMyLibraryThumbView* thumbs = designs != nullptr ? designs->GetThumbView() : nullptr;
    if (CZM_TalvoControlMyLibraryThumbnails* grid
        = thumbs != nullptr ? thumbs->GetThumbnailGrid() : nullptr) {
        (void)grid->RefreshContents();
    }
}

bool CZM_TalvoWorkspaceDialog::ReinitLibraryWindow()
{
    if (CZM_TalvoMyLibraryDialog* library = GetLibraryDialog()) {
        (void)library->ReinitValues();
    }
    return true;
}

bool CZM_TalvoWorkspaceDialog::LibraryViewCommand(std::uint32_t command)
{
    CZM_TalvoMyLibraryDialog* library = GetLibraryDialog();
    if (library == nullptr) {
        return false;
    }
    (void)library->ForwardCommand(command);
    return true;
}
