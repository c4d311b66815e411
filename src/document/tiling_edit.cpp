// Splitting tiles, giving a tile's area to its neighbours, and dragging the borders between tiles.
#include "document/tiling_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Tile = CZM_TalvoTilingData_Tile;
using TileList = std::vector<Tile*>;

// Truncation is towards zero, not to the nearest unit: 1.5 inches gives 144, 0.99 inches (95.04)
// gives 95, and -0.005 inches (-0.48) gives 0.
int ToUnits(double inches)
{
    return static_cast<int>(std::trunc(inches * 96.0));
}

// `first` makes the box start as the rectangle itself. Without it a zero-filled box would keep its
// left and top at 0, even for a tile that starts at 96.
void Widen(CZM_TileRectI& box, const CZM_TileRectI& r, bool first)
{
    if (first) {
        box = r;
        return;
    }
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
}

/// A tile seen along one border: where it starts and ends along it.
struct Along {
    bool horizontal;  // the border runs along x
    int Start(const Tile* t) const { return horizontal ? t->rect.left : t->rect.top; }
    int End(const Tile* t) const { return horizontal ? t->rect.right : t->rect.bottom; }
};

/// The longest run of consecutive tiles (each ending where the next starts) around [first, last].
TileList RunAround(const TileList& sorted, std::size_t first, std::size_t last, const Along& along)
{
    // The list must be sorted by start, with first <= last inside it. Only the joints outside
    // [first, last] are tested. With tiles 0..96, 96..192 and 200..300 and first = last = 0, the
    // run is the first two, because 192 does not meet 200.
    std::size_t lo = first;
    std::size_t hi = last;
    while (lo > 0 && along.End(sorted[lo - 1]) == along.Start(sorted[lo]))
        --lo;
    while (hi + 1 < sorted.size() && along.End(sorted[hi]) == along.Start(sorted[hi + 1]))
        ++hi;
    return TileList(sorted.begin() + static_cast<std::ptrdiff_t>(lo),
                    sorted.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
}

std::size_t IndexIn(const TileList& list, const Tile* tile)
{
    // An absent tile gives list.size(), so a caller that is not sure of the tile has to compare
    // the result with the size.
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), tile) - list.begin());
}

/// The stretch of both runs between the first start and the last end they share.
std::optional<std::pair<TileList, TileList>> WidestSegment(const TileList& near, const TileList& far,
                                                           const Along& along)
{
    // Both lists are sorted, so the smaller start can be skipped for good: nothing later on the
    // other side can equal it. Near tiles 0..50, 50..100, 100..200 against far tiles 50..150,
    // 150..200 give i = 1 and j = 0, the shared start at 50.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < near.size() && j < far.size() && along.Start(near[i]) != along.Start(far[j])) {
        if (along.Start(near[i]) < along.Start(far[j]))
            ++i;
        else
            ++j;
    }
    if (i >= near.size() || j >= far.size())
        return std::nullopt;
    // The same walk from the back looks for the last shared end. The indices are signed because
    // they may step down to -1 when no end matches.
    std::ptrdiff_t k = static_cast<std::ptrdiff_t>(near.size()) - 1;
    std::ptrdiff_t l = static_cast<std::ptrdiff_t>(far.size()) - 1;
    while (k >= 0 && l >= 0 && along.End(near[k]) != along.End(far[l])) {
        if (along.End(near[k]) > along.End(far[l]))
            --k;
        else
            --l;
    }
    // The last shared end can lie before the first shared start, which encloses nothing. Near
    // 0..50, 50..120 and far -30..50, 50..100 share the start 50 (i = 1) but only the end 50 (k =
    // 0).
    if (k < static_cast<std::ptrdiff_t>(i) || l < static_cast<std::ptrdiff_t>(j))
        return std::nullopt;
    return std::pair {TileList(near.begin() + static_cast<std::ptrdiff_t>(i), near.begin() + k + 1),
                      TileList(far.begin() + static_cast<std::ptrdiff_t>(j), far.begin() + l + 1)};
}

