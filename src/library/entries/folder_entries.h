// The folder kinds of the library trees: the root, plain folders, the fixed folders each manager
// creates, shortcuts (a symbolic link to a folder) and the fonts of the fonts library.
#pragma once

#include "library/entries/file_entry.h"

#include <string_view>

class CZM_TalvoFont;

/// The top of a manager's tree.
class CZM_TalvoFileEntryRoot : public CZM_TalvoFileEntry {
public:
    explicit CZM_TalvoFileEntryRoot(std::string_view name = {});
};

/// A plain folder; also the base of the fixed folders.
class CZM_TalvoFileEntryFolder : public CZM_TalvoFileEntry {
public:
    explicit CZM_TalvoFileEntryFolder(std::string_view name = {},
                                      CZM_FolderType type = CZM_FolderType::Plain);
    /// A folder keeps its own title when it has one (the fixed folders).
    [[nodiscard]] bool SetPath(const std::filesystem::path& path) override;
};

class CZM_TalvoFileEntryFolderFavorites : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderFavorites()
        : CZM_TalvoFileEntryFolder("Favorites", CZM_FolderType::Favorites)
    { }
};

class CZM_TalvoFileEntryFolderRecentDownloads : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderRecentDownloads()
        : CZM_TalvoFileEntryFolder("Recent Downloads", CZM_FolderType::RecentDownloads)
    { }
};

class CZM_TalvoFileEntryFolderMyLibrary : public CZM_TalvoFileEntryFolder {
public:
    explicit CZM_TalvoFileEntryFolderMyLibrary(std::string_view name = "My Library")
        : CZM_TalvoFileEntryFolder(name, CZM_FolderType::UserLibrary)
    { }
};

class CZM_TalvoFileEntryFolderMyPatterns : public CZM_TalvoFileEntryFolderMyLibrary {
public:
    CZM_TalvoFileEntryFolderMyPatterns()
        : CZM_TalvoFileEntryFolderMyLibrary("My Patterns")
    { }
};

/// The program's own content, read-only.
class CZM_TalvoFileEntryFolderTalvoLibrary : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderTalvoLibrary()
        : CZM_TalvoFileEntryFolder("TALVO Library", CZM_FolderType::BuiltIn)
    {
        SetReadOnly(true);
    }
};

class CZM_TalvoFileEntryFolderTest : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderTest()
        : CZM_TalvoFileEntryFolder("** Testing **", CZM_FolderType::Test)
    { }
};

/// The folder into which designs from a partner design site are unpacked.
class CZM_TalvoFileEntryFolderVellum : public CZM_TalvoFileEntryFolder {
public:
    explicit CZM_TalvoFileEntryFolderVellum(std::string_view brand)
        : CZM_TalvoFileEntryFolder(brand, CZM_FolderType::Partner)
    { }
};

/// A folder reached through a symbolic link. Its path is the folder the link points to; deleting
/// it removes only the link (GetAliasPath), never the folder behind it.
class CZM_TalvoFileEntryFolderShortcut : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderShortcut()
        : CZM_TalvoFileEntryFolder({}, CZM_FolderType::Shortcut)
    { }
    /// Takes the link at the path; the title becomes the link's own name. False for a broken link.
    [[nodiscard]] bool SetPath(const std::filesystem::path& aliasPath) override;
    const std::filesystem::path& GetAliasPath() const { return aliasPath_; }
    /// The link itself moved (its folder was renamed); it still leads where it did.
    void SetAliasPathOnly(std::filesystem::path path) { aliasPath_ = std::move(path); }

private:
    std::filesystem::path aliasPath_;
};

/// One installed font (fonts library). The font stays the font manager's.
class CZM_TalvoFileEntryFolderFont : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderFont()
        : CZM_TalvoFileEntryFolder({}, CZM_FolderType::Font)
    { }
    /// Takes the font's name as name and title; false for a font without a name.
    [[nodiscard]] bool SetFont(const CZM_TalvoFont* font);
    const CZM_TalvoFont* GetFont() const { return font_; }
    /// Whether the font is one of the program's own font design files.
    bool IsLibraryFont() const;
    const char* GetIndexType() const override { return "talvofont"; }

private:
    const CZM_TalvoFont* font_ = nullptr;
};
