/*
 * Divides a rectangular area into tiles and keeps them in a list whose order is the cutting order.
 * Settings are held in inches and tile edges in whole units of 1/96 inch. A change of a setting
 * runs RebuildGrid, which takes the outer box of the present tiles, divides it by columns and
 * rows, and replaces the tiles. FitToPage brings the area in line with the design and chooses
 * between leaving the tiles, shifting them and refitting them. Pointers to tiles become invalid
 * when the list is rebuilt, so the highlight and the drag group are dropped along with the tiles.
 */
#include "document/tiling_data.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/groups/object_root.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Converts between the inches of the settings and the whole units of the tile rectangles.
constexpr double kUnitsPerInch = 96.0;

int InchesToUnits(double inches)
{
    // Cuts towards zero: the 0.1 inch margin set by Reset is 9.6 units and becomes 9.
    return static_cast<int>(std::trunc(inches * kUnitsPerInch));
}

int RoundUnits(double units)
{
    return static_cast<int>(std::trunc(units + 0.5));
}

/// The columns (or rows) of one direction of the grid over `extent` units: their count, their
/// size and the remainder column.
struct Division {
    int count = 0;
    int size = 0;
    int remainder = 0;
};

// Sizes are whole units, so count times size may fall short of the extent; Edges makes up the
// difference in the last regular column.
Division Divide(CZM_TileSpacing type, int extent, int count, double fixedInches)
{
    switch (type) {
    case CZM_TileSpacing::Even:
        // An empty division gives no edges, and so no tiles.
        if (count <= 0)
            return {};
        // An extent of 100 in 3 columns gives a size of 33. Edges ends the last one at 100, which
        // makes the widths 33, 33 and 34.
        return {count, extent / count, 0};
    case CZM_TileSpacing::Fixed: {
        const int step = InchesToUnits(fixedInches);
        // Guards the division below against a step of zero. An area smaller than one step becomes
        // a single column.
        if (step <= 0 || extent < step)
            return {1, extent, 0};
        const int n = extent / step;
        int r = extent % step;
        // A sliver of 10/96 inch or less is spread over the columns, not cut on its own.
        if (r <= 10)
            r = 0;
        // With 3 inch columns the step is 288. An extent of 1000 gives 3 columns of 288 and a
        // remainder of 136; an extent of 870 leaves 6, which is dropped, so the 3 columns become
        // 290 wide.
        return {n, (extent - r) / n, r};
    }
    case CZM_TileSpacing::Custom:
        break;
    }
    // A custom direction has no rule to divide by, so it is one column over the whole extent.
    return {1, extent, 0};
}

/// The edges of the divisions from `start`; the last regular one ends where the remainder begins,
/// so truncated sizes never leave a gap before the edge.
std::vector<std::pair<int, int>> Edges(int start, int extent, const Division& d)
{
    std::vector<std::pair<int, int>> edges;
    const int regularEnd = start + extent - d.remainder;
    for (int i = 0; i < d.count; ++i) {
        const int from = start + i * d.size;
        const int to = i + 1 == d.count ? regularEnd : start + (i + 1) * d.size;
        edges.emplace_back(from, to);
    }
    // The remainder becomes one more division after the counted ones, so the list can be one
    // longer than count.
    if (d.remainder > 0)
        edges.emplace_back(regularEnd, start + extent);
    return edges;
}

}  // namespace

CZM_TileRectI CZM_TalvoTilingData_Tile::GetOverlapRect() const
{
    CZM_TileRectI out = rect;
    if (owner_ && owner_->GetColumnOverlapOn()) {
        const int o = InchesToUnits(owner_->GetColumnOverlap());
        out.left -= o;
        out.right += o;
    }
    if (owner_ && owner_->GetRowOverlapOn()) {
        const int o = InchesToUnits(owner_->GetRowOverlap());
        out.top -= o;
        out.bottom += o;
    }
    return out;
}

void CZM_TalvoTilingData::Reset()
{
    highlighted_ = nullptr;
    dragGroup_.reset();
    margin_ = 0.1;
    columnType_ = rowType_ = CZM_TileSpacing::Even;
    columns_ = rows_ = 1;
    columnWidth_ = rowHeight_ = 1.0;
    columnOverlap_ = rowOverlap_ = 0.0;
    columnOverlapOn_ = rowOverlapOn_ = false;
    cutInTiles_ = false;
    fitted_.reset();
    tiles_.clear();
}

