// CZM_TalvoControlCutTiles: the list of a page's tiles in the tiles pane of the cut settings, one
// 80-pixel row per tile in cutting order: a mark for the tiles that are cut, a thumbnail of the
// design inside the tile and the tile's size. A click on the mark switches the tile on or off; a
// click elsewhere highlights it, and a drag moves it to another place in the order.
//
// Thumbnails are drawn once per tile and kept until the tile or the design changes, so a repaint
// only copies them. Ownership: the tiling data and objects are the page's.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "ui/controls/control_scroll_view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZM_TalvoTilingData;
class QObject;

class CZM_TalvoControlCutTiles : public CZM_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kWidth = 200;
    static constexpr int kMarkLeft = 4;  // the mark zone: x 4 to 20
    static constexpr int kMarkRight = 20;

    CZM_TalvoControlCutTiles();
    ~CZM_TalvoControlCutTiles() override;

    /// The tiles and the design their thumbnails show; null for none.
    void SetTilingData(CZM_TalvoTilingData* tiling, const CZM_ObjectList* objects);
    /// Called after a click or drag changed the tiles (the pane repaints its preview).
    void SetChangedHandler(std::function<void()> changed) { changed_ = std::move(changed); }

    bool OnAttach() override;
    /// Only stored: a disabled list ignores clicks.
    bool Enable(bool enabled) override;
    bool IsEnabled() const override { return enabled_; }
    /// 200 wide, one line per tile (the view counts rows).
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    // ---- Pointer (control pixels)
    void OnClick(int x, int y);
    void OnMouseDragged(int x, int y);
    void OnMouseUp();
    /// The row a drag would drop on, or -1 while no row is dragged.
    int GetDropRow() const { return dragState_ == 2 ? dropRow_ : -1; }

    /// Draws the visible rows into the list's picture.
    void PaintRows();
    /// How many thumbnails were drawn so far (the others came from the cache).
    int GetThumbnailDraws() const { return thumbnailDraws_; }

private:
    friend class CutTilesFilter;
    struct Thumbnail {
        int left = 0, top = 0, right = 0, bottom = 0;  // the tile's overlap rectangle it shows
        int changes = -1;  // the design's change count it was drawn at
        std::unique_ptr<CZM_DrawContext> picture;
    };
    int FirstVisibleRow() const;
    int VisibleRows() const;
    void DrawRow(int index, int top);
    const CZM_DrawContext* ThumbnailOf(int index);
    void PaintToScreen();

    CZM_TalvoTilingData* tiling_ = nullptr;
    const CZM_ObjectList* objects_ = nullptr;
    std::function<void()> changed_;
    std::unique_ptr<QObject> filter_;
    CZM_DrawContext rows_;
    std::vector<Thumbnail> thumbnails_;
    int thumbnailDraws_ = 0;
    int lastTileCount_ = -1;
    bool enabled_ = true;
    int dragState_ = 0;  // 0 none, 1 pressed, 2 dragging
    int pressX_ = 0;
    int pressY_ = 0;
    int sourceRow_ = 0;
    int dropRow_ = 0;
};
