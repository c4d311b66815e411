/*
 * Gives the tree's folders their names, titles and paths. The base SetPath takes the name from the
 * disk, so the folder version puts a fixed name back, and the shortcut version builds on that and
 * then applies the link's name. Font entries take theirs from a font instead of a path.
 */
#include "library/entries/folder_entries.h"

#include "foundation/files/file_path.h"
#include "objects/text/font.h"

namespace fs = std::filesystem;

CZM_TalvoFileEntryRoot::CZM_TalvoFileEntryRoot(std::string_view name)
    : CZM_TalvoFileEntry(CZM_EntryKind::Root)
{
    SetName(std::string(name));
    SetTitle(std::string(name));
}

CZM_TalvoFileEntryFolder::CZM_TalvoFileEntryFolder(std::string_view name, CZM_FolderType type)
    : CZM_TalvoFileEntry(CZM_EntryKind::Folder, type)
{
    SetName(std::string(name));
    SetTitle(std::string(name));
}

bool CZM_TalvoFileEntryFolder::SetPath(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_directory(path, error))
        return false;
    // Saved because the base call overwrites the name: "My Library" set to /data/Designs keeps its
    // name and title, while an unnamed folder becomes Designs.
    const std::string title = GetTitle();
    const std::string name = GetName();
    if (!CZM_TalvoFileEntry::SetPath(path))
        return false;
    if (!name.empty())
        SetName(name);
    SetTitle(title.empty() ? GetName() : title);
    return true;
}

bool CZM_TalvoFileEntryFolderShortcut::SetPath(const fs::path& aliasPath)
{
    aliasPath_ = NormalLibraryPath(aliasPath);
    CZM_FilePath target;
    if (!CZM_FilePath(aliasPath_).ResolveAlias(target)
        || !CZM_TalvoFileEntryFolder::SetPath(target.GetFsPath()))
        return false;
    // The path is the target's but the names are the link's: Cats pointing to /data/pets shows as
    // Cats.
    SetName(aliasPath_.filename().native());
    SetTitle(aliasPath_.filename().native());
    return true;
}

bool CZM_TalvoFileEntryFolderFont::SetFont(const CZM_TalvoFont* font)
{
    if (font == nullptr || font->GetName().IsEmpty())
        return false;
    // Stored first, since IsLibraryFont below reads it.
    font_ = font;
    SetName(font->GetName().GetText());
    SetTitle(font->GetName().GetText());
    if (IsLibraryFont()) {
        SetArtist(font->GetDesignText1().GetText());
        SetCategory(font->GetDesignText2().GetText());
    }
    return true;
}

bool CZM_TalvoFileEntryFolderFont::IsLibraryFont() const
{
    return font_ != nullptr && font_->GetKind() == FontKind::DesignFile;
}
