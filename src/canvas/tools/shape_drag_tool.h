// CZM_TalvoShapeDragTool: the base of the tools that draw a shape by dragging a box: the press
// makes the shape, each move resizes it to the box between the press and the pointer (a square
// with Shift), and the release places it on the current page as one undo step, selected. A cancel
// ends the drag like a release. A press that never moved places nothing.
//
// Ownership: the shape being dragged belongs to the tool until the page takes it.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <memory>

class CZM_TalvoObjectShape;

class CZM_TalvoShapeDragTool : public CZM_TalvoToolUI {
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
    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureEnd(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureCancel(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnCancel() override;

    /// One drag step to the view point.
    void TrackTo(int x, int y, std::uint32_t modifiers);
    /// Ends the drag: places the shape when the pointer has moved, otherwise drops it.
    void FinishDrag();

    /// The shape being dragged, or null between drags.
    const CZM_TalvoObjectShape* GetShapeInProgress() const { return shape_.get(); }

protected:
    explicit CZM_TalvoShapeDragTool(CZM_TalvoControlMatUI& canvas);
    ~CZM_TalvoShapeDragTool();

    /// The outline of a new shape, in 1/96 inch, before it is sized to the first box.
    virtual void BuildOutline(CZM_TalvoObjectShape& shape) = 0;
    /// Fits the shape to the box (inches, ordered, already squared with Shift).
    virtual void FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box);
    /// Whether the drag that ended at `last` (inches) made a shape worth placing.
    virtual bool KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                            const CZM_PointD& last) const;
    /// The page took the shape (object id given); tools with live options remember it.
    virtual void OnPlaced(int /*objectId*/) { }

private:
    void Begin(int x, int y, bool withShape);

    std::unique_ptr<CZM_TalvoObjectShape> shape_;
    bool moved_ = false;  // a drag step has sized the shape since the press
    double gestureStartZoom_ = 1.0;
};