CZM_TalvoTilingData& CZM_TalvoTilingData::Assign(const CZM_TalvoTilingData& source)
{
    // Without this check, ClearTiles would empty the source before its tiles are read.
    if (&source == this)
        return *this;
    ClearTiles();
    margin_ = source.margin_;
    columnType_ = source.columnType_;
    rowType_ = source.rowType_;
    columns_ = source.columns_;
    rows_ = source.rows_;
    columnWidth_ = source.columnWidth_;
    rowHeight_ = source.rowHeight_;
    columnOverlapOn_ = source.columnOverlapOn_;
    rowOverlapOn_ = source.rowOverlapOn_;
    columnOverlap_ = source.columnOverlap_;
    rowOverlap_ = source.rowOverlap_;
    cutInTiles_ = source.cutInTiles_;
    fitted_ = source.fitted_;
    // The tiles are made anew rather than shared, because a tile points to the data that owns it.
    for (const auto& tile : source.tiles_)
        AddTile(tile->rect);
    return *this;
}

// Settings are compared exactly, and tiles by position in the list, so the same rectangles in
// another cutting order count as a different layout. The fitted area and the highlight are not
// part of the comparison.
bool CZM_TalvoTilingData::SameLayout(const CZM_TalvoTilingData& other) const
{
    const auto settings = [](const CZM_TalvoTilingData& t) {
        return std::tie(t.margin_, t.columnType_, t.rowType_, t.columns_, t.rows_, t.columnWidth_,
                        t.rowHeight_, t.columnOverlapOn_, t.rowOverlapOn_, t.columnOverlap_, t.rowOverlap_,
                        t.cutInTiles_);
    };
    const auto sameTile = [](const std::unique_ptr<CZM_TalvoTilingData_Tile>& a,
                             const std::unique_ptr<CZM_TalvoTilingData_Tile>& b) {
        return a->rect == b->rect && a->active == b->active;
    };
    // This form of std::equal takes both ends, so lists of different length compare as unequal
    // without reading past the shorter one.
    return settings(*this) == settings(other)
        && std::equal(tiles_.begin(), tiles_.end(), other.tiles_.begin(), other.tiles_.end(), sameTile);
}

void CZM_TalvoTilingData::ClearTiles()
{
    highlighted_ = nullptr;
    dragGroup_.reset();
    tiles_.clear();
}

void CZM_TalvoTilingData::SetColumnType(CZM_TileSpacing type)
{
    // Returning early matters: a rebuild throws away the present tiles, with their order and
    // choices, even when the type stays the same.
    if (type == columnType_)
        return;
    columnType_ = type;
    RebuildGrid();
}

void CZM_TalvoTilingData::SetRowType(CZM_TileSpacing type)
{
    if (type == rowType_)
        return;
    rowType_ = type;
    RebuildGrid();
}

bool CZM_TalvoTilingData::SetColumnCount(int count)
{
    if (count < 1 || count > kMaxCount)
        return false;
    // An unchanged count is a success but does not rebuild, so the tiles keep their order and
    // choices.
    if (count != columns_) {
        columns_ = count;
        RebuildGrid();
    }
    return true;
}

bool CZM_TalvoTilingData::SetRowCount(int count)
{
    if (count < 1 || count > kMaxCount)
        return false;
    if (count != rows_) {
        rows_ = count;
        RebuildGrid();
    }
    return true;
}

bool CZM_TalvoTilingData::SetColumnWidth(double inches)
{
    // The smallest width is one unit, as less would truncate to a step of zero. The negated
    // comparison refuses NaN as well.
    if (!(inches >= 1.0 / kUnitsPerInch))
        return false;
    if (inches != columnWidth_) {
        columnWidth_ = inches;
        RebuildGrid();
    }
    return true;
}

bool CZM_TalvoTilingData::SetRowHeight(double inches)
{
    if (!(inches >= 1.0 / kUnitsPerInch))
        return false;
    if (inches != rowHeight_) {
        rowHeight_ = inches;
        RebuildGrid();
    }
    return true;
}

// Stores the settings without rebuilding, so the tiles stay as they are. A count or size out of
// range leaves the earlier value standing.
void CZM_TalvoTilingData::ReadSettings(CZM_TileSpacing columnType, CZM_TileSpacing rowType, int columns,
                                       int rows, double width, double height)
{
    columnType_ = columnType;
    rowType_ = rowType;
    // A file may carry anything: keep what the grid can use.
    if (columns >= 1 && columns <= kMaxCount)
        columns_ = columns;
    if (rows >= 1 && rows <= kMaxCount)
        rows_ = rows;
    if (width >= 1.0 / kUnitsPerInch)
        columnWidth_ = width;
    if (height >= 1.0 / kUnitsPerInch)
        rowHeight_ = height;
}

void CZM_TalvoTilingData::RebuildGrid()
{
    // The area is known just through the tiles themselves, so the box must be read before
    // ClearTiles removes them.
    const CZM_TileRectI box = GetBounds();
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const auto columns = Edges(box.left, width, Divide(columnType_, width, columns_, columnWidth_));
    const auto rows = Edges(box.top, height, Divide(rowType_, height, rows_, rowHeight_));
    ClearTiles();
    // Rows form the outer loop, which gives the row by row order that RefitTiles relies on when it
    // matches old tiles to new ones.
    for (const auto& [top, bottom] : rows) {
        for (const auto& [left, right] : columns)
            AddTile({left, top, right, bottom});
    }
}

