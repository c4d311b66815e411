// CZM_TalvoMyLibraryView_Fonts: the fonts pane of the library window. The left half lists every
// font with its name and its name drawn in its own letters; choosing a row gives the selected
// texts and new text that font (one undo step) and shows the font's characters in the right half.
// A click on a character there types it with the current text tool, in that font.
#pragma once

#include "library/views/library_thumb_view.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_view.h"
#include "objects/draw/draw_context.h"
#include "objects/text/font_sample_list.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_scroll_view.h"
#include "workspace/font_lists.h"

#include <memory>
#include <string>
#include <vector>

class CZM_TalvoFileEntryFolderFont;
class CZM_TalvoFontCharacterMap;
class CZM_TalvoMyLibraryTreeView_Fonts;
class CZM_TalvoObjectGlyph;

/// The font list: one row per font, its name and, with font previews on, its sample.
class CZM_TalvoControlMyLibraryListView_Fonts : public CZM_ControlListView {
public:
    static constexpr int kColumnWidth = 280;
    /// The name column leaves the sample in sight in a narrow pane.
    static constexpr int kNameColumnWidth = 200;
    static constexpr int kRowHeight = 24;

    explicit CZM_TalvoControlMyLibraryListView_Fonts(CZM_TalvoMyLibraryTreeView_Fonts& owner);
    ~CZM_TalvoControlMyLibraryListView_Fonts() override;

    /// Inserts the name and sample columns (the sample column is drawn only with font previews on).
    bool OnAttach() override;
    /// Removes every row and deletes the rows' entries.
    bool DeleteAllItems() override;
    bool OnDrawItem(int row, int column, QPainter& painter, const QRect& bounds) override;

    /// One row per font of the list, in list order; each row gets a font entry and a sample.
    void Fill(const CZM_TalvoFontList& fonts);
    /// The row's entry; null for a row out of range.
    CZM_TalvoFileEntryFolderFont* GetEntryForRow(int row) const;
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }

private:
    CZM_TalvoMyLibraryTreeView_Fonts& owner_;
    std::vector<std::unique_ptr<CZM_TalvoFileEntryFolderFont>> entries_;  // row i holds entry i
    CZM_TalvoFontSampleList samples_;  // row i holds sample i
};

/// The tree of the fonts pane: its items are fonts, shown by title with the font icon (image 2
/// after the two folder icons). Nothing in it is dragged, and nothing dropped on it.
class CZM_TalvoControlMyLibraryTree_Fonts : public CZM_TalvoControlMyLibraryTree {
public:
    static constexpr int kFontImage = 2;
    /// Longest item texts, bytes.
    static constexpr std::size_t kTitleLimit = 63;

    using CZM_TalvoControlMyLibraryTree::CZM_TalvoControlMyLibraryTree;

    bool OnTreeAttached() override;
    bool CanAcceptDrag(const std::vector<std::int32_t>& ids, std::int32_t target) override;
    /// A font entry becomes an item with its title and the font icon; other entries are folders.
    ZM_TVITEM* InsertFontEntry(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent);
};

/// The left half of the fonts pane.
class CZM_TalvoMyLibraryTreeView_Fonts : public CZM_TalvoMyLibraryTreeView {
public:
    static constexpr std::uint32_t kFontList = 0x6C76466C;  // "lvFl"

    explicit CZM_TalvoMyLibraryTreeView_Fonts(CZM_TalvoMyLibraryViewUI& owner);

    bool OnInitDialog() override;
    /// The folder buttons' commands act on the tree's selected entry; as the pane shows no
    /// tree, they ask the user to choose a folder first. Reload fills the list again.
    bool OnCommand(std::uint32_t command) override;
    /// The pane reloads its fonts and keeps showing the font it showed.
    bool ReloadKeepSelection() override;
    /// The pane shows fonts, not folders: the (never shown) tree has no items.
    CZM_TalvoControlMyLibraryTree* GetTreeControl() override { return &tree_; }
    /// Fills the font list from the list of all fonts.
    void BuildTree() override;
    /// The user chose the row: its font goes on the selected texts and the settings of new text,
    /// and the pane shows its characters.
    void ChooseRow(int row);
    /// Selects the row without applying its font.
    bool SelectRow(int row);
    /// The list shown, of the font lists: the list of all fonts.
    static constexpr FontListKind GetFontListKind() { return FontListKind::All; }

    CZM_TalvoControlMyLibraryListView_Fonts& GetFontList() { return list_; }

private:
    CZM_TalvoControlMyLibraryListView_Fonts list_;
    CZM_TalvoControlMyLibraryTree_Fonts tree_;
    bool choosing_ = false;  // a row is being selected by the program
};

/// The character grid: one cell (zoom x 100 pixels square) per distinct character of a font.
class CZM_TalvoControlMyLibraryThumbnails_Fonts : public CZM_ControlScrollViewContent {
public:
    /// Gets the glyph of a pressed cell.
    using GlyphHandler = std::function<void(const CZM_TalvoObjectGlyph&)>;