/// From the tile and the far tiles it touches, grows both sides until their ends meet at shared
/// corners.
std::optional<std::pair<TileList, TileList>> ShortestSegment(const TileList& near, std::size_t t,
                                                             const TileList& far, std::size_t f0,
                                                             std::size_t f1, const Along& along)
{
    // Each pass adds one tile to the side that falls short, starts first and then ends, so the
    // indices only move outwards and the loop must finish. Near tiles 0..50, 50..100 and far tile
    // 0..100, begun from the near tile 50..100, take in the near tile 0..50 and then match at 0
    // and 100.
    std::size_t nlo = t;
    std::size_t nhi = t;
    std::size_t flo = f0;
    std::size_t fhi = f1;
    while (true) {
        const int ns = along.Start(near[nlo]);
        const int fs = along.Start(far[flo]);
        if (ns != fs) {
            // The side with the larger start is the one that does not reach back far enough. If it
            // has no earlier tile, there is no shared corner to stop at and the search fails.
            std::size_t& lo = ns > fs ? nlo : flo;
            if (lo == 0)
                return std::nullopt;
            --lo;
            continue;
        }
        const int ne = along.End(near[nhi]);
        const int fe = along.End(far[fhi]);
        if (ne != fe) {
            // The side with the smaller end has to grow. The starts already agree here, and
            // growing the end leaves them alone.
            const bool nearShort = ne < fe;
            std::size_t& hi = nearShort ? nhi : fhi;
            const std::size_t size = nearShort ? near.size() : far.size();
            if (hi + 1 >= size)
                return std::nullopt;
            ++hi;
            continue;
        }
        return std::pair {TileList(near.begin() + static_cast<std::ptrdiff_t>(nlo),
                                   near.begin() + static_cast<std::ptrdiff_t>(nhi) + 1),
                          TileList(far.begin() + static_cast<std::ptrdiff_t>(flo),
                                   far.begin() + static_cast<std::ptrdiff_t>(fhi) + 1)};
    }
}

}  // namespace

bool CZM_TalvoTilingDragGroup::Add(int side, CZM_TalvoTilingData_Tile* tile)
{
    auto& list = tiles_[side];
    // A tile listed twice would be harmless to move but would break the promise that each side
    // lists it once, so the side is searched first.
    if (!tile || std::find(list.begin(), list.end(), tile) != list.end())
        return false;
    // The box must be widened before the push, while list.empty() still tells whether this is the
    // side's first tile. It records the rectangle as it is now and does not follow later moves.
    Widen(boxes_[side], tile->rect, list.empty());
    list.push_back(tile);
    return true;
}

int CZM_TalvoTilingData::IndexOf(const CZM_TalvoTilingData_Tile* tile) const
{
    // Only addresses are compared, so null or a tile of another tiling data simply gives -1. The
    // other methods use this as their ownership test.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].get() == tile)
            return static_cast<int>(i);
    }
    return -1;
}

bool CZM_TalvoTilingData::ReplaceTile(CZM_TalvoTilingData_Tile* old, CZM_TileRectI first,
                                      CZM_TileRectI second)
{
    // The two new tiles take the old one's place in the order, so every later tile moves up by one
    // number. Both are fresh objects and start active.
    const int index = IndexOf(old);
    if (index < 0)
        return false;
    // The old tile is destroyed below, so the raw pointers to it have to go first: the highlight
    // here, and the drag group, which may list it.
    if (highlighted_ == old)
        highlighted_ = nullptr;
    dragGroup_.reset();
    const auto at = tiles_.begin() + index;
    *at = std::make_unique<CZM_TalvoTilingData_Tile>(this, first);
    // The iterator is still valid here because the assignment above did not resize the list. The
    // insertion may reallocate, so it must not be used afterwards.
    tiles_.insert(at + 1, std::make_unique<CZM_TalvoTilingData_Tile>(this, second));
    return true;
}

