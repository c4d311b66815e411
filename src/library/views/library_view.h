// CZM_TalvoMyLibraryViewUI: one pane of the library window (designs, fonts or projects). A pane
// holds, left to right, a tree pane of folders (or fonts), a divider and a thumbnail pane with the
// grid, an information line, a search box and a size slider. The window drives the pane through
// this interface; the tree pane, the thumbnail pane and the grid call back into it.
//
// Its three kinds say what the pane does for the view-menu commands, for opening an entry (a double
// click) and for inserting an object. The concrete panes build the sub-panes and fill in the rest.
//
// A pane never owns library entries: the managers do, and the pane only points at them. When
// entries leave a tree, ForgetEntry drops every pointer into them (shown folder, selection, grid).
#pragma once

#include "library/entries/entry_selection.h"
#include "library/views/library_splitter_view.h"
#include "ui/controls/control_anchor_list.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_Control;
class CZM_LibraryWindowHost;
class CZM_Menu;
class CZM_TalvoFileEntry;
class CZM_TalvoFont;
class CZM_TalvoLibraryEdits;
class CZM_TalvoMyLibraryManager;
class CZM_TalvoMyLibraryThumbView;
class CZM_TalvoMyLibraryTreeView;
class CZM_TalvoMyLibraryUI;
class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoMyLibraryViewUI : public CZM_Dialog {
public:
    enum class Kind : int { Designs = 1, Fonts = 3, Projects = 4 };

    /// The smallest height the sub-panes get, pixels.
    static constexpr int kMinimumPaneHeight = 10;
    /// The gap SetSplitterPosition leaves between the tree pane and the thumbnail pane.
    static constexpr int kSplitterGap = 4;
    /// The narrowest the tree pane gets when a narrow window takes its room, pixels.
    static constexpr int kLeastTreeWidth = 160;

    /// `window` may be null (a pane tested alone); `host` outlives the pane.
    CZM_TalvoMyLibraryViewUI(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host, std::string title,
                             Kind kind);
    ~CZM_TalvoMyLibraryViewUI() override;

    // ---- CZM_Dialog
    /// Lays the sub-panes out for the new size. Where the thumbnail pane would get less than it
    /// was laid out with, the tree pane gives way, down to kLeastTreeWidth; it takes its width
    /// back as the window grows again.
    bool OnSize(int width, int height) override;

    Kind GetViewKind() const { return kind_; }
    const std::string& GetTitle() const { return title_; }

    /// Puts a new object on the current page (one undo step); false for none.
    virtual bool InsertObject(std::unique_ptr<CZM_TalvoObject> object);
    /// What a double click on an entry does; false when it did nothing.
    virtual bool OpenEntry(CZM_TalvoFileEntry* entry);
    virtual CZM_TalvoMyLibraryTreeView* GetTreeView() = 0;
    virtual CZM_TalvoMyLibraryThumbView* GetThumbView() = 0;
    /// Moves the divider by delta pixels, keeping kSplitterGap between the two sub-panes.
    void SetSplitterPosition(int delta);
    /// The divider was dragged so that the tree pane is `treeWidth` wide.
    void SetTreeWidth(int treeWidth);
    virtual CZM_TalvoMyLibraryManager* GetLibraryManager() { return nullptr; }
    /// The view menu; null until the concrete pane loaded it.
    CZM_Menu* GetMenu() const { return viewMenu_.get(); }
    /// The entries' context menus, which the grid pops up (the second inside the favourites);
    /// null until the concrete pane loaded them.
    CZM_Menu* GetThumbnailMenu() const { return thumbMenu_.get(); }
    CZM_Menu* GetFavoritesMenu() const { return favoritesMenu_.get(); }
    /// The folder and file changes of the pane's library; null where the pane makes none.
    virtual CZM_TalvoLibraryEdits* GetEdits() { return nullptr; }
    /// A view-menu command; false when the pane does not handle it.
    virtual bool OnMenuCommand(std::uint32_t command);
    /// Pops the view menu up under the button and runs the chosen command.
    virtual void ShowViewMenu(CZM_Control& button);
    /// Takes out the items of other windows: the account, synchronisation and download items,
    /// and shape import except in the fonts pane.
    void PrepareViewMenu(CZM_Menu& menu);
    CZM_LibraryWindowHost& GetHost() const { return host_; }
    CZM_TalvoWorkspaceUI& GetWorkspace() const;
    /// Where the grid's Move starts choosing.
    const std::filesystem::path& GetFolderPath() const { return folderPath_; }
    void SetFolderPath(std::filesystem::path path) { folderPath_ = std::move(path); }

