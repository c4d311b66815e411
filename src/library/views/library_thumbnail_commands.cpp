// The context commands of a library grid's entries.
#include "command_codes.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/string.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"
#include "library/managers/library_edits.h"
#include "library/managers/library_manager.h"
#include "library/views/library_tags_dialog.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_view.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_tags.h"
#include "string_ids/library.h"
#include "string_ids/library_window.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_rename_dialog.h"
#include "ui/menus/menu.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

constexpr StringId kAlertTitle {10000};

// Decides whether the tags dialog may be used on an entry. The menu item and EditTags both ask
// here, so the two cannot disagree.
bool CanDescribe(const CZM_TalvoFileEntry& entry)
{
    return !entry.IsFolder() && !entry.IsReadOnly() && entry.GetKind() != CZM_EntryKind::Project;
}

/// How the instructions window uses a help file, by its extension.
enum class HelpFileUse { None, Page, Text, Resource };

// The extension is lowered first, so "Guide.HTM" counts as a page. A resource is unpacked beside
// the pages that may refer to it but is never chosen as the page to show. A name with another
// extension, or none, gives None and is not unpacked.
HelpFileUse UseOf(const std::string& name)
{
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    if (extension == ".html" || extension == ".htm")
        return HelpFileUse::Page;
    if (extension == ".txt")
        return HelpFileUse::Text;
    static constexpr std::array<std::string_view, 5> kResources {".css", ".png", ".jpg", ".jpeg", ".gif"};
    return std::find(kResources.begin(), kResources.end(), extension) != kResources.end()
        ? HelpFileUse::Resource
        : HelpFileUse::None;
}

}  // namespace

// The menu belongs to the owner and is used again for other entries, so each item is set both ways
// here, on or off, and nothing is left over from the entry before.
void CZM_TalvoControlMyLibraryThumbView::PrepareContextMenu(CZM_Menu& menu,
                                                            const CZM_TalvoFileEntry& entry) const
{
    const bool movable = entry.IsMovableFile() && !entry.IsReadOnly();
    (void)menu.EnableItem(cmd::LibraryDelete, false, movable);
    (void)menu.EnableItem(cmd::LibraryRename, false, movable);
    (void)menu.EnableItem(cmd::LibraryMove, false, movable);
    (void)menu.EnableItem(cmd::LibraryEditTags, false, CanDescribe(entry));
    // The cast gives null for an entry that is not a design, which turns the instructions item
    // off.
    const auto* design = dynamic_cast<const CZM_TalvoFileEntryTalvo*>(&entry);
    (void)menu.EnableItem(cmd::LibraryInstructions, false, design != nullptr && design->HasInstructions());
    const bool favourite = entry.IsReferencedBy(CZM_FolderType::Favorites);
    (void)menu.EnableItem(cmd::LibraryAddFavorite, false, !favourite);
    (void)menu.EnableItem(cmd::LibraryRemoveFavorite, false, favourite);
    // One command both shows and hides the layouts, and its text follows the current state. Hiding
    // is possible whenever they are shown, and testing that first spares HasExtraContents from
    // reading the design file.
    const bool shown = openedDesign_ == &entry;
    (void)menu.SetItemTextById(shown ? strings::LibraryMenuHideLayouts : strings::LibraryMenuShowLayouts,
                               cmd::LibraryShowLayouts, false);
    (void)menu.EnableItem(cmd::LibraryShowLayouts, false,
                          shown || CZM_TalvoControlMyLibraryThumbnails::HasExtraContents(entry));
}

void CZM_TalvoControlMyLibraryThumbView::ShowContextMenu(CZM_TalvoFileEntry* entry, int x, int y)
{
    if (entry == nullptr || owner_ == nullptr)
        return;
    const bool inFavorites = folder_ != nullptr && folder_->GetFolderType() == CZM_FolderType::Favorites;
    CZM_Menu* menu = inFavorites ? owner_->GetFavoritesMenu() : owner_->GetThumbnailMenu();
    if (menu == nullptr)
        return;
    // The command handlers take their entry from contextTarget_, so it is set only while the menu
    // and the chosen command run. It is cleared afterwards because the entry may not live as long
    // as this grid.
    contextTarget_ = entry;
    PrepareContextMenu(*menu, *entry);
    const std::int64_t chosen = menu->TrackPopup(x, y);
    // Zero or less means that nothing was chosen.
    if (chosen > 0)
        (void)OnContextCommand(static_cast<std::uint32_t>(chosen));
    contextTarget_ = nullptr;
}

