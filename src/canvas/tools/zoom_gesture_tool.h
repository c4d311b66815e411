// CZM_TalvoZoomGestureTool: the base of the tools that have no use of their own for a pinch
// (crop, the stroke and shape-drag tools, zoom, gradient): the pinch zooms the view, by the
// gesture's amount from the zoom it started at, about the centre of the visible mat. The tool
// stays current throughout.
#pragma once

#include "canvas/tools/tool_ui.h"

#include <cstdint>

class CZM_TalvoZoomGestureTool : public CZM_TalvoToolUI {
public:
    using CZM_TalvoToolUI::CZM_TalvoToolUI;

    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureEnd(int, int, double, std::uint32_t) override { return true; }
    bool OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureCancel(int, int, double, std::uint32_t) override { return true; }

protected:
    ~CZM_TalvoZoomGestureTool() = default;

private:
    double gestureStartZoom_ = 1.0;
};
