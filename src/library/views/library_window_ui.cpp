/*
 * Passes calls on the library window to its panes. A menu command goes to the current pane, a file
 * to the designs or projects pane according to its type, and id queries to the designs or fonts
 * pane, while reloads, releases and clears run through the panes in tab order. The derived window
 * registers the panes and owns them, so the raw pointers here must not outlive them. Until a pane
 * is registered or selected, a call that needs it answers false.
 */
#include "library/views/library_window_ui.h"

#include "library/managers/designs_manager.h"
#include "library/managers/other_managers.h"
#include "library/views/library_view.h"
#include "objects/text/text_format.h"
#include "workspace/workspace_ui.h"

CZM_TalvoMyLibraryUI::CZM_TalvoMyLibraryUI(CZM_TalvoWorkspaceUI* workspace)
    : workspace_(workspace)
{ }

CZM_TalvoMyLibraryUI::~CZM_TalvoMyLibraryUI() = default;

bool CZM_TalvoMyLibraryUI::ForwardCommand(std::uint32_t command)
{
    return current_ != nullptr && current_->OnMenuCommand(command);
}

bool CZM_TalvoMyLibraryUI::OpenLibraryFile(const std::filesystem::path& path, std::uint32_t flags)
{
    // The designs pane is asked first and its answer is final: a file it takes is not offered to
    // the projects pane, even when listing it fails.
    if (CZM_TalvoMyLibraryManager_MyLibrary::TakesFile(path))
        return designs_ != nullptr && designs_->OpenLibraryFile(path, flags);
    if (CZM_TalvoMyLibraryManager_Projects::TakesFile(path))
        return projects_ != nullptr && projects_->OpenLibraryFile(path, flags);
    return false;
}

bool CZM_TalvoMyLibraryUI::ShowTestFolder()
{
    return designs_ != nullptr && designs_->ShowTestFolder();
}

bool CZM_TalvoMyLibraryUI::SelectView(int index)
{
    // Testing before the cast keeps a negative index from turning into a huge one. With three
    // panes, index 3 is refused and the current pane stays.
    if (index < 0 || index >= static_cast<int>(views_.size()))
        return false;
    current_ = views_[static_cast<std::size_t>(index)];
    return true;
}

bool CZM_TalvoMyLibraryUI::ReloadAll(std::uint32_t flags)
{
    bool result = true;
    for (CZM_TalvoMyLibraryViewUI* view : views_) {
        const bool suspend = (flags & kSuspendUpdates) != 0;
        if (suspend)
            view->SetRefreshFlag(false);
        result = view->Reload();
        if (suspend)
            view->SetRefreshFlag(true);
    }
    return result;
}

bool CZM_TalvoMyLibraryUI::ReleaseTransient()
{
    for (CZM_TalvoMyLibraryViewUI* view : views_)
        (void)view->ReleaseTransientFolders();
    return true;
}

bool CZM_TalvoMyLibraryUI::ClearAll()
{
    for (CZM_TalvoMyLibraryViewUI* view : views_)
        (void)view->Clear();
    return true;
}

bool CZM_TalvoMyLibraryUI::CollectDesignIds(std::vector<std::int32_t>& out)
{
    // The cast gives null both for an unset pane and for one of another class, so either case ends
    // in false.
    auto* designs = dynamic_cast<CZM_TalvoMyLibraryViewUI_MyLibrary*>(designs_);
    return designs != nullptr && designs->CollectDesignIds(out);
}

bool CZM_TalvoMyLibraryUI::CollectFontIds(std::vector<std::int32_t>& out)
{
    auto* fonts = dynamic_cast<CZM_TalvoMyLibraryViewUI_Fonts*>(fonts_);
    return fonts != nullptr && fonts->CollectFontIds(out);
}

bool CZM_TalvoMyLibraryUI::SelectFont(const CZM_TalvoFont* font, int index)
{
    auto* fonts = dynamic_cast<CZM_TalvoMyLibraryViewUI_Fonts*>(fonts_);
    return fonts != nullptr && fonts->SelectFont(font, index);
}