bool CZM_TalvoTilingData::FitToPage(CZM_TalvoPage* page, const CZM_TalvoDocument& document)
{
    if (!page)
        return false;
    const int g = InchesToUnits(margin_);
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    page->GetRoot().GetBoundsRaw(left, right, top, bottom);
    CZM_TileRectI target;
    // Both extents being zero is taken as a page without a design; the oriented mat size then
    // stands in for it.
    if (right - left != 0.0 || bottom - top != 0.0) {
        target = {RoundUnits(left) - g, RoundUnits(top) - g, RoundUnits(right) + g, RoundUnits(bottom) + g};
    } else {
        const CZM_SizePair<double> mat = document.GetMatSizeOriented();
        target
            = {-g, -g, RoundUnits(mat.first * kUnitsPerInch) + g, RoundUnits(mat.second * kUnitsPerInch) + g};
        margin_ = 0.0;
    }
    const CZM_TileRectI box = GetBounds();
    const bool noTiles = box.right == box.left && box.bottom == box.top;
    // The area the tiles were last fitted to, which the user's own changes of the tiled area (an
    // outer edge dragged) leave as it was; for tiles never fitted, their own box.
    const CZM_TileRectI was = fitted_.value_or(box);
    // Must come after the old area has been read, or the comparisons below would hold the target
    // against itself.
    fitted_ = target;
    if (noTiles) {
        AddTile(target);
        return true;
    }
    const auto near = [](int a, int b, int within) { return std::abs(a - b) <= within; };
    if (near(target.left, was.left, 5) && near(target.top, was.top, 5) && near(target.right, was.right, 5)
        && near(target.bottom, was.bottom, 5))
        return true;
    // Here at least one edge has moved by more than 5 units. For an old area from 0 to 200 and a
    // new one from 50 to 252, the widths differ by 2, so this counts as a move and the tiles shift
    // by 50.
    if (near(target.right - target.left, was.right - was.left, 4)
        && near(target.bottom - target.top, was.bottom - was.top, 4)) {
        // The design moved without changing size: the tiles follow it.
        const int dx = target.left - was.left;
        const int dy = target.top - was.top;
        for (const auto& tile : tiles_) {
            tile->rect.left += dx;
            tile->rect.right += dx;
            tile->rect.top += dy;
            tile->rect.bottom += dy;
        }
        return true;
    }
    RefitTiles(target);
    return true;
}

