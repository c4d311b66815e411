/*
 * Shows a design with the tiles of the page's tiling data over it and lets a click switch a tile's
 * active flag. The view is given a pointer to scene_, which ReadTiles refills in place from the
 * tiling data. Each overlay draw reads the tiles again, so a toggle needs only a repaint to show.
 */
#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"

#include "cutsetup/tiling/tile_preview_scene.h"
#include "document/tiling_data.h"

namespace {
// Stroked, filled, the containers' contents, without decorations or node markers.
constexpr auto kDesignFlags = static_cast<CZM_DrawFlags>(0x20007);
}  // namespace

CZM_TalvoControlCutTilePreview::CZM_TalvoControlCutTilePreview()
    : CZM_TalvoControlDesignPreview(kDesignFlags, false)
{ }

CZM_TalvoControlCutTilePreview::~CZM_TalvoControlCutTilePreview() = default;

void CZM_TalvoControlCutTilePreview::SetContent(const CZM_ObjectList* objects, CZM_TalvoTilingData* tiling)
{
    tiling_ = tiling;
    ReadTiles();
    View().SetTiling(tiling_ != nullptr ? &scene_ : nullptr);
    SetDesign(objects);
}

void CZM_TalvoControlCutTilePreview::ReadTiles()
{
    scene_ = tiling_ != nullptr ? MakePreviewTiling(*tiling_) : CZM_PreviewTiling {};
}

bool CZM_TalvoControlCutTilePreview::HasScene() const
{
    // With no design the tiles alone are enough to make a scene.
    return CZM_TalvoControlDesignPreview::HasScene() || !scene_.tiles.empty();
}

void CZM_TalvoControlCutTilePreview::DrawOverlay(CZM_DrawContext& surface)
{
    ReadTiles();
    if (tiling_ != nullptr) {
        View().DrawTiles(surface);
    }
}

bool CZM_TalvoControlCutTilePreview::ToggleTileAt(int x, int y)
{
    if (tiling_ == nullptr) {
        return false;
    }
    double inchX = 0.0;
    double inchY = 0.0;
    PixelToInches(x, y, inchX, inchY);
    CZM_TalvoTilingData_Tile* tile = tiling_->FindTileAt(inchX, inchY);
    if (tile != nullptr) {
        tile->active = !tile->active;
        Repaint();
    }
    // Fired after the flag has changed, so subscribers see the new state; a miss fires too, with
    // null.
    tileEvent_.Fire(tile);
    return tile != nullptr;
}
