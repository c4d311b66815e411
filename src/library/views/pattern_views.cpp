/*
 * Turns a folder chosen in a tree into the contents of a thumbnail grid, once for the pattern
 * library and once for the user's pictures. In the library view the tree is built from the
 * manager's folders; a tree item carries its entry pointer, so an item event leads to ShowFolder,
 * and items_ is the way back from an entry to its item. The picture view has one tree item and
 * fills its grid by direct calls. Both views take the folder out of the grid before they reload.
 * Menu commands act on the entry the owner reports as chosen.
 */
#include "library/views/pattern_views.h"

#include "command_codes.h"
#include "foundation/strings/string.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entry.h"
#include "library/managers/other_managers.h"
#include "library/views/pattern_chooser_ui.h"
#include "library/views/pattern_library.h"
#include "objects/styles/pattern_fill.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/talvo_menu_button.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/menus/menu.h"

#include "string_ids/patterns.h"

#include <QMenu>
#include <QSplitter>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The signatures under which BindHalves finds the two controls in either view's window.
constexpr std::uint32_t kTree = FourCharCode("tFld");
constexpr std::uint32_t kGrid = FourCharCode("uThm");
constexpr int kTreeWidth = 170;

/// The tree text of a folder: the fixed folders by their role, others by their own name.
std::string FolderText(const CZM_TalvoFileEntry& folder)
{
    switch (folder.GetFolderType()) {
    case CZM_FolderType::BuiltIn:
        return CZM_String(strings::PatternFolderBuiltIn).GetText();
    case CZM_FolderType::UserLibrary:
        return CZM_String(strings::PatternFolderMine).GetText();
    case CZM_FolderType::Favorites:
        return CZM_String(strings::PatternFolderFavorites).GetText();
    default:
        // The title wins where there is one: title "Tiles" and name "tiles01" give "Tiles", while
        // an empty title gives "tiles01".
        return folder.GetTitle().empty() ? folder.GetName() : folder.GetTitle();
    }
}

/// Binds the tree, the splitter and the grid of a view's window.
bool BindHalves(CZM_TalvoMyPatternsViewUI& view, CZM_ControlTree& tree,
                CZM_TalvoControlMyPatternsThumbnails& grid)
{
    bool all = view.AttachControl(kTree, tree);
    // The call stands before "&& all" so that the grid is attached even when the tree was not; the
    // other way round, the short circuit would skip it.
    all = view.AttachControl(kGrid, grid) && all;
    if (QWidget* pane = view.GetPaneView()) {
        auto* splitter = pane->findChild<QSplitter*>();
        // The pointer is passed on even when no splitter was found; the lines that use the
        // splitter itself are guarded below.
        view.Splitter().SetSplitter(splitter);
        if (splitter != nullptr) {
            splitter->setChildrenCollapsible(false);
            // Index 1 is the right half, so the grid takes the extra room when the window grows,
            // and the tree starts at kTreeWidth.
            splitter->setStretchFactor(1, 1);
            view.Splitter().SetLeftWidth(kTreeWidth);
        }
    }
    return all;
}

}  // namespace

// ---- The pattern library

CZM_TalvoMyPatternsView_MyLibrary::CZM_TalvoMyPatternsView_MyLibrary(CZM_TalvoMyPatternsUI* owner,
                                                                     CZM_TalvoPatternLibrary& library,
                                                                     std::string title)
    : CZM_TalvoMyPatternsViewUI_MyLibrary(owner, library, std::move(title))
    , grid_(this)
{ }

CZM_TalvoMyPatternsView_MyLibrary::~CZM_TalvoMyPatternsView_MyLibrary() = default;

// The controls are bound and the item handler is in place before the tree is filled. The result is
// true whatever the binding and the menu gave.
bool CZM_TalvoMyPatternsView_MyLibrary::OnInitDialog()
{
    (void)BindHalves(*this, tree_, grid_);
    // The param of an item is the entry pointer that AddFolderItem stored there, so the cast here
    // has to mirror the one made there.
    tree_.ItemEvent().Subscribe([this](ZM_TVITEM* item) {
        if (item != nullptr)
            ShowFolder(reinterpret_cast<CZM_TalvoFileEntry*>(item->param));
    });
    // The menu is handed over only once it has loaded; ShowMenu copes with a view that has none.
    auto menu = std::make_unique<CZM_Menu>();
    if (menu->LoadFromNib("IDR_PATTERN_LIBRARY"))
        SetViewMenu(std::move(menu));
    BuildTree();
    SelectRootFolder();
    return true;
}

