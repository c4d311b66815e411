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
#include "objects/object.h"
#include "ui/controls/control.h"

#include <cstdint>
#include <memory>

class CZM_TalvoTilingData;
class CZM_TalvoTilingData_Tile;
class QObject;

class CZM_TalvoControlCutTilePreview : public CZM_Control {
public:
    CZM_TalvoControlCutTilePreview();
    ~CZM_TalvoControlCutTilePreview() override;

    bool OnAttach() override;
    /// Only stored: a disabled preview ignores clicks.
    bool Enable(bool enabled) override;
    bool IsEnabled() const override { return enabled_; }

    /// The design (not owned; null for none) and the tiles over it (null shows the design alone).
    void SetContent(const CZM_ObjectList* objects, CZM_TalvoTilingData* tiling);
    CZM_TalvoTilingData* GetTilingData() const { return tiling_; }
    /// Fired with the tile a click toggled (null when the click hit none).
    TZM_Event<CZM_TalvoTilingData_Tile*>& TileEvent() { return tileEvent_; }

    /// Draws the design again at the control's size, then the tiles.
    void Layout();
    /// Copies the design back and outlines the tiles as they are now.
    void Repaint();
    /// Toggles the tile under the control pixel; true when a tile was hit.
    bool ToggleTileAt(int x, int y);
    /// How often the design itself was drawn (the tiles' repaints reuse it).
    int GetDesignDraws() const { return designDraws_; }
    const CZM_DrawContext& GetSurface() const { return surface_; }

private:
    friend class TilePreviewFilter;
    /// The scene's copy of the tiles, from the tiling data.
    void ReadTiles();
    void PaintToScreen();

    const CZM_ObjectList* objects_ = nullptr;
    CZM_TalvoTilingData* tiling_ = nullptr;
    CZM_PreviewView view_;
    CZM_PreviewTiling scene_;
    CZM_DrawContext surface_;
    CZM_DrawContext designImage_;
    std::unique_ptr<QObject> filter_;
    TZM_Event<CZM_TalvoTilingData_Tile*> tileEvent_;
    int designDraws_ = 0;
    bool enabled_ = true;
};
