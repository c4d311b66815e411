// CZM_TalvoTilingData: how a page's design is cut in tiles when it is larger than the material:
// the grid settings (how columns and rows are formed), the tiles in their order, their active
// flags and overlaps. Every page owns one; the tiling dialog edits a copy and assigns it back; the
// tiles pane cuts the active tiles; project files keep it in a `tiles` element.
//
// Units: settings are inches; tile edges are whole storage units (1/96 inch), y growing
// downwards. The tile order is the order of the tile list, of the file, and the number that names
// each tile's cut job.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoPage;
class CZM_TalvoTilingData;

/// How the columns (or rows) of the grid are formed.
enum class CZM_TileSpacing : std::int32_t { Even = 0, Fixed = 1, Custom = 2 };

struct CZM_TileRectI {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const CZM_TileRectI&, const CZM_TileRectI&) = default;
};

class CZM_TalvoTilingData_Tile {
public:
    CZM_TalvoTilingData_Tile(CZM_TalvoTilingData* owner, CZM_TileRectI rect)
        : rect(rect)
        , owner_(owner)
    { }

    /// The tile widened by its owner's overlaps that are switched on: what the tile cuts.
    CZM_TileRectI GetOverlapRect() const;
    CZM_TalvoTilingData* GetOwner() const { return owner_; }

    CZM_TileRectI rect;
    bool active = true;

private:
    CZM_TalvoTilingData* owner_;
};

/// The tiles whose edges lie on one border being dragged, and which of their edges move: the
/// right edges of the left tiles, the bottoms of the upper tiles, the lefts of the right tiles,
/// the tops of the lower tiles. The tiles are the tiling data's; the group lives for one drag.
class CZM_TalvoTilingDragGroup {
public:
    /// 1 and 2 horizontal borders, 4 and 8 vertical (2 and 8: the shortest aligned segment).
    explicit CZM_TalvoTilingDragGroup(int kind)
        : kind_(kind)
    { }

    int GetKind() const { return kind_; }
    bool IsHorizontal() const { return kind_ == 1 || kind_ == 2; }
    /// Each appends once and widens the side's box; false for null or a tile already listed.
    bool AddLeftTile(CZM_TalvoTilingData_Tile* tile) { return Add(0, tile); }
    bool AddUpperTile(CZM_TalvoTilingData_Tile* tile) { return Add(1, tile); }
    bool AddRightTile(CZM_TalvoTilingData_Tile* tile) { return Add(2, tile); }
    bool AddLowerTile(CZM_TalvoTilingData_Tile* tile) { return Add(3, tile); }
    const std::vector<CZM_TalvoTilingData_Tile*>& LeftTiles() const { return tiles_[0]; }
    const std::vector<CZM_TalvoTilingData_Tile*>& UpperTiles() const { return tiles_[1]; }
    const std::vector<CZM_TalvoTilingData_Tile*>& RightTiles() const { return tiles_[2]; }
    const std::vector<CZM_TalvoTilingData_Tile*>& LowerTiles() const { return tiles_[3]; }
    const CZM_TileRectI& LeftBox() const { return boxes_[0]; }
    const CZM_TileRectI& UpperBox() const { return boxes_[1]; }
    const CZM_TileRectI& RightBox() const { return boxes_[2]; }
    const CZM_TileRectI& LowerBox() const { return boxes_[3]; }

private:
    bool Add(int side, CZM_TalvoTilingData_Tile* tile);

    int kind_;
    std::vector<CZM_TalvoTilingData_Tile*> tiles_[4];
    CZM_TileRectI boxes_[4] {};
};

/// The edge of a tile that BuildDragGroup starts from.
enum class CZM_TileEdge : int { Left = 1, Top = 2, Right = 3, Bottom = 4 };

class CZM_TalvoTilingData {
public:
    /// Most tiles a grid may have along one side; more is no design anyone can cut.
    static constexpr int kMaxCount = 200;