// Adds the folder first and then its subfolders, because a child needs the item of its parent to
// hang under. A null parent makes a top-level item.
void CZM_TalvoMyPatternsView_MyLibrary::AddFolderItem(CZM_TalvoFileEntry& folder, ZM_TVITEM* parent)
{
    ZM_TVITEM item;
    item.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam;
    // The item only points at this text, so the string has to live until InsertItem has returned.
    const std::string text = FolderText(folder);
    item.text = text.c_str();
    item.param = reinterpret_cast<std::intptr_t>(&folder);
    ZM_TVINSERT insert;
    insert.parent = parent;
    insert.item = &item;
    ZM_TVITEM* added = tree_.InsertItem(insert);
    // Without an item for the folder there is nothing to hang its children under, so the whole
    // branch is left out.
    if (added == nullptr)
        return;
    // The id is kept rather than the item pointer; SelectFolder looks the item up again by it.
    items_[&folder] = added->id;
    for (CZM_TalvoFileEntry* child : folder.GetFolders()) {
        if (child->IsFolder())
            AddFolderItem(*child, added);
    }
}

void CZM_TalvoMyPatternsView_MyLibrary::BuildTree()
{
    // The ids belong to the old items, so the map is emptied together with the tree. The root gets
    // no item of its own: its folders become the top level.
    items_.clear();
    (void)tree_.DeleteAllItems();
    for (CZM_TalvoFileEntry* folder : Library().Manager().GetRoot().GetFolders())
        AddFolderItem(*folder, nullptr);
}

void CZM_TalvoMyPatternsView_MyLibrary::ShowFolder(CZM_TalvoFileEntry* folder)
{
    (void)grid_.SetFolder(folder);
}

// Marks the folder in the tree and shows it in the grid. A folder without a tree item is still
// shown, and null leaves both as they are.
void CZM_TalvoMyPatternsView_MyLibrary::SelectFolder(CZM_TalvoFileEntry* folder)
{
    if (folder == nullptr)
        return;
    const auto found = items_.find(folder);
    if (found != items_.end()) {
        // The selection is made under suppression, and the ShowFolder call at the end fills the
        // grid.
        tree_.SuppressSelection(true);
        (void)tree_.SelectItem(tree_.FindItem(found->second));
        tree_.SuppressSelection(false);
    }
    ShowFolder(folder);
}

void CZM_TalvoMyPatternsView_MyLibrary::SelectRootFolder()
{
    // The built-in folder comes first and "My Patterns" stands in when there is none. If both are
    // null, SelectFolder does nothing.
    CZM_TalvoFileEntry* builtIn = Library().Manager().GetBuiltInFolder();
    SelectFolder(builtIn != nullptr ? builtIn : Library().Manager().GetMyPatternsFolder());
}

bool CZM_TalvoMyPatternsView_MyLibrary::Reload()
{
    // The pointer is remembered only to be looked up among the new items; it is passed to
    // SelectFolder only if the rebuilt tree lists it, otherwise the root folder is chosen.
    CZM_TalvoFileEntry* shown = grid_.GetFolder();
    (void)grid_.SetFolder(nullptr);
    BuildTree();
    if (shown != nullptr && items_.contains(shown))
        SelectFolder(shown);
    else
        SelectRootFolder();
    return true;
}

bool CZM_TalvoMyPatternsView_MyLibrary::Unload()
{
    // The highlight and the folder go first, then the map and the tree, which also hold entry
    // pointers.
    grid_.SetHighlighted(nullptr);
    (void)grid_.SetFolder(nullptr);
    items_.clear();
    (void)tree_.DeleteAllItems();
    return true;
}

