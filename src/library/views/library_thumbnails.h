// The thumbnail grids of the library window: every pane shows the files of one folder as a
// scrolling grid of square cells, zoom x 100 pixels each, laid out left to right and top to bottom.
//
// Three layers, each usable alone:
// - CZM_TalvoControlMyLibraryThumbView: which folder is shown, the entry under an index, and what
//   the entry's context menu does (rename, delete, move, favourites, tags, reveal, help).
// - CZM_TalvoControlMyLibraryThumbnailsUI: the cell geometry, the hit test that turns a point into
//   an index, the opening of an entry on double click, and the back buffer: the visible rows (and
//   a spare one) drawn once, out of which the visible part is cut while the user scrolls within
//   them. No widget.
// - CZM_TalvoControlMyLibraryThumbnails: the control. It draws the cells, selects with Shift and
//   Command, drags the selection out after 20 pixels and shows the context menu. Library kinds
//   (fonts, projects) derive from it and replace how a cell's picture is made and drawn.
//
// A grid never owns entries: the library managers do. When entries leave a tree the owning pane
// calls ForgetEntry, and the grid drops every reference it holds into them.
#pragma once

#include "foundation/images/image.h"
#include "foundation/strings/string_id.h"
#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZM_Menu;
class CZM_TalvoDigiFile;
class CZM_TalvoObject;
class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryViewUI;
class CZM_TalvoPublishHelpDialog;
class QImage;
class QObject;
class QPainter;

/// A rectangle of the grid, pixels; right and bottom exclusive.
struct CZM_GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CZM_GridRect&) const = default;
};

/// The grid's logic base: the shown folder and what an entry's context menu does.
class CZM_TalvoControlMyLibraryThumbView {
public:
    explicit CZM_TalvoControlMyLibraryThumbView(CZM_TalvoMyLibraryViewUI* owner);
    virtual ~CZM_TalvoControlMyLibraryThumbView();
    CZM_TalvoControlMyLibraryThumbView(const CZM_TalvoControlMyLibraryThumbView&) = delete;
    CZM_TalvoControlMyLibraryThumbView& operator=(const CZM_TalvoControlMyLibraryThumbView&) = delete;

    CZM_TalvoMyLibraryViewUI* GetOwner() const { return owner_; }
    CZM_TalvoFileEntry* GetFolder() const { return folder_; }
    /// The design file whose extra contents are shown (in extra-contents mode), or null.
    CZM_TalvoFileEntry* GetOpenedDesign() const { return openedDesign_; }
    int GetCurrentIndex() const { return currentIndex_; }
    void SetCurrentIndex(int index) { currentIndex_ = index; }

    /// Shows the files of the folder (null: nothing).
    virtual void SetFolder(CZM_TalvoFileEntry* folder);
    /// Draws again what is shown; true.
    virtual bool RefreshContents() { return true; }
    /// The file at the index of the shown folder, or null.
    CZM_TalvoFileEntry* GetEntryAt(int index) const;
    /// The number of files shown.
    int GetEntryCount() const;
    /// The picture of the entry's cell, at most `size` pixels square; false when it has none.
    virtual bool RenderDesignThumbnail(CZM_TalvoFileEntry& entry, int size, CZM_Image& out);
    /// Entries are leaving the tree below `going` (itself included): every reference to them goes.
    virtual void ForgetEntry(const CZM_TalvoFileEntry& going);

    // ---- The context menu
    /// Pops the owner's thumbnail menu (its favourites menu inside the favourites folder) up over
    /// the entry at the global point and runs the chosen command.
    void ShowContextMenu(CZM_TalvoFileEntry* entry, int x, int y);
    /// Which items the menu offers for the entry: delete unless the entry is read-only, move and
    /// rename only for files that can move, tags for entries whose description can be written,
    /// help only for designs that carry help files.
    void PrepareContextMenu(CZM_Menu& menu, const CZM_TalvoFileEntry& entry) const;
    /// Runs a context command on the context target; false for a code that is not one.
    virtual bool OnContextCommand(std::uint32_t command);
    void SetContextTarget(CZM_TalvoFileEntry* entry) { contextTarget_ = entry; }

