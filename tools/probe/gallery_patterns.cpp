// How a user meets the pattern chooser, for the window gallery: over a workspace with one
// selected shape, the built-in patterns and, for the pictures view, one picture of the user's
// own that the shape's pattern came from.
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/images/png_image.h"
#include "library/database/library_database.h"
#include "library/managers/other_managers.h"
#include "library/views/pattern_chooser_dialog.h"
#include "library/views/pattern_library.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "projectfile/designfile/design_file_sources.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A picture of stripes in two colours, 64 pixels square.
void WriteStripes(const fs::path& path)
{
    // Three bytes per pixel with no row padding, so row y starts at byte y * 192.
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixels with the same x + y share a colour, so the stripes run diagonally, 8 pixels
            // wide along a row. For example, (0, 0) gives 0 and is dark, (8, 0) gives 1 and is
            // light, and (16, 0) gives 2 and is dark again.
            const bool dark = ((x + y) / 8) % 2 == 0;
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>((y * 64 + x) * 3)];
            pixel[0] = dark ? 30 : 240;
            pixel[1] = dark ? 90 : 200;
            pixel[2] = dark ? 160 : 80;
        }
    }
    (void)SavePngFile(64, 64, 24, pixels, path);
}

// Builds a throwaway user folder and library, places a shape, optionally gives it a picture fill,
// then runs the chooser and deletes the folder.
void OpenChooser(bool withPicture)
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string. On failure
    // nothing has been created yet and the function can simply return.
    std::string pattern = (fs::temp_directory_path() / "marlo-gallery-XXXXXX").native();
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    // Copied after mkdtemp has succeeded, so it holds the final name.
    const fs::path temp = pattern;
    {
        // The objects that use the folder live in this inner block, so they are destroyed before
        // the folder is removed below.
        CZM_AppFolders folders;
        folders.FillFromUserFolder(CZM_FilePath(temp / "user"));
        CZM_FilePath resources;
        // If the resources folder cannot be found, the installed folder stays as
        // FillFromUserFolder left it.
        if (resources.SetToResourcesFolder())
            folders.GetFolder(CZM_AppFolders::Folder::Installed)
                = CZM_FilePath(resources.GetFsPath() / "library");
        (void)folders.CreateFolders();
        constexpr std::int32_t kGalleryKey = 63000;
        CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Find(kGalleryKey);
        if (databases == nullptr)
            databases = CZM_TalvoLibraryDatabaseSet::Create(kGalleryKey, folders);
        (void)databases->OpenAll();
        CZM_LibraryServices services;
        services.folders = &folders;
        services.databases = databases;
        CZM_TalvoMyLibraryManager_Patterns manager(services);
        (void)manager.Open();
        CZM_DesignFilePatternSource designs;
        const fs::path pictures = temp / "user" / CZM_TalvoPatternLibrary::kPictureFolderName;
        CZM_TalvoPatternLibrary library(manager, &designs, pictures,
                                        folders.GetFolder(CZM_AppFolders::Folder::Data).GetFsPath(),
                                        databases->GetContentFolders());

        CZM_FakeWorkspace workspace;
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {k, k, 4 * k, 3 * k});
        // Kept because ownership moves to the workspace, while the fill and the selection below
        // still need the object.
        CZM_TalvoObject* placed = shape.get();
        (void)workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::NoUndo, 0, 0);
        // The order matters: the folder must exist before the PNG is written, and the PNG before
        // it is imported. If the import fails, the shape keeps its fill and the chooser still
        // opens.
        if (withPicture) {
            fs::create_directories(pictures);
            WriteStripes(pictures / "Stripes.png");
            CZM_TalvoPatternFill fill;
            if (fill.ImportFile(CZM_FilePath((pictures / "Stripes.png").string()), nullptr)) {
                fill.SetSourceType(CZM_PatternSource::File);
                placed->SetFillType(CZM_FillType::Pattern);
                (void)placed->SetPatternFill(&fill);
            }
        }
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        // Cleared first so that the selection holds just this shape, whatever placing it may have
        // selected.
        selection.Clear();
        selection.Add(placed, false, false);
        CZM_TalvoMyPatternsDialog dialog(workspace, &selection, library, nullptr, {});
        (void)dialog.Run();
    }
    // With an error code, a failed removal is ignored instead of throwing a filesystem error.
    std::error_code error;
    fs::remove_all(temp, error);
}

// The lambda exists to run the registrations during static initialisation; the bool merely gives
// it a variable to initialise. The last entry is the one that asks for the picture.
const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoMyPatternsDialog::kWindowName), [] { OpenChooser(false); }});
    RegisterGalleryWindow({"IDD_MY_PATTERNS_VIEW", [] { OpenChooser(false); }});
    RegisterGalleryWindow({"IDD_MY_PATTERNSIMG_VIEW", [] { OpenChooser(true); }});
    return true;
}();

}  // namespace
