// CZM_TalvoToolUI_Cut: the knife. The user drags a straight line across the page (Shift holds it
// to multiples of 45 degrees) and on release every object the line crosses is split along it, as
// one undo step. The line shows as a dotted red overlay while dragging; a cancelled drag cuts
// like a release. Objects selected before the drag do not limit the cut.
#pragma once

#include "canvas/tools/line_drag_tool.h"

class CZM_TalvoToolUI_Cut : public CZM_TalvoLineDragTool {
public:
    static constexpr int kModeKnife = 22;

    explicit CZM_TalvoToolUI_Cut(CZM_TalvoToolCanvas& canvas);

    bool OnCancel() override;
    /// Cuts along the line from the press to the last step.
    void FinishDrag() override;

protected:
    void DrawPreview(CZM_PointD start, CZM_PointD end) override;
};