    bool Rename();
    bool Delete();
    bool Reveal();
    bool Move();
    bool AddToFavorites();
    bool RemoveFromFavorites();
    bool EditTags();
    /// Shows the further layouts of the context target below it, or goes back to the folder's
    /// files when they are shown; false when there is nothing to show. The grid control does it.
    virtual bool ToggleExtraContents(CZM_TalvoFileEntry& /*design*/) { return false; }
    /// Unpacks the design's help pages, with their style sheets and pictures, into this running
    /// copy's private folder and shows them in the program's own instructions window: the page
    /// "index.html" when there is one, else the first page or text. Files of any other kind are
    /// never written, and nothing of a design is handed to another program. False when the
    /// design has nothing to show.
    bool ShowInstructions();
    /// The window that shows instructions; null before the first.
    const CZM_TalvoPublishHelpDialog* GetInstructionsWindow() const { return instructions_.get(); }

protected:
    void SetOpenedDesign(CZM_TalvoFileEntry* entry) { openedDesign_ = entry; }
    /// The window the grid's dialogs open over; null in tests without a window.
    virtual QWidget* DialogParent() const { return nullptr; }
    /// What the shown folder's contents changed into: a redraw and the tree's counts.
    void ContentsChanged();

private:
    /// Says why an edit of the grid's design was refused; when the design had gone (another
    /// running copy or another program moved or deleted it) the shown folder is brought up to
    /// date, which takes it out of the grid.
    void TellRefused(StringId message);

    CZM_TalvoMyLibraryViewUI* owner_;
    CZM_TalvoFileEntry* folder_ = nullptr;
    CZM_TalvoFileEntry* openedDesign_ = nullptr;
    int currentIndex_ = 0;
    CZM_TalvoFileEntry* contextTarget_ = nullptr;
    std::unique_ptr<CZM_TalvoPublishHelpDialog> instructions_;
};

/// The grid's layout and hit test.
class CZM_TalvoControlMyLibraryThumbnailsUI : public CZM_TalvoControlMyLibraryThumbView {
public:
    enum class State : int { Idle = 0, ExtraContents = 1, Loading = 4 };
    /// HitTest flags.
    static constexpr std::uint32_t kHitWholeCell = 1;  // the 4-pixel margin counts as the cell
    static constexpr std::uint32_t kHitClamp = 2;  // points outside are clamped into the grid
    /// The grid's size before the first layout, pixels.
    static constexpr int kInitialImageSize = 600;
    /// The band above each group of extra contents.
    static constexpr int kGroupBand = 16;

    explicit CZM_TalvoControlMyLibraryThumbnailsUI(CZM_TalvoMyLibraryViewUI* owner);
    ~CZM_TalvoControlMyLibraryThumbnailsUI() override;

    /// Called once the control exists: resets the caches, makes the buffers, lays out.
    virtual bool Initialize();
    /// Opens the entry under the point, or in extra-contents mode places the layout under it;
    /// false while loading or with nothing there.
    virtual bool OnDoubleClick(int x, int y);
    /// Places a copy of the extra contents at the index (counted over all groups); false here.
    virtual bool PlaceExtraContent(int /*index*/) { return false; }
    /// Stores the zoom (0.4 to 0.9), lays out again and redraws.
    virtual void SetZoom(double zoom);
    double GetZoom() const { return zoom_; }
    /// The side of a cell, pixels.
    double CellSize() const { return zoom_ * 100.0; }
    /// The vertical offset HitTest adds; 0 here: the concrete grid hands grid-image points.
    virtual int GetScrollOffset() const { return 0; }
    /// Lays the cells out for the visible size; `redraw` draws them again.
    virtual void Layout(bool recompute, bool redraw);
    virtual void Redraw() { }
    /// The visible part of the grid in view pixels.
    virtual void GetViewRect(CZM_GridRect& rect) const;