    CZM_TalvoTilingData() { Reset(); }
    CZM_TalvoTilingData(const CZM_TalvoTilingData&) = delete;
    CZM_TalvoTilingData& operator=(const CZM_TalvoTilingData&) = delete;

    /// Default settings and no tiles (a new page has none until it is fitted).
    void Reset();
    /// Copies the settings and the tiles' rectangles; the copies are all active.
    CZM_TalvoTilingData& Assign(const CZM_TalvoTilingData& source);
    /// Whether the settings and the tiles in their order, active flags included, are those of
    /// `other`: all that a file keeps and a cut reads.
    [[nodiscard]] bool SameLayout(const CZM_TalvoTilingData& other) const;
    void ClearTiles();

    // ---- Grid settings: a change rebuilds the grid; a value the grid cannot use is refused
    // (false, nothing changes): counts outside 1 .. kMaxCount, fixed sizes under 1/96 inch.
    void SetColumnType(CZM_TileSpacing type);
    void SetRowType(CZM_TileSpacing type);
    [[nodiscard]] bool SetColumnCount(int count);
    [[nodiscard]] bool SetRowCount(int count);
    [[nodiscard]] bool SetColumnWidth(double inches);
    [[nodiscard]] bool SetRowHeight(double inches);
    /// Overlaps change what each tile cuts, not the tiles.
    void SetColumnOverlap(double inches) { columnOverlap_ = inches; }
    void SetRowOverlap(double inches) { rowOverlap_ = inches; }
    void SetColumnOverlapOn(bool on) { columnOverlapOn_ = on; }
    void SetRowOverlapOn(bool on) { rowOverlapOn_ = on; }
    /// The settings as a file stores them, with no rebuild: the tiles follow from the file.
    void ReadSettings(CZM_TileSpacing columnType, CZM_TileSpacing rowType, int columns, int rows,
                      double width, double height);

    CZM_TileSpacing GetColumnType() const { return columnType_; }
    CZM_TileSpacing GetRowType() const { return rowType_; }
    int GetColumnCount() const { return columns_; }
    int GetRowCount() const { return rows_; }
    double GetColumnWidth() const { return columnWidth_; }
    double GetRowHeight() const { return rowHeight_; }
    double GetColumnOverlap() const { return columnOverlap_; }
    double GetRowOverlap() const { return rowOverlap_; }
    bool GetColumnOverlapOn() const { return columnOverlapOn_; }
    bool GetRowOverlapOn() const { return rowOverlapOn_; }
    double GetMargin() const { return margin_; }
    void SetMargin(double inches) { margin_ = inches; }
    /// The page is cut in its tiles ("Tile this cut"): the choice stays with the page, and its
    /// file, until the user takes it back.
    bool GetCutInTiles() const { return cutInTiles_; }
    void SetCutInTiles(bool on) { cutInTiles_ = on; }

    // ---- Tiles
    /// Replaces the tiles by the grid the settings give over the current tiles' box. The last
    /// regular column and row end on the box's edge.
    void RebuildGrid();
    /// Fits the tiled area to the page's content (or, on an empty page, the mat) plus the margin.
    /// While the content stays as it was at the last fit, the tiles stay as the user left them
    /// (an outer edge dragged too). Tiles follow a design that moved; over a design of another
    /// size a grid is built again from its settings and a layout drawn by hand is stretched, so
    /// the tiles chosen are the tiles cut. False only for a null page.
    bool FitToPage(CZM_TalvoPage* page, const CZM_TalvoDocument& document);
    void SetAllActive(bool active);
    /// Moves the tile at `from` to land before the tile at `to` (0 .. count).
    bool MoveTile(int from, int to);
    CZM_TalvoTilingData_Tile* GetTile(int index) const;
    int GetTileCount() const { return static_cast<int>(tiles_.size()); }
    /// The first tile containing the point (inches), edges included.
    CZM_TalvoTilingData_Tile* FindTileAt(double x, double y) const;
    /// The box around every tile; all zero without tiles.
    CZM_TileRectI GetBounds() const;
    /// Appends an active tile (files, tile editing).
    CZM_TalvoTilingData_Tile* AddTile(CZM_TileRectI rect);

