// CZM_FontLists: the program's font lists as the main window keeps them, and who is told when they
// change. It owns the font manager (all fonts, favourites, fonts in use, recently used), fills it
// from the installed fonts on first use, keeps the favourites in the preferences and tells every
// listener (the Text section, the library's font pane, the Font menu) which entry of which list
// changed. Font folders (the fonts library) are read again with the installed fonts, so their
// font files and font design files survive every reload.
#pragma once

#include "objects/text/font_manager.h"

#include <cstdint>
#include <span>
#include <vector>

class CZM_String;
class CZM_TalvoFontContext;

/// Told after a font list changed. `index` is the font's position in that list; `added` is false
/// when it left the list.
class CZM_FontListListener {
public:
    virtual ~CZM_FontListListener() = default;
    virtual void OnFavouriteFontsChanged(std::int32_t index, bool added) = 0;
    virtual void OnDocumentFontsChanged(std::int32_t index, bool added) = 0;
    virtual void OnRecentFontsChanged(std::int32_t index, bool added) = 0;
    /// The list of all fonts was rebuilt.
    virtual void OnFontsReloaded() = 0;
};

class CZM_FontLists {
public:
    CZM_FontLists() = default;
    CZM_FontLists(const CZM_FontLists&) = delete;
    CZM_FontLists& operator=(const CZM_FontLists&) = delete;

    /// The manager, filled with the installed fonts and the preferences' favourites the first
    /// time it is asked for.
    CZM_TalvoFontManager& Manager();
    /// Whether the installed fonts were read already.
    bool IsLoaded() const { return loaded_; }
    /// Fills the manager from these font files instead of the installed fonts, now and on every
    /// reload (tests, the probe).
    void LoadFrom(std::span<const std::filesystem::path> files);
    /// Adds the fonts of a folder (font files and font design files, not below it) now and on
    /// every reload; design files open through the context, which must outlive the lists or be
    /// taken back with ForgetFontFolders. False when the folder cannot be listed.
    bool AddFontFolder(const std::filesystem::path& folder, CZM_TalvoFontContext* context);
    /// Stops reading the font folders on reload (their context is going away).
    void ForgetFontFolders();
    /// The context the font folders' design files open through; null without one. Samples and
    /// text in those fonts need it to read their outlines.
    CZM_TalvoFontContext* GetFontContext() const { return fontContext_; }

    /// Adds to the favourites (names compared exactly) and stores them in the preferences; the
    /// new index, or -1 for no font or a name already there.
    std::int32_t AddFavourite(const CZM_TalvoFont* font);
    /// Its former index, or -1 when it was no favourite.
    std::int32_t RemoveFavourite(const CZM_TalvoFont& font);
    /// Puts the font first in the recent list (cut to its limit first); -1 for a name listed.
    std::int32_t AddRecentFont(const CZM_TalvoFont* font);
    /// Tells the listeners about names that entered or left the fonts in use since the last call
    /// (the undo records of additions and deletions count the fonts of their glyphs).
    void ReportNewDocumentFonts();

    /// Reads the installed fonts and the added font files again, keeps the favourites, and tells
    /// the listeners.
    void Reload();
    /// Font files joined the list of all fonts: the listeners show it again.
    void NotifyFontsAdded();

    void AddListener(CZM_FontListListener& listener);
    void RemoveListener(CZM_FontListListener& listener);

private:
    void LoadInstalled();
    void LoadFavourites(std::span<const CZM_String> names);
    void StoreFavourites() const;
    template <typename Notice> void Tell(Notice notice);

    CZM_TalvoFontManager manager_;
    std::vector<std::filesystem::path> addedFiles_;
    std::vector<std::filesystem::path> fontFolders_;
    CZM_TalvoFontContext* fontContext_ = nullptr;  // not owned
    std::vector<CZM_FontListListener*> listeners_;
    bool loaded_ = false;
    bool installed_ = true;  // false: only the files of LoadFrom
};
