// CZM_TalvoShapeDragTool: the base of the tools that draw a shape by dragging a box: the press
// makes the shape, each move resizes it to the box between the press and the pointer (a square
// with Shift), and the release places it on the current page as one undo step, selected. A cancel
// ends the drag like a release. A press that never moved places nothing.
//
// Ownership: the shape being dragged belongs to the tool until the page takes it.
#pragma once

#include "canvas/tools/zoom_gesture_tool.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <memory>

class CZM_TalvoObjectShape;

class CZM_TalvoShapeDragTool : public CZM_TalvoZoomGestureTool {
public:
    /// The canvas's drag mode of every shape drag.
    static constexpr int kModeShape = 25;

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnCancel() override;

    /// One drag step to the view point.
    void TrackTo(int x, int y, std::uint32_t modifiers);
    /// Ends the drag: places the shape when the pointer has moved, otherwise drops it.
    void FinishDrag();

    /// Tools whose shape follows the option bar: another tool is selected, so the shape placed
    /// last no longer follows it.
    void FinishPendingWork() override;
    /// The option bar changed a setting: the shape placed last, if it is still on the current
    /// page, is rebuilt with it as an undo step of its own.
    void OnOptionsChanged() override;
    /// The object id of the placed shape that follows the options; 0 for none.
    int GetPlacedShapeId() const { return placedId_; }

    /// The shape being dragged, or null between drags.
    const CZM_TalvoObjectShape* GetShapeInProgress() const { return shape_.get(); }

protected:
    explicit CZM_TalvoShapeDragTool(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoShapeDragTool();

    /// The outline of a new shape, in 1/96 inch, before it is sized to the first box.
    virtual void BuildOutline(CZM_TalvoObjectShape& shape) = 0;
    /// Whether the new outline is scaled to 0.01 inch at the press; tools that build their outline
    /// in place keep it as it is.
    virtual bool SizesAtPress() const { return true; }
    /// Fits the shape to the box (inches, ordered, already squared with Shift).
    virtual void FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box);
    /// Whether the drag that ended at `last` (inches) made a shape worth placing.
    virtual bool KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                            const CZM_PointD& last) const;
    /// Whether a placed shape follows later changes of the tool's options.
    virtual bool FollowsOptions() const { return false; }
    /// Builds the outline again from the current options (tools that follow them).
    virtual void RebuildOutline(CZM_TalvoObjectShape& /*shape*/) { }
    /// The shape is about to be placed: the default gives it the whole current style.
    virtual void FinishShape(CZM_TalvoObjectShape& shape);
    /// Moves the drag to the point (inches): the default fits the shape to the box from the start
    /// (a square with Shift).
    virtual void Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start, const CZM_PointD& point,
                        bool shift);

private:
    void Begin(int x, int y, bool withShape);

    std::unique_ptr<CZM_TalvoObjectShape> shape_;
    // Weak reference to the shape placed last: undo, delete or another page may have taken it
    // away, so it is looked up on the current page by id before every use.
    int placedId_ = 0;
    bool moved_ = false;  // a drag step has sized the shape since the press
};
