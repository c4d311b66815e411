// CZM_TalvoToolUI_StencilBridge: drags a bridge across shapes. While dragging, the centre line and
// the outline of the strip show over the canvas; on release the bridge operation cuts a gap of the
// option bar's width along the line through every crossed object (or, with the invert option
// off, welds a strip of that width to them), as one undo step. Escape abandons the bridge.
#pragma once

#include "canvas/tools/line_drag_tool.h"

class CZM_TalvoToolUI_StencilBridge : public CZM_TalvoLineDragTool {
public:
    static constexpr int kModeBridge = 26;

    explicit CZM_TalvoToolUI_StencilBridge(CZM_TalvoToolCanvas& canvas);

    /// Abandons the bridge: nothing is cut.
    bool OnCancel() override;
    void FinishDrag() override;

protected:
    void DrawPreview(CZM_PointD start, CZM_PointD end) override;
    /// The strip's half width at the zoom, plus the line's margin.
    int PreviewMargin() const override;
};
