#include "workspace/font_lists.h"

#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"

#include <algorithm>

CZM_TalvoFontManager& CZM_FontLists::Manager()
{
    if (!loaded_) {
        LoadInstalled();
    }
    return manager_;
}

namespace {

/// The folder as its files' parent paths give it: normalised, without a trailing separator.
std::filesystem::path FolderKey(const std::filesystem::path& folder)
{
    return (folder / "").lexically_normal().parent_path();
}

bool LiesIn(const std::filesystem::path& file, std::span<const std::filesystem::path> folders)
{
    return std::find(folders.begin(), folders.end(), FolderKey(file.parent_path())) != folders.end();
}

}  // namespace

void CZM_FontLists::LoadInstalled()
{
    // Font files added while the program runs (from the panel, the menu or a drop) are no
    // installed fonts: they are read again so that a reload keeps them. Those of the font
    // folders come back with their folder, which also brings back its font design files.
    for (const auto& font : manager_.GetFontList(FontListKind::All)) {
        if (font->GetKind() == FontKind::File) {
            const std::filesystem::path path = font->GetFilePath().GetFsPath();
            if (!LiesIn(path, fontFolders_)
                && std::find(addedFiles_.begin(), addedFiles_.end(), path) == addedFiles_.end()) {
                addedFiles_.push_back(path);
            }
        }
    }
    loaded_ = true;
    if (installed_) {
        (void)manager_.LoadSystemFonts(FontLoad::Replace);
        if (!addedFiles_.empty()) {
            (void)manager_.LoadFontFiles(addedFiles_, FontLoad::Append);
        }
    } else {
        (void)manager_.LoadFontFiles(addedFiles_, FontLoad::Replace);
    }
    for (const std::filesystem::path& folder : fontFolders_) {
        (void)manager_.LoadFolderFonts(folder, fontContext_, FontLoad::Append);
    }
    manager_.SortAndRemoveDuplicates();
    LoadFavourites(ThePreferences().favouriteFonts);
}

bool CZM_FontLists::AddFontFolder(const std::filesystem::path& folder, CZM_TalvoFontContext* context)
{
    (void)Manager();
    fontContext_ = context;
    if (!LiesIn(folder / "", fontFolders_)) {
        fontFolders_.push_back(FolderKey(folder));
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return false;
    }
    (void)manager_.LoadFolderFonts(folder, context, FontLoad::Append);
    manager_.SortAndRemoveDuplicates();
    return true;
}

void CZM_FontLists::ForgetFontFolders()
{
    fontFolders_.clear();
    fontContext_ = nullptr;
}

void CZM_FontLists::LoadFrom(std::span<const std::filesystem::path> files)
{
    installed_ = false;
    addedFiles_.assign(files.begin(), files.end());
    LoadInstalled();
}

void CZM_FontLists::LoadFavourites(std::span<const CZM_String> names)
{
    // A favourite that is no longer installed stays out of the list until it is installed again;
    // the preferences keep its name.
    for (const CZM_String& name : names) {
        if (const CZM_TalvoFont* font = manager_.FindByName(name.GetText(), FontListKind::All)) {
            (void)manager_.AddFavourite(font);
        }
    }
}

void CZM_FontLists::StoreFavourites() const
{
    std::vector<CZM_String>& stored = ThePreferences().favouriteFonts;
    // Names of favourites that are not installed now are kept, so that they come back with the
    // font.
    std::vector<CZM_String> kept;
    for (const CZM_String& name : stored) {
        if (manager_.FindByName(name.GetText(), FontListKind::All) == nullptr) {
            kept.push_back(name);
        }
    }
    for (const auto& font : manager_.GetFontList(FontListKind::Favourites)) {
        kept.push_back(font->GetName());
    }
    stored = std::move(kept);
}

template <typename Notice> void CZM_FontLists::Tell(Notice notice)
{
    // A listener may leave while it is told; tell a copy of the list.
    const std::vector<CZM_FontListListener*> listeners = listeners_;
    for (CZM_FontListListener* listener : listeners) {
        notice(*listener);
    }
}

std::int32_t CZM_FontLists::AddFavourite(const CZM_TalvoFont* font)
{
    const std::int32_t index = Manager().AddFavourite(font);
    if (index >= 0) {
        StoreFavourites();
        Tell([index](CZM_FontListListener& l) { l.OnFavouriteFontsChanged(index, true); });
    }
    return index;
}

std::int32_t CZM_FontLists::RemoveFavourite(const CZM_TalvoFont& font)
{
    const std::int32_t index = Manager().RemoveFavourite(font);
    if (index >= 0) {
        StoreFavourites();
        Tell([index](CZM_FontListListener& l) { l.OnFavouriteFontsChanged(index, false); });
    }
    return index;
}

std::int32_t CZM_FontLists::AddRecentFont(const CZM_TalvoFont* font)
{
    const std::int32_t index = Manager().AddRecent(font);
    if (index >= 0) {
        Tell([index](CZM_FontListListener& l) { l.OnRecentFontsChanged(index, true); });
    }
    return index;
}

void CZM_FontLists::ReportNewDocumentFonts()
{
    if (manager_.TakeUsedFontsChanged()) {
        Tell([](CZM_FontListListener& l) { l.OnDocumentFontsChanged(0, true); });
    }
}

void CZM_FontLists::Reload()
{
    // The favourites are copies: they survive the new list of all fonts.
    LoadInstalled();
    Tell([](CZM_FontListListener& l) { l.OnFontsReloaded(); });
}

void CZM_FontLists::NotifyFontsAdded()
{
    Tell([](CZM_FontListListener& l) { l.OnFontsReloaded(); });
}

void CZM_FontLists::AddListener(CZM_FontListListener& listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void CZM_FontLists::RemoveListener(CZM_FontListListener& listener)
{
    std::erase(listeners_, &listener);
}
