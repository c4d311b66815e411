// CZM_TalvoToolUI_ZoomOut: each click zooms the view out by 0.8 about the clicked point, never
// below zoom 0.2. It never changes the document.
#pragma once

#include "canvas/tools/tool_ui.h"

class CZM_TalvoToolUI_ZoomOut : public CZM_TalvoToolUI {
public:
    static constexpr double kFactor = 0.8;
    /// The tool stops zooming out here; other zoom operations go further.
    static constexpr double kMinZoom = 0.2;

    explicit CZM_TalvoToolUI_ZoomOut(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
};