bool CZM_TalvoTilingData::SplitRows(int y, const CZM_TalvoTilingData_Tile* only)
{
    // A line on a tile's edge would leave a tile without height: such tiles are not split.
    std::vector<CZM_TalvoTilingData_Tile*> crossed;
    // The crossed tiles are gathered before any is replaced, because ReplaceTile inserts into
    // tiles_ and would invalidate this loop. The gathered pointers stay good, since the list owns
    // the tiles through pointers and replacing one does not move the others.
    for (const auto& tile : tiles_) {
        if ((!only || tile.get() == only) && tile->rect.top < y && y < tile->rect.bottom)
            crossed.push_back(tile.get());
    }
    for (CZM_TalvoTilingData_Tile* tile : crossed) {
        const CZM_TileRectI r = tile->rect;
        // The upper part comes first in the order. A tile from 0 to 192 split at 96 becomes 0..96
        // and 96..192, sharing the edge y exactly.
        ReplaceTile(tile, {r.left, r.top, r.right, y}, {r.left, y, r.right, r.bottom});
    }
    return !crossed.empty();
}

bool CZM_TalvoTilingData::SplitColumns(int x, const CZM_TalvoTilingData_Tile* only)
{
    // Works as SplitRows does, with the left part placed first. A null `only` lets every tile take
    // part, and a line on a left or right edge splits nothing there.
    std::vector<CZM_TalvoTilingData_Tile*> crossed;
    for (const auto& tile : tiles_) {
        if ((!only || tile.get() == only) && tile->rect.left < x && x < tile->rect.right)
            crossed.push_back(tile.get());
    }
    for (CZM_TalvoTilingData_Tile* tile : crossed) {
        const CZM_TileRectI r = tile->rect;
        ReplaceTile(tile, {r.left, r.top, x, r.bottom}, {x, r.top, r.right, r.bottom});
    }
    return !crossed.empty();
}

bool CZM_TalvoTilingData::SplitRowsAt(double y)
{
    return SplitRows(ToUnits(y), nullptr);
}

bool CZM_TalvoTilingData::SplitColumnsAt(double x)
{
    return SplitColumns(ToUnits(x), nullptr);
}

bool CZM_TalvoTilingData::SplitTileAtY(double x, double y)
{
    // A point on a horizontal border finds a tile at its very edge, which SplitRows does not
    // split, so the result is false.
    const CZM_TalvoTilingData_Tile* tile = FindTileAt(x, y);
    return tile && SplitRows(ToUnits(y), tile);
}

bool CZM_TalvoTilingData::SplitTileAtX(double x, double y)
{
    const CZM_TalvoTilingData_Tile* tile = FindTileAt(x, y);
    return tile && SplitColumns(ToUnits(x), tile);
}

// The four splits leave the types alone; a split whose direction stayed even or fixed would be
// undone by the next rebuild or refit of the grid, so the user's splits all come through here.
bool CZM_TalvoTilingData::SplitAt(int kind, double x, double y)
{
    bool split = false;
    switch (kind) {
    case 1:
        split = SplitRowsAt(y);
        break;
    case 2:
        split = SplitTileAtY(x, y);
        break;
    case 4:
        split = SplitColumnsAt(x);
        break;
    case 8:
        split = SplitTileAtX(x, y);
        break;
    default:
        // An unknown kind leaves before the types are touched.
        return false;
    }
    // Only the direction that was really split turns custom. A line that crosses no tile leaves
    // the grid regular, so later setting changes still lay it out.
    if (split && (kind == 1 || kind == 2))
        rowType_ = CZM_TileSpacing::Custom;
    else if (split)
        columnType_ = CZM_TileSpacing::Custom;
    return split;
}