void CZM_TalvoTilingData::RefitTiles(const CZM_TileRectI& target)
{
    const CZM_TileRectI box = GetBounds();
    // An area without width or height cannot be stretched, and map below would divide by zero.
    if (box.right <= box.left || box.bottom <= box.top) {
        ClearTiles();
        AddTile(target);
        return;
    }
    if (columnType_ == CZM_TileSpacing::Custom || rowType_ == CZM_TileSpacing::Custom) {
        // A layout drawn by hand keeps its tiles, their order and their choices, stretched over
        // the new area; one that would leave a tile without size gives way to one tile.
        const auto map = [](int v, int from, int fromEnd, int to, int toEnd) {
            // Stretching 0 to 200 onto 0 to 300 takes an edge at 100 to 150. Equal edges map to
            // equal values, so tiles that touched still touch afterwards.
            return to + RoundUnits(static_cast<double>(v - from) * (toEnd - to) / (fromEnd - from));
        };
        // The new rectangles are worked out apart from the tiles, so they can be checked as a
        // whole before one is changed.
        std::vector<CZM_TileRectI> mapped;
        for (const auto& tile : tiles_) {
            const CZM_TileRectI& r = tile->rect;
            mapped.push_back({map(r.left, box.left, box.right, target.left, target.right),
                              map(r.top, box.top, box.bottom, target.top, target.bottom),
                              map(r.right, box.left, box.right, target.left, target.right),
                              map(r.bottom, box.top, box.bottom, target.top, target.bottom)});
        }
        const bool sized = std::all_of(mapped.begin(), mapped.end(), [](const CZM_TileRectI& r) {
            return r.right > r.left && r.bottom > r.top;
        });
        // Ended in both cases below, even where the tile objects themselves are kept.
        highlighted_ = nullptr;
        dragGroup_.reset();
        if (sized) {
            for (std::size_t i = 0; i < tiles_.size(); ++i)
                tiles_[i]->rect = mapped[i];
        } else {
            ClearTiles();
            AddTile(target);
        }
        return;
    }
    // A grid of even or fixed columns and rows is built again from its settings over the new area.
    // Where it keeps its number of tiles, each takes the place in the cutting order and the choice
    // of the tile at its place in the grid.
    std::vector<std::unique_ptr<CZM_TalvoTilingData_Tile>> before = std::move(tiles_);
    // The old tiles now belong to before and are destroyed when this method returns, so the
    // highlight and the drag group must not go on pointing at them.
    ClearTiles();
    // This one tile is there to make GetBounds return the target when RebuildGrid asks for the
    // area.
    AddTile(target);
    RebuildGrid();
    // With another number of tiles there is no match to make: the new grid keeps its row by row
    // order and the choices new tiles start with.
    if (tiles_.size() != before.size())
        return;
    // After the sort, rank[place] is the index in the old cutting order of the tile at that place
    // in the grid.
    std::vector<std::size_t> rank(before.size());
    for (std::size_t i = 0; i < rank.size(); ++i)
        rank[i] = i;
    // The grid lists its tiles row by row, each row from the left.
    std::sort(rank.begin(), rank.end(), [&before](std::size_t a, std::size_t b) {
        const CZM_TileRectI& ra = before[a]->rect;
        const CZM_TileRectI& rb = before[b]->rect;
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    std::vector<std::unique_ptr<CZM_TalvoTilingData_Tile>> ordered(before.size());
    for (std::size_t place = 0; place < rank.size(); ++place) {
        // With two columns cut right one first, rank is {1, 0}: the new left tile goes to position
        // 1 and the new right tile to position 0, so the right one is still cut first.
        const std::size_t was = rank[place];
        tiles_[place]->active = before[was]->active;
        ordered[was] = std::move(tiles_[place]);
    }
    tiles_ = std::move(ordered);
}

void CZM_TalvoTilingData::SetAllActive(bool active)
{
    for (const auto& tile : tiles_)
        tile->active = active;
}

// The target is a gap between tiles, counted before the move, which is why it may equal the count
// and so mean the end of the list.
bool CZM_TalvoTilingData::MoveTile(int from, int to)
{
    const int count = GetTileCount();
    if (from < 0 || from >= count || to < 0 || to > count)
        return false;
    if (from == to)
        return true;
    std::unique_ptr<CZM_TalvoTilingData_Tile> tile = std::move(tiles_[static_cast<std::size_t>(from)]);
    tiles_.erase(tiles_.begin() + from);
    // Taking the tile out shifts the later ones down by one. Moving tile 0 to gap 3 therefore
    // inserts it at index 2, just before the tile that was at 3.
    const int at = from < to ? to - 1 : to;
    tiles_.insert(tiles_.begin() + at, std::move(tile));
    return true;
}

CZM_TalvoTilingData_Tile* CZM_TalvoTilingData::GetTile(int index) const
{
    if (index < 0 || index >= GetTileCount())
        return nullptr;
    return tiles_[static_cast<std::size_t>(index)].get();
}

CZM_TalvoTilingData_Tile* CZM_TalvoTilingData::FindTileAt(double x, double y) const
{
    const int px = InchesToUnits(x);
    const int py = InchesToUnits(y);
    for (const auto& tile : tiles_) {
        const CZM_TileRectI& r = tile->rect;
        // Both edges count as inside, so a point on a shared edge belongs to two tiles, and the
        // one earlier in the cutting order is returned. Overlaps are not considered.
        if (px >= r.left && px <= r.right && py >= r.top && py <= r.bottom)
            return tile.get();
    }
    return nullptr;
}

CZM_TileRectI CZM_TalvoTilingData::GetBounds() const
{
    if (tiles_.empty())
        return {};
    // Starts from a real tile, since starting from zeros would pull the origin into the box.
    CZM_TileRectI box = tiles_.front()->rect;
    for (const auto& tile : tiles_) {
        box.left = std::min(box.left, tile->rect.left);
        box.top = std::min(box.top, tile->rect.top);
        box.right = std::max(box.right, tile->rect.right);
        box.bottom = std::max(box.bottom, tile->rect.bottom);
    }
    return box;
}

CZM_TalvoTilingData_Tile* CZM_TalvoTilingData::AddTile(CZM_TileRectI rect)
{
    // Tiles live on the heap behind pointers, so the address returned stays good when the list
    // grows or MoveTile reorders it, until the tile is removed.
    tiles_.push_back(std::make_unique<CZM_TalvoTilingData_Tile>(this, rect));
    return tiles_.back().get();
}

void CZM_TalvoTilingData::SetHighlightedTile(CZM_TalvoTilingData_Tile* tile)
{
    // The pointer is compared but not followed. Null or a tile that is not in this list clears the
    // highlight.
    const bool member
        = std::any_of(tiles_.begin(), tiles_.end(), [&](const auto& t) { return t.get() == tile; });
    highlighted_ = member ? tile : nullptr;
}
