/*
 * Holds the window-independent logic of the pattern views: the split between the panes, the
 * favourites, index lookups and the adding of user pictures. A picked entry goes from the grid
 * through OnEntryPicked to the owner's SelectPattern. Library entries are borrowed throughout; a
 * new picture entry is owned here only until SelectEntry passes it to the picture folder, after
 * which lastSelected_ merely points at it. The library view borrows its index from the library's
 * manager, while the picture view has an index of its own.
 */
#include "library/views/pattern_view_ui.h"

#include "foundation/images/image.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entry.h"
#include "library/managers/other_managers.h"
#include "library/views/pattern_chooser_ui.h"
#include "library/views/pattern_library.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/readable_file.h"
#include "ui/menus/menu.h"

#include "string_ids/framework.h"
#include "string_ids/patterns.h"

#include <QMenu>
#include <QSplitter>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

// ---- The splitter

void CZM_TalvoMyPatternsSplitterView::SetSplitter(QSplitter* splitter)
{
    splitter_ = splitter;
}

int CZM_TalvoMyPatternsSplitterView::GetLeftWidth() const
{
    // A splitter that does not hold both halves yet counts as having no left width.
    return splitter_ && splitter_->count() >= 2 ? splitter_->sizes().value(0) : 0;
}

void CZM_TalvoMyPatternsSplitterView::SetLeftWidth(int left)
{
    if (!splitter_ || splitter_->count() < 2)
        return;
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // std::clamp needs an upper bound not below the lower one, which the inner max ensures for
    // narrow views. With a total of 300, a request for 295 becomes 290 and leaves 10; with a total
    // of 15 both bounds are 10, so the halves get 10 and 5.
    left = std::clamp(left, CZM_TalvoMyPatternsViewUI::kMinimumPaneWidth,
                      std::max(total - CZM_TalvoMyPatternsViewUI::kMinimumPaneWidth,
                               CZM_TalvoMyPatternsViewUI::kMinimumPaneWidth));
    splitter_->setSizes({left, std::max(total - left, 0)});
}

// ---- The view base

CZM_TalvoMyPatternsViewUI::CZM_TalvoMyPatternsViewUI(CZM_TalvoMyPatternsUI* owner,
                                                     CZM_TalvoPatternLibrary& library, std::string title)
    : library_(library)
    , owner_(owner)
    , title_(std::move(title))
{ }

CZM_TalvoMyPatternsViewUI::~CZM_TalvoMyPatternsViewUI() = default;

void CZM_TalvoMyPatternsViewUI::SetViewMenu(std::unique_ptr<CZM_Menu> menu)
{
    menu_ = std::move(menu);
}

void CZM_TalvoMyPatternsViewUI::MoveSplitter(int delta)
{
    // The limits are applied by SetLeftWidth, so any delta may be passed: from 120, a delta of -30
    // gives 90 and one of -200 stops at 10 in a view wide enough.
    splitter_.SetLeftWidth(splitter_.GetLeftWidth() + delta);
}

// ---- The pattern library

CZM_TalvoMyPatternsViewUI_MyLibrary::CZM_TalvoMyPatternsViewUI_MyLibrary(CZM_TalvoMyPatternsUI* owner,
                                                                         CZM_TalvoPatternLibrary& library,
                                                                         std::string title)
    : CZM_TalvoMyPatternsViewUI(owner, library, std::move(title))
    , index_(library.Manager().GetIndex())
{
    // The base class starts as Kind::Base, so each kind names itself here. The borrowed index_ may
    // be null, and the methods below test it before use.
    SetKind(Kind::MyLibrary);
}

CZM_TalvoMyPatternsViewUI_MyLibrary::~CZM_TalvoMyPatternsViewUI_MyLibrary() = default;

void CZM_TalvoMyPatternsViewUI_MyLibrary::OnEntryPicked(CZM_TalvoFileEntry* entry)
{
    if (entry != nullptr && GetOwner() != nullptr)
        GetOwner()->SelectPattern(entry);
}

bool CZM_TalvoMyPatternsViewUI_MyLibrary::AddToFavorites(CZM_TalvoFileEntry* entry)
{
    CZM_TalvoFileEntry* favorites = Library().Manager().GetFavoritesFolder();
    if (entry == nullptr || favorites == nullptr)
        return false;
    // The folder decides: an entry it does not take gets no table row. The table's own result is
    // ignored, so the entry stays listed in the folder whatever the table answers.
    if (favorites->AddReference(entry)) {
        if (CZM_TalvoFavoritesTable* table = Library().Manager().GetFavoritesTable())
            (void)table->Add(entry);
    }
    return false;
}

