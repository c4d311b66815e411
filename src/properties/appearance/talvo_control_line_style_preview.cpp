/*
 * Turns a dash pattern into whole-pixel pieces and strokes them together as one path.
 * DashLineSegments does the arithmetic without drawing, DrawDashLine places the pieces in a
 * rectangle, and the control's Render supplies the colours and the line width. The control keeps a
 * pointer to the style, not a copy, so the style must live as long as it is shown.
 */
#include "properties/appearance/talvo_control_line_style_preview.h"

#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/styles/stroke_style.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInset = 4;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

}  // namespace

std::vector<std::pair<int, int>> DashLineSegments(const CZM_TalvoStrokeStyle* style, int left, int right)
{
    std::vector<std::pair<int, int>> dashes;
    int x = left + kInset;
    const int end = right - kInset;
    if (style == nullptr || style->GetCount() == 0) {
        dashes.emplace_back(x, end);
        return dashes;
    }
    const auto& lengths = style->GetLengths();
    const int count = style->GetCount();
    const int start = x;
    // With lengths 6 and 3, offset 4 and a line from 0 to 28, x starts at 0 and end is 24; the
    // dashes are (4, 6), (9, 15) and (18, 24).
    x -= int(std::min(style->GetOffset(), 1.0e6));  // the walk begins that far before the line
    int index = 0;
    bool drawing = true;
    while (x < end) {
        const double length = lengths[std::size_t(index)];
        // Whole pixels, never less than one: a shorter length would not move the pen.
        const int step = std::max(1, int(std::isfinite(length) ? std::min(length, 1.0e6) : 1.0));
        if (drawing && x + step > start) {
            dashes.emplace_back(std::max(x, start), x + step);
        }
        // Dash and gap alternate independently of the index, so with three lengths the roles swap
        // on each pass.
        index = (index + 1) % count;
        drawing = !drawing;
        x += step;
    }
    return dashes;
}

void DrawDashLine(const CZM_TalvoStrokeStyle* style, CZM_DrawContext& context, const ZM_ImageRect& rect)
{
    // The half puts the line on the centre of a pixel row: a height of 20 gives 10.5.
    const double y = rect.top + (rect.bottom - rect.top) / 2 + 0.5;
    for (const auto& [start, end] : DashLineSegments(style, rect.left, rect.right)) {
        context.MoveTo(start, y);
        context.LineTo(end, y);
    }
    context.Stroke();
}

void CZM_TalvoControlLineStylePreview::SetStyle(const CZM_TalvoStrokeStyle* style)
{
    // An unchanged pointer must still refresh: the line-style dialog edits its style in place and
    // passes the same address again.
    style_ = style;
    Refresh();
}

void CZM_TalvoControlLineStylePreview::Render()
{
    CZM_DrawContext& surface = Surface();
    surface.PaintColor(kWhite);
    surface.SetColor(kBlack);
    surface.SetLineWidth(1.0);
    DrawDashLine(style_, surface, ZM_ImageRect {0, 0, SurfaceWidth(), SurfaceHeight()});
}
