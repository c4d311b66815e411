// How a user meets the library window, for the window gallery: the window over a scratch user
// folder and the program's own built-in library, on its Basic Shapes, and the title-and-tags
// dialog over one of the shapes.
#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "library/database/library_database.h"
#include "library/libraries.h"
#include "library/views/library_dialog.h"
#include "library/views/library_tags_dialog.h"
#include "library/views/library_window_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class GalleryLibraryHost final : public CZM_LibraryWindowHost {
public:
    explicit GalleryLibraryHost(CZM_TalvoLibraries& libraries)
        : libraries_(libraries)
    { }
    CZM_TalvoWorkspaceUI& GetWorkspace() override { return workspace_; }
    CZM_TalvoLibraries& GetLibraries() override { return libraries_; }
    bool OpenProject(const fs::path&, bool) override { return false; }
    std::vector<fs::path> ChooseFilesToAdd() override { return {}; }
    void AddFontFiles() override { }

private:
    CZM_FakeWorkspace workspace_;
    CZM_TalvoLibraries& libraries_;
};

/// The window hides at its close box; here the close box ends the gallery's loop as well.
class GalleryLibraryWindow final : public CZM_TalvoMyLibraryDialog {
public:
    using CZM_TalvoMyLibraryDialog::CZM_TalvoMyLibraryDialog;
    bool Close() override { return CZM_Dialog::Close(); }
};

/// Runs `show` over libraries in a scratch user folder, removed afterwards.
void WithLibraries(const std::function<void(GalleryLibraryHost&)>& show)
{
    std::string pattern = (fs::temp_directory_path() / "marlo-gallery-XXXXXX").native();
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    const fs::path temp = pattern;
    {
        CZM_FilePath resources;
        resources.SetToResourcesFolder();
        CZM_AppFolders folders;
        folders.FillFromUserFolder(CZM_FilePath(temp / "user"));
        folders.GetFolder(CZM_AppFolders::Folder::Installed)
            = CZM_FilePath(resources.GetFsPath() / "library");
        (void)folders.CreateFolders();
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        CZM_LibraryServices services;
        services.folders = &folders;
        CZM_TalvoLibraries libraries(services);
        (void)libraries.Open();
        GalleryLibraryHost host(libraries);
        show(host);
    }
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
    std::error_code error;
    fs::remove_all(temp, error);
}

void OpenLibraryWindow()
{
    WithLibraries([](GalleryLibraryHost& host) {
        GalleryLibraryWindow window(host);
        // Shown by the modal loop itself, so that it is the modal window the gallery waits for.
        if (window.Create(nullptr))
            (void)window.RunModal();
    });
}

void OpenTags()
{
    WithLibraries([](GalleryLibraryHost& host) {
        CZM_TalvoFileEntry* shapes = host.GetLibraries().Designs().GetBasicShapesBundle();
        if (shapes == nullptr || shapes->GetFiles().empty())
            return;
        CZM_TalvoMyLibraryTagsDialog dialog(*shapes->GetFiles().front(), nullptr);
        (void)dialog.Run(nullptr);
    });
}

const bool registered = [] {
    RegisterGalleryWindow({CZM_TalvoMyLibraryDialog::kWindowName, &OpenLibraryWindow});
    RegisterGalleryWindow({"IDD_MY_LIBRARY_VIEW", &OpenLibraryWindow});
    RegisterGalleryWindow({CZM_TalvoMyLibraryTagsDialog::kWindowName, &OpenTags});
    return true;
}();

}  // namespace
