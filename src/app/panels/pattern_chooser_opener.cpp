/*
 * Gives the Appearance section a function that runs the pattern chooser. InstallPatternChooser
 * sets it once; each call then asks anew for the libraries and the page, takes the pattern library
 * from a shared cache and runs the chooser. If the page or the library is lacking, the section's
 * pending change is taken back.
 */
#include "app/panels/pattern_chooser_opener.h"

#include "document/page.h"
#include "foundation/files/app_folders.h"
#include "library/libraries.h"
#include "library/views/pattern_chooser_dialog.h"
#include "library/views/pattern_library.h"
#include "projectfile/designfile/design_file_sources.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "workspace/workspace_ui.h"

#include <memory>

namespace {

/// The pattern library over the libraries, made at the first opening and kept: the user's
/// pictures are read once a session.
class PatternLibraryCache {
public:
    // Opening twice over the same libraries gives the same pointer. Other libraries cause a
    // rebuild that frees the earlier library, so callers fetch the pointer for each opening and do
    // not store it.
    CZM_TalvoPatternLibrary* Get(CZM_TalvoLibraries& libraries)
    {
        if (library_ && owner_ == &libraries)
            return library_.get();
        const CZM_AppFolders* folders = CZM_AppFolders::Get(0);
        // Leaves the cache as it was, so a later call can still build the library.
        if (folders == nullptr)
            return nullptr;
        CZM_TalvoMyLibraryManager_Patterns& manager = libraries.Patterns();
        const CZM_LibraryContentFolders content = manager.GetIndex() != nullptr
            ? manager.GetIndex()->GetContentFolders()
            : CZM_LibraryContentFolders {};
        library_ = std::make_unique<CZM_TalvoPatternLibrary>(
            manager, &libraries.PatternSource(),
            folders->GetFolder(CZM_AppFolders::Folder::User).GetFsPath()
                / CZM_TalvoPatternLibrary::kPictureFolderName,
            folders->GetFolder(CZM_AppFolders::Folder::Data).GetFsPath(), content);
        // Set after the library has been built, so the two members change together.
        owner_ = &libraries;
        return library_.get();
    }

private:
    const CZM_TalvoLibraries* owner_ = nullptr;
    std::unique_ptr<CZM_TalvoPatternLibrary> library_;
};

}  // namespace

void InstallPatternChooser(CZM_TalvoPropertiesUI4& panel, CZM_TalvoWorkspaceUI& workspace,
                           std::function<CZM_TalvoLibraries*()> libraries)
{
    auto* appearance
        = panel.GetSectionAs<CZM_TalvoPropertiesSectionUI4Appearance>(CZM_PropertiesEntryKind::Appearance);
    // A panel without an Appearance section is left as it is.
    if (appearance == nullptr)
        return;
    // Shared ownership is needed because std::function copies what it holds and a unique_ptr
    // cannot be copied. All copies of the opener use this one cache, which lives as long as the
    // last of them.
    auto cache = std::make_shared<PatternLibraryCache>();
    // The section and the workspace are captured without ownership, so both must outlive the
    // installed function.
    appearance->SetPatternChooserOpener([appearance, &workspace, libraries = std::move(libraries),
                                         cache](std::unique_ptr<CZM_UndoAction_Talvo> action, bool restore) {
        // An empty `libraries` function counts as no libraries, since calling it would throw.
        CZM_TalvoLibraries* open = libraries ? libraries() : nullptr;
        CZM_TalvoPage* page = workspace.GetDocument() != nullptr ? workspace.GetCurrentPage() : nullptr;
        CZM_TalvoPatternLibrary* library = open != nullptr ? cache->Get(*open) : nullptr;
        if (page == nullptr || library == nullptr) {
            // Nothing opens: what the section switched for the chooser is taken back.
            if (action && action->SaveTemporaryCopy())
                (void)action->Undo();
            // Independent of the action: the fill kind is restored even when there was nothing to
            // undo.
            if (restore)
                appearance->RestoreFillKind();
            return;
        }
        CZM_TalvoPatternChooserCaller caller;
        caller.showChosen = [appearance](const CZM_TalvoPatternFill& fill, const CZM_Image& picture) {
            appearance->ShowChosenPattern(fill, picture);
        };
        // The section chooses through `restore` whether its fill kind is to be put back; the
        // chooser gets both the flag and the means.
        caller.restoreFillControls = [appearance] { appearance->RestoreFillKind(); };
        caller.restore = restore;
        CZM_TalvoMyPatternsDialog chooser(workspace, &page->GetSelection(), *library, std::move(action),
                                          std::move(caller));
        (void)chooser.Run();
    });
}
