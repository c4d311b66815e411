// The tree half of a library pane: CZM_TalvoControlMyLibraryTree shows a manager's folders (or the
// fonts) with their file counts, sorted by name; CZM_TalvoMyLibraryTreeView is the pane around it,
// with the folder commands of its context menu: new folder or link, rename, delete, add files.
//
// A tree item's param is the entry it stands for; the manager owns the entries. Before an entry
// goes, its item goes (RemoveItem), so no item ever points at a deleted entry.
#pragma once

#include "ui/controls/control_anchor_list.h"
#include "ui/controls/control_tree.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryTreeView;
class CZM_TalvoMyLibraryViewUI;

class CZM_TalvoControlMyLibraryTree : public CZM_ControlTree {
public:
    explicit CZM_TalvoControlMyLibraryTree(CZM_TalvoMyLibraryTreeView& owner);
    ~CZM_TalvoControlMyLibraryTree() override;

    bool OnTreeAttached() override;
    void OnItemSelected(ZM_TVITEM* item) override;
    void OnContextMenu(ZM_TVITEM* item, int x, int y, int flags) override;
    /// Items sort by their texts, ignoring case.
    int CompareItems(std::intptr_t a, std::intptr_t b) override;
    /// Folder items dragged within the tree and dropped on a folder (0: the top, which takes
    /// none): the owner pane moves each, on disk and here.
    bool CanAcceptDrag(const std::vector<std::int32_t>& ids, std::int32_t target) override;

    /// Inserts an item for the entry under the parent item (null: the top): its title, with the
    /// number of its files once they are loaded.
    ZM_TVITEM* InsertEntry(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent);
    using CZM_ControlTree::FindItem;
    /// The item of the entry, or null.
    ZM_TVITEM* FindItem(const CZM_TalvoFileEntry* entry) const;
    CZM_TalvoFileEntry* GetEntry(ZM_TVITEM* item) const;
    CZM_TalvoFileEntry* GetSelectedEntry() const;
    /// Shows the entry's text again in its item (null item: the entry's), below it too when
    /// recursive.
    void RefreshItemText(ZM_TVITEM* item, CZM_TalvoFileEntry* entry, bool recursive);
    /// The text of an entry's item: its title, with the count of its files when it has any (those
    /// it lists, or the count given).
    static std::string ItemText(const CZM_TalvoFileEntry& entry);
    static std::string ItemText(const CZM_TalvoFileEntry& entry, std::size_t count);
    /// Which folder commands the entry allows.
    static bool CanAddFolder(const CZM_TalvoFileEntry& folder);
    static bool CanRenameOrDelete(const CZM_TalvoFileEntry& folder);
    /// Dragged thumbnails were dropped on the folder (`copy` with Alt held): the owner pane's
    /// OnDropOnFolder.
    bool DropOnFolder(bool copy, CZM_TalvoFileEntry& folder, const std::vector<CZM_TalvoFileEntry*>& entries);

private:
    CZM_TalvoMyLibraryTreeView& owner_;
    std::unique_ptr<QObject> dropFilter_;
};

class CZM_TalvoMyLibraryTreeView : public CZM_Dialog {
public:
    /// The folder buttons' commands, each on the tree's selected entry.
    static constexpr std::uint32_t kAddFolder = 0x62466164;  // "bFad"
    static constexpr std::uint32_t kDeleteFolder = 0x6246646C;  // "bFdl"
    static constexpr std::uint32_t kAddFiles = 0x62416464;  // "bAdd"
    static constexpr std::uint32_t kReload = 0x6252656C;  // "bRel"

    explicit CZM_TalvoMyLibraryTreeView(CZM_TalvoMyLibraryViewUI& owner);
    ~CZM_TalvoMyLibraryTreeView() override;

    bool OnInitDialog() override;
    bool OnSize(int width, int height) override;
    bool SetHeight(int height);
    bool SetWidth(int width);

    CZM_TalvoMyLibraryViewUI& GetOwner() const { return owner_; }
    /// The owner pane shows the folder.
    virtual void OnFolderSelected(CZM_TalvoFileEntry* entry);
    /// New folder or link inside the folder (the add-folder dialog).
    virtual bool AddFolder(CZM_TalvoFileEntry& folder);
    /// After the user confirmed: the folder goes from disk, tree and index; a link only as a link.
    virtual bool DeleteFolder(CZM_TalvoFileEntry& folder);
    virtual bool RenameFolder(CZM_TalvoFileEntry& folder);
    /// Files the user chooses are copied into the folder and listed.
    virtual bool AddFiles(CZM_TalvoFileEntry& folder);
    /// Builds the tree again and selects the folder that was selected, when it still exists.
    virtual bool ReloadKeepSelection();
    /// Inserts items for the entry and its sub-folders.
    ZM_TVITEM* AddItem(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent);
    /// Takes the entry's item (and those below it) out of the tree.
    bool RemoveItem(const CZM_TalvoFileEntry& entry);
    /// Empties the tree.
    void ClearTree();
    virtual CZM_TalvoControlMyLibraryTree* GetTreeControl() = 0;
    void SetItemText(ZM_TVITEM* item, const std::string& text);
    /// Dragged thumbnails were dropped on the folder (`copy` with Alt held): favourites list
    /// them, the user's folders take the files that can move, anything else is refused.
    virtual bool OnDropOnFolder(bool copy, CZM_TalvoFileEntry& folder,
                                const std::vector<CZM_TalvoFileEntry*>& entries);
    /// A folder item was dragged onto another folder: the folder moves there with what it holds;
    /// a refused move tells the user why and changes nothing.
    virtual bool OnDropFolderOnFolder(CZM_TalvoFileEntry& folder, CZM_TalvoFileEntry& into);
    /// Fills the tree from the owner's library; the designs and projects trees show the root's
    /// folders, the fonts tree its fonts.
    virtual void BuildTree();
    /// Confirms before DeleteFolder; replaceable so tests can answer.
    virtual bool ConfirmDelete(const CZM_TalvoFileEntry& folder);

    /// The window the pane's messages and dialogs open over; null without one.
    QWidget* DialogParent() const;

protected:
    CZM_ControlAnchorList& Anchors() { return anchors_; }

private:
    /// Says which of the files chosen to add were not, and why: a full disk, the system's error,
    /// or (error 0) a name already taken or a kind of file the folder does not take.
    void TellFilesNotAdded(const std::string& names, int error);

    CZM_TalvoMyLibraryViewUI& owner_;
    CZM_ControlAnchorList anchors_;
    ZM_RECT initialFrame_ {};
};

/// The tree pane of the designs and projects panes: the library's folders in the tree "tLib".
class CZM_TalvoMyLibraryFolderTreeView : public CZM_TalvoMyLibraryTreeView {
public:
    explicit CZM_TalvoMyLibraryFolderTreeView(CZM_TalvoMyLibraryViewUI& owner);
    bool OnInitDialog() override;
    CZM_TalvoControlMyLibraryTree* GetTreeControl() override { return &tree_; }

private:
    CZM_TalvoControlMyLibraryTree tree_;
};
