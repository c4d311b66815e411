// The thumbnail grid of the pattern views, without a window.
//
// CZM_TalvoControlMyPatternsThumbView holds what every pattern grid shares: the view that owns it
// (the target of a pick) and the folder whose files it shows. CZM_TalvoControlMyPatternsThumbnailsUI
// is the grid engine: it lays the folder's files out in square cells of 100 x zoom pixels, renders
// the visible cells into a grid image and answers which file lies under a point. A click on a
// cell's picture hands that file to the owner view; a click on the 4-pixel border around it, or
// outside the grid, picks nothing.
//
// The engine draws into surfaces of its own; a window control (CZM_TalvoControlMyPatternsThumbnails)
// gives it the view rectangle and the scroll offset and copies the visible part onto the screen.
#pragma once

#include "objects/draw/draw_context.h"

#include <cstdint>
#include <memory>

class CZM_Image;
class CZM_TalvoFileEntry;
class CZM_TalvoMyPatternsViewUI;

class CZM_TalvoControlMyPatternsThumbView {
public:
    explicit CZM_TalvoControlMyPatternsThumbView(CZM_TalvoMyPatternsViewUI* owner)
        : owner_(owner)
    { }
    virtual ~CZM_TalvoControlMyPatternsThumbView() = default;
    CZM_TalvoControlMyPatternsThumbView(const CZM_TalvoControlMyPatternsThumbView&) = delete;
    CZM_TalvoControlMyPatternsThumbView& operator=(const CZM_TalvoControlMyPatternsThumbView&) = delete;

    /// Shows the files of the folder (not owned; null shows nothing). True when shown.
    virtual bool SetFolder(CZM_TalvoFileEntry* folder)
    {
        folder_ = folder;
        return true;
    }
    /// The shown folder's file at the index; null for a negative or too large index or when no
    /// folder is shown.
    CZM_TalvoFileEntry* GetItem(int index) const;
    /// The number of files the grid shows.
    int GetItemCount() const;
    CZM_TalvoFileEntry* GetFolder() const { return folder_; }
    CZM_TalvoMyPatternsViewUI* GetOwnerView() const { return owner_; }

private:
    CZM_TalvoMyPatternsViewUI* owner_;
    CZM_TalvoFileEntry* folder_ = nullptr;
};

class CZM_TalvoControlMyPatternsThumbnailsUI : public CZM_TalvoControlMyPatternsThumbView {
public:
    /// Side of a cell at zoom 1, in pixels.
    static constexpr int kCellSize = 100;
    /// The grid's background, packed 0xAARRGGBB.
    static constexpr std::uint32_t kBackground = 0xffdddddd;

    /// A grid without surfaces; Initialize (or Setup) makes them.
    explicit CZM_TalvoControlMyPatternsThumbnailsUI(CZM_TalvoMyPatternsViewUI* owner);
    ~CZM_TalvoControlMyPatternsThumbnailsUI() override;

    /// Shows the folder's files from the first one; null shows the empty grey grid. Clicks are
    /// ignored while the folder is replaced.
    bool SetFolder(CZM_TalvoFileEntry* folder) override;
    virtual bool Initialize() { return Setup(); }
    /// The rectangle the grid is shown in, {0, 0, width, height}; the window control answers
    /// its own size. The engine alone leaves the rectangle as it is.
    virtual void GetViewRect(ZM_ImageRect& rect) const { (void)rect; }
    /// Makes the surfaces and lays the grid out afresh.
    virtual bool Setup();
    /// A click at (x, y) in view pixels: picks the file under it for the owner view. False when
    /// nothing was picked.
    virtual bool OnClick(int x, int y);
    /// How far the grid is scrolled down, in pixels; 0 without a window.
    virtual int GetScrollOffset() const { return 0; }
    /// The visible part of the grid image as a new picture of the view's size, laid out afresh.
    virtual std::unique_ptr<CZM_Image> CopyVisibleImage();
    virtual void CreateCellContext();
    /// Draws the source rectangle of one surface, fitted, into the target rectangle of another.
    virtual void BlitRect(const CZM_DrawContext& source, const ZM_ImageRect& sourceRect,
                          CZM_DrawContext& target, const ZM_ImageRect& targetRect);
    /// Lays the grid out for the view rectangle and the shown folder and paints the grid image.
    /// `reset` starts the grid from its top; `force` renders the visible cells even when the
    /// visible range did not change.
    virtual void Layout(bool reset, bool force);
    /// Renders the cells of the visible range into the row strip; the last visible index.
    virtual int RenderVisibleCells(bool force);
    /// The index of the cell under (x, y) in view pixels, or -1 outside the grid or on a cell's
    /// 4-pixel border; the cell's top-left in grid pixels goes to cellX and cellY when given.
    virtual int HitTest(int x, int y, int* cellX, int* cellY);

    // ---- State
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    double GetZoom() const { return zoom_; }
    void SetZoom(double zoom) { zoom_ = zoom > 0.0 ? zoom : 1.0; }
    int GetFirstVisible() const { return firstVisible_; }
    int GetVisibleCount() const { return visibleCount_; }
    int GetContentWidth() const { return contentWidth_; }
    int GetContentHeight() const { return contentHeight_; }
    int GetItemsHeight() const { return itemsHeight_; }
    bool IsBusy() const { return busy_ != 0; }
    CZM_DrawContext& GridImage() { return grid_; }

private:
    double Cell() const { return kCellSize * zoom_; }
    void PaintEmpty();

    int busy_ = 0;  // 4 while the shown folder is replaced
    CZM_DrawContext grid_;  // what the view shows: the background of the visible rows
    CZM_DrawContext strip_;  // the rendered cells of the visible range, one row of cells
    CZM_DrawContext background_;
    CZM_DrawContext scratch_;
    CZM_DrawContext cell_;  // one cell while it is rendered
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    int layoutWidth_ = 0;
    int layoutHeight_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    double zoom_ = 1.0;
    int extentWidth_ = 0;  // pixels covered by whole columns
    int extentHeight_ = 0;  // pixels covered by the visible rows
    ZM_ImageRect hitRect_;
    int displayMode_ = 0;
    int firstVisible_ = 0;
    int visibleCount_ = 0;
    int lastVisible_ = 0;
    int visibleColumns_ = 0;
    int visibleRows_ = 0;
    int clickedIndex_ = -1;
    int itemsHeight_ = 0;
};
