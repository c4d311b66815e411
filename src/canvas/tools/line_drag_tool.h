// CZM_TalvoLineDragTool: the base of the tools that act along a straight line the user drags
// across the page (the knife and the stencil bridge). The press starts the line, each move draws
// it again from the press to the pointer (Shift holds it to multiples of 45 degrees), and the
// release hands it to the tool. A double click zooms in; a drag with another button draws nothing.
//
// Units: the line's ends are document inches.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/point.h"

class CZM_TalvoLineDragTool : public CZM_TalvoToolUI {
public:
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;

    /// One drag step to the view point.
    virtual void TrackTo(int x, int y, std::uint32_t modifiers);
    /// Acts along the line from the press to the last step.
    virtual void FinishDrag() = 0;

    /// The end point of a line from `start` towards `point` (inches) turned to the nearest
    /// multiple of 45 degrees, with the same length.
    static CZM_PointD SnapTo45(CZM_PointD start, CZM_PointD point);

protected:
    CZM_TalvoLineDragTool(CZM_TalvoToolCanvas& canvas, int dragMode);
    ~CZM_TalvoLineDragTool() = default;

    /// Draws the line's preview from start to end (inches) over the canvas.
    virtual void DrawPreview(CZM_PointD start, CZM_PointD end) = 0;
    /// How far around the line the preview reaches, view pixels.
    virtual int PreviewMargin() const { return 10; }
    /// Puts back the canvas under the last preview.
    void ErasePreview();
    bool InLineDrag() const;
    /// Ends the drag without acting.
    void AbandonDrag();

private:
    int dragMode_;
    bool withButton_ = false;  // the main button started the drag
};