bool CZM_TalvoMyPatternsView_MyLibrary::AddToFavorites(CZM_TalvoFileEntry* entry)
{
    const bool result = CZM_TalvoMyPatternsViewUI_MyLibrary::AddToFavorites(entry);
    // The base class does the adding; the grid needs an update only while it shows the favourites.
    if (grid_.GetFolder() == Library().Manager().GetFavoritesFolder())
        grid_.Refresh();
    return result;
}

bool CZM_TalvoMyPatternsView_MyLibrary::RemoveFromFavorites(CZM_TalvoFileEntry* entry)
{
    const bool removed = CZM_TalvoMyPatternsViewUI_MyLibrary::RemoveFromFavorites(entry);
    // The same folder is set again so that the grid takes its list afresh, without the entry that
    // left.
    if (removed && grid_.GetFolder() == Library().Manager().GetFavoritesFolder())
        (void)grid_.SetFolder(grid_.GetFolder());
    return removed;
}

void CZM_TalvoMyPatternsView_MyLibrary::ShowMenu(CZM_TalvoMenuButton& button)
{
    CZM_Menu* menu = GetViewMenu();
    if (menu == nullptr)
        return;
    // The menu state is worked out anew each time. With no pattern chosen both items are off; a
    // pattern outside the favourites enables only adding, and one inside them only removing.
    const CZM_TalvoFileEntry* chosen = GetOwner() != nullptr ? GetOwner()->GetChosenEntry() : nullptr;
    const bool pattern = chosen != nullptr && chosen->GetKind() == CZM_EntryKind::PatternDesign;
    const bool favourite = pattern && chosen->IsReferencedBy(CZM_FolderType::Favorites);
    (void)menu->EnableItem(cmd::LibraryAddFavorite, false, pattern && !favourite);
    (void)menu->EnableItem(cmd::LibraryRemoveFavorite, false, favourite);
    (void)button.SetMenu(*menu, false);
}

bool CZM_TalvoMyPatternsView_MyLibrary::OnCommand(std::uint32_t command)
{
    // Both favourite commands count as handled even when nothing changes; false leaves the command
    // to the caller.
    CZM_TalvoFileEntry* chosen = GetOwner() != nullptr ? GetOwner()->GetChosenEntry() : nullptr;
    if (command == cmd::LibraryAddFavorite) {
        if (chosen != nullptr && chosen->GetKind() == CZM_EntryKind::PatternDesign)
            (void)AddToFavorites(chosen);
        return true;
    }
    if (command == cmd::LibraryRemoveFavorite) {
        (void)RemoveFromFavorites(chosen);
        return true;
    }
    return false;
}

// ---- The user's pictures

CZM_TalvoMyPatternsView_Image::CZM_TalvoMyPatternsView_Image(CZM_TalvoMyPatternsUI* owner,
                                                             CZM_TalvoPatternLibrary& library,
                                                             std::string title)
    : CZM_TalvoMyPatternsViewUI_Image(owner, library, std::move(title))
    , grid_(this)
{ }

CZM_TalvoMyPatternsView_Image::~CZM_TalvoMyPatternsView_Image() = default;

// Opens the index before the pictures are loaded, then makes the single tree item and shows its
// folder.
bool CZM_TalvoMyPatternsView_Image::OnInitDialog()
{
    (void)BindHalves(*this, tree_, grid_);
    grid_.SetEmptyHint(CZM_String(strings::PatternPicturesEmpty).GetText());
    (void)Index().Open();
    auto menu = std::make_unique<CZM_Menu>();
    if (menu->LoadFromNib("IDR_PATTERN_PICTURES"))
        SetViewMenu(std::move(menu));
    Library().LoadPictures();
    ZM_TVITEM item;
    item.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam;
    const std::string text = CZM_String(strings::PatternFolderPictures).GetText();
    item.text = text.c_str();
    item.param = reinterpret_cast<std::intptr_t>(&Library().PictureFolder());
    ZM_TVINSERT insert;
    insert.item = &item;
    // No item handler is subscribed here, so the grid is filled by the ShowFolder call that
    // follows.
    tree_.SuppressSelection(true);
    (void)tree_.SelectItem(tree_.InsertItem(insert));
    tree_.SuppressSelection(false);
    ShowFolder(&Library().PictureFolder());
    return true;
}

