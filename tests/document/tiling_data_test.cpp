/*
 * Checks how a tiling record cuts an area into columns and rows, and how it follows a design that
 * moves or changes size. Tiles are integer rectangles at 96 units per inch, while widths, overlaps
 * and points are given in inches. The grid is laid out over the area the tiles cover, so a case
 * first adds a tile or fits to a page and then changes settings. FitToPage takes the area from the
 * page's objects, or from the mat when there are none, and carries the chosen layout over.
 */
#include "document/tiling_data.h"

#include "document/document.h"
#include "document/page.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::MakeRect;

namespace {

std::vector<CZM_TileRectI> Rects(const CZM_TalvoTilingData& tiling)
{
    std::vector<CZM_TileRectI> rects;
    for (int i = 0; i < tiling.GetTileCount(); ++i)
        rects.push_back(tiling.GetTile(i)->rect);
    return rects;
}

/// A record with one tile over (0, 0, width, height) and the given column settings.
void OneTile(CZM_TalvoTilingData& tiling, int width, int height)
{
    tiling.ClearTiles();
    tiling.AddTile({0, 0, width, height});
}

TEST(TilingData, ANewRecordHasNoTilesAndRebuildsToOneEmptyTile)
{
    CZM_TalvoTilingData tiling;
    EXPECT_EQ(tiling.GetTileCount(), 0);
    EXPECT_EQ(tiling.GetBounds(), (CZM_TileRectI {}));
    tiling.RebuildGrid();
    EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{0, 0, 0, 0}}));
}

TEST(TilingData, FixedColumnsKeepARemainderOrSpreadASliverAndEndOnTheEdge)
{
    struct Case {
        int width;
        std::vector<CZM_TileRectI> expected;
    };
    // A 3.0 in column is 3 * 96 = 288 units. 1000 leaves 136 after three columns, kept as a
    // fourth; 870 leaves 6, spread as 2 each to give 290. With 871, 7 / 3 is again 2, and the last
    // column takes the odd unit.
    const Case cases[] = {
        {1000, {{0, 0, 288, 50}, {288, 0, 576, 50}, {576, 0, 864, 50}, {864, 0, 1000, 50}}},
        {870, {{0, 0, 290, 50}, {290, 0, 580, 50}, {580, 0, 870, 50}}},
        {200, {{0, 0, 200, 50}}},  // narrower than one column
        {871, {{0, 0, 290, 50}, {290, 0, 580, 50}, {580, 0, 871, 50}}},  // 7 left over: spread, edge kept
    };
    for (const Case& c : cases) {
        CZM_TalvoTilingData tiling;
        OneTile(tiling, c.width, 50);
        ASSERT_TRUE(tiling.SetColumnWidth(3.0));
        tiling.SetColumnType(CZM_TileSpacing::Fixed);
        EXPECT_EQ(Rects(tiling), c.expected) << c.width;
    }
}

TEST(TilingData, EvenRowsEndOnTheEdgeWhateverTheDivisionLeaves)
{
    CZM_TalvoTilingData tiling;
    OneTile(tiling, 100, 1000);
    ASSERT_TRUE(tiling.SetRowCount(7));  // 1000 / 7 = 142 rest 6
    ASSERT_EQ(tiling.GetTileCount(), 7);
    EXPECT_EQ(tiling.GetTile(6)->rect.bottom, 1000);
    // The last row starts at 852 and is 148 high, taking the rest of 6. Ending at 7 * 142 = 994
    // would lose those units from the area.
    EXPECT_EQ(tiling.GetTile(6)->rect.top, 6 * 142);
    // Rebuilding again never shrinks the area.
    ASSERT_TRUE(tiling.SetRowCount(3));
    EXPECT_EQ(tiling.GetBounds(), (CZM_TileRectI {0, 0, 100, 1000}));
}