bool CZM_TalvoTilingData::RemoveTile(CZM_TalvoTilingData_Tile* tile)
{
    // The last remaining tile cannot be removed either: it has no neighbour to take its area, so
    // the search below ends in false.
    if (IndexOf(tile) < 0)
        return false;
    const CZM_TileRectI t = tile->rect;
    // The neighbours on one side, ordered along it, and whether they cover that side exactly.
    const auto neighbours = [&](auto touches, bool horizontal) {
        // Sorting lets the first start and last end stand for the whole side; that the tiles
        // between them join up follows from the edge-to-edge layout. For a tile 96..192 wide,
        // neighbours 96..144 and 144..192 cover it, while a single one 0..192 does not, as growing
        // it would overlap other tiles.
        TileList found;
        for (const auto& other : tiles_) {
            if (other.get() != tile && touches(other->rect))
                found.push_back(other.get());
        }
        const Along along {horizontal};
        std::sort(found.begin(), found.end(),
                  [&](const Tile* a, const Tile* b) { return along.Start(a) < along.Start(b); });
        const int start = horizontal ? t.left : t.top;
        const int end = horizontal ? t.right : t.bottom;
        const bool covers
            = !found.empty() && along.Start(found.front()) == start && along.End(found.back()) == end;
        // An empty list stands for "does not cover", which lets the chain below test each side in
        // turn.
        return covers ? found : TileList {};
    };
    // The comparisons are strict, so a tile that touches only at a corner is no neighbour.
    const auto overlapsX = [&](const CZM_TileRectI& n) { return t.left < n.right && n.left < t.right; };
    const auto overlapsY = [&](const CZM_TileRectI& n) { return t.top < n.bottom && n.top < t.bottom; };
    if (TileList up
        = neighbours([&](const CZM_TileRectI& n) { return n.bottom == t.top && overlapsX(n); }, true);
        !up.empty()) {
        for (Tile* n : up)
            n->rect.bottom = t.bottom;
    } else if (TileList down
               = neighbours([&](const CZM_TileRectI& n) { return n.top == t.bottom && overlapsX(n); }, true);
               !down.empty()) {
        for (Tile* n : down)
            n->rect.top = t.top;
    } else if (TileList left
               = neighbours([&](const CZM_TileRectI& n) { return n.right == t.left && overlapsY(n); }, false);
               !left.empty()) {
        for (Tile* n : left)
            n->rect.right = t.right;
    } else if (TileList right
               = neighbours([&](const CZM_TileRectI& n) { return n.left == t.right && overlapsY(n); }, false);
               !right.empty()) {
        for (Tile* n : right)
            n->rect.left = t.left;
    } else {
        return false;
    }
    // The neighbours have already grown over the area, so only the tile itself is left to drop.
    // Pointers to it are cleared before the erase destroys it.
    if (highlighted_ == tile)
        highlighted_ = nullptr;
    dragGroup_.reset();
    tiles_.erase(tiles_.begin() + IndexOf(tile));
    // Both directions turn custom, since a grid rebuilt from the settings would bring the removed
    // cell back.
    columnType_ = rowType_ = CZM_TileSpacing::Custom;
    return true;
}

std::unique_ptr<CZM_TalvoTilingDragGroup> CZM_TalvoTilingData::FindDragGroupAt(double x, double y,
                                                                               int mode) const
{
    const int px = ToUnits(x);
    const int py = ToUnits(y);
    // The mode decides only how much of the border is taken, not its direction: mode 1 near a
    // vertical border still gives a vertical group.
    const bool wholeLine = (mode & 1) != 0 || (mode & 4) != 0;
    constexpr int kTolerance = 4;
    // The first tile in list order with an edge in reach decides, and no later tile is tried even
    // if its group comes out null. Horizontal edges are tested first, so they win near a corner.
    for (const auto& tile : tiles_) {
        const CZM_TileRectI& r = tile->rect;
        // The tolerance applies across the edge only; along it the point must lie within the
        // tile's span.
        const bool inX = r.left <= px && px <= r.right;
        const bool inY = r.top <= py && py <= r.bottom;
        std::optional<CZM_TileEdge> edge;
        if (std::abs(r.top - py) <= kTolerance && inX)
            edge = CZM_TileEdge::Top;
        else if (std::abs(r.bottom - py) <= kTolerance && inX)
            edge = CZM_TileEdge::Bottom;
        else if (std::abs(r.left - px) <= kTolerance && inY)
            edge = CZM_TileEdge::Left;
        else if (std::abs(r.right - px) <= kTolerance && inY)
            edge = CZM_TileEdge::Right;
        if (edge)
            return BuildDragGroup(tile.get(), *edge, wholeLine);
    }
    return nullptr;
}

