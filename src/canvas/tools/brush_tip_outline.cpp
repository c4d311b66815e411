/*
 * Lets a pointer-following outline be drawn on the composed view and taken off again by copying
 * pixels to and from the scratch layer. A step puts the old area back, copies the area at the new
 * point, then strokes the outline there; copying after the stroke would keep the outline in the
 * copy. The rectangle stays in inches and is converted to view pixels at each use.
 */
#include "canvas/tools/brush_tip_outline.h"

#include "canvas/tools/tool_canvas.h"

namespace {

constexpr int kMargin = 8;  // view pixels repainted around the outline
// A tip of size 0.4 saves 0.3 to each side, while its outline reaches only 0.2.
constexpr double kSavedPerSize = 0.75;  // half the saved square, in tip sizes
constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

void CZM_BrushTipOutline::RestoreSavedArea()
{
    CZM_TalvoToolCanvas& canvas = *canvas_;
    if (HasSavedArea()) {
        const ZM_RECT r = canvas.DocumentRectToView(saved_);
        canvas.GetScratchLayer().PaintRegionOnto(r.left - kMargin, r.top - kMargin, r.left - kMargin,
                                                 r.top - kMargin, r.Width() + 2 * kMargin,
                                                 r.Height() + 2 * kMargin, canvas.GetComposedView());
    } else {
        canvas.GetComposedView().PaintOnto(0, 0, canvas.GetScratchLayer());
    }
}

void CZM_BrushTipOutline::RestoreFromCanvas()
{
    CZM_TalvoToolCanvas& canvas = *canvas_;
    if (!HasSavedArea()) {
        RestoreSavedArea();
        return;
    }
    const ZM_RECT r = canvas.DocumentRectToView(saved_);
    canvas.ClearFeedback(r.left - kMargin, r.top - kMargin, r.Width() + 2 * kMargin,
                         r.Height() + 2 * kMargin);
    canvas.DrawSelection(canvas.GetComposedView());
}

// A size of zero leaves an empty rectangle: nothing is copied, and the next RestoreSavedArea call
// copies the whole view instead.
void CZM_BrushTipOutline::SaveAreaAround(double x, double y, double size)
{
    const double c = kSavedPerSize * size;
    saved_ = {x - c, y - c, x + c, y + c};
    if (!HasSavedArea()) {
        return;
    }
    CZM_TalvoToolCanvas& canvas = *canvas_;
    const ZM_RECT r = canvas.DocumentRectToView(saved_);
    canvas.GetComposedView().PaintRegionOnto(r.left - kMargin, r.top - kMargin, r.left - kMargin,
                                             r.top - kMargin, r.Width() + 2 * kMargin,
                                             r.Height() + 2 * kMargin, canvas.GetScratchLayer());
}

void CZM_BrushTipOutline::DrawTipOutline(double x, double y, int tip, double size)
{
    CZM_TalvoToolCanvas& canvas = *canvas_;
    CZM_DrawContext& overlay = canvas.GetComposedView();
    const double r = size * 0.5 * CZM_TalvoToolCanvas::kPixelsPerInch;
    const double cx = x * CZM_TalvoToolCanvas::kPixelsPerInch;
    const double cy = y * CZM_TalvoToolCanvas::kPixelsPerInch;
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    overlay.SetColor(kBlack);
    // Dividing by the zoom cancels the view transform's scale, so the line stays one view pixel
    // wide: at zoom 4 the width is 0.25.
    overlay.SetLineWidth(1.0 / canvas.GetZoom());
    if (tip == 1) {
        overlay.AddRect(cx - r, cy - r, 2 * r, 2 * r);
    } else {
        overlay.AddCircle(cx, cy, r);
    }
    overlay.Stroke();
    overlay.Restore();
}