    /// The index under (x, y) in grid-image pixels, or -1; the cell's top-left corner goes to
    /// outX and outY when given.
    int HitTest(int x, int y, int* outX, int* outY, std::uint32_t flags);
    /// The cell of an index, in grid-image pixels.
    CZM_GridRect CellRect(int index) const;

    State GetState() const { return state_; }
    void SetState(State state) { state_ = state; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    int GetGridWidth() const { return gridWidth_; }
    /// The height all cells take, pixels (the scroll extent).
    int GetContentHeight() const;
    int GetLastHitIndex() const { return lastHit_; }
    bool WasGroupHit() const { return groupHit_; }
    /// Sets the layout the concrete grid measured: columns from the visible width, rows for the
    /// visible height plus a spare row.
    void SetLayout(int visibleWidth, int visibleHeight);

    /// The group sizes of the opened design's extra contents, in order; empty without them.
    void SetExtraGroups(std::vector<int> sizes) { groups_ = std::move(sizes); }
    const std::vector<int>& GetExtraGroups() const { return groups_; }
    /// The top of the first cell row of an extra-contents group, below its band, in grid-image
    /// pixels; the groups start on the row after the current index's. Past the last group: the
    /// bottom of the last.
    int GetGroupTop(std::size_t group) const;

    // ---- The back buffer
    /// The colour the back buffer is made with, before any row is drawn into it.
    static constexpr std::uint32_t kBufferBlank = 0xffdddddd;
    /// The grid image: the rows from the first visible one on, drawn by the concrete grid; its
    /// top is the top of the first visible row.
    CZM_DrawContext& GetBackBuffer() { return backBuffer_; }
    /// Lays out and draws again, then cuts the visible part out of the back buffer: from the
    /// scroll offset's place inside its row, the visible width and height. Null without a buffer.
    std::unique_ptr<CZM_Image> CreateVisibleImage();
    /// Draws the rows from the first visible one into the back buffer, unless the same rows at
    /// the same columns are there already and `force` is false; answers the last visible index.
    virtual int RenderVisibleRows(bool /*force*/) { return -1; }
    /// The first visible index and the columns and rows the back buffer holds.
    struct VisibleRange {
        int first = 0;
        int columns = 0;
        int rows = 0;
        bool operator==(const VisibleRange&) const = default;
    };
    const VisibleRange& GetRenderedRange() const { return rendered_; }

protected:
    void SetLastHitIndex(int index) { lastHit_ = index; }
    void SetRenderedRange(const VisibleRange& range) { rendered_ = range; }
    void SetFirstVisible(int index) { firstVisible_ = index; }

private:
    int GroupHitTest(int x, int y, int* outX, int* outY);

    State state_ = State::Idle;
    int columns_ = 1;
    int rows_ = 1;
    double zoom_ = 1.0;
    int gridWidth_ = kInitialImageSize;
    int gridHeight_ = kInitialImageSize;
    CZM_GridRect hover_;
    int topOffset_ = 0;
    int scrollOffset_ = 0;
    int firstVisible_ = 0;
    int visibleColumns_ = 0;
    bool groupHit_ = false;
    int lastHit_ = -1;
    std::vector<int> groups_;
    CZM_DrawContext backBuffer_;
    VisibleRange rendered_;
};

/// The grid control of a library pane: a scroll view's content.
class CZM_TalvoControlMyLibraryThumbnails : public CZM_ControlScrollViewContent,
                                            public CZM_TalvoControlMyLibraryThumbnailsUI {
public:
    /// A press becomes a drag once the mouse has moved this far, pixels.
    static constexpr int kDragDistance = 20;

    explicit CZM_TalvoControlMyLibraryThumbnails(CZM_TalvoMyLibraryViewUI* owner);
    ~CZM_TalvoControlMyLibraryThumbnails() override;

    bool OnAttach() override;
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    void SetFolder(CZM_TalvoFileEntry* folder) override;
    bool RefreshContents() override;
    void Redraw() override;
    /// The scroll view's vertical origin: the hit test takes points of the visible area.
    int GetScrollOffset() const override;
    int RenderVisibleRows(bool force) override;
    void GetViewRect(CZM_GridRect& rect) const override;
    void ForgetEntry(const CZM_TalvoFileEntry& going) override;
    // ---- Extra contents: a design's further layouts, shown below its row in named groups
    /// Shows the design's further layouts (the design must be in the shown folder); false, and
    /// nothing changes, when it has none or its file cannot be read.
    bool ShowExtraContents(CZM_TalvoFileEntry& design);
    /// Back to the folder's files.
    void HideExtraContents();
    bool ToggleExtraContents(CZM_TalvoFileEntry& design) override;
    bool PlaceExtraContent(int index) override;
    /// The names of the groups shown, in order.
    std::vector<std::string> GetExtraGroupNames() const;
    /// Whether the design file has further layouts to show.
    static bool HasExtraContents(const CZM_TalvoFileEntry& entry);

    // ---- Mouse, in the visible area's pixels
    /// Selects the cell under the point: alone, or added with Command, or a range with Shift.
    bool OnMouseDown(int x, int y, std::uint32_t modifiers);
    /// Starts dragging the selection once the mouse has moved kDragDistance from the press.
    bool TrackMouseMove(int x, int y);
    bool OnMouseUp(int x, int y);
    bool OnContextClick(int x, int y, int globalX, int globalY);
    /// Highlights the cell under the mouse; (-1, -1) when it left.
    void OnHover(int x, int y);

    /// How a drag leaves the grid: the pane makes the drag record. The default starts none.
    using DragStarter = std::function<void(const std::vector<CZM_TalvoFileEntry*>&)>;
    void SetDragStarter(DragStarter starter) { dragStarter_ = std::move(starter); }

protected:
    /// The picture of an entry, made once per folder and kept; null when it has none.
    const CZM_Image* Thumbnail(CZM_TalvoFileEntry& entry);
    /// Draws one cell; kinds replace it to show more than the picture and title.
    virtual void DrawCell(QPainter& painter, CZM_TalvoFileEntry& entry, const CZM_GridRect& cell,
                          bool selected, bool hovered);
    QWidget* DialogParent() const override;

private:
    friend class ThumbnailsFilter;
    /// Draws the cut-out of the back buffer.
    void Paint();
    /// The rows change: they are drawn again before the next paint.
    void Repaint();
    /// The back buffer's pixels as an image, without a copy.
    QImage BufferImage();
    void UpdateInfoFor(int index);
    std::vector<CZM_TalvoFileEntry*> SelectedEntries() const;

    /// One layout of the opened design: the group it belongs to and its objects (the file's).
    struct ExtraCell {
        std::size_t group = 0;
        const CZM_TalvoObject* objects = nullptr;
        std::unique_ptr<CZM_Image> picture;  // made when first drawn; null: none
        bool drawn = false;
    };
    void DrawExtraContents(QPainter& painter);
    /// The cell of an extra layout, in grid-image pixels.
    CZM_GridRect ExtraCellRect(int index) const;

    std::map<const CZM_TalvoFileEntry*, std::unique_ptr<CZM_Image>> thumbnails_;  // null: none
    std::unique_ptr<CZM_TalvoDigiFile> openedFile_;  // owns the objects of the extra cells
    std::vector<std::string> extraNames_;
    std::vector<ExtraCell> extras_;
    std::unique_ptr<QObject> filter_;
    DragStarter dragStarter_;
    int hoverIndex_ = -1;
    int extraHover_ = -1;  // the extra layout under the mouse
    int pressX_ = 0;
    int pressY_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    bool stale_ = true;  // the back buffer's rows no longer show the state
};
