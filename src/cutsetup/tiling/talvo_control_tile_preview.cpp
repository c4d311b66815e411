/*
 * Edits the dialog's working tiles with the mouse and draws them over the design. OnPress chooses
 * between dragging a border, removing a tile and starting a split; OnDrag only moves the guide
 * line, and OnRelease carries out the border move or split at the release point. The choice is
 * kept in state_ between these calls, while a dragged border group is held by the tiling data
 * until the release frees it. The scene is rebuilt from the working copy at each overlay draw.
 */
#include "cutsetup/tiling/talvo_control_tile_preview.h"

#include "cutsetup/tiling/talvo_tiling_dialog.h"
#include "cutsetup/tiling/tile_preview_scene.h"
#include "document/tiling_data.h"

#include <QWidget>

#include <algorithm>

namespace {
// Stroked, filled, the containers' contents, without decorations or node markers.
constexpr auto kDesignFlags = static_cast<CZM_DrawFlags>(0x20007);
// Hovering looks for borders of all four split kinds, whatever the mode; a press looks only for
// those of the current mode.
constexpr int kHoverBits = 1 | 2 | 4 | 8;

/// The split kind and the border rule of each mode of the dialog.
int SplitKind(CZM_TalvoTilingDialog::Mode mode)
{
    // Each kind is a separate bit, so the same values serve as a mask in the border search. Remove
    // has no split and gives 0.
    switch (mode) {
    case CZM_TalvoTilingDialog::Mode::SplitRows:
        return 1;
    case CZM_TalvoTilingDialog::Mode::SplitTileRow:
        return 2;
    case CZM_TalvoTilingDialog::Mode::SplitColumns:
        return 4;
    case CZM_TalvoTilingDialog::Mode::SplitTileColumn:
        return 8;
    case CZM_TalvoTilingDialog::Mode::Remove:
        return 0;
    }
    return 0;
}

int BorderBits(CZM_TalvoTilingDialog::Mode mode)
{
    // Removing drags whole lines, as the split-rows mode does.
    const int kind = SplitKind(mode);
    // A mask of 0 would match no bit, so Remove uses 1 and can still drag borders.
    return kind != 0 ? kind : 1;
}
}  // namespace

CZM_TalvoControlTilePreview::CZM_TalvoControlTilePreview(CZM_TalvoTilingDialog& dialog)
    : CZM_TalvoControlDesignPreview(kDesignFlags, true)
    , dialog_(dialog)
{ }

CZM_TalvoControlTilePreview::~CZM_TalvoControlTilePreview() = default;

bool CZM_TalvoControlTilePreview::OnAttach()
{
    (void)northSouth_.LoadFromImage("cursor_ns.svg", 8, 8);
    (void)westEast_.LoadFromImage("cursor_we.svg", 8, 8);
    // The view keeps this pointer while PrepareScene assigns new contents to the same member.
    View().SetTiling(&scene_);
    return CZM_TalvoControlDesignPreview::OnAttach();
}

void CZM_TalvoControlTilePreview::PrepareScene()
{
    scene_ = MakePreviewTiling(dialog_.GetWorkingCopy());
}

bool CZM_TalvoControlTilePreview::HasScene() const
{
    // An empty page still shows its tiles over the mat.
    return CZM_TalvoControlDesignPreview::HasScene() || !scene_.tiles.empty();
}

void CZM_TalvoControlTilePreview::DrawOverlay(CZM_DrawContext& surface)
{
    PrepareScene();
    View().DrawTiles(surface);
    if (state_ == State::Splitting) {
        const CZM_TalvoTilingDialog::Mode mode = dialog_.GetMode();
        DrawGuideLine(surface, pointerX_, pointerY_,
                      mode == CZM_TalvoTilingDialog::Mode::SplitRows
                          || mode == CZM_TalvoTilingDialog::Mode::SplitTileRow);
    } else if (state_ == State::Dragging) {
        const CZM_TalvoTilingDragGroup* group = dialog_.GetWorkingCopy().GetDragGroup();
        // Without a group the guide line falls back to vertical.
        DrawGuideLine(surface, pointerX_, pointerY_, group != nullptr && group->IsHorizontal());
    }
}