    CZM_TalvoControlMyLibraryThumbnails_Fonts();
    ~CZM_TalvoControlMyLibraryThumbnails_Fonts() override;

    bool OnAttach() override;
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    /// Shows the characters of the font entry (null: nothing); `context` opens design-file fonts.
    void SetFont(const CZM_TalvoFileEntryFolderFont* entry, CZM_TalvoFontContext* context);
    const CZM_TalvoFileEntryFolderFont* GetFontEntry() const { return entry_; }
    void SetZoom(double zoom);
    void SetGlyphHandler(GlyphHandler handler) { handler_ = std::move(handler); }

    int GetCellSize() const;
    int GetColumns() const;
    int GetCount() const;
    /// The cell index under a point of the control, or -1.
    int HitTest(int x, int y) const;
    /// The glyph of the cell under the point, or null.
    const CZM_TalvoObjectGlyph* GlyphAt(int x, int y) const;
    /// A press hands the glyph under the point to the handler.
    bool OnMouseDown(int x, int y);
    /// Highlights the cell under the point; -1, -1 when the mouse left.
    void OnHover(int x, int y);
    /// What the grid shows, device pixels from the visible area's top left.
    CZM_DrawContext& GetSurface() { return surface_; }

private:
    friend class GlyphGridFilter;
    void Render();
    void Paint();

    const CZM_TalvoFileEntryFolderFont* entry_ = nullptr;  // the pane's list owns it
    std::unique_ptr<CZM_TalvoFontCharacterMap> characters_;
    double zoom_ = 0.5;
    int hover_ = -1;
    GlyphHandler handler_;
    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
};

/// The right half of the fonts pane: the character grid with the font's name above it.
class CZM_TalvoMyLibraryThumbView_Fonts : public CZM_TalvoMyLibraryThumbView {
public:
    explicit CZM_TalvoMyLibraryThumbView_Fonts(CZM_TalvoMyLibraryViewUI& owner);

    bool OnInitDialog() override;
    bool OnSize(int width, int height) override;
    bool OnCommand(std::uint32_t command) override;
    /// Shows the font entry's characters and name (null: nothing).
    void SetFolder(CZM_TalvoFileEntry* entry) override;
    /// A character does nothing on a double click: a press types it.
    bool OpenEntry(CZM_TalvoFileEntry*) override { return false; }
    /// Types the glyph's character in the glyph's font with the current text tool.
    bool PlaceGlyph(const CZM_TalvoObjectGlyph& glyph);

    CZM_TalvoControlMyLibraryThumbnails_Fonts& GetGlyphGrid() { return glyphs_; }

private:
    CZM_TalvoControlMyLibraryThumbnails_Fonts glyphs_;
    CZM_ControlScrollView glyphScroll_;
};

class CZM_TalvoMyLibraryView_Fonts : public CZM_TalvoMyLibraryViewUI_Fonts, public CZM_FontListListener {
public:
    static constexpr char kWindowName[] = "IDD_FONT_VIEW";
    static constexpr std::int32_t kDialogNumber = 2184;

    CZM_TalvoMyLibraryView_Fonts(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                 std::string title);
    ~CZM_TalvoMyLibraryView_Fonts() override;

    bool OnInitDialog() override;
    CZM_TalvoMyLibraryTreeView* GetTreeView() override { return &tree_; }
    CZM_TalvoMyLibraryThumbView* GetThumbView() override { return &thumbs_; }
    /// The font list is filled again from the list of all fonts.
    bool Reload() override;
    bool Clear() override;
    bool OnMenuCommand(std::uint32_t command) override;
    /// Shows the characters of a font entry of the list.
    void ShowFolder(CZM_TalvoFileEntry* entry) override;
    bool SelectFont(const CZM_TalvoFont* font, int index) override;
    const CZM_TalvoFont* GetSelectedFont() const override;

    CZM_TalvoMyLibraryTreeView_Fonts& GetFontsTree() { return tree_; }
    CZM_TalvoMyLibraryThumbView_Fonts& GetGlyphPane() { return thumbs_; }

    // ---- CZM_FontListListener: the rows follow the list of all fonts.
    void OnFavouriteFontsChanged(std::int32_t, bool) override { }
    void OnDocumentFontsChanged(std::int32_t, bool) override { }
    void OnRecentFontsChanged(std::int32_t, bool) override { }
    /// The fonts the rows pointed at are gone: the list is filled again, on the same font.
    void OnFontsReloaded() override { (void)Reload(); }

private:
    void SelectByName(const std::string& name);

    CZM_TalvoMyLibraryTreeView_Fonts tree_;
    CZM_TalvoMyLibraryThumbView_Fonts thumbs_;
    std::string shownName_;  // the shown font's name, which outlives the font
};

/// The library window's maker of the fonts pane.
std::unique_ptr<CZM_TalvoMyLibraryViewUI> MakeFontsPane(CZM_TalvoMyLibraryUI& window,
                                                        CZM_LibraryWindowHost& host, std::string title);