    /// Forgets folders that are made afresh each time (recent downloads).
    virtual bool ReleaseTransientFolders() { return true; }
    /// Empties the tree and the grid and builds the library again.
    virtual bool Reload() { return true; }
    /// Empties the tree and the grid and deletes the library's tree.
    virtual bool Clear() { return true; }
    /// Copies a file into a folder of the library and lists it there.
    virtual bool CopyFileToFolder(const std::filesystem::path& /*file*/, CZM_TalvoFileEntry& /*folder*/)
    {
        return false;
    }
    /// Copies what an entry holds into a folder of the library and lists it there: the entry's file,
    /// or a design inside a bundle as a file of its own. False when it cannot be copied.
    virtual bool CopyEntryToFolder(const CZM_TalvoFileEntry& entry, CZM_TalvoFileEntry& folder);
    bool IsBusy() const { return busy_; }
    /// Shows the folder's files in the grid (null: nothing).
    virtual void ShowFolder(CZM_TalvoFileEntry* folder);
    /// Selects and shows the folder the pane opens on; nothing where it opens on none.
    virtual void ShowFirstFolder() { }
    /// Brings the folder's listing (its files and sub-folders, here and in the tree) up to date
    /// with what its folder on disk holds now, which another running copy or another program may
    /// have changed. A folder that is gone itself leaves the tree (false: the entry is deleted).
    /// Panes that list no user folders change nothing.
    virtual bool BringUpToDate(CZM_TalvoFileEntry& /*folder*/) { return true; }
    /// The count the folder's item in the tree shows: the files it lists. `fresh` when its item is
    /// shown again, as what the folder holds may have changed since the tree was built.
    virtual std::size_t CountFiles(CZM_TalvoFileEntry& folder, bool fresh);
    CZM_TalvoFileEntry* GetShownFolder() const { return shownFolder_; }
    virtual bool AddFavorite(CZM_TalvoFileEntry* /*entry*/, bool /*refreshTree*/) { return false; }
    virtual bool RemoveFavorite(CZM_TalvoFileEntry* /*entry*/) { return false; }
    /// Shows the entries whose title or keywords hold the text; false when nothing was searched.
    virtual bool Search(const std::string& /*text*/) { return false; }
    /// The information line shows the entry (null: nothing).
    virtual bool UpdateEntryInfo(CZM_TalvoFileEntry* entry);
    CZM_TalvoFileEntrySelection& GetSelection() { return selection_; }
    void SetRefreshFlag(bool refresh) { refresh_ = refresh; }
    /// A file of the pane's library, new or written again: the library indexes it and, when it
    /// lies in one of the library's folders, the tree shows that folder and the folder lists the
    /// file (the grid at once when it shows the folder). False, with the file listed nowhere, when
    /// it is missing, lies outside the library's folders or is not one the library reads.
    virtual bool OpenLibraryFile(const std::filesystem::path& path, std::uint32_t flags);
    virtual bool ShowTestFolder() { return true; }
    /// Refuses drops on the pane's background; the tree and the grid take their own.
    bool InstallDropHandlers();

    /// The tree's entry for the folder of the path, made (with its tree items) when the folder
    /// lies below the root's folder but is not in the tree yet; the root for its own folder; null
    /// for a path outside the root.
    CZM_TalvoFileEntry* RevealFolder(const std::filesystem::path& path, CZM_TalvoFileEntry* root);

    /// Entries below `going` (itself included) leave the tree: the shown folder, the selection,
    /// the grid and the tree forget them.
    virtual void ForgetEntry(const CZM_TalvoFileEntry& going);

protected:
    /// Where a folder-and-grid pane puts its sub-panes and which menus it loads.
    struct PaneLayout {
        std::int32_t treePaneId = 0;
        std::int32_t thumbPaneId = 0;
        std::int32_t dialogNumber = 0;
        const char* viewMenu = nullptr;
        const char* thumbMenu = nullptr;
        const char* favoritesMenu = nullptr;
    };
    /// Builds the tree and thumbnail sub-panes side by side with the divider between, loads the
    /// menus, lets the grid's entries be dragged, fills the tree and shows the first folder; false
    /// when a sub-pane cannot be made.
    bool BuildFolderPanes(const PaneLayout& layout);
    /// Shows the manager's search result for the text, no folder of the tree selected; false for an
    /// empty text or no result.
    bool ShowSearchResult(CZM_TalvoMyLibraryManager& manager, const std::string& text);
    /// Copies the file into the folder under its own name; false (nothing copied) when it is no
    /// regular file, the folder has no place on disk or a file of that name is there. `target`
    /// receives the copy's path.
    static bool CopyIntoFolder(const std::filesystem::path& file, const CZM_TalvoFileEntry& folder,
                               std::filesystem::path& target);

