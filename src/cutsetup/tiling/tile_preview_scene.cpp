/*
 * Copies the tiles of the tiling data, in index order, with the highlight and overlaps into a
 * scene of plain values for drawing.
 */
#include "cutsetup/tiling/tile_preview_scene.h"

#include "document/tiling_data.h"

namespace {
CZM_PreviewTiling::Tile SceneTile(const CZM_TalvoTilingData_Tile& tile)
{
    return {double(tile.rect.left), double(tile.rect.top), double(tile.rect.right), double(tile.rect.bottom),
            tile.active};
}
}  // namespace

CZM_PreviewTiling MakePreviewTiling(const CZM_TalvoTilingData& tiling)
{
    CZM_PreviewTiling scene;
    for (int i = 0; i < tiling.GetTileCount(); ++i) {
        scene.tiles.push_back(SceneTile(*tiling.GetTile(i)));
    }
    if (const CZM_TalvoTilingData_Tile* highlighted = tiling.GetHighlightedTile()) {
        scene.hasHighlight = true;
        scene.highlight = SceneTile(*highlighted);
    }
    scene.columnOverlapOn = tiling.GetColumnOverlapOn();
    // The amounts are copied even while their overlap is switched off, so a reader of the scene
    // has to look at the flags first.
    scene.columnOverlap = tiling.GetColumnOverlap();
    scene.rowOverlapOn = tiling.GetRowOverlapOn();
    scene.rowOverlap = tiling.GetRowOverlap();
    return scene;
}
