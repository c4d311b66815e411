/*
 * Checks how the tiling model changes its tiles when borders are dragged, tiles are split and
 * tiles are removed, mostly on one 3 x 3 grid. Positions go in as inches while rectangles come
 * back in units, 96 to the inch, so a drag to 1.25 must land at 120. A drag takes two calls:
 * FindDragGroupAt collects the tiles on both sides of a border, then MoveBorder shifts that group.
 * Tiles are read by index, row by row from the top left, and a split or removal can renumber them.
 */
#include "document/tiling_data.h"

#include <gtest/gtest.h>

namespace {

/// A 3 x 3 even grid of tiles one inch (96 units) square.
void MakeGrid(CZM_TalvoTilingData& tiling)
{
    tiling.AddTile({0, 0, 288, 288});
    ASSERT_TRUE(tiling.SetColumnCount(3));
    ASSERT_TRUE(tiling.SetRowCount(3));
    ASSERT_EQ(tiling.GetTileCount(), 9);
}

// Copies the rectangle out, so a later edit does not change the result. The index must name an
// existing tile, because the returned pointer is dereferenced at once.
CZM_TileRectI RectOf(const CZM_TalvoTilingData& tiling, int index)
{
    return tiling.GetTile(index)->rect;
}

TEST(TileEditing, AWholeLineDragMovesTheBorderOverTheFullHeight)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    std::unique_ptr<CZM_TalvoTilingDragGroup> group = tiling.FindDragGroupAt(1.0, 1.5, 4);
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->IsHorizontal());
    EXPECT_EQ(group->LeftTiles().size(), 3u);
    EXPECT_EQ(group->RightTiles().size(), 3u);
    ASSERT_TRUE(tiling.MoveBorder(group.get(), 1.25, 0.0));
    for (int row = 0; row < 3; ++row) {
        // Tiles row * 3 and row * 3 + 1 share the dragged border; unless both read 120, the row
        // has a gap or an overlap.
        EXPECT_EQ(RectOf(tiling, row * 3).right, 120);
        EXPECT_EQ(RectOf(tiling, row * 3 + 1).left, 120);
    }
    // Both axes stop being Even, although only a column border moved.
    EXPECT_EQ(tiling.GetColumnType(), CZM_TileSpacing::Custom);
    EXPECT_EQ(tiling.GetRowType(), CZM_TileSpacing::Custom);
}

TEST(TileEditing, ASingleTileDragMovesOnlyTheSegmentBesideThatRow)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    // Same point as in the whole-line drag; only the last argument differs. At y = 1.5 inches, 144
    // units, the border lies between tiles 3 and 4, so those move while tiles 0 and 6 keep their
    // edge at 96.
    std::unique_ptr<CZM_TalvoTilingDragGroup> group = tiling.FindDragGroupAt(1.0, 1.5, 0);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetKind(), 8);
    ASSERT_EQ(group->LeftTiles().size(), 1u);
    ASSERT_TRUE(tiling.MoveBorder(group.get(), 1.25, 0.0));
    EXPECT_EQ(RectOf(tiling, 3).right, 120);
    EXPECT_EQ(RectOf(tiling, 4).left, 120);
    EXPECT_EQ(RectOf(tiling, 0).right, 96);
    EXPECT_EQ(RectOf(tiling, 6).right, 96);
}

TEST(TileEditing, DraggingTheOuterEdgeOfAGridResizesAndRebuildsIt)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    std::unique_ptr<CZM_TalvoTilingDragGroup> group = tiling.FindDragGroupAt(3.0, 1.5, 4);
    ASSERT_TRUE(group);
    ASSERT_TRUE(tiling.MoveBorder(group.get(), 3.75, 0.0));
    // 3.75 inches is 360 units, shared out again as three columns of 120. The extra parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ(tiling.GetBounds(), (CZM_TileRectI {0, 0, 360, 288}));
    EXPECT_EQ(tiling.GetTileCount(), 9);
    EXPECT_EQ(RectOf(tiling, 0), (CZM_TileRectI {0, 0, 120, 96}));
    EXPECT_EQ(tiling.GetColumnType(), CZM_TileSpacing::Even);
}