std::unique_ptr<CZM_TalvoTilingDragGroup>
CZM_TalvoTilingData::BuildDragGroup(CZM_TalvoTilingData_Tile* tile, CZM_TileEdge edge, bool wholeLine) const
{
    if (IndexOf(tile) < 0)
        return nullptr;
    const bool horizontal = edge == CZM_TileEdge::Top || edge == CZM_TileEdge::Bottom;
    const Along along {horizontal};
    // With `same` true this gives the tile's coordinate on the named edge, otherwise on the
    // opposite one. For a right edge at 96, near tiles are those whose right is 96 and far tiles
    // those whose left is 96.
    const auto sideAt = [&](const Tile* t, bool same) {
        switch (edge) {
        case CZM_TileEdge::Top:
            return same ? t->rect.top : t->rect.bottom;
        case CZM_TileEdge::Bottom:
            return same ? t->rect.bottom : t->rect.top;
        case CZM_TileEdge::Left:
            return same ? t->rect.left : t->rect.right;
        case CZM_TileEdge::Right:
            return same ? t->rect.right : t->rect.left;
        }
        return 0;
    };
    const int p = sideAt(tile, true);
    TileList near;
    TileList far;
    for (const auto& other : tiles_) {
        if (sideAt(other.get(), true) == p)
            near.push_back(other.get());
        if (sideAt(other.get(), false) == p)
            far.push_back(other.get());
    }
    // RunAround and both segment searches rely on this order along the border.
    const auto byStart = [&](const Tile* a, const Tile* b) { return along.Start(a) < along.Start(b); };
    std::stable_sort(near.begin(), near.end(), byStart);
    std::stable_sort(far.begin(), far.end(), byStart);
    // Which list each side joins: the near tiles lie below a top edge, right of a left edge.
    const auto addNear = [edge](CZM_TalvoTilingDragGroup& g, Tile* t) {
        switch (edge) {
        case CZM_TileEdge::Top:
            g.AddLowerTile(t);
            break;
        case CZM_TileEdge::Bottom:
            g.AddUpperTile(t);
            break;
        case CZM_TileEdge::Left:
            g.AddRightTile(t);
            break;
        case CZM_TileEdge::Right:
            g.AddLeftTile(t);
            break;
        }
    };
    const auto addFar = [edge](CZM_TalvoTilingDragGroup& g, Tile* t) {
        switch (edge) {
        case CZM_TileEdge::Top:
            g.AddUpperTile(t);
            break;
        case CZM_TileEdge::Bottom:
            g.AddLowerTile(t);
            break;
        case CZM_TileEdge::Left:
            g.AddLeftTile(t);
            break;
        case CZM_TileEdge::Right:
            g.AddRightTile(t);
            break;
        }
    };
    std::vector<std::size_t> touching;
    // Far tiles count only if they share some length with the tile, not just a corner. The indices
    // come out ascending, so the first and last bound the stretch.
    for (std::size_t i = 0; i < far.size(); ++i) {
        if (along.Start(far[i]) < along.End(tile) && along.Start(tile) < along.End(far[i]))
            touching.push_back(i);
    }
    const int wideKind = horizontal ? 1 : 4;
    // Nothing lies across the edge, so it is an outer one. All near tiles on the line join, with
    // or without gaps, and the far side stays empty, which is how MoveBorder recognises an outer
    // edge.
    if (touching.empty()) {
        auto group = std::make_unique<CZM_TalvoTilingDragGroup>(wideKind);
        for (Tile* t : near)
            addNear(*group, t);
        return group;
    }
    const TileList farRun = RunAround(far, touching.front(), touching.back(), along);
    const std::size_t t = IndexIn(near, tile);
    const TileList nearRun = RunAround(near, t, t, along);
    const auto build = [&](int kind, const TileList& nearSide, const TileList& farSide) {
        auto group = std::make_unique<CZM_TalvoTilingDragGroup>(kind);
        for (Tile* n : nearSide)
            addNear(*group, n);
        for (Tile* f : farSide)
            addFar(*group, f);
        return group;
    };
    // If the far run spans the whole layout, both runs are taken as they stand. Otherwise the
    // border is cut back to the widest stretch with shared corners at both ends.
    if (wholeLine) {
        const CZM_TileRectI box = GetBounds();
        const int extent = horizontal ? box.right - box.left : box.bottom - box.top;
        if (along.End(farRun.back()) - along.Start(farRun.front()) == extent)
            return build(wideKind, nearRun, farRun);
        if (const auto widest = WidestSegment(nearRun, farRun, along))
            return build(wideKind, widest->first, widest->second);
    }
    // `touching` holds positions in `far`, but the run may begin later in that list, so the
    // positions are looked up again.
    const std::size_t f0 = IndexIn(farRun, far[touching.front()]);
    const std::size_t f1 = IndexIn(farRun, far[touching.back()]);
    const std::size_t nt = IndexIn(nearRun, tile);
    if (f0 >= farRun.size() || f1 >= farRun.size())
        return nullptr;
    // Stopping at corners shared by both sides lets the segment move without opening a gap or
    // overlap beside it.
    if (const auto shortest = ShortestSegment(nearRun, nt, farRun, f0, f1, along))
        return build(horizontal ? 2 : 8, shortest->first, shortest->second);
    return nullptr;
}

