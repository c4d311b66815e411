// CZM_TalvoMyLibraryView_MyLibrary: the designs pane of the library window: the designs library's
// folders on the left (the built-in library with its Basic Shapes, My Designs with the user's own
// folders, the partner folders and the favourites) and the chosen folder's designs on the right.
#pragma once

#include "library/views/library_thumb_view.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_view.h"

#include <memory>
#include <set>

class CZM_TalvoLibraryEdits;
class CZM_TalvoMyLibraryManager_MyLibrary;

class CZM_TalvoMyLibraryView_MyLibrary : public CZM_TalvoMyLibraryViewUI_MyLibrary {
public:
    static constexpr char kWindowName[] = "IDD_MY_LIBRARY_VIEW";
    static constexpr std::int32_t kDialogNumber = 2181;
    static constexpr char kViewMenu[] = "IDR_BMENU_MY_LIBRARY";

    CZM_TalvoMyLibraryView_MyLibrary(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                     std::string title);
    ~CZM_TalvoMyLibraryView_MyLibrary() override;

    /// Builds the sub-panes, loads the menus and fills the tree.
    bool OnInitDialog() override;
    CZM_TalvoMyLibraryTreeView* GetTreeView() override { return tree_.get(); }
    CZM_TalvoMyLibraryThumbView* GetThumbView() override { return thumbs_.get(); }
    bool Reload() override;
    bool Clear() override;
    /// A user's folder chosen again is brought up to date first.
    void ShowFolder(CZM_TalvoFileEntry* folder) override;
    bool BringUpToDate(CZM_TalvoFileEntry& folder) override;
    /// The basic shapes of the built-in library.
    void ShowFirstFolder() override;
    bool AddFavorite(CZM_TalvoFileEntry* entry, bool refreshTree) override;
    bool RemoveFavorite(CZM_TalvoFileEntry* entry) override;
    bool Search(const std::string& text) override;
    bool CopyFileToFolder(const std::filesystem::path& file, CZM_TalvoFileEntry& folder) override;
    bool CopyEntryToFolder(const CZM_TalvoFileEntry& entry, CZM_TalvoFileEntry& folder) override;
    bool ShowTestFolder() override;
    void ShowViewMenu(CZM_Control& button) override;
    void ForgetEntry(const CZM_TalvoFileEntry& going) override;

    CZM_TalvoMyLibraryManager_MyLibrary& Manager();
    CZM_TalvoLibraryEdits* GetEdits() override { return edits_.get(); }

private:
    /// Whether the folder lists files of its own folder on disk that are read when it is first
    /// shown: not the built-in folders, bundles, favourites, downloads or search results.
    bool IsUserFolder(const CZM_TalvoFileEntry& folder);

    std::unique_ptr<CZM_TalvoLibraryEdits> edits_;
    std::unique_ptr<CZM_TalvoMyLibraryTreeView> tree_;
    std::unique_ptr<CZM_TalvoMyLibraryThumbView> thumbs_;
    std::set<const CZM_TalvoFileEntry*> loaded_;  // user folders whose files have been read
};