void CZM_TalvoMyPatternsView_Image::ShowFolder(CZM_TalvoFileEntry* folder)
{
    (void)grid_.SetFolder(folder);
}

bool CZM_TalvoMyPatternsView_Image::Reload()
{
    // The grid lets go of its entries before LoadPictures works on the folder. The tree stays,
    // since its one item stands for the same folder.
    grid_.SetHighlighted(nullptr);
    (void)grid_.SetFolder(nullptr);
    Library().LoadPictures();
    ShowFolder(&Library().PictureFolder());
    return true;
}

bool CZM_TalvoMyPatternsView_Image::Unload()
{
    grid_.SetHighlighted(nullptr);
    (void)grid_.SetFolder(nullptr);
    return true;
}

bool CZM_TalvoMyPatternsView_Image::SelectEntry(std::unique_ptr<CZM_TalvoFileEntry> entry)
{
    // The entry is moved into the base class, so from here on it is reached through
    // GetLastSelected. The grid is filled again before the owner is told, so that the new picture
    // is listed by then.
    if (!CZM_TalvoMyPatternsViewUI_Image::SelectEntry(std::move(entry)))
        return false;
    ShowFolder(&Library().PictureFolder());
    if (GetOwner() != nullptr)
        GetOwner()->SelectPattern(GetLastSelected());
    return true;
}

CZM_TalvoFileEntry* CZM_TalvoMyPatternsView_Image::FindEntryForPath(const fs::path& path)
{
    return Library().FindPicture(path);
}

// Returns the entry already listed for the stored picture or adds one. Null means that there is no
// stored file or that its image cannot be had.
CZM_TalvoFileEntry* CZM_TalvoMyPatternsView_Image::AddEntryForFill(const CZM_TalvoPatternFill& fill)
{
    const fs::path stored = fill.GetStoredPath().GetFsPath();
    // With an error code, exists reports a failure as false instead of throwing.
    std::error_code error;
    if (stored.empty() || !fs::exists(stored, error))
        return nullptr;
    if (CZM_TalvoFileEntry* listed = Library().FindPicture(stored))
        return listed;
    // The stored picture lives in the working folder: it is listed for as long as the program
    // runs, not copied into the user's pictures.
    auto entry = std::make_unique<CZM_TalvoFileEntryPattern>();
    if (!entry->SetPath(stored) || !entry->GetPatternImage(false))
        return nullptr;
    const fs::path source = fill.GetSourcePath().GetFsPath();
    // The title comes from the file the user picked: source "oak.png" and stored "17.png" give
    // "oak". Without a source path it is "17".
    entry->SetTitle(source.empty() ? stored.stem().string() : source.stem().string());
    // The folder takes over the entry; the plain pointer it gives back is what the caller gets.
    CZM_TalvoFileEntry* added = Library().PictureFolder().AddChild(std::move(entry));
    ShowFolder(&Library().PictureFolder());
    return added;
}

void CZM_TalvoMyPatternsView_Image::AddPictures()
{
    CZM_TalvoChooseFileUI chooser;
    (void)chooser.AddImageFilters();
    // The flag is added with "|=" so that flags already in the options stay.
    chooser.Options().flags |= FileDialogFlag::Title;
    chooser.Options().title = CZM_String(strings::PatternAddPictureTitle);
    CZM_FileDialog dialog;
    dialog.InitOpen();
    CZM_FileDialogReply reply;
    if (!dialog.Run(chooser.Options(), reply, GetWindowRef()))
        return;
    std::vector<CZM_FilePath> paths;
    reply.GetPaths(paths);
    // Results are not looked at one by one, so a file that gives no pattern does not keep the
    // following ones from being tried.
    for (const CZM_FilePath& path : paths)
        (void)CreatePatternEntry(path.GetFsPath());
}

void CZM_TalvoMyPatternsView_Image::ShowMenu(CZM_TalvoMenuButton& button)
{
    if (CZM_Menu* menu = GetViewMenu())
        (void)button.SetMenu(*menu, false);
}

bool CZM_TalvoMyPatternsView_Image::OnCommand(std::uint32_t command)
{
    if (command == cmd::PatternAddPicture) {
        AddPictures();
        return true;
    }
    return false;
}