// Runs one command on contextTarget_. The handlers check the target themselves, so a command that
// arrives without one returns false and does nothing.
bool CZM_TalvoControlMyLibraryThumbView::OnContextCommand(std::uint32_t command)
{
    switch (command) {
    case cmd::LibraryDelete:
        return Delete();
    case cmd::LibraryEditTags:
        return EditTags();
    case cmd::LibraryAddFavorite:
        return AddToFavorites();
    case cmd::LibraryRemoveFavorite:
        return RemoveFromFavorites();
    case cmd::LibraryMove:
        return Move();
    case cmd::LibraryRename:
        return Rename();
    case cmd::LibraryReveal:
        return Reveal();
    case cmd::LibraryInstructions:
        return ShowInstructions();
    case cmd::LibraryShowLayouts:
        return contextTarget_ != nullptr && ToggleExtraContents(*contextTarget_);
    default:
        return false;
    }
}

void CZM_TalvoControlMyLibraryThumbView::TellRefused(StringId message)
{
    (void)MessageBoxById(DialogParent(), kAlertTitle, message);
    // When the item has gone, the shown folder is brought up to date after the message. That can
    // change the folder's entries, so callers return straight after this call and do not touch
    // their entry again.
    if (message == strings::LibraryItemGone && owner_ != nullptr && owner_->GetShownFolder() != nullptr)
        (void)owner_->BringUpToDate(*owner_->GetShownFolder());
}

bool CZM_TalvoControlMyLibraryThumbView::Rename()
{
    CZM_TalvoFileEntry* entry = contextTarget_;
    CZM_TalvoLibraryEdits* edits = owner_ != nullptr ? owner_->GetEdits() : nullptr;
    if (entry == nullptr || edits == nullptr)
        return false;
    CZM_TalvoRenameDialogParams params;
    params.titleId = strings::LibraryRenameFileTitle;
    params.labelId = strings::LibraryRenameFileLabel;
    // Only the stem is offered for editing: "rose.svg" shows as "rose". The dialog works on
    // params, and the new name is read back from there.
    params.text = CZM_String(entry->GetPath().stem().string());
    CZM_TalvoRenameDialog dialog(params);
    if (dialog.Run(DialogParent()) != DialogResult::Ok)
        return false;
    const CZM_LibraryEditResult result = edits->RenameFile(*entry, params.text.str());
    if (!result) {
        TellRefused(result.message);
        return false;
    }
    ContentsChanged();
    return true;
}

bool CZM_TalvoControlMyLibraryThumbView::Delete()
{
    CZM_TalvoFileEntry* entry = contextTarget_;
    CZM_TalvoLibraryEdits* edits = owner_ != nullptr ? owner_->GetEdits() : nullptr;
    if (entry == nullptr || edits == nullptr)
        return false;
    // The target is cleared before the deletion because the entry may be destroyed during it.
    // After a success the local pointer must not be used either.
    contextTarget_ = nullptr;
    // The owner forgets the entry (and this grid with it) through the manager's notice.
    const CZM_LibraryEditResult result = edits->DeleteFile(*entry);
    if (!result) {
        TellRefused(result.message);
        return false;
    }
    ContentsChanged();
    return true;
}

