// CZM_TalvoToolUI_Hand: drags the view about: the page follows the pointer while the button is
// down. The canvas also pushes it over the arrow, node and zoom tools while the space bar is held,
// and over any tool for a press of the middle button.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/point.h"

class CZM_TalvoToolUI_Hand : public CZM_TalvoToolUI {
public:
    /// The canvas's drag mode while the view is dragged.
    static constexpr int kModeScroll = 11;

    explicit CZM_TalvoToolUI_Hand(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// Command held: the arrow tool for the moment, or the zoom tool over a held space bar.
    bool OnModifiersChanged(std::uint32_t modifiers) override;

private:
    void Begin(int x, int y);
    /// Scrolls by the pointer's travel since the last step.
    void ScrollTo(int x, int y);

    CZM_PointD last_;  // view pixels
};
