/*
 * Opens the pen colour window and the pattern chooser for the Appearance section over the main
 * window. The chooser needs a page and a pattern library; the library comes from a cache that
 * lives as long as the opener. When either is lacking, the section's pending change is undone
 * instead. The callbacks handed to the chooser carry its outcome back to the section.
 */
#include "app/panels/appearance_window_opener.h"

#include "app/workspace/dialog_factories.h"
#include "app/workspace/workspace_dialog.h"
#include "cutsetup/presets/pen_color_dialog.h"
#include "document/page.h"
#include "foundation/files/app_folders.h"
#include "library/libraries.h"
#include "library/views/pattern_chooser_dialog.h"
#include "library/views/pattern_library.h"
#include "projectfile/designfile/design_file_sources.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"

#include <memory>

/// The pattern library over the libraries, made at the first opening and kept: the user's
/// pictures are read once a session.
class CZM_AppearanceWindowOpener::PatternLibraryCache {
public:
    CZM_TalvoPatternLibrary* Get(CZM_TalvoLibraries& libraries)
    {
        // The kept library serves as long as the same libraries object asks. Another object gets a
        // new library, which replaces and frees the old one, so a returned pointer must not be
        // held across calls.
        if (library_ && owner_ == &libraries)
            return library_.get();
        const CZM_AppFolders* folders = CZM_AppFolders::Get(0);
        // Nothing is cached on this path, so the next opening tries again.
        if (folders == nullptr)
            return nullptr;
        CZM_TalvoMyLibraryManager_Patterns& manager = libraries.Patterns();
        // A manager without an index gives empty content folders instead of stopping the opening.
        const CZM_LibraryContentFolders content = manager.GetIndex() != nullptr
            ? manager.GetIndex()->GetContentFolders()
            : CZM_LibraryContentFolders {};
        library_ = std::make_unique<CZM_TalvoPatternLibrary>(
            manager, &libraries.PatternSource(),
            folders->GetFolder(CZM_AppFolders::Folder::User).GetFsPath()
                / CZM_TalvoPatternLibrary::kPictureFolderName,
            folders->GetFolder(CZM_AppFolders::Folder::Data).GetFsPath(), content);
        owner_ = &libraries;
        return library_.get();
    }

private:
    // Compared by address and never followed.
    const CZM_TalvoLibraries* owner_ = nullptr;
    std::unique_ptr<CZM_TalvoPatternLibrary> library_;
};

CZM_AppearanceWindowOpener::CZM_AppearanceWindowOpener(CZM_TalvoWorkspaceDialog& window)
    : window_(window)
    , patterns_(std::make_unique<PatternLibraryCache>())
{ }

// Defined here because the header only declares PatternLibraryCache, and unique_ptr needs the
// complete type to delete it.
CZM_AppearanceWindowOpener::~CZM_AppearanceWindowOpener() = default;

void CZM_AppearanceWindowOpener::OpenPenColor(const CZM_TalvoPenColor* current)
{
    // The factory may give no dialog; then nothing opens.
    if (std::unique_ptr<CZM_TalvoPenColorDialog> dialog = NewPenColorDialog(window_, current))
        (void)dialog->Run(window_.GetWindowRef());
}

void CZM_AppearanceWindowOpener::OpenPatternChooser(CZM_TalvoPropertiesSectionUI4Appearance& section,
                                                    std::unique_ptr<CZM_UndoAction_Talvo> action,
                                                    bool restore)
{
    CZM_TalvoLibraries* open = window_.GetLibraries();
    // The document is tested before the page is asked for.
    CZM_TalvoPage* page = window_.GetDocument() != nullptr ? window_.GetCurrentPage() : nullptr;
    CZM_TalvoPatternLibrary* library = open != nullptr ? patterns_->Get(*open) : nullptr;
    if (page == nullptr || library == nullptr) {
        // The undo depends on the temporary copy having been saved. Restoring the fill kind is
        // separate and happens even without an action.
        if (action && action->SaveTemporaryCopy())
            (void)action->Undo();
        if (restore)
            section.RestoreFillKind();
        return;
    }
    // These callbacks hold the section by reference, so it must outlive the chooser, a local of
    // this function.
    CZM_TalvoPatternChooserCaller caller;
    caller.showChosen = [&section](const CZM_TalvoPatternFill& fill, const CZM_Image& picture) {
        section.ShowChosenPattern(fill, picture);
    };
    caller.restoreFillControls = [&section] { section.RestoreFillKind(); };
    caller.restore = restore;
    // The action now belongs to the chooser, while the library stays in the cache for the next
    // opening.
    CZM_TalvoMyPatternsDialog chooser(window_, &page->GetSelection(), *library, std::move(action),
                                      std::move(caller));
    (void)chooser.Run();
}