void CZM_TalvoControlTilePreview::OnPress(int x, int y)
{
    pointerX_ = x;
    pointerY_ = y;
    double inchX = 0;
    double inchY = 0;
    PixelToInches(x, y, inchX, inchY);
    CZM_TalvoTilingData& tiling = dialog_.GetWorkingCopy();
    const CZM_TalvoTilingDialog::Mode mode = dialog_.GetMode();
    // Borders are tried before the mode's own tool, so a press on one drags it even in remove
    // mode, and a tile is removed only by a press away from them.
    if (auto group = tiling.FindDragGroupAt(inchX, inchY, BorderBits(mode))) {
        tiling.SetDragGroup(std::move(group));
        state_ = State::Dragging;
    } else if (mode == CZM_TalvoTilingDialog::Mode::Remove) {
        state_ = State::Idle;
        if (CZM_TalvoTilingData_Tile* tile = tiling.FindTileAt(inchX, inchY);
            tile != nullptr && tiling.RemoveTile(tile)) {
            // The grid controls follow the working copy, so they are refreshed only when a tile
            // was really removed.
            dialog_.RefreshGridControls();
        }
    } else {
        state_ = State::Splitting;
    }
    Repaint();
}

void CZM_TalvoControlTilePreview::OnDrag(int x, int y)
{
    // A removal leaves the state idle, so moving on with the button held draws no guide line.
    if (state_ != State::Splitting && state_ != State::Dragging) {
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    Repaint();
}

void CZM_TalvoControlTilePreview::OnRelease(int x, int y)
{
    const State was = state_;
    // Reset before the repaint below, so that the overlay no longer draws the guide line.
    state_ = State::Idle;
    if (was != State::Splitting && was != State::Dragging) {
        return;
    }
    double inchX = 0;
    double inchY = 0;
    PixelToInches(x, y, inchX, inchY);
    CZM_TalvoTilingData& tiling = dialog_.GetWorkingCopy();
    // Copied before the edit, to be compared with the bounds after it.
    const CZM_TileRectI area = tiling.GetBounds();
    bool changed = false;
    if (was == State::Dragging) {
        // The border must be moved before FreeDragGroup, since the group passed here belongs to
        // the tiling data. It is freed whether or not the move changed anything.
        changed = tiling.MoveBorder(tiling.GetDragGroup(), inchX, inchY);
        tiling.FreeDragGroup();
    } else if (const int kind = SplitKind(dialog_.GetMode()); kind != 0) {
        changed = tiling.SplitAt(kind, inchX, inchY);
    }
    if (changed) {
        dialog_.RefreshGridControls();
    }
    // A drag of an outer edge changes the tiled area, which the picture is fitted to.
    if (tiling.GetBounds() != area) {
        // Changed bounds need a new layout; otherwise redrawing the overlay is enough.
        LayoutSurface();
    } else {
        Repaint();
    }
}

void CZM_TalvoControlTilePreview::OnHover(int x, int y)
{
    double inchX = 0;
    double inchY = 0;
    PixelToInches(x, y, inchX, inchY);
    QWidget* widget = GetWidget();
    // This group serves only to pick the cursor and is dropped on return; the tiling's own drag
    // group stays as it is.
    const auto group = dialog_.GetWorkingCopy().FindDragGroupAt(inchX, inchY, kHoverBits);
    if (group != nullptr) {
        const bool horizontal = group->IsHorizontal();
        state_ = horizontal ? State::OverHorizontalBorder : State::OverVerticalBorder;
        if (widget != nullptr) {
            (horizontal ? northSouth_ : westEast_).Apply(widget);
        }
    } else if (state_ != State::Idle) {
        // The arrow is set once on leaving a border, not at every move over open space.
        state_ = State::Idle;
        (void)SetArrowCursor(widget);
    }
}
