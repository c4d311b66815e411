// The pattern views: the panes of the pattern chooser in which the user finds a fill pattern.
// Each is split into a folder tree on the left and a thumbnail grid on the right.
//
// CZM_TalvoMyPatternsViewUI is what both kinds share: the owner (the chooser, which takes the
// picked file), the splitter between the two halves and the view's menu. Its two kinds are
// CZM_TalvoMyPatternsViewUI_MyLibrary, the pattern design files of the pattern library with its
// favourites, and CZM_TalvoMyPatternsViewUI_Image, the user's own pictures used as patterns.
// The windows that fill these in are CZM_TalvoMyPatternsView_MyLibrary and _Image.
//
// A view borrows the pattern library and its entries; the library's folders own the entries.
#pragma once

#include "library/database/library_database.h"
#include "ui/dialogs/dialog.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_Menu;
class CZM_TalvoFileEntry;
class CZM_TalvoMenuButton;
class CZM_TalvoMyPatternsUI;
class CZM_TalvoPatternFill;
class CZM_TalvoPatternLibrary;
class QSplitter;

/// The bar between a view's tree and its grid; dragging it moves the split.
class CZM_TalvoMyPatternsSplitterView {
public:
    /// Binds the splitter widget that holds the two halves; its drags reach the owner view's
    /// MoveSplitter through the widget itself.
    void SetSplitter(QSplitter* splitter);
    /// Width of the left half in pixels; 0 without a splitter.
    int GetLeftWidth() const;
    /// Gives the left half `left` pixels and the right half the rest of the width.
    void SetLeftWidth(int left);

private:
    QPointer<QSplitter> splitter_;
};

class CZM_TalvoMyPatternsViewUI : public CZM_Dialog {
public:
    /// The kinds, as the chooser tells them apart.
    enum class Kind : int { Base = 0, MyLibrary = 1, Image = 3 };
    /// The narrowest a half of the view becomes, in pixels.
    static constexpr int kMinimumPaneWidth = 10;

    /// A view of no kind; `owner` gets the picked files (not owned).
    CZM_TalvoMyPatternsViewUI(CZM_TalvoMyPatternsUI* owner, CZM_TalvoPatternLibrary& library,
                              std::string title);
    ~CZM_TalvoMyPatternsViewUI() override;

    Kind GetKind() const { return kind_; }
    const std::string& GetTitle() const { return title_; }
    CZM_TalvoMyPatternsUI* GetOwner() const { return owner_; }
    CZM_TalvoPatternLibrary& Library() const { return library_; }

    /// The user clicked the file's thumbnail.
    virtual void OnEntryPicked(CZM_TalvoFileEntry* /*entry*/) { }
    /// Shows the view's menu under the menu button.
    virtual void ShowMenu(CZM_TalvoMenuButton& /*button*/) { }
    /// Forgets the entries shown (the library is about to change).
    virtual bool Unload() { return true; }
    /// Shows the folder's files in the grid.
    virtual void ShowFolder(CZM_TalvoFileEntry* /*folder*/) { }
    /// Shows the library again as it is now.
    virtual bool Reload() { return true; }
    virtual bool AddToFavorites(CZM_TalvoFileEntry* /*entry*/) { return false; }
    virtual bool RemoveFromFavorites(CZM_TalvoFileEntry* /*entry*/) { return false; }
    /// Writes the entry's title, category and keywords to the index.
    virtual bool UpdateEntryInfo(CZM_TalvoFileEntry* /*entry*/) { return false; }
    /// A new entry for the picture of a pattern fill that no file of the view holds; null when
    /// the view cannot hold one.
    virtual CZM_TalvoFileEntry* AddEntryForFill(const CZM_TalvoPatternFill& /*fill*/) { return nullptr; }
    /// Marks the chosen pattern wherever the view shows it (null marks none).
    virtual void ShowChosen(const CZM_TalvoFileEntry* /*entry*/) { }