bool CZM_TalvoControlMyLibraryThumbView::Reveal()
{
    if (contextTarget_ == nullptr)
        return false;
    // Opens the folder that holds the file in the system's file manager; the file itself is not
    // selected there.
    const std::filesystem::path folder = contextTarget_->GetFolderPath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

bool CZM_TalvoControlMyLibraryThumbView::Move()
{
    CZM_TalvoFileEntry* entry = contextTarget_;
    CZM_TalvoLibraryEdits* edits = owner_ != nullptr ? owner_->GetEdits() : nullptr;
    CZM_TalvoMyLibraryManager* manager = owner_ != nullptr ? owner_->GetLibraryManager() : nullptr;
    if (entry == nullptr || edits == nullptr || manager == nullptr)
        return false;
    CZM_FileDialog chooser;
    chooser.InitChooseFolder();
    CZM_FileDialogOptions options;
    options.title = CZM_String(strings::LibraryMoveChooserTitle);
    options.flags = FileDialogFlag::StartFolder | FileDialogFlag::Title;
    // The chooser starts in the pane's current folder, or in the entry's own folder when the pane
    // has none.
    options.startFolder = CZM_FilePath(
        (owner_->GetFolderPath().empty() ? entry->GetFolderPath() : owner_->GetFolderPath()).string());
    CZM_FileDialogReply reply;
    if (!chooser.Run(options, reply, DialogParent()) || !reply.hasResult)
        return false;
    const std::filesystem::path chosen = NormalLibraryPath(reply.firstPath.GetFsPath());
    CZM_TalvoFileEntry* target = nullptr;
    // The chosen path has to be turned into a library entry. The top folders are asked in turn
    // until one of them finds it, and Favorites is left out, so it cannot become the target of a
    // move.
    for (CZM_TalvoFileEntry* top : manager->GetRoot().GetFolders()) {
        if (target == nullptr && top->GetFolderType() != CZM_FolderType::Favorites)
            target = owner_->RevealFolder(chosen, top);
    }
    // A path that no top folder finds, such as one outside the library, becomes a refusal with its
    // own message and goes through the same error path as a failed move.
    const CZM_LibraryEditResult result = target != nullptr
        ? edits->MoveFile(*entry, *target)
        : CZM_LibraryEditResult {false, strings::LibraryFileNotMoved, nullptr};
    if (!result) {
        TellRefused(result.message);
        return false;
    }
    ContentsChanged();
    return true;
}

bool CZM_TalvoControlMyLibraryThumbView::AddToFavorites()
{
    if (contextTarget_ == nullptr || owner_ == nullptr)
        return false;
    return owner_->AddFavorite(contextTarget_, true);
}

bool CZM_TalvoControlMyLibraryThumbView::RemoveFromFavorites()
{
    if (contextTarget_ == nullptr || owner_ == nullptr)
        return false;
    // The entry is kept in a local and the target cleared first, since removing the favourite may
    // end the entry. The grid is refreshed whether or not the removal worked.
    CZM_TalvoFileEntry* entry = contextTarget_;
    contextTarget_ = nullptr;
    const bool removed = owner_->RemoveFavorite(entry);
    ContentsChanged();
    return removed;
}

bool CZM_TalvoControlMyLibraryThumbView::EditTags()
{
    // The test is repeated here because the command can be run without the menu having been
    // prepared for this entry.
    if (contextTarget_ == nullptr || owner_ == nullptr || !CanDescribe(*contextTarget_))
        return false;
    CZM_TalvoMyLibraryTagsDialog dialog(*contextTarget_, owner_->GetLibraryManager());
    if (dialog.Run(DialogParent()) != DialogResult::Ok)
        return false;
    ContentsChanged();
    return true;
}

// Unpacks the design's help files into a temporary folder and shows the best one of them. It
// returns false when the target is not a design with instructions, when there is no temporary
// folder, or when nothing could be unpacked that can be shown.
bool CZM_TalvoControlMyLibraryThumbView::ShowInstructions()
{
    const auto* design = dynamic_cast<const CZM_TalvoFileEntryTalvo*>(contextTarget_);
    const std::string temp = CZM_FilePath::GetTempSubfolder();
    if (design == nullptr || !design->HasInstructions() || temp.empty())
        return false;
    CZM_TalvoDigiFile file;
    // A bundle part lies inside a larger file, so it is loaded from its own offset and size.
    // Another design is loaded as a whole file. Both ask for the description only.
    const auto* part = dynamic_cast<const CZM_TalvoFileEntryTalvoBundlePart*>(design);
    const bool loaded = part != nullptr ? file.LoadAt(part->GetPath(), part->GetPartOffset(),
                                                      part->GetPartSize(), CZM_DesignLoad::Description)
                                        : file.Load(design->GetPath(), CZM_DesignLoad::Description);
    if (!loaded || file.GetInstructionsTag() == nullptr)
        return false;
    // One folder per design, in the running copy's private folder that goes at quit.
    static int unpacked = 0;
    // The number grows with each call, giving "Instructions/1", then "Instructions/2". Files of
    // one design therefore never mix with those unpacked earlier, even when the names are equal.
    const std::filesystem::path folder
        = std::filesystem::path(temp) / "Instructions" / std::to_string(++unpacked);
    // The error is not looked at: without the folder each write below fails, no page is found and
    // the method returns false.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path index;
    std::filesystem::path page;
    std::filesystem::path text;
    for (const CZM_TalvoDigiFile_TagInstructions::File& help : file.GetInstructionsTag()->GetFiles()) {
        // The tag takes bare names only; a name that could leave the folder is never written, nor
        // a file the instructions window would not read itself (a launcher, a script).
        const HelpFileUse use = UseOf(help.name);
        if (!CZM_TalvoDigiFile_TagInstructions::IsBareName(help.name) || use == HelpFileUse::None)
            continue;
        const std::filesystem::path target = folder / help.name;
        // A view of the tag's own bytes, not a copy; it is valid while file lives.
        const std::string_view bytes(reinterpret_cast<const char*>(help.bytes.data()), help.bytes.size());
        // Mode 0600 lets only the current user read and write the file. One that cannot be written
        // is skipped and the rest still go ahead.
        if (!CZM_SafeFileWriter::WriteWholeFile(target, bytes, FileSync::Wait, 0600))
            continue;
        if (use == HelpFileUse::Page && index.empty() && help.name == "index.html")
            index = target;
        else if (use == HelpFileUse::Page && page.empty())
            page = target;
        else if (use == HelpFileUse::Text && text.empty())
            text = target;
    }
    // "index.html" wins, then the first other page, then the first text, whatever their order in
    // the tag. With notes.txt, a.html and index.html the last is shown; without it, a.html.
    const std::filesystem::path shown = !index.empty() ? index : !page.empty() ? page : text;
    if (shown.empty())
        return false;
    // The window is made on first use and kept for later designs.
    if (!instructions_)
        instructions_ = std::make_unique<CZM_TalvoPublishHelpDialog>();
    return instructions_->ShowPage(CZM_FilePath(shown), DialogParent());
}