    /// The window the pane's dialogs open over.
    QWidget* DialogParent() const;
    void SetViewMenu(std::unique_ptr<CZM_Menu> menu);
    void SetContextMenus(std::unique_ptr<CZM_Menu> thumbnails, std::unique_ptr<CZM_Menu> favorites);
    CZM_TalvoMyLibrarySplitterView& Splitter() { return splitter_; }
    CZM_ControlAnchorList& Anchors() { return anchors_; }
    /// The pane's size when it was laid out in its file.
    void SetInitialBounds(const ZM_RECT& bounds) { initialBounds_ = bounds; }
    const ZM_RECT& GetInitialBounds() const { return initialBounds_; }
    void SetShownFolder(CZM_TalvoFileEntry* folder) { shownFolder_ = folder; }
    /// BringUpToDate for a folder of the user's own (not a fixed folder, the favourites or a
    /// search result): one that another copy deleted or moved leaves the tree, and with it what
    /// the grid showed of it (false: the entry is deleted); otherwise, when `listed` (its files
    /// were read), what its folder holds now is listed in the tree and, shown, in the grid.
    bool BringUserFolderUpToDate(CZM_TalvoFileEntry& folder, bool listed);
    /// A folder about to be shown is brought up to date first; when it is gone, the folder it was
    /// in is selected and shown in its place (true: the caller shows nothing more).
    bool ShowParentIfGone(CZM_TalvoFileEntry& folder);

private:
    CZM_TalvoMyLibraryUI* window_;
    CZM_LibraryWindowHost& host_;
    std::string title_;
    Kind kind_;
    CZM_TalvoFileEntry* shownFolder_ = nullptr;
    bool busy_ = false;
    CZM_TalvoMyLibrarySplitterView splitter_;
    CZM_ControlAnchorList anchors_;
    bool refresh_ = true;
    int treeTop_ = 0;
    /// The tree pane's width as laid out or as the divider last left it; 0 before the first layout.
    int treeWidth_ = 0;
    std::unique_ptr<CZM_Menu> viewMenu_;
    std::unique_ptr<CZM_Menu> thumbMenu_;
    std::unique_ptr<CZM_Menu> favoritesMenu_;
    CZM_TalvoFileEntrySelection selection_;
    std::filesystem::path folderPath_;
    ZM_RECT initialBounds_ {};
};

/// The designs pane's kind: places designs and drawings, opens projects into the current document.
class CZM_TalvoMyLibraryViewUI_MyLibrary : public CZM_TalvoMyLibraryViewUI {
public:
    CZM_TalvoMyLibraryViewUI_MyLibrary(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                       std::string title);

    /// At the canvas's place for new objects, in one undo step.
    bool InsertObject(std::unique_ptr<CZM_TalvoObject> object) override;
    /// A design is built and placed; a drawing's loaded objects are placed as a copy; a project
    /// is read into the current document.
    bool OpenEntry(CZM_TalvoFileEntry* entry) override;
    CZM_TalvoMyLibraryManager* GetLibraryManager() override;
    bool OnMenuCommand(std::uint32_t command) override;
    bool ReleaseTransientFolders() override;

    /// The file ids of the index's designs.
    [[nodiscard]] virtual bool CollectDesignIds(std::vector<std::int32_t>& out);
    virtual void ImportShapes() { }
};

/// The fonts pane's kind.
class CZM_TalvoMyLibraryViewUI_Fonts : public CZM_TalvoMyLibraryViewUI {
public:
    CZM_TalvoMyLibraryViewUI_Fonts(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                   std::string title);

    /// The object is the glyph of a font-grid cell: it goes on the page like any new object.
    bool InsertObject(std::unique_ptr<CZM_TalvoObject> object) override;
    CZM_TalvoMyLibraryManager* GetLibraryManager() override;
    bool OnMenuCommand(std::uint32_t command) override;

    [[nodiscard]] virtual bool CollectFontIds(std::vector<std::int32_t>& out);
    /// Selects the font's row; false without a font.
    virtual bool SelectFont(const CZM_TalvoFont* font, int index);
    virtual const CZM_TalvoFont* GetSelectedFont() const { return nullptr; }
};

/// The projects pane's kind: opens a project in place of the current document.
class CZM_TalvoMyLibraryViewUI_Projects : public CZM_TalvoMyLibraryViewUI {
public:
    CZM_TalvoMyLibraryViewUI_Projects(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                      std::string title);

    /// A project replaces the current document after the save question.
    bool OpenEntry(CZM_TalvoFileEntry* entry) override;
    CZM_TalvoMyLibraryManager* GetLibraryManager() override;
    bool OnMenuCommand(std::uint32_t command) override;
};
