// CZM_TalvoToolUI_Ruler: measures on the canvas. The user drags a line from a start point (Shift
// holds it to multiples of 45 degrees) and the ruler's option section shows, live, the start, the
// horizontal and vertical extent, the length and the angle in the document's units. The line is a
// dotted blue overlay that goes when the button is released; the document is not changed.
#pragma once

#include "canvas/tools/line_drag_tool.h"

/// What shows the ruler's measurement (the ruler's option section); inches, y downward.
class CZM_RulerReadout {
public:
    virtual void ShowMeasurement(double x1, double y1, double x2, double y2) = 0;

protected:
    ~CZM_RulerReadout() = default;
};

class CZM_TalvoToolUI_Ruler : public CZM_TalvoLineDragTool {
public:
    static constexpr int kModeRuler = 21;

    explicit CZM_TalvoToolUI_Ruler(CZM_TalvoToolCanvas& canvas);

    /// A cancel ends the measurement like a release.
    bool OnCancel() override;
    void TrackTo(int x, int y, std::uint32_t modifiers) override;
    /// Removes the line and brings the selection marks back; the readout keeps the measurement.
    void FinishDrag() override;

    /// The readout that follows the drag, or null; not owned.
    void SetReadout(CZM_RulerReadout* readout) { readout_ = readout; }
    CZM_RulerReadout* GetReadout() const { return readout_; }

protected:
    void DrawPreview(CZM_PointD start, CZM_PointD end) override;

private:
    CZM_RulerReadout* readout_ = nullptr;
};