TEST(TilingData, SettingsTheGridCannotUseAreRefused)
{
    CZM_TalvoTilingData tiling;
    OneTile(tiling, 960, 960);
    EXPECT_FALSE(tiling.SetColumnCount(0));
    EXPECT_FALSE(tiling.SetRowCount(-3));
    EXPECT_FALSE(tiling.SetColumnCount(1 << 30));
    EXPECT_FALSE(tiling.SetColumnWidth(0.001));
    // NaN compares false with any limit, so a less-than test alone would let it through.
    EXPECT_FALSE(tiling.SetRowHeight(std::nan("")));
    EXPECT_EQ(tiling.GetTileCount(), 1) << "a refused setting leaves the tiles";
    // Values read in are repaired, not refused: the counts 0 and 5000 and the width 0.0 come out
    // as 1, while the height 2.0 is kept.
    tiling.ReadSettings(CZM_TileSpacing::Fixed, CZM_TileSpacing::Even, 0, 5000, 0.0, 2.0);
    EXPECT_EQ(tiling.GetColumnCount(), 1);
    EXPECT_EQ(tiling.GetRowCount(), 1);
    EXPECT_EQ(tiling.GetColumnWidth(), 1.0);
    EXPECT_EQ(tiling.GetRowHeight(), 2.0);
    EXPECT_EQ(tiling.GetTileCount(), 1) << "reading settings builds no grid";
}

TEST(TilingData, FittingFollowsTheDesign)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoTilingData tiling;
    ASSERT_TRUE(tiling.FitToPage(&page, document));
    const CZM_SizePair<double> mat = document.GetMatSizeOriented();
    const int w = static_cast<int>(mat.first * 96 + 0.5);
    const int h = static_cast<int>(mat.second * 96 + 0.5);
    // The page has no objects, so the mat is the area. The first fit goes 9 units past it on each
    // side and leaves the margin at zero, which is why the second ends on the mat's edges.
    EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{-9, -9, w + 9, h + 9}}));
    EXPECT_EQ(tiling.GetMargin(), 0.0);
    ASSERT_TRUE(tiling.FitToPage(&page, document));
    EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{0, 0, w, h}}));

    CZM_TalvoObject* design = page.GetRoot().AddChild(MakeRect(96, 96, 480, 288));
    tiling.SetMargin(0.0);
    ASSERT_TRUE(tiling.FitToPage(&page, document));
    ASSERT_TRUE(tiling.SetColumnCount(2));  // a custom-looking layout of two tiles
    EXPECT_EQ(tiling.GetTileCount(), 2);
    // 0.5 in is 48 units, so the column edges 96, 288 and 480 become 144, 336 and 528, and both
    // columns survive the fit.
    design->Translate(0.5, 0.0, CZM_TransformFlags::None);
    page.GetRoot().UpdateBounds();
    ASSERT_TRUE(tiling.FitToPage(&page, document));
    EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{144, 96, 336, 288}, {336, 96, 528, 288}}));
    EXPECT_FALSE(tiling.FitToPage(nullptr, document));
}

TEST(TilingData, ADesignOfAnotherSizeKeepsTheTilesChosenForIt)
{
    // A design 4 in by 2 in at (1, 1) in, tiled with no margin; it is then made 6 in wide.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoObject* design = page.GetRoot().AddChild(MakeRect(96, 96, 480, 288));
    // Each width in turn, the left edge staying at 1 in.
    const auto makeWide = [&](double inches) {
        // Dividing by the current width makes the argument an absolute width, so the blocks can go
        // to 6 in and back to 4 in on the one shared design.
        design->Scale(inches / design->GetWidth(), 1.0, CZM_TransformFlags::Store);
        design->Translate(1.0 - design->GetLeft(), 0.0, CZM_TransformFlags::Store);
        page.GetRoot().UpdateBounds();
    };
    const auto fitted = [&](CZM_TalvoTilingData& tiling) {
        tiling.SetMargin(0.0);
        tiling.ClearTiles();
        ASSERT_TRUE(tiling.FitToPage(&page, document));
    };

    {
        // Two even columns, cut right first, the left one left out: still two columns, each
        // where the user put it in the order and with its choice.
        CZM_TalvoTilingData tiling;
        fitted(tiling);
        ASSERT_TRUE(tiling.SetColumnCount(2));
        // The right half is now tile 0 and the left half tile 1. At 6 in the area runs from 96 to
        // 672 and is cut at 384, with the order unchanged.
        ASSERT_TRUE(tiling.MoveTile(1, 0));
        tiling.GetTile(1)->active = false;
        makeWide(6.0);
        ASSERT_TRUE(tiling.FitToPage(&page, document));
        EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{384, 96, 672, 288}, {96, 96, 384, 288}}));
        EXPECT_TRUE(tiling.GetTile(0)->active);
        EXPECT_FALSE(tiling.GetTile(1)->active);
        makeWide(4.0);
    }
    {
        // Columns 2 in wide: the wider design takes three.
        CZM_TalvoTilingData tiling;
        fitted(tiling);
        ASSERT_TRUE(tiling.SetColumnWidth(2.0));
        tiling.SetColumnType(CZM_TileSpacing::Fixed);
        ASSERT_EQ(tiling.GetTileCount(), 2);
        makeWide(6.0);
        ASSERT_TRUE(tiling.FitToPage(&page, document));
        EXPECT_EQ(
            Rects(tiling),
            (std::vector<CZM_TileRectI> {{96, 96, 288, 288}, {288, 96, 480, 288}, {480, 96, 672, 288}}));
        makeWide(4.0);
    }
    {
        // A column split by hand at 2 in, its second tile left out: the split stretches with it.
        CZM_TalvoTilingData tiling;
        fitted(tiling);
        // The split at 2 in is unit 192, a quarter of the way from 96 to 480. A quarter of the
        // wider design's 576 units is 144, so the cut moves to 96 + 144 = 240.
        ASSERT_TRUE(tiling.SplitAt(4, 2.0, 1.5));
        tiling.GetTile(1)->active = false;
        makeWide(6.0);
        ASSERT_TRUE(tiling.FitToPage(&page, document));
        EXPECT_EQ(Rects(tiling), (std::vector<CZM_TileRectI> {{96, 96, 240, 288}, {240, 96, 672, 288}}));
        EXPECT_FALSE(tiling.GetTile(1)->active);
    }
}

