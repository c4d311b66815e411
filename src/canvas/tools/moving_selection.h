// CZM_MovingSelection: a selection that a drag is moving. The objects stay where the drag began
// until it ends: each step notes only where the selection is to go, and the screen shows a
// picture of the selection, drawn once, at that place over the page. The objects are then moved
// once, by the step the drag ended on, so a drag of many objects costs the same per step as a
// drag of a few.
//
// Units: boxes and positions in inches; the picture and its area in view pixels.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "ui/base/rect.h"

#include <cstdint>
#include <memory>
#include <optional>

class CZM_TalvoSelection;
struct CZM_SavedTransformsReading;

class CZM_MovingSelection {
public:
    /// Starts a move of a selection whose box, where the drag began, is `box`, on a page whose
    /// root's tree revision is then `treeRevision`.
    void Begin(const CZM_Bounds& box, std::uint64_t treeRevision);
    bool IsActive() const { return active_; }
    /// A step: the top-left corner asked for, on the axes `axes` names (1 across, 2 down).
    void MoveTo(double x, double y, std::uint32_t axes);
    /// The box where the drag began, and where the last step put it.
    const CZM_Bounds& StartBox() const { return start_; }
    CZM_Bounds Box() const;
    /// Moves the objects where the last step asked and ends the move; a move without a step
    /// leaves them alone. `treeRevision` is the page root's now: when it is still the one the
    /// move began with, no object changed since, and the objects are moved from where they lie.
    void Apply(CZM_TalvoSelection& selection, std::uint64_t treeRevision);
    /// Apply through the selection's batch (CZM_TalvoSelection::MoveInBatch, with `read`, what
    /// BeginTransform read when the drag began), which leaves the objects as Apply does, and the
    /// offset they moved by (inches); `eachMoved` (or nothing) is handed each object as the batch
    /// moves it. Nothing, having changed nothing and left the move under way, where the page
    /// changed since the move began, no step moved it, or the batch cannot take the selection.
    [[nodiscard]] std::optional<CZM_PointD> ApplyInBatch(CZM_TalvoSelection& selection,
                                                         std::uint64_t treeRevision,
                                                         const CZM_SavedTransformsReading& read,
                                                         const CZM_TalvoObject::EachMoved* eachMoved);
    /// Ends the move, leaving the objects where the drag began.
    void Drop();

    /// The picture of the selection as it lay when the drag began, and the view area (at that
    /// time's place) it covers; made by the canvas, which knows how to draw, or drawn by it ahead
    /// of the drag and handed over whole.
    std::unique_ptr<CZM_DrawContext> picture;
    ZM_RECT pictureArea;
    bool hasPicture = false;

private:
    bool active_ = false;
    bool moved_ = false;
    CZM_Bounds start_;
    std::uint64_t treeRevision_ = 0;
    double x_ = 0.0;
    double y_ = 0.0;
    std::uint32_t axes_ = 0;
};