    // ---- Editing (tiling_edit.cpp); points in inches. Every edit keeps neighbouring tiles edge
    // to edge and never leaves a tile of zero or negative size.
    /// 1 splits every tile the horizontal line at y crosses, 2 the tile at (x, y) at y, 4 and 8 the
    /// same vertically; the direction becomes custom. False when nothing was split.
    bool SplitAt(int kind, double x, double y);
    bool SplitRowsAt(double y);
    bool SplitTileAtY(double x, double y);
    bool SplitColumnsAt(double x);
    bool SplitTileAtX(double x, double y);
    /// Puts `first` and then `second` in place of `old` and destroys it; false for a stranger.
    bool ReplaceTile(CZM_TalvoTilingData_Tile* old, CZM_TileRectI first, CZM_TileRectI second);
    /// Gives the tile's area to the neighbours that cover one of its sides exactly (above, below,
    /// left, right, in that order) and destroys it; false when none do.
    bool RemoveTile(CZM_TalvoTilingData_Tile* tile);
    /// The border within 4/96 inch of the point, as a drag group; null when there is none. Mode
    /// bits 1 or 4 take whole lines, others the shortest aligned segment.
    std::unique_ptr<CZM_TalvoTilingDragGroup> FindDragGroupAt(double x, double y, int mode) const;
    std::unique_ptr<CZM_TalvoTilingDragGroup> BuildDragGroup(CZM_TalvoTilingData_Tile* tile,
                                                             CZM_TileEdge edge, bool wholeLine) const;
    /// Moves the group's border to x (vertical) or y (horizontal). An outer edge of a grid that is
    /// not wholly custom resizes the area and rebuilds the grid; any other move makes the layout
    /// custom. False, nothing changed, for a move no tile could follow.
    bool MoveBorder(const CZM_TalvoTilingDragGroup* group, double x, double y);
    /// The group of the drag in progress, owned here until FreeDragGroup; any change of the tile
    /// list drops it.
    void SetDragGroup(std::unique_ptr<CZM_TalvoTilingDragGroup> group) { dragGroup_ = std::move(group); }
    CZM_TalvoTilingDragGroup* GetDragGroup() const { return dragGroup_.get(); }
    void FreeDragGroup() { dragGroup_.reset(); }

    /// The tile the tile list shows highlighted, or null; forgotten whenever the tiles change.
    CZM_TalvoTilingData_Tile* GetHighlightedTile() const { return highlighted_; }
    void SetHighlightedTile(CZM_TalvoTilingData_Tile* tile);

private:
    int IndexOf(const CZM_TalvoTilingData_Tile* tile) const;
    /// Lays the current tiles over `target`, a box of another size (FitToPage).
    void RefitTiles(const CZM_TileRectI& target);
    bool SplitRows(int y, const CZM_TalvoTilingData_Tile* only);
    bool SplitColumns(int x, const CZM_TalvoTilingData_Tile* only);

    std::vector<std::unique_ptr<CZM_TalvoTilingData_Tile>> tiles_;
    CZM_TalvoTilingData_Tile* highlighted_ = nullptr;
    std::unique_ptr<CZM_TalvoTilingDragGroup> dragGroup_;
    // The content box plus margin of the last fit, 1/96 inch; not kept in files.
    std::optional<CZM_TileRectI> fitted_;
    double margin_ = 0.1;
    CZM_TileSpacing columnType_ = CZM_TileSpacing::Even;
    CZM_TileSpacing rowType_ = CZM_TileSpacing::Even;
    int columns_ = 1;
    int rows_ = 1;
    double columnWidth_ = 1.0;
    double rowHeight_ = 1.0;
    double columnOverlap_ = 0.0;
    double rowOverlap_ = 0.0;
    bool columnOverlapOn_ = false;
    bool cutInTiles_ = false;
    bool rowOverlapOn_ = false;
};
