// CZM_TalvoControlTilePreview: the tiling dialog's picture of the page's design with the working
// tiles over it, and the tools of the dialog at work on it. A press and release inside the tiles
// splits them along the line through the release point (the dialog's mode says which way, and
// whether across every tile or in one), a press on a border drags it to where the button goes up,
// and in the remove mode a click gives a tile's area to its neighbours. While the button is held a
// guide line follows the pointer; over a border the pointer shows which way it moves.
//
// Ownership: the dialog owns the preview and the working tiles it edits.
#pragma once

#include "cutsetup/preview/talvo_control_design_preview.h"
#include "objects/draw/preview_view.h"
#include "ui/resources/cursor.h"

class CZM_TalvoTilingDialog;

class CZM_TalvoControlTilePreview : public CZM_TalvoControlDesignPreview {
public:
    /// What the pointer is doing.
    enum class State : int {
        Idle = 0,
        Splitting = 1,  // pressed inside the tiles
        Dragging = 2,  // pressed on a border
        OverHorizontalBorder = 3,
        OverVerticalBorder = 4,
    };

    explicit CZM_TalvoControlTilePreview(CZM_TalvoTilingDialog& dialog);
    ~CZM_TalvoControlTilePreview() override;

    bool OnAttach() override;
    void OnPress(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRelease(int x, int y) override;
    void OnHover(int x, int y) override;

    State GetState() const { return state_; }

protected:
    void PrepareScene() override;
    bool HasScene() const override;
    /// The tiles, and the guide line while the button is held.
    void DrawOverlay(CZM_DrawContext& surface) override;

private:
    CZM_TalvoTilingDialog& dialog_;
    CZM_PreviewTiling scene_;
    State state_ = State::Idle;
    int pointerX_ = 0;
    int pointerY_ = 0;
    CZM_Cursor westEast_;
    CZM_Cursor northSouth_;
};
