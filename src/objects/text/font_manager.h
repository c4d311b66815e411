// CZM_TalvoFontManager: the program's font lists.
//
// Four lists of owned fonts: every font text can be set in (installed fonts and font files of the
// font folders), the user's favourites, the fonts the open project uses (with a use count per
// name), and the recently used fonts, newest first. Names compare exactly in every lookup but
// Resolve, which finds what a name from a file stands for; sorting ignores case. The manager that loaded
// fonts last is the current one, through which the project readers look fonts up by name.
#pragma once

#include "objects/text/font.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_DebugLog;
class CZM_TalvoObject;
class CZM_TalvoFontContext;

using CZM_TalvoFontList = std::vector<std::unique_ptr<CZM_TalvoFont>>;

/// Selects a list of the manager; any other stored value reads the list of all fonts.
enum class FontListKind : int {
    All = 0,
    Favourites = 1,
    InUse = 2,
    Recent = 3,
};

/// How a loading operation treats the list of all fonts.
enum class FontLoad : unsigned {
    Replace = 0,  // empty the list first
    Append = 1,  // keep what it holds
};

class CZM_TalvoFontManager {
public:
    /// The length the recent list is cut back to before each addition.
    static constexpr std::size_t kRecentLimit = 20;

    CZM_TalvoFontManager() = default;
    ~CZM_TalvoFontManager();
    CZM_TalvoFontManager(const CZM_TalvoFontManager&) = delete;
    CZM_TalvoFontManager& operator=(const CZM_TalvoFontManager&) = delete;

    /// The manager that loaded fonts last, or null.
    static CZM_TalvoFontManager* GetCurrent();

    const CZM_TalvoFontList& GetFontList(FontListKind kind) const;
    std::int32_t GetFontCount(FontListKind kind) const;
    CZM_TalvoFont* GetFontAt(std::int32_t index, FontListKind kind) const;
    CZM_TalvoFont* FindByName(std::string_view name, FontListKind kind) const;
    /// The font of the list of all fonts that a name from a file stands for: the font of that
    /// name (ignoring case), else the installed font that PostScript or full name opens, else the
    /// first listed font of a family fontconfig binds to the name as its stand-in (Arial opens
    /// Liberation Sans). Null when nothing installed answers to the name.
    CZM_TalvoFont* Resolve(std::string_view name) const;
    std::int32_t IndexOfName(std::string_view name, FontListKind kind) const;
    std::int32_t IndexOf(const CZM_TalvoFont& font, FontListKind kind) const;

    /// Adds a copy of the font unless a favourite has its name; the copy's index, else -1.
    std::int32_t AddFavourite(const CZM_TalvoFont* font);
    /// Removes the first favourite of the font's name; its former index, else -1.
    std::int32_t RemoveFavourite(const CZM_TalvoFont& font);
    /// Puts a copy at the front unless a recent font has its name; the list's length - 1, or -1.
    std::int32_t AddRecent(const CZM_TalvoFont* font);

    /// Counts one more use of the font's name and lists a copy when it is new; the copy's index,
    /// or -1 when the name was listed already (the count grows all the same) or the font is null.
    std::int32_t AddToList2(const CZM_TalvoFont* font);
    /// Counts one use less; at no use left the font leaves the list. Its index, else -1.
    std::int32_t ReleaseUsedFont(const CZM_TalvoFont& font);
    /// AddToList2 with the font of every child glyph of the text, in child order; null adds none.
    void AddUsedFonts(const CZM_TalvoObject* text);
    /// ReleaseUsedFont with the font of every child glyph of the text.
    void ReleaseUsedFonts(const CZM_TalvoObject* text);
    /// AddUsedFonts for every text in the object's tree; a glyph on its own counts its font.
    void AddUsedFontsBelow(const CZM_TalvoObject& object);
    /// ReleaseUsedFonts for every text in the object's tree; a glyph on its own its font.
    void ReleaseUsedFontsBelow(const CZM_TalvoObject& object);
    /// Empties the fonts in use and their counts (a new or opened project).
    void ClearUsedFonts();
    /// Whether names entered or left the use counts since the last call; clears the flag.
    bool TakeUsedFontsChanged();
    /// Uses of the name counted now, 0 when none.
    std::int32_t GetUseCount(std::string_view name) const;

    /// Lists every installed font, skipping hidden ones (names beginning with ".").
    bool LoadSystemFonts(FontLoad mode);
    /// Adds the font files that can be read, then sorts and drops repeated names.
    bool LoadFontFiles(std::span<const std::filesystem::path> paths, FontLoad mode);
    /// Adds the ".ttf", ".otf" and ".opf" files and the fonts of ".talvofont" design files found
    /// in the folder (not below it); design files need the context.
    bool LoadFolderFonts(const std::filesystem::path& folder, CZM_TalvoFontContext* context, FontLoad mode);
    /// Sorts the list of all fonts ignoring case and drops repeated names (exact comparison).
    void SortAndRemoveDuplicates();

private:
    CZM_TalvoFontList& List(FontListKind kind);
    void BecomeCurrent(FontLoad mode);
    void AddFontFiles(std::span<const std::filesystem::path> paths);
    void RemoveRepeatedNames(bool logRemovals);
    void Log(const char* format, const char* text = "");
    CZM_TalvoFont* ResolveUncached(std::string_view name) const;

    void ForgetResolvedNames();
    CZM_TalvoFontList all_;
    CZM_TalvoFontList favourites_;
    CZM_TalvoFontList recent_;
    CZM_TalvoFontList inUse_;
    std::map<std::string, std::int32_t> useCounts_;
    bool useCountsChanged_ = false;
    // Names Resolve answered, into the list of all fonts; emptied whenever that list changes.
    mutable std::map<std::string, CZM_TalvoFont*, std::less<>> resolved_;
    mutable std::mutex resolvedMutex_;
    CZM_DebugLog* log_ = nullptr;
};
