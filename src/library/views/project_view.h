// CZM_TalvoMyLibraryView_Projects: the projects pane of the library window. The projects
// library's favourites and "My Projects" with its folders on the left, with buttons for a new
// folder or link, deleting a folder, adding project files and reading the folders again; the
// chosen folder's projects on the right. A double click opens a project in place of the current
// document, after the question whether to save its changes.
#pragma once

#include "library/views/library_dialog.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_view.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_radio_button.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

class CZM_TalvoControlMyLibraryThumbView;
class CZM_TalvoLibraryEdits;
class CZM_TalvoMyLibraryManager_Projects;

/// The folder tree of the projects pane with its four buttons.
class CZM_TalvoMyLibraryTreeView_Projects : public CZM_TalvoMyLibraryFolderTreeView {
public:
    /// Which of the folder buttons work for a selected entry.
    struct Buttons {
        bool addFolder = false;
        bool deleteFolder = false;
        bool addFiles = false;
    };
    static Buttons ButtonsFor(const CZM_TalvoFileEntry* entry);

    using CZM_TalvoMyLibraryFolderTreeView::CZM_TalvoMyLibraryFolderTreeView;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// The owner pane shows the folder; the buttons follow the kind of the folder shown.
    void OnFolderSelected(CZM_TalvoFileEntry* entry) override;
    /// Projects dropped on a plain folder or My Projects move there; on the favourites they
    /// become favourites. Anything else is refused with a message.
    bool OnDropOnFolder(bool copy, CZM_TalvoFileEntry& folder,
                        const std::vector<CZM_TalvoFileEntry*>& entries) override;
    /// The favourites, then My Projects with its folders.
    void BuildTree() override;

    const Buttons& GetButtons() const { return buttons_; }

private:
    void ApplyButtons(const Buttons& buttons);
    /// The selected folder; without one the user is told to choose one first.
    CZM_TalvoFileEntry* SelectedFolderOrTell();

    CZM_ControlButton addFolder_;
    CZM_ControlButton deleteFolder_;
    CZM_ControlButton addFiles_;
    CZM_ControlButton reload_;
    Buttons buttons_;
};

/// The list mode of the projects pane: one row per project of the shown folder, its title and
/// file name; an activated row (double click, Return) opens the project.
class CZM_TalvoControlMyLibraryThumbListView : public CZM_ControlListView {
public:
    /// Gets the entry of an activated row.
    using OpenHandler = std::function<void(CZM_TalvoFileEntry*)>;

    CZM_TalvoControlMyLibraryThumbListView();
    ~CZM_TalvoControlMyLibraryThumbListView() override;

    bool OnAttach() override;
    /// One row per file the grid shows, in the grid's order.
    void Fill(const CZM_TalvoControlMyLibraryThumbView& grid);
    /// The entry of the row, null outside the rows.
    CZM_TalvoFileEntry* GetEntryForRow(int row) const;
    void SetOpenHandler(OpenHandler handler) { open_ = std::move(handler); }
    /// What activating the row does.
    void ActivateRow(int row);

private:
    std::vector<CZM_TalvoFileEntry*> entries_;  // the manager's, not owned
    OpenHandler open_;
    std::unique_ptr<QObject> connections_;
};

/// The right half of the projects pane: the grid, or in list mode the list of the projects.
class CZM_TalvoMyLibraryThumbView_Projects : public CZM_TalvoMyLibraryThumbView {
public:
    static constexpr std::uint32_t kIconMode = 0x72567749;  // "rVwI"
    static constexpr std::uint32_t kListMode = 0x7256774C;  // "rVwL"
    static constexpr std::uint32_t kList = 0x6C765468;  // "lvTh"
    enum class Mode : int { Icons = 0, List = 1 };

    explicit CZM_TalvoMyLibraryThumbView_Projects(CZM_TalvoMyLibraryViewUI& owner);

