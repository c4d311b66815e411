// CZM_TalvoCutSettings2Pane_Tiles: the tiles pane of the cut settings. "Tile this cut" cuts the
// page in its tiles, one cut per tile that is switched on; the pane shows the page's tiles in a
// list (thumbnail and size, in cutting order) and over the design, where a click switches a tile
// on or off. The list and the preview change the page's own tiles, and the tick is the page's
// too, so the choice stays with the page (and its file) for its next cuts.
#pragma once

#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"
#include "cutsetup/tiling/talvo_control_cut_tiles.h"
#include "objects/object.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CZM_TalvoCutUI;
class CZM_TalvoPage;

class CZM_TalvoCutSettings2Pane_Tiles : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_SETTINGS_TILING";
    static constexpr std::int32_t kDialogNumber = 2961;
    static constexpr std::uint32_t kPaneSignature = 0x76437574;  // 'vCut', the part the cut window takes

    /// Runs the tiling dialog over the page; true when the user kept new tiles.
    using TileEditor = std::function<bool(CZM_TalvoPage& page)>;

    /// Without an editor the edit button stays hidden.
    CZM_TalvoCutSettings2Pane_Tiles(CZM_TalvoCutUI& flow, TileEditor editTiles);
    ~CZM_TalvoCutSettings2Pane_Tiles() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Fits the page's tiles to its design and shows them.
    bool LoadFromSettings();
    /// With tiling on, the cut is made tile by tile. Never refuses.
    bool SaveToSettings();

    bool IsTilingOn() const { return tileCut_.IsChecked(); }
    /// Runs after the pane switched the cut between tiled and untiled: a tiled cut takes the
    /// whole design, so the job's colours and objects are new and what shows them is made again.
    void SetJobChangedHandler(std::function<void()> handler) { jobChanged_ = std::move(handler); }
    void RepaintPreview();

    CZM_TalvoControlCutTilePreview& GetPreview() { return preview_; }

private:
    CZM_TalvoPage* Page() const;
    void ShowTileControls(bool shown);
    /// Hands the flow the page's tiles while tiling is on, none while it is off.
    void ApplyTilingToCut();

    CZM_TalvoControlCutTiles list_;
    CZM_ControlScrollView scroll_;
    CZM_TalvoControlCutTilePreview preview_;
    CZM_ControlCheckBox tileCut_;
    CZM_ControlCheckBox allActive_;
    CZM_ControlButton edit_;
    CZM_TalvoCutUI& flow_;
    TileEditor editTiles_;
    std::function<void()> jobChanged_;
    CZM_ObjectList cut_;  // the page's objects that are cut, for the preview and the thumbnails
};