    /// Moves the split between tree and grid by delta pixels (negative: to the left); each half
    /// keeps at least kMinimumPaneWidth. Delta 0 only refits the grid.
    void MoveSplitter(int delta);
    CZM_TalvoMyPatternsSplitterView& Splitter() { return splitter_; }

protected:
    void SetKind(Kind kind) { kind_ = kind; }
    /// The view's drop-down menu, loaded by the window.
    void SetViewMenu(std::unique_ptr<CZM_Menu> menu);
    CZM_Menu* GetViewMenu() const { return menu_.get(); }

private:
    Kind kind_ = Kind::Base;
    CZM_TalvoMyPatternsSplitterView splitter_;
    std::unique_ptr<CZM_Menu> menu_;
    CZM_TalvoPatternLibrary& library_;
    CZM_TalvoMyPatternsUI* owner_;
    std::string title_;
};

/// The pattern design files of the pattern library: the built-in patterns, "My Patterns" and
/// the favourites.
class CZM_TalvoMyPatternsViewUI_MyLibrary : public CZM_TalvoMyPatternsViewUI {
public:
    CZM_TalvoMyPatternsViewUI_MyLibrary(CZM_TalvoMyPatternsUI* owner, CZM_TalvoPatternLibrary& library,
                                        std::string title);
    ~CZM_TalvoMyPatternsViewUI_MyLibrary() override;

    /// Hands a file (not null) to the owner as the chosen pattern.
    void OnEntryPicked(CZM_TalvoFileEntry* entry) override;
    /// Lists the entry in the favourites folder and, when the folder took it, in the favourites
    /// table. Always false: the caller refreshes nothing on it.
    bool AddToFavorites(CZM_TalvoFileEntry* entry) override;
    /// True when the favourites folder listed the entry; only then is its row deleted.
    bool RemoveFromFavorites(CZM_TalvoFileEntry* entry) override;
    bool UpdateEntryInfo(CZM_TalvoFileEntry* entry) override;

    /// Pattern design files dropped on the chooser; this kind takes none.
    virtual bool ImportPatternFile(const std::filesystem::path& /*path*/) { return false; }
    /// Shows the library's test folder; this kind has none.
    virtual bool ShowTestFolder(int /*which*/) { return false; }
    /// Appends the file id of every pattern design row of the index (ids below 1 skipped); false
    /// when the index cannot be asked.
    virtual bool CollectPatternFileIds(std::vector<std::int32_t>& ids);
    /// The library's entry for the file; null when the file does not exist or the index has no
    /// row for it.
    virtual CZM_TalvoFileEntry* FindEntryForPath(const std::filesystem::path& path);
    /// Shows the folder in the tree and the grid.
    virtual void SelectFolder(CZM_TalvoFileEntry* /*folder*/) { }
    virtual void SelectRootFolder() { }

protected:
    CZM_TalvoLibraryDatabase* Index() const { return index_; }

private:
    CZM_TalvoLibraryDatabase* index_;
};

/// The user's own pictures used as patterns.
class CZM_TalvoMyPatternsViewUI_Image : public CZM_TalvoMyPatternsViewUI {
public:
    /// The chooser's index of this view.
    static constexpr int kViewIndex = 1;

    CZM_TalvoMyPatternsViewUI_Image(CZM_TalvoMyPatternsUI* owner, CZM_TalvoPatternLibrary& library,
                                    std::string title);
    ~CZM_TalvoMyPatternsViewUI_Image() override;

    void OnEntryPicked(CZM_TalvoFileEntry* entry) override;
    /// Lists the entry (adopted) among the pictures and brings this view to the front. False for
    /// null.
    virtual bool SelectEntry(std::unique_ptr<CZM_TalvoFileEntry> entry);
    /// The picture entry for the file; this kind holds none.
    virtual CZM_TalvoFileEntry* FindEntryForPath(const std::filesystem::path& /*path*/) { return nullptr; }
    /// Adds the picture file as a pattern: copies it into the picture folder, indexes it and
    /// selects it. A file that is not a readable picture is refused with a message; null then.
    virtual CZM_TalvoFileEntry* CreatePatternEntry(const std::filesystem::path& path);

protected:
    /// The index of the pictures, opened by the window.
    CZM_TalvoLibraryDatabase& Index() { return index_; }
    /// The last entry SelectEntry listed.
    CZM_TalvoFileEntry* GetLastSelected() const { return lastSelected_; }

private:
    CZM_TalvoLibraryDatabase index_;
    CZM_TalvoFileEntry* lastSelected_ = nullptr;
};
