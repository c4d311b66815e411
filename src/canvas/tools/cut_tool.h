// CZM_TalvoToolUI_Cut: the knife. The user drags a straight line across the page (Shift holds it
// to multiples of 45 degrees) and on release every object the line crosses is split along it, as
// one undo step. The line shows as a dotted red overlay while dragging; a cancelled drag cuts
// like a release. Objects selected before the drag do not limit the cut.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/point.h"

class CZM_TalvoToolUI_Cut : public CZM_TalvoToolUI {
public:
    static constexpr int kModeKnife = 22;

    explicit CZM_TalvoToolUI_Cut(CZM_TalvoControlMatUI& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnCancel() override;

    /// One drag step to the view point; Shift snaps the line to 45 degrees.
    virtual void TrackTo(int x, int y, std::uint32_t modifiers);
    /// Cuts along the line from the press to the last step.
    virtual void FinishDrag();

    /// The end point of a line from `start` towards `point` (inches) turned to the nearest
    /// multiple of 45 degrees, with the same length.
    static CZM_PointD SnapTo45(CZM_PointD start, CZM_PointD point);

private:
    void EraseLine();
    bool withButton_ = false;  // the main button started the drag
};