    bool OnInitDialog() override;
    bool OnSize(int width, int height) override;
    bool OnCommand(std::uint32_t command) override;
    void SetFolder(CZM_TalvoFileEntry* folder) override;
    /// Shows the grid or the list of the shown folder's projects.
    void SetMode(Mode mode);
    Mode GetMode() const { return mode_; }
    CZM_TalvoControlMyLibraryThumbListView& GetList() { return list_; }

private:
    void PlaceList();

    CZM_TalvoControlMyLibraryThumbListView list_;
    CZM_ControlRadioButton icons_;
    CZM_ControlRadioButton rows_;
    Mode mode_ = Mode::Icons;
};

class CZM_TalvoMyLibraryView_Projects : public CZM_TalvoMyLibraryViewUI_Projects {
public:
    static constexpr char kWindowName[] = "IDD_PROJECTS_VIEW";
    static constexpr std::int32_t kDialogNumber = 2187;
    static constexpr char kViewMenu[] = "IDR_BMENU_PROJECTS";

    CZM_TalvoMyLibraryView_Projects(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                    std::string title);
    ~CZM_TalvoMyLibraryView_Projects() override;

    /// Builds the sub-panes, loads the menus and fills the tree.
    bool OnInitDialog() override;
    CZM_TalvoMyLibraryTreeView* GetTreeView() override { return tree_.get(); }
    CZM_TalvoMyLibraryThumbView* GetThumbView() override { return thumbs_.get(); }
    bool OnMenuCommand(std::uint32_t command) override;
    bool Reload() override;
    bool Clear() override;
    /// Reads the folder's projects afresh (the favourites from their table) and shows them; a
    /// folder of the user's is brought up to date first.
    void ShowFolder(CZM_TalvoFileEntry* folder) override;
    /// Reads the folder's projects afresh and lists the sub-folders its folder holds now.
    bool BringUpToDate(CZM_TalvoFileEntry& folder) override;
    /// A folder of the user's not chosen yet counts the projects its listing names, none of them
    /// read (the listing the tree was built from, or a fresh one when its item is shown again);
    /// once chosen, the projects it lists.
    std::size_t CountFiles(CZM_TalvoFileEntry& folder, bool fresh) override;
    /// My Projects.
    void ShowFirstFolder() override;
    bool AddFavorite(CZM_TalvoFileEntry* entry, bool refreshTree) override;
    bool RemoveFavorite(CZM_TalvoFileEntry* entry) override;
    bool Search(const std::string& text) override;
    /// Copies the project file into the folder and indexes it; false when it is no project or
    /// a file of its name is there.
    bool CopyFileToFolder(const std::filesystem::path& file, CZM_TalvoFileEntry& folder) override;
    void ForgetEntry(const CZM_TalvoFileEntry& going) override;

    CZM_TalvoMyLibraryManager_Projects& Manager();
    CZM_TalvoLibraryEdits* GetEdits() override { return edits_.get(); }
    CZM_TalvoMyLibraryTreeView_Projects& GetProjectsTree() { return *tree_; }
    CZM_TalvoMyLibraryThumbView_Projects& GetProjectsThumbs() { return *thumbs_; }

private:
    void RefreshFavoritesItem();
    /// Whether the folder lists a folder of its own on disk: My Projects and the folders below
    /// it, not the favourites, downloads or search results.
    bool IsUserFolder(const CZM_TalvoFileEntry& folder);

    std::unique_ptr<CZM_TalvoLibraryEdits> edits_;
    std::unique_ptr<CZM_TalvoMyLibraryTreeView_Projects> tree_;
    std::unique_ptr<CZM_TalvoMyLibraryThumbView_Projects> thumbs_;
    std::set<const CZM_TalvoFileEntry*> read_;  // user folders whose projects have been listed
};

/// The library window's maker of the projects pane.
std::unique_ptr<CZM_TalvoMyLibraryViewUI> MakeProjectsPane(CZM_TalvoMyLibraryUI& window,
                                                           CZM_LibraryWindowHost& host, std::string title);