bool CZM_TalvoMyPatternsViewUI_MyLibrary::RemoveFromFavorites(CZM_TalvoFileEntry* entry)
{
    CZM_TalvoFileEntry* favorites = Library().Manager().GetFavoritesFolder();
    // The folder's listing is removed first, and its answer alone decides the result; a missing
    // table does not turn it into a failure.
    if (entry == nullptr || favorites == nullptr || !favorites->RemoveReference(entry))
        return false;
    if (CZM_TalvoFavoritesTable* table = Library().Manager().GetFavoritesTable())
        (void)table->Remove(entry);
    return true;
}

bool CZM_TalvoMyPatternsViewUI_MyLibrary::UpdateEntryInfo(CZM_TalvoFileEntry* entry)
{
    return entry != nullptr && index_ != nullptr && index_->Update(entry);
}

bool CZM_TalvoMyPatternsViewUI_MyLibrary::CollectPatternFileIds(std::vector<std::int32_t>& ids)
{
    return index_ != nullptr && index_->CollectFileIds(ids, kIndexTypePatterns);
}

CZM_TalvoFileEntry* CZM_TalvoMyPatternsViewUI_MyLibrary::FindEntryForPath(const fs::path& path)
{
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing. Testing the disk first keeps a leftover index row from answering for a deleted
    // file.
    if (index_ == nullptr || path.empty() || !fs::exists(path, error))
        return nullptr;
    return index_->FindByPath(path, nullptr, Library().Manager(), true);
}

// ---- The user's pictures

CZM_TalvoMyPatternsViewUI_Image::CZM_TalvoMyPatternsViewUI_Image(CZM_TalvoMyPatternsUI* owner,
                                                                 CZM_TalvoPatternLibrary& library,
                                                                 std::string title)
    : CZM_TalvoMyPatternsViewUI(owner, library, std::move(title))
    , index_("Patterns", library.GetDataFolder(), library.GetContentFolders())
{
    SetKind(Kind::Image);
}

CZM_TalvoMyPatternsViewUI_Image::~CZM_TalvoMyPatternsViewUI_Image() = default;

void CZM_TalvoMyPatternsViewUI_Image::OnEntryPicked(CZM_TalvoFileEntry* entry)
{
    if (entry != nullptr && GetOwner() != nullptr)
        GetOwner()->SelectPattern(entry);
}

bool CZM_TalvoMyPatternsViewUI_Image::SelectEntry(std::unique_ptr<CZM_TalvoFileEntry> entry)
{
    if (!entry)
        return false;
    // AddChild takes ownership, so only the returned pointer may be used from here on. It is
    // stored before ShowView, so code reached through that call already sees the new entry.
    // Nothing here looks for duplicates; CreatePatternEntry does that beforehand.
    lastSelected_ = Library().PictureFolder().AddChild(std::move(entry));
    if (GetOwner() != nullptr)
        (void)GetOwner()->ShowView(kViewIndex);
    return true;
}

CZM_TalvoFileEntry* CZM_TalvoMyPatternsViewUI_Image::CreatePatternEntry(const fs::path& path)
{
    if (!CheckReadableFile(GetWindowRef(), path))
        return nullptr;
    // The picture is kept in the user's library, so that it is still there at the next start.
    const fs::path copy = Library().CopyIntoFolder(path);
    auto entry = std::make_unique<CZM_TalvoFileEntryPattern>();
    // Tested from left to right: without a copy no path is set, and without a path no image is
    // loaded. Loading the image is what shows that the file really is a picture.
    if (copy.empty() || !entry->SetPath(copy) || !entry->GetPatternImage(false)) {
        (void)MessageBoxById(nullptr, strings::PictureUnreadableTitle, strings::PictureUnreadable);
        return nullptr;
    }
    // The title is the copy's file name without its extension, so "rose.png" is listed as "rose".
    entry->SetTitle(copy.stem().string());
    // The index is optional here: if it cannot be opened, the picture is still added to the
    // folder. Insert only borrows the entry, which the unique_ptr keeps.
    if (index_.Open())
        (void)index_.Insert(entry.get(), 0);
    // Has to be asked before SelectEntry, which would put the new entry into the folder and make
    // the search find that one. When a picture is found, the new entry is destroyed on return and
    // the listed one is handed back.
    if (CZM_TalvoFileEntry* existing = Library().FindPicture(copy)) {
        // The picture was in the folder already: it is chosen, not listed twice.
        if (GetOwner() != nullptr)
            (void)GetOwner()->ShowView(kViewIndex);
        lastSelected_ = existing;
        return existing;
    }
    if (!SelectEntry(std::move(entry)))
        return nullptr;
    // The caller gets a borrowed pointer; the picture folder owns the entry.
    return lastSelected_;
}
