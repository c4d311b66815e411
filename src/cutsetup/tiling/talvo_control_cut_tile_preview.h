// CZM_TalvoControlCutTilePreview: the page's design in the tiles pane of the cut settings, with the
// page's tiles outlined over it. A click on a tile switches it on or off for the cut and reports
// the tile. The design is drawn once per layout, so that a change of the tiles only redraws the
// outlines.
//
// Ownership: the page's tiling data and objects are the page's; the preview reads them directly.
#pragma once

#include "cutsetup/preview/talvo_control_design_preview.h"
#include "foundation/events/event.h"
#include "objects/draw/preview_view.h"
#include "objects/object.h"

class CZM_TalvoTilingData;
class CZM_TalvoTilingData_Tile;

class CZM_TalvoControlCutTilePreview : public CZM_TalvoControlDesignPreview {
public:
    CZM_TalvoControlCutTilePreview();
    ~CZM_TalvoControlCutTilePreview() override;

    /// The design (not owned; null for none) and the tiles over it (null shows the design alone).
    void SetContent(const CZM_ObjectList* objects, CZM_TalvoTilingData* tiling);
    CZM_TalvoTilingData* GetTilingData() const { return tiling_; }
    /// Fired with the tile a click toggled (null when the click hit none).
    TZM_Event<CZM_TalvoTilingData_Tile*>& TileEvent() { return tileEvent_; }

    /// Toggles the tile under the control pixel; true when a tile was hit.
    bool ToggleTileAt(int x, int y);
    void OnPress(int x, int y) override { (void)ToggleTileAt(x, y); }

protected:
    void PrepareScene() override { ReadTiles(); }
    bool HasScene() const override;
    void DrawOverlay(CZM_DrawContext& surface) override;

private:
    /// The scene's copy of the tiles, from the tiling data.
    void ReadTiles();

    CZM_TalvoTilingData* tiling_ = nullptr;
    CZM_PreviewTiling scene_;
    TZM_Event<CZM_TalvoTilingData_Tile*> tileEvent_;
};