bool CZM_TalvoTilingData::MoveBorder(const CZM_TalvoTilingDragGroup* group, double x, double y)
{
    if (!group)
        return false;
    const bool horizontal = group->IsHorizontal();
    const int v = horizontal ? ToUnits(y) : ToUnits(x);
    // Tiles before the border move their bottom or right edge, tiles after it their top or left.
    // Treating them as one pair lets the same code serve both directions.
    const TileList& before = horizontal ? group->UpperTiles() : group->LeftTiles();
    const TileList& after = horizontal ? group->LowerTiles() : group->RightTiles();
    const CZM_TileRectI& beforeBox = horizontal ? group->UpperBox() : group->LeftBox();
    const CZM_TileRectI& afterBox = horizontal ? group->LowerBox() : group->RightBox();
    const bool wholeCustom = columnType_ == CZM_TileSpacing::Custom && rowType_ == CZM_TileSpacing::Custom;
    // One empty side marks an outer edge. In a wholly custom layout it falls through to the
    // ordinary move below, which shifts just that side's tiles.
    if (before.empty() || after.empty()) {
        if (before.empty() && after.empty())
            return false;
        if (!wholeCustom) {
            // An outer edge of a grid resizes the tiled area; the grid is built again over it.
            CZM_TileRectI box = GetBounds();
            (horizontal ? (before.empty() ? box.top : box.bottom) : (before.empty() ? box.left : box.right))
                = v;
            // Dragging an edge past the opposite one turns the box over: with 0..192 and the left
            // edge dragged to 240, the area becomes 192..240.
            if (box.top > box.bottom)
                std::swap(box.top, box.bottom);
            if (box.left > box.right)
                std::swap(box.left, box.right);
            if (box.left == box.right || box.top == box.bottom)
                return false;
            // RebuildGrid works over the box of the current tiles, so one tile of the new size is
            // put in to carry it. The group lists the old tiles and must not be used after this.
            ClearTiles();
            AddTile(box);
            RebuildGrid();
            return true;
        }
    }
    // Every tile whose edge moves must keep a positive size.
    for (const Tile* t : before) {
        if (v <= (horizontal ? t->rect.top : t->rect.left))
            return false;
    }
    for (const Tile* t : after) {
        if (v >= (horizontal ? t->rect.bottom : t->rect.right))
            return false;
    }
    // The boxes date from when the group was built, so these tests also hold the move within the
    // far edges recorded then.
    if (!before.empty() && v <= (horizontal ? beforeBox.top : beforeBox.left))
        return false;
    if (!after.empty() && v >= (horizontal ? afterBox.bottom : afterBox.right))
        return false;
    // Both sides receive the same v, which keeps them edge to edge.
    for (Tile* t : before)
        (horizontal ? t->rect.bottom : t->rect.right) = v;
    for (Tile* t : after)
        (horizontal ? t->rect.top : t->rect.left) = v;
    // Otherwise the next rebuild would lay a regular grid over the moved border. This applies to
    // both directions, even if only one border moved.
    columnType_ = rowType_ = CZM_TileSpacing::Custom;
    return true;
}