TEST(TileEditing, MovesThatLeaveATileWithoutSizeAreRefused)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    std::unique_ptr<CZM_TalvoTilingDragGroup> group = tiling.FindDragGroupAt(1.0, 1.5, 4);
    ASSERT_TRUE(group);
    // 2.5 inches is 240 units, but the next column ends at 192, so its width would turn negative.
    EXPECT_FALSE(tiling.MoveBorder(group.get(), 2.5, 0.0)) << "beyond the far edge of the next column";
    EXPECT_FALSE(tiling.MoveBorder(group.get(), 0.0, 0.0)) << "onto the near edge";
    EXPECT_EQ(RectOf(tiling, 0).right, 96);
    EXPECT_EQ(tiling.GetColumnType(), CZM_TileSpacing::Even);
    EXPECT_FALSE(tiling.MoveBorder(nullptr, 1.0, 1.0));
}

TEST(TileEditing, SplitsMakeActiveTilesAndNeverTilesWithoutSize)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    // Switched off beforehand so that the checks below show the split itself making both halves
    // active.
    tiling.GetTile(4)->active = false;
    ASSERT_TRUE(tiling.SplitAt(8, 1.5, 1.5));
    EXPECT_EQ(tiling.GetTileCount(), 10);
    // The cut at 1.5 inches is unit 144. The right half takes index 5, directly after the left
    // one.
    EXPECT_EQ(RectOf(tiling, 4), (CZM_TileRectI {96, 96, 144, 192}));
    EXPECT_EQ(RectOf(tiling, 5), (CZM_TileRectI {144, 96, 192, 192}));
    EXPECT_TRUE(tiling.GetTile(4)->active);
    EXPECT_TRUE(tiling.GetTile(5)->active);
    EXPECT_EQ(tiling.GetColumnType(), CZM_TileSpacing::Custom);
    // A vertical cut leaves the row spacing Even, unlike a border drag.
    EXPECT_EQ(tiling.GetRowType(), CZM_TileSpacing::Even);

    EXPECT_FALSE(tiling.SplitAt(1, 0.5, 1.0)) << "a line on an edge would make tiles of no height";
    EXPECT_EQ(tiling.GetTileCount(), 10);
    // 0.5 inches is unit 48, inside the first row, so its three tiles are all cut: 10 + 3 = 13.
    ASSERT_TRUE(tiling.SplitAt(1, 0.5, 0.5));
    EXPECT_EQ(tiling.GetTileCount(), 13);  // every tile of the first row
    EXPECT_FALSE(tiling.SplitAt(3, 0.5, 0.5));
}

TEST(TileEditing, RemovingATileGivesItsAreaToTheNeighboursThatCoverIt)
{
    CZM_TalvoTilingData tiling;
    MakeGrid(tiling);
    CZM_TalvoTilingData_Tile* middle = tiling.GetTile(4);
    // Highlighted first, because removing a tile must also clear a highlight that points at it.
    tiling.SetHighlightedTile(middle);
    ASSERT_TRUE(tiling.RemoveTile(middle));
    EXPECT_EQ(tiling.GetTileCount(), 8);
    EXPECT_EQ(RectOf(tiling, 1), (CZM_TileRectI {96, 0, 192, 192})) << "the tile above takes it";
    EXPECT_EQ(tiling.GetHighlightedTile(), nullptr);

    // The top-middle tile now has no exact neighbour above; below, the bottom-middle tile
    // covers it.
    CZM_TalvoTilingData_Tile* top = tiling.GetTile(1);
    ASSERT_TRUE(tiling.RemoveTile(top));
    EXPECT_EQ(tiling.GetTileCount(), 7);
    EXPECT_EQ(tiling.GetBounds(), (CZM_TileRectI {0, 0, 288, 288}));
    EXPECT_FALSE(tiling.RemoveTile(nullptr));
}

TEST(TileEditing, GroupsListEachTileOnceWithItsBox)
{
    CZM_TalvoTilingData tiling;
    CZM_TalvoTilingData_Tile* a = tiling.AddTile({0, 0, 10, 10});
    CZM_TalvoTilingData_Tile* b = tiling.AddTile({0, 10, 10, 30});
    CZM_TalvoTilingDragGroup group(2);
    EXPECT_TRUE(group.IsHorizontal());
    // The pointer a is used after a second AddTile, so adding a tile must leave earlier tiles at
    // their addresses.
    EXPECT_TRUE(group.AddUpperTile(a));
    EXPECT_FALSE(group.AddUpperTile(a));
    EXPECT_TRUE(group.AddUpperTile(b));
    EXPECT_FALSE(group.AddLowerTile(nullptr));
    EXPECT_EQ(group.UpperBox(), (CZM_TileRectI {0, 0, 10, 30}));
    EXPECT_EQ(group.LowerBox(), (CZM_TileRectI {}));
}

}  // namespace
