// CZM_TalvoControlCutTilePreview: the page's design in the tiles pane of the cut settings, with the
// page's tiles outlined over it. A click on a tile switches it on or off for the cut and reports
// the tile. The design is drawn once into an image of its own, so that a change of the tiles only
// redraws the outlines.
//
// Ownership: the page's tiling data and objects are the page's; the preview reads them directly.
#pragma once

#include "foundation/events/event.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/preview_view.h"
#include "ui/views/talvo_control_object_preview.h"

#include <cstdint>
#include <vector>

class CZM_TalvoTilingData;
class CZM_TalvoTilingData_Tile;

class CZM_TalvoControlCutTilePreview : public CZM_TalvoControlObjectPreview {
public:
    CZM_TalvoControlCutTilePreview() = default;

    /// The tiles to outline; null shows the design alone.
    void SetTilingData(CZM_TalvoTilingData* tiling);
    CZM_TalvoTilingData* GetTilingData() const { return tiling_; }
    /// Fired with the tile a click toggled (null when the click hit none).
    TZM_Event<CZM_TalvoTilingData_Tile*>& TileEvent() { return tileEvent_; }

    /// Copies the design back and outlines the tiles as they are now.
    void Repaint();
    /// Toggles the tile under the control pixel; true when a tile was hit.
    bool ToggleTileAt(int x, int y);

    bool ResizeSurface(int width, int height) override;
    void FitToObjects(int flags) override;
    void DrawOverlay() override;
    int OnClick(int x, int y, std::uint32_t modifiers) override;

private:
    /// The scene's copy of the tiles, from the tiling data.
    void ReadTiles();

    CZM_TalvoTilingData* tiling_ = nullptr;
    CZM_PreviewTiling scene_;
    CZM_DrawContext objectsImage_;
    TZM_Event<CZM_TalvoTilingData_Tile*> tileEvent_;
};
