// CZM_TalvoControlLineStylePreview: a dash pattern drawn as one horizontal line, one length unit
// per pixel. The line-style editor shows its working pattern in it, and the Appearance section
// the pattern of the selection. DrawDashLine is the drawing both share with the items of the
// section's line-style list.
#pragma once

#include "properties/appearance/talvo_surface_control.h"

#include <utility>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoStrokeStyle;
struct ZM_ImageRect;

/// The dashes of the style across a line from left + 4 towards right - 4, as [start, end) pixel
/// pairs, the pattern starting the style's offset (whole pixels) into it; a solid style (or none)
/// gives the one whole line. Every step advances at least one
/// pixel, so lengths below a pixel read from a file still end the walk. The last dash may reach
/// past right - 4.
std::vector<std::pair<int, int>> DashLineSegments(const CZM_TalvoStrokeStyle* style, int left, int right);

/// Strokes the dashes at mid-height of the rectangle in the context's colour and width.
void DrawDashLine(const CZM_TalvoStrokeStyle* style, CZM_DrawContext& context, const ZM_ImageRect& rect);

class CZM_TalvoControlLineStylePreview : public CZM_TalvoSurfaceControl {
public:
    /// Shows the style (not owned; null for a plain line) and refreshes.
    void SetStyle(const CZM_TalvoStrokeStyle* style);
    const CZM_TalvoStrokeStyle* GetStyle() const { return style_; }
    void Render() override;

private:
    const CZM_TalvoStrokeStyle* style_ = nullptr;
};