TEST(TilingData, OverlapsWidenOnlyWhenSwitchedOn)
{
    CZM_TalvoTilingData tiling;
    CZM_TalvoTilingData_Tile* tile = tiling.AddTile({100, 100, 200, 200});
    tiling.SetColumnOverlap(0.5);
    tiling.SetRowOverlap(0.25);
    EXPECT_EQ(tile->GetOverlapRect(), tile->rect);
    tiling.SetColumnOverlapOn(true);
    // 0.5 in is 48 units, added on both sides: 100 - 48 = 52 and 200 + 48 = 248. Rows gain 24
    // units the same way.
    EXPECT_EQ(tile->GetOverlapRect(), (CZM_TileRectI {52, 100, 248, 200}));
    tiling.SetRowOverlapOn(true);
    EXPECT_EQ(tile->GetOverlapRect(), (CZM_TileRectI {52, 76, 248, 224}));
}

TEST(TilingData, AssignCopiesActiveTilesAndMoveTileReorders)
{
    CZM_TalvoTilingData source;
    source.AddTile({0, 0, 10, 10})->active = false;
    source.AddTile({10, 0, 20, 10});
    source.AddTile({20, 0, 30, 10});
    source.SetHighlightedTile(source.GetTile(1));
    CZM_TalvoTilingData copy;
    copy.Assign(source);
    ASSERT_EQ(copy.GetTileCount(), 3);
    // The source's first tile was left out, yet its copy is active. The highlight is not carried
    // over either, as it refers to a tile of the source.
    EXPECT_TRUE(copy.GetTile(0)->active);
    EXPECT_EQ(copy.GetTile(0)->GetOwner(), &copy);
    EXPECT_EQ(copy.GetHighlightedTile(), nullptr);

    // The target counts places before the tile is taken out, so 3 means behind the last tile, and
    // the tile lands at index 2.
    ASSERT_TRUE(copy.MoveTile(0, 3));
    EXPECT_EQ(copy.GetTile(2)->rect.left, 0);
    ASSERT_TRUE(copy.MoveTile(2, 0));
    EXPECT_EQ(copy.GetTile(0)->rect.left, 0);
    EXPECT_FALSE(copy.MoveTile(3, 0));
    // Unit 15 lies in the tile from 10 to 20, while 1.0 in is unit 96, past the last edge at 30.
    EXPECT_EQ(copy.FindTileAt(15.0 / 96, 5.0 / 96), copy.GetTile(1));
    EXPECT_EQ(copy.FindTileAt(1.0, 1.0), nullptr);

    source.RebuildGrid();
    EXPECT_EQ(source.GetHighlightedTile(), nullptr) << "a rebuild forgets the highlighted tile";
}

}  // namespace
