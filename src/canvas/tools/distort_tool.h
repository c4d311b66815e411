// CZM_TalvoToolUI_Distort: warps the selected objects in perspective. A quadrilateral that starts
// as the selection's bounding rectangle shows four corner handles; dragging a corner maps the
// objects from that rectangle onto the new quadrilateral with one projective matrix, so straight
// lines stay straight. A corner never makes the quadrilateral concave or self-intersecting: it
// stops where its motion crosses one of three constraint lines, and a position that would leave
// the quadrilateral degenerate is not applied. Dragging inside the selection moves the whole
// quadrilateral. Every corner drag and move on one selection is one undo step, which ends when
// another tool is chosen or another selection is made; the objects become plain paths when it
// starts.
//
// A pinch scales the quadrilateral about its centre, as part of the same undo step; a pinch with
// nothing selected zooms the view. A two-finger turn rotates the selection about its centre as an
// undo step of its own: an open edit ends first, and the quadrilateral follows the turned
// selection afterwards.
//
// Units: corners and the reference rectangle are document inches; the mapping works in 1/96 inch.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <array>
#include <memory>
#include <vector>

class CZM_TalvoPage;
class CZM_UndoAction_Talvo;

class CZM_TalvoToolUI_Distort : public CZM_TalvoToolUI {
public:
    /// Drag modes: the rubber band, each corner (P0 to P3), and moving the quadrilateral.
    static constexpr int kModeBand = 1;
    static constexpr int kModeFirstCorner = 2;  // P0; P1 is 4, P2 6, P3 8
    static constexpr int kModeMove = 24;
    /// Gestures have modes of their own, so that pointer motion during one drags no corner.
    static constexpr int kModeMagnify = 26;
    static constexpr int kModeRotate = 28;

    explicit CZM_TalvoToolUI_Distort(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_Distort();

    /// Ends the edit as one undo step.
    void FinishPendingWork() override;
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// A corner drag puts the corner back where the drag began.
    bool OnCancel() override;
    bool OnForwardDelete() override;
    bool OnArrowLeft() override { return Nudge(0); }
    bool OnArrowRight() override { return Nudge(1); }
    bool OnArrowUp() override { return Nudge(2); }
    bool OnArrowDown() override { return Nudge(3); }
    // Magnify amounts are relative to the gesture's start; rotate amounts radians since the start.
    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureEnd(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureCancel(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureEnd(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureCancel(int x, int y, double amount, std::uint32_t modifiers) override;

    /// Outside an edit, the quadrilateral becomes the bounds of the page's selection.
    void ResetFromSelection();
    /// Maps the selected objects onto the corners; false (nothing changed) when the
    /// quadrilateral cannot be mapped onto.
    bool ApplyMapping();
    bool IsConvexQuad() const;
    /// The selection's centre becomes every selected object's reference point and the canvas's
    /// pivot (view pixels); returns the angle of the view point about it, degrees.
    double RecordRotationReference(int x, int y);

    const std::array<CZM_PointD, 4>& GetCorners() const { return corners_; }
    const CZM_Bounds& GetReference() const { return reference_; }
    bool IsEditOpen() const { return editOpen_; }

private:
    /// The source outline of one object of the edit: its id and its nodes' points (1/96 inch).
    struct Source {
        int objectId = 0;
        std::vector<std::vector<CZM_PointD>> paths;
    };

    CZM_TalvoPage* Page() const;
    /// The corner (1 to 4) whose handle holds the point, 0 for none.
    int HitCorner(CZM_PointD point) const;
    /// Starts dragging a corner (0 to 3) grabbed at the point: the bottom-right one only with a
    /// selection. `viewX`, `viewY` are the press in view pixels. False when nothing started.
    bool GrabCorner(int corner, CZM_PointD point, int viewX, int viewY);
    /// Notes the handle under the pointer; true when there is one.
    bool HoverCorner(CZM_PointD point);
    /// After a drag: the whole view again and the panels brought up to date.
    void RefreshAfterDrag();
    void BeginDistortion();
    void FinishEdit();
    void DragCorner(int corner, CZM_PointD point);
    void MoveQuad(CZM_PointD point);
    void TrackRubberBand(CZM_PointD point);
    void FinishBand();
    /// Draws the selected objects over the objects layer with the quadrilateral, or everything
    /// again when `final`.
    void Show(bool final);
    void PublishFrame();
    bool Nudge(int direction);
    /// Ends a gesture: the rotation is kept as an undo step (when it changed anything) or put
    /// back, and the view is drawn again.
    bool EndRotation(bool cancelled);
    bool EndMagnify(bool cancelled);
    void SelectObjectAt(CZM_PointD point, bool add);

    std::array<CZM_PointD, 4> corners_ {};
    std::array<CZM_PointD, 4> cornersAtGrab_ {};
    CZM_Bounds reference_;
    bool editOpen_ = false;
    int hovered_ = 0;
    int handleSize_ = 8;
    std::unique_ptr<CZM_UndoAction_Talvo> editAction_;
    std::vector<Source> sources_;
    CZM_PointD grabOffset_;
};
