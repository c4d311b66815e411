#include "app/startup/library_startup.h"

#include "foundation/files/app_folders.h"
#include "library/libraries.h"
#include "projectfile/designfile/design_file_sources.h"
#include "workspace/font_lists.h"

std::unique_ptr<CZM_TalvoLibraries> OpenLibraries(const CZM_AppFolders& folders, CZM_FontLists& fonts,
                                                  CZM_DebugLog* log)
{
    CZM_TalvoFontManager& manager = fonts.Manager();
    CZM_LibraryServices services;
    services.folders = &folders;
    services.fonts = &manager;
    services.log = log;
    auto libraries = std::make_unique<CZM_TalvoLibraries>(services);
    // A database that cannot be opened leaves the libraries as their folders give them; the
    // program runs on without the index.
    (void)libraries->Open();
    CZM_TalvoLibraries::InstallProjectPreviews();

    const auto& fontsFolder = folders.GetFolder(CZM_AppFolders::Folder::Fonts);
    if (!fontsFolder.IsEmpty()
        && manager.LoadFolderFonts(fontsFolder.GetFsPath(), &libraries->FontContext(), FontLoad::Append)) {
        fonts.NotifyFontsAdded();
    }
    return libraries;
}
