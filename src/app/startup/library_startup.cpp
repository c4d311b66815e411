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
    // The fonts library joins the font lists first, so that the fonts library lists its fonts
    // too; the lists read the folder again whenever the fonts are reloaded.
    const auto& fontsFolder = folders.GetFolder(CZM_AppFolders::Folder::Fonts);
    const bool fontsAdded
        = !fontsFolder.IsEmpty() && fonts.AddFontFolder(fontsFolder.GetFsPath(), &libraries->FontContext());
    // A database that cannot be opened leaves the libraries as their folders give them; the
    // program runs on without the index.
    (void)libraries->Open();
    CZM_TalvoLibraries::InstallProjectPreviews();
    if (fontsAdded) {
        fonts.NotifyFontsAdded();
    }
    return libraries;
}
