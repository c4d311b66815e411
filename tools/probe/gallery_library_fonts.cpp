// How a user meets the font preview and the fonts and projects panes of the library, for the
// window gallery: the preview over one selected text, so that every cell shows the text in its
// font, and the library window on each pane's tab over a scratch user folder with two projects.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "foundation/files/app_folders.h"
#include "library/database/library_database.h"
#include "library/libraries.h"
#include "library/views/font_preview_dialog.h"
#include "library/views/font_view.h"
#include "library/views/library_dialog.h"
#include "library/views/library_window_host.h"
#include "library/views/project_view.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

/// The library window's host over a scratch user folder, removed with it.
class GalleryLibraryHost : public CZM_LibraryWindowHost {
public:
    GalleryLibraryHost()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlo-gallery-XXXXXX").native();
        if (mkdtemp(pattern.data()) != nullptr)
            temp_ = pattern;
        folders_.FillFromUserFolder(CZM_FilePath(temp_ / "user"));
        (void)folders_.CreateFolders();
        const std::filesystem::path projects
            = folders_.GetFolder(CZM_AppFolders::Folder::Projects).GetFsPath();
        std::filesystem::create_directories(projects / "Birthdays");
        for (const char* name : {"Party banner.drelm4", "Gift tags.drelm4"})
            std::ofstream(projects / name)
                << "<?xml version=\"1.0\"?><zorvek_file version_major=\"4\"></zorvek_file>";
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Create(0, folders_);
        (void)databases->OpenAll();
        services_.folders = &folders_;
        services_.databases = databases;
        services_.fonts = &workspace_.GetFontLists().Manager();
        libraries_ = std::make_unique<CZM_TalvoLibraries>(services_);
        (void)libraries_->Open();
    }
    ~GalleryLibraryHost() override
    {
        libraries_.reset();
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        std::error_code error;
        std::filesystem::remove_all(temp_, error);
    }
    CZM_TalvoWorkspaceUI& GetWorkspace() override { return workspace_; }
    CZM_TalvoLibraries& GetLibraries() override { return *libraries_; }
    bool OpenProject(const std::filesystem::path&, bool) override { return false; }
    std::vector<std::filesystem::path> ChooseFilesToAdd() override { return {}; }
    void AddFontFiles() override { }

private:
    std::filesystem::path temp_;
    CZM_AppFolders folders_;
    CZM_LibraryServices services_;
    CZM_FakeWorkspace workspace_;
    std::unique_ptr<CZM_TalvoLibraries> libraries_;
};

/// Shows the library window on the tab of the pane until the gallery closes it.
void OpenLibraryPane(int tab)
{
    CZM_TalvoTextObjectHooks::Install();
    GalleryLibraryHost host;
    CZM_TalvoMyLibraryDialog window(host, {&MakeFontsPane, &MakeProjectsPane});
    if (!window.Create(nullptr) || !window.SelectView(tab))
        return;
    RunUntilClosed(window.GetWindowRef());
}

const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoFontPreviewDialog::kWindowName), &OpenFontPreview});
    // The designs pane's file is met the same way, on the window's first tab.
    RegisterGalleryWindow({"IDD_MY_LIBRARY_VIEW", [] { OpenLibraryPane(0); }});
    RegisterGalleryWindow({CZM_TalvoMyLibraryView_Fonts::kWindowName, [] { OpenLibraryPane(1); }});
    RegisterGalleryWindow({CZM_TalvoMyLibraryView_Projects::kWindowName, [] { OpenLibraryPane(2); }});
    return true;
}();

}  // namespace
