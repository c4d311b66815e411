#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"

#include "document/tiling_data.h"

void CZM_TalvoControlCutTilePreview::SetTilingData(CZM_TalvoTilingData* tiling)
{
    tiling_ = tiling;
    ReadTiles();
    View().SetTiling(tiling_ != nullptr ? &scene_ : nullptr);
}

void CZM_TalvoControlCutTilePreview::ReadTiles()
{
    scene_ = {};
    if (tiling_ == nullptr) {
        return;
    }
    const auto toScene = [](const CZM_TalvoTilingData_Tile& tile) {
        return CZM_PreviewTiling::Tile {double(tile.rect.left), double(tile.rect.top),
                                        double(tile.rect.right), double(tile.rect.bottom), tile.active};
    };
    for (int i = 0; i < tiling_->GetTileCount(); ++i) {
        scene_.tiles.push_back(toScene(*tiling_->GetTile(i)));
    }
    if (const CZM_TalvoTilingData_Tile* highlighted = tiling_->GetHighlightedTile()) {
        scene_.hasHighlight = true;
        scene_.highlight = toScene(*highlighted);
    }
    scene_.columnOverlapOn = tiling_->GetColumnOverlapOn();
    scene_.columnOverlap = tiling_->GetColumnOverlap();
    scene_.rowOverlapOn = tiling_->GetRowOverlapOn();
    scene_.rowOverlap = tiling_->GetRowOverlap();
}

bool CZM_TalvoControlCutTilePreview::ResizeSurface(int width, int height)
{
    const bool resized = CZM_TalvoControlObjectPreview::ResizeSurface(width, height);
    (void)objectsImage_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, Context().GetDeviceScale());
    return resized;
}

void CZM_TalvoControlCutTilePreview::FitToObjects(int flags)
{
    ReadTiles();
    CZM_TalvoControlObjectPreview::FitToObjects(flags);
    // The design alone, for repaints that change only the tiles.
    Context().Flush();
    Context().PaintOnto(0, 0, objectsImage_);
}

void CZM_TalvoControlCutTilePreview::DrawOverlay()
{
    if (tiling_ != nullptr) {
        View().DrawTiles(Context());
    }
}

void CZM_TalvoControlCutTilePreview::Repaint()
{
    ReadTiles();
    objectsImage_.Flush();
    objectsImage_.PaintOnto(0, 0, Context());
    DrawOverlay();
    Invalidate();
}

bool CZM_TalvoControlCutTilePreview::ToggleTileAt(int x, int y)
{
    if (tiling_ == nullptr) {
        return false;
    }
    double dx = 0.0;
    double dy = 0.0;
    View().PixelToDocument(x, y, dx, dy);
    CZM_TalvoTilingData_Tile* tile = tiling_->FindTileAt(dx, dy);
    if (tile != nullptr) {
        tile->active = !tile->active;
        Repaint();
    }
    tileEvent_.Fire(tile);
    return tile != nullptr;
}

int CZM_TalvoControlCutTilePreview::OnClick(int x, int y, std::uint32_t /*modifiers*/)
{
    if (!IsEnabled()) {
        return 0;
    }
    return ToggleTileAt(x, y) ? 1 : 0;
}
