// CZM_TalvoToolUI_Crop: draws a crop frame on the mat, adjusts it with eight handles or moves it,
// and on Enter or Return cuts the objects back to it as one undo step: everything outside the
// frame goes, objects crossing its edges are cut along them. The crop takes every object of the
// page, or only the selected ones when the crop option "selection only" is on. Escape removes the
// frame without cropping; choosing another tool keeps it.
//
// Units: the frame is document inches, kept with x1 <= x2 and y1 <= y2; handle sizes are view
// pixels.
#pragma once

#include "canvas/tools/zoom_gesture_tool.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

class CZM_TalvoToolUI_Crop : public CZM_TalvoZoomGestureTool {
public:
    /// Drag modes: handles 2 to 9 in the order top-left, top, top-right, right, bottom-right,
    /// bottom, bottom-left, left; a new frame with the main or another button; moving the frame.
    static constexpr int kModeFirstHandle = 2;
    static constexpr int kModeLastHandle = 9;
    static constexpr int kModeNewFrame = 23;
    static constexpr int kModeOtherButton = 19;
    static constexpr int kModeMove = 24;
    /// A new frame appears once the pointer is this many view pixels away from the press.
    static constexpr int kStartDistance = 5;

    explicit CZM_TalvoToolUI_Crop(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// Crops to the frame; nothing without one.
    bool OnEnterKey() override;
    bool OnReturnKey() override { return OnEnterKey(); }
    /// Removes the frame without cropping.
    bool OnCancel() override;

    /// Moves the frame so that the grabbed point follows the view point; the size stays.
    virtual void MoveFrameTo(int x, int y);
    /// Stretches a new frame from the press to the view point.
    virtual void DragNewFrame(int x, int y);
    /// A new frame is complete; nothing more to do.
    virtual void FinishNewFrame() { }

    bool HasFrame() const { return hasFrame_; }
    const CZM_Bounds& GetFrame() const { return frame_; }

private:
    /// The handle (1 to 8) whose box holds the point (inches), or 0; starts its drag when hit.
    bool HitHandle(CZM_PointD point);
    /// The handle under the view point becomes the hovered one; true when the frame must be drawn.
    bool HoverHandle(int x, int y);
    void DragHandle(int handle, int x, int y);
    CZM_PointD HandlePosition(int handle) const;
    void Normalise();
    void DrawFrame();

    int handleSize_ = 8;
    int hovered_ = 0;
    bool hasFrame_ = false;
    CZM_Bounds frame_;
    CZM_PointD grabOffset_;  // pointer minus the corner the drag measures from, inches
    // The edges a handle drag holds still, from the frame at the press: a handle dragged past the
    // opposite edge turns the frame over about them instead of collapsing it.
    CZM_Bounds anchor_;
};
