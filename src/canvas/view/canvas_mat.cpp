// The mat picture: ground, mat body, cutting area, grid, circles, the cuttable-area frame, the
// mat's own scale, the feed arrow and the corner marker. It is painted into the mat layer only when
// the mat, the zoom, the scroll position or a mat setting changes.
//
// Lines, ticks and numbers are laid out over the whole mat but only those inside the visible part
// are drawn, so a mat of many feet costs what the view shows.
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/mat_style.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr std::uint32_t kNoDocumentColor = 0xFF1E1E1E;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr const char* kScaleFont = "Helvetica";

/// Family codes the current cutter reports.
constexpr int kFamilyReseller = 1;
constexpr int kFamilyPlugIn = 10;

// Sixteen characters hold any 32-bit int, whose longest form has 11, so the result needs no error
// check. No terminating zero is written; the string's end comes from result.ptr.
std::string NumberText(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

ZM_ImageRect Grown(const ZM_ImageRect& rect, int by)
{
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

/// The first index i >= 1 whose position start + i * step may reach `from`.
int FirstIndexFrom(double start, double step, double from)
{
    // Rounds down, so the index may lie one step early but never late, and callers skip what falls
    // before the view. With start 50, step 10 and from 95 it gives 4, at position 90. The minimum
    // of 1 leaves out the start line itself. The step must be above zero.
    return std::max(1, static_cast<int>(std::floor((from - start) / step)));
}

void FillTriangle(CZM_DrawContext& context, CZM_PointD a, CZM_PointD b, CZM_PointD c, std::uint32_t color)
{
    context.SetColor(color);
    context.MoveTo(a.x, a.y);
    context.LineTo(b.x, b.y);
    context.LineTo(c.x, c.y);
    context.ClosePath();
    context.Fill();
}

}  // namespace

CZM_TalvoMatStyle CZM_TalvoMatStyle::Default()
{
    CZM_TalvoMatStyle style;
    style.background = 0xFFDBF8FF;
    style.matColor = 0xFFEADAC3;
    style.innerColor = 0xFFFFFFFF;
    style.minorGrid = 0xFFEADAC3;
    style.majorGrid = 0xFFC5A272;
    style.ticks = 0xFFEADAC3;
    style.label = 0xFFC5A272;
    style.numbers = 0xFFC5A272;
    return style;
}

// The text becomes the lettering in the mat's corners; with an empty one DrawRulerLabel draws
// none.
CZM_TalvoMatStyle CZM_TalvoMatStyle::Named(std::string_view text)
{
    CZM_TalvoMatStyle style;
    style.background = 0xFFDBF8FF;
    style.matColor = 0xFF646464;
    style.innerColor = 0xFFFBF6F3;
    style.minorGrid = 0xFF787878;
    style.majorGrid = 0xFF000000;
    style.ticks = 0xFF1E1E1E;
    style.label = 0xFF1E1E1E;
    style.numbers = 0xFF000000;
    style.text = CZM_String(text);
    return style;
}

void CZM_TalvoControlMatUI::DrawMat(CZM_DrawContext& context)
{
    // Other contexts can be passed in too. Only painting the mat layer itself makes the objects
    // layer stale and records the placement the layer was drawn for.
    if (&context == &matLayer_) {
        objectsLayerCurrent_ = false;  // the objects layer holds the mat as it was
        ++matLayerDraws_;
        matLayerPlacement_ = CurrentPlacement();
    }
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (document == nullptr) {
        // Without a document the context gets one flat colour, and neither mat nor rulers are
        // drawn.
        context.PaintColor(kNoDocumentColor);
        return;
    }
    // Bands are tried for the mat layer only. If PaintMatLayerInBands answers false, the whole
    // picture is painted in one go, over anything already there.
    if (&context != &matLayer_ || !PaintMatLayerInBands(*document)) {
        PaintMatStyle(*document, context);
    }
    DrawRulers();
}

// Picks the mat's look by cutter family. It may run for several bands at once, so this path keeps
// its results in a local style and the given context and must not write to members.
void CZM_TalvoControlMatUI::PaintMatStyle(const CZM_TalvoDocument& document, CZM_DrawContext& context)
{
    switch (document.GetCutterFamily()) {
    case kFamilyReseller:
        DrawMatStyleNamed("OS.TR.AL", context);
        break;
    case kFamilyPlugIn:
        DrawMatStyleNamed("", context);
        break;
    default:
        DrawMatStyleDefault(context);
        break;
    }
}

bool CZM_TalvoControlMatUI::PaintMatLayerInBands(const CZM_TalvoDocument& document)
{
    // As with the page's objects, each band is the whole picture moved up by a whole number of
    // device pixels, so it comes out as the one surface would. The mat's wide fills take a few
    // milliseconds of each zoom step, which the objects' bands would otherwise wait for.
    const int bands = std::min(drawThreads_, viewHeight_ / kMinBandHeight);
    const double deviceScale = matLayer_.GetDeviceScale();
    // One band gains nothing. With a broken device scale a band's edge could fall inside a device
    // pixel: at 1.5, a top of 101 lies at 151.5, and the picture would no longer match the one
    // painted whole.
    if (bands < 2 || deviceScale != std::floor(deviceScale)) {
        return false;
    }
    // Pending drawing has to reach the pixels before the bands write to the same surface from
    // outside.
    matLayer_.Flush();
    std::array<ZM_ImageRect, kMaxDrawThreads> rects {};
    bool windows = true;
    for (int i = 0; i < bands && windows; ++i) {
        // Each band ends on the very row where the next begins, with no gap or overlap from
        // rounding. A height of 700 in three bands gives the edges 0, 233, 466 and 700.
        rects[i] = {0, viewHeight_ * i / bands, viewWidth_, viewHeight_ * (i + 1) / bands};
        windows = matBands_[i].CreateWindowOnto(matLayer_, rects[i]);
    }
    if (windows) {
        RunBands(bands, [&](int i) {
            CZM_DrawContext& band = matBands_[i];
            band.Save();
            // Moves the band's top left to its own origin, so the same painting code fills each
            // band with its part of the picture.
            band.Translate(-rects[i].left, -rects[i].top);
            PaintMatStyle(document, band);
            band.Restore();
            band.Flush();
        });
        // The bands wrote the pixels without the layer's knowledge, so it must be told that its
        // content has changed. This has to follow RunBands, after each band was flushed.
        matLayer_.MarkDirty();
    }
    for (CZM_DrawContext& band : matBands_) {
        // All bands are released, whether painting ran or a window could not be made, so that none
        // goes on pointing at the layer's pixels.
        band.Release();
    }
    return windows;
}

void CZM_TalvoControlMatUI::DrawMatStyleDefault(CZM_DrawContext& context)
{
    CZM_TalvoMatStyle style = CZM_TalvoMatStyle::Default();
    // Fills in the style's rectangles, which the arrow and the corner marker below need, and
    // returns with the context still saved and moved by the scroll. The Restore at the end of this
    // method belongs to that Save.
    PaintMatPicture(style, context);
    const double z = zoom_;
    DrawFeedArrow(style, 0xFFC5A272, context);
    const ZM_ImageRect& area = style.grid;
    const double side = 48 * z * z;
    // The marker sits in the bottom right corner of the grid on a horizontal mat and in the bottom
    // left one otherwise, with its legs running inward along the edges.
    if (matHorizontal_) {
        const CZM_PointD corner {double(area.right), double(area.bottom)};
        FillTriangle(context, corner, {corner.x - side, corner.y}, {corner.x, corner.y - side}, 0xFFC5A272);
    } else {
        const CZM_PointD corner {double(area.left), double(area.bottom)};
        FillTriangle(context, corner, {corner.x + side, corner.y}, {corner.x, corner.y - side}, 0xFFC5A272);
    }
    context.Restore();
}

void CZM_TalvoControlMatUI::DrawMatStyleNamed(std::string_view label, CZM_DrawContext& context)
{
    CZM_TalvoMatStyle style = CZM_TalvoMatStyle::Named(label);
    PaintMatPicture(style, context);
    DrawFeedArrow(style, 0xFF1E1E1E, context);
    const ZM_ImageRect& area = style.grid;
    const double side = 15 * zoom_;
    // Here the marker stays on the right side: at the top on a horizontal mat, at the bottom
    // otherwise. The sign of each leg has to follow the corner, or the triangle would point out of
    // the grid.
    if (matHorizontal_) {
        const CZM_PointD corner {double(area.right), double(area.top)};
        FillTriangle(context, corner, {corner.x - side, corner.y}, {corner.x, corner.y + side}, kBlack);
    } else {
        const CZM_PointD corner {double(area.right), double(area.bottom)};
        FillTriangle(context, corner, {corner.x - side, corner.y}, {corner.x, corner.y - side}, kBlack);
    }
    context.Restore();
}

// Works from style.mat, so PaintMatPicture must have run first. The arrow's base is one inch wide
// on the mat and its length is 16 pixels at zoom 1; both grow with the zoom.
void CZM_TalvoControlMatUI::DrawFeedArrow(const CZM_TalvoMatStyle& style, std::uint32_t color,
                                          CZM_DrawContext& context)
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    const double a = 16 * zoom_;
    const double k = kPixelsPerInch * zoom_;
    const int frame = matInset_;
    const ZM_ImageRect& mat = style.mat;
    context.SetLineWidth(1);
    if (document != nullptr && document->GetMatOrientation() == CZM_MatOrientation::Horizontal) {
        // Pointing left in the left frame: the mat feeds in from the left.
        const double x0 = mat.left + frame / 2 + a / 2;
        // Halfway down the mat. The tip lies a to the left of the base, and the half a added to x0
        // centres the arrow in the frame: with left 0, frame 40 and a = 16 the base is at 28 and
        // the tip at 12, either side of 20.
        const double ym = mat.top + (mat.bottom - mat.top) / 2;
        FillTriangle(context, {x0, ym + k / 2}, {x0 - a, ym}, {x0, ym - k / 2}, color);
    } else {
        const double y0 = mat.top + frame / 2 + a / 4;
        const double xm = mat.left + (mat.right - mat.left) / 2;
        FillTriangle(context, {xm - k / 2, y0}, {xm, y0 - a}, {xm + k / 2, y0}, color);
    }
}

// Paints all that the two looks share and leaves the mat, inner, band and grid rectangles in the
// style for the caller. The context comes back saved and translated: each caller draws its extras
// in mat coordinates and then has to call Restore.
void CZM_TalvoControlMatUI::PaintMatPicture(CZM_TalvoMatStyle& style, CZM_DrawContext& context)
{
    const double k = kPixelsPerInch * zoom_;
    const int margin = marginLeft_;
    const int frame = matInset_;
    const int band = outerInset_;
    const double w = matExtent_.x;
    const double h = matExtent_.y;

    // Painted before the move by the scroll position, so it covers the whole context wherever the
    // mat lies.
    context.PaintColor(style.background);
    context.Save();
    context.Translate(-scrollX_, -scrollY_);

    ZM_ImageRect& mat = style.mat;
    // The size is the cutting area plus a frame and a band on both sides. With w = 12, k = 100,
    // frame 40 and band 20 the mat is 1200 + 80 + 40 = 1320 pixels wide.
    mat = {margin, margin, margin + static_cast<int>(2 * band + 2 * frame + w * k),
           margin + static_cast<int>(2 * band + 2 * frame + h * k)};
    // One pixel larger on each side than the body painted over it, which leaves a thin black
    // outline.
    context.FillRoundedRect(Grown(mat, 1), 10, kBlack);
    context.FillRoundedRect(mat, 10, style.matColor);

    // The inner rectangle is full width but shortened by the band at top and bottom; the other,
    // style.band, is full height but narrowed at the sides. Together they form a cross, and where
    // they overlap is the cutting area, the same rectangle the plain style fills below.
    style.inner = {mat.left + frame, mat.top + frame + band, mat.right - frame, mat.bottom - frame - band};
    style.band = {mat.left + frame + band, mat.top + frame, mat.right - frame - band, mat.bottom - frame};
    if (style.roundedInner) {
        context.FillRoundedRect(style.inner, 8, style.innerColor);
        context.FillRoundedRect(style.band, 8, style.innerColor);
    } else {
        context.FillRect({mat.left + frame + band, mat.top + frame + band, mat.right - frame - band,
                          mat.bottom - frame - band},
                         style.innerColor);
    }
    DrawRulerLabel(style.text, Grown(mat, 1), style.label, k, context);

    // The cuttable area of the cutter; in the vertical orientation the mat's sides are swapped.
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    double left = document != nullptr ? document->GetCutAreaLeft() : 0.0;
    double right = document != nullptr ? document->GetCutAreaRight() : w;
    double top = document != nullptr ? document->GetCutAreaTop() : 0.0;
    double bottom = document != nullptr ? document->GetCutAreaBottom() : h;
    if (!matHorizontal_) {
        // Both pairs are swapped, so that the edges given for a horizontal mat land on the right
        // sides of a turned one: a left edge of 0.5 becomes the top, and the old top becomes the
        // left.
        std::swap(left, top);
        std::swap(right, bottom);
    }
    // The cut area is measured in inches from the corner of the cutting area, whose x comes from
    // style.band and whose y comes from style.inner.
    const int xL = static_cast<int>(left * k + style.band.left);
    const int xR = static_cast<int>(right * k + style.band.left);
    const int yT = static_cast<int>(top * k + style.inner.top);
    const int yB = static_cast<int>(bottom * k + style.inner.top);

    style.grid = {style.band.left, style.inner.top, style.band.right, style.inner.bottom};
    DrawGrid(style.grid, style.minorGrid, style.majorGrid, context);
    DrawCenterGuide(style.grid, style.minorGrid, style.majorGrid, context);

    context.SetColor(style.majorGrid);
    context.SetLineWidth(1);
    context.MoveTo(xL, yT);
    context.DashedLineTo(xR, yT, 2);
    context.DashedLineTo(xR, yB, 2);
    context.DashedLineTo(xL, yB, 2);
    context.DashedLineTo(xL, yT, 2);
    context.Stroke();
    // Drops the dashes of the frame, so that the ticks drawn next come out solid.
    context.SetDash({});

    DrawRulerTicks(style.inner, style.band, style.ticks, k, context);
    DrawRulerScale(style.inner, style.band, style.numbers, k, context);
}

void CZM_TalvoControlMatUI::DrawGrid(const ZM_ImageRect& grid, std::uint32_t minorColor,
                                     std::uint32_t majorColor, CZM_DrawContext& context)
{
    const CZM_Preferences& preferences = ThePreferences();
    const double distance = preferences.gridDistance;
    // Written as a negated comparison so that a distance that is not a number also ends here. Zero
    // must not get through, as the distance becomes the step the line positions are divided by.
    if (!preferences.showGrid || !(distance > 0)) {
        return;
    }
    const double k = kPixelsPerInch * zoom_;
    const double major = k * distance;
    const int subdivisions = preferences.gridSubdivisions;
    // With distance 1, k = 100 and 4 subdivisions, major lines stand 100 pixels apart and minor
    // ones 25.
    const double minor = subdivisions > 0 ? major / subdivisions : major;
    const double width = matExtent_.x * k;
    const double height = matExtent_.y * k;
    // Visible part of the layer, in its untranslated pixels.
    const double viewLeft = scrollX_ - 1.0;
    const double viewRight = scrollX_ + viewWidth_ + 1.0;
    const double viewTop = scrollY_ - 1.0;
    const double viewBottom = scrollY_ + viewHeight_ + 1.0;

    if (subdivisions > 0) {
        context.Save();
        context.SetLineWidth(1);
        context.SetColor(minorColor);
        // Lines that fall on one pixel column are drawn once.
        int lastColumn = std::numeric_limits<int>::min();
        for (int i = std::max(0, FirstIndexFrom(grid.left, minor, viewLeft) - 1);; ++i) {
            const double x = grid.left + i * minor;
            if (x >= grid.left + width || x > viewRight) {
                break;
            }
            // Every index that is a multiple of the subdivisions belongs to a major line, which is
            // drawn below in its own colour. At a low zoom several minor lines fall on one column
            // and only the first is kept.
            if (i % subdivisions == 0 || static_cast<int>(x) == lastColumn || x < viewLeft) {
                continue;
            }
            lastColumn = static_cast<int>(x);
            // The half pixel puts a line of width 1 on one column of pixels instead of spreading
            // it over two. Its ends are cut to the visible part.
            context.MoveTo(lastColumn + 0.5, std::max<double>(grid.top, viewTop));
            context.LineTo(lastColumn + 0.5, std::min<double>(grid.bottom, viewBottom));
        }
        int lastRow = std::numeric_limits<int>::min();
        for (int i = std::max(0, FirstIndexFrom(grid.top, minor, viewTop) - 1);; ++i) {
            const double y = grid.top + i * minor;
            if (y >= grid.top + height || y > viewBottom) {
                break;
            }
            if (i % subdivisions == 0 || static_cast<int>(y) == lastRow || y < viewTop) {
                continue;
            }
            lastRow = static_cast<int>(y);
            context.MoveTo(std::max<double>(grid.left, viewLeft), lastRow + 0.5);
            context.LineTo(std::min<double>(grid.right, viewRight), lastRow + 0.5);
        }
        context.Stroke();
        context.Restore();
    }

    context.Save();
    context.SetLineWidth(1);
    context.SetColor(majorColor);
    // Counts the whole steps that fit in the grid. At a width of 1250 and a step of 100 the loop
    // draws up to 12, and the right edge at 1250 gets its own line below.
    const int columns = static_cast<int>(grid.Width() / major);
    int lastColumn = std::numeric_limits<int>::min();
    for (int i = FirstIndexFrom(grid.left, major, viewLeft); i <= columns; ++i) {
        const int x = static_cast<int>(grid.left + i * major);
        if (x > viewRight) {
            break;
        }
        if (x == lastColumn || x < viewLeft) {
            continue;
        }
        lastColumn = x;
        context.MoveTo(x + 0.5, grid.top);
        context.LineTo(x + 0.5, grid.bottom);
    }
    // The four edges are drawn whatever the step, since the loops start at index 1 and may stop
    // short of the far side.
    context.MoveTo(grid.left + 0.5, grid.top);
    context.LineTo(grid.left + 0.5, grid.bottom);
    context.MoveTo(grid.right + 0.5, grid.top);
    context.LineTo(grid.right + 0.5, grid.bottom);
    const int rows = static_cast<int>(grid.Height() / major);
    int lastRow = std::numeric_limits<int>::min();
    for (int i = FirstIndexFrom(grid.top, major, viewTop); i <= rows; ++i) {
        // Positions are cut to whole pixels before the comparison with the last row, so that lines
        // closer than a pixel are drawn once.
        const int y = static_cast<int>(grid.top + i * major);
        if (y > viewBottom) {
            break;
        }
        if (y == lastRow || y < viewTop) {
            continue;
        }
        lastRow = y;
        context.MoveTo(grid.left, y + 0.5);
        context.LineTo(grid.right, y + 0.5);
    }
    context.MoveTo(grid.left, grid.top + 0.5);
    context.LineTo(grid.right, grid.top + 0.5);
    context.MoveTo(grid.left, grid.bottom + 0.5);
    context.LineTo(grid.right, grid.bottom + 0.5);
    context.Stroke();
    context.Restore();
}

void CZM_TalvoControlMatUI::DrawCenterGuide(const ZM_ImageRect& grid, std::uint32_t minorColor,
                                            std::uint32_t majorColor, CZM_DrawContext& context)
{
    if (!ThePreferences().showMatCircleGuides) {
        return;
    }
    const double k = kPixelsPerInch * zoom_;
    const double cx = grid.left + grid.Width() / 2.0;
    const double cy = grid.top + grid.Height() / 2.0;
    context.Save();
    context.SetDash({});
    context.SetColorAlpha(majorColor, 1.0);
    context.AddCircle(cx, cy, k);
    context.Stroke();
    // Radii are in inches and limited by half the shorter side. For 12 by 24 there are strong
    // circles at 1 to 6 and faint ones at 1.5 to 5.5. When the shorter side is below 4, only the
    // one-inch circle above is drawn.
    const int shorter = std::min(contentWidth_, contentHeight_);
    const int count = shorter / 2;
    if (shorter >= 4) {
        for (int r = 2; r <= count; ++r) {
            context.AddCircle(cx, cy, r * k);
            context.Stroke();
        }
        context.SetColorAlpha(minorColor, 0.7);
        for (int r = 1; r < count; ++r) {
            context.AddCircle(cx, cy, (r + 0.5) * k);
            context.Stroke();
        }
    }
    context.Restore();
}

CZM_TalvoControlMatUI::ScaleUnit CZM_TalvoControlMatUI::CurrentScaleUnit() const
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    const CZM_DisplayUnits units = document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches;
    const double k = kPixelsPerInch * zoom_;
    switch (units) {
    case CZM_DisplayUnits::Millimetres:
        // Millimetres and centimetres share the same spacing of one centimetre; only the numbers
        // differ, so the third mark reads 30 or 3. With k = 100 a unit is about 39.4 pixels long.
        // It has a tick every 2 mm, and every millimetre from zoom 2 on.
        return {k / 2.54, zoom_ >= 2 ? 10 : 5, 10, 2.54};
    case CZM_DisplayUnits::Centimetres:
        return {k / 2.54, zoom_ >= 2 ? 10 : 5, 1, 2.54};
    default:
        return {k, 4, 1, 1.0};
    }
}

void CZM_TalvoControlMatUI::DrawRulerTicks(const ZM_ImageRect& inner, const ZM_ImageRect& band,
                                           std::uint32_t tickColor, double k, CZM_DrawContext& context)
{
    const ScaleUnit unit = CurrentScaleUnit();
    // In inches with k = 100 and four ticks, one stands every 25 pixels.
    const double step = unit.length / unit.ticks;
    const double length = 6 * zoom_;
    const double width = matExtent_.x * k;
    const double height = matExtent_.y * k;
    const double viewLeft = scrollX_ - 1.0;
    const double viewRight = scrollX_ + viewWidth_ + 1.0;
    const double viewTop = scrollY_ - 1.0;
    const double viewBottom = scrollY_ + viewHeight_ + 1.0;
    context.SetLineWidth(1);
    context.SetColor(tickColor);
    // Has no end of its own: the test on the mat's width and the visible edge stops it. The step
    // is above zero as long as the zoom is, so x always gets there.
    for (int i = FirstIndexFrom(band.left, step, viewLeft);; ++i) {
        const double x = band.left + i * step;
        if (x >= band.left + width || x > viewRight) {
            break;
        }
        const double column = static_cast<int>(x) + 0.5;
        context.MoveTo(column, band.top + 1);
        context.LineTo(column, band.top + 1 + length);
        // The second tick of each pair lies in the strip on the far side, which begins outerInset_
        // before the end of the band. Rows below do the same at the left and right.
        context.MoveTo(column, band.bottom + 2 - outerInset_);
        context.LineTo(column, band.bottom + 2 - outerInset_ + length);
    }
    for (int i = FirstIndexFrom(inner.top, step, viewTop);; ++i) {
        const double y = inner.top + i * step;
        if (y >= inner.top + height || y > viewBottom) {
            break;
        }
        const double row = static_cast<int>(y) + 0.5;
        context.MoveTo(inner.left + 1, row);
        context.LineTo(inner.left + 1 + length, row);
        context.MoveTo(inner.right + 2 - outerInset_, row);
        context.LineTo(inner.right + 2 - outerInset_ + length, row);
    }
    context.Stroke();
}

void CZM_TalvoControlMatUI::DrawRulerScale(const ZM_ImageRect& inner, const ZM_ImageRect& band,
                                           std::uint32_t numberColor, double k, CZM_DrawContext& context)
{
    const ScaleUnit unit = CurrentScaleUnit();
    const double v = unit.length;
    const double z = zoom_;
    const int size = matScaleNumberSize_;
    const double width = matExtent_.x * k;
    const double height = matExtent_.y * k;
    // The margin is a whole unit here and not one pixel, because a number's box is a unit wide:
    // one that starts outside the view can still reach into it.
    const double viewLeft = scrollX_ - v;
    const double viewRight = scrollX_ + viewWidth_ + v;
    const double viewTop = scrollY_ - v;
    const double viewBottom = scrollY_ + viewHeight_ + v;
    context.SetFont(kScaleFont, size);
    context.SetColor(numberColor);
    // Position j (0-based) carries the number (j + 1) x step.
    const int firstColumn = std::max(0, static_cast<int>(std::floor((viewLeft - band.left - v / 2) / v)));
    for (int j = firstColumn;; ++j) {
        // The box starts half a unit before its mark, which centres the number on it. With v = 100
        // the first box runs from 50 to 150 around the mark at 100.
        const double x = band.left + v / 2 + j * v;
        // Stops where a box would be centred on the far edge: at a width of 1200 and v = 100, the
        // twelfth box would start at 1150 and is left out, so 11 is the last number.
        if (x >= band.left + width - v / 2 || x > viewRight) {
            break;
        }
        const std::string text = NumberText((j + 1) * unit.numberStep);
        const int left = static_cast<int>(x);
        const int right = static_cast<int>(left + v);
        context.ShowTextInRect(text,
                               {left, band.top - outerInset_, right, static_cast<int>(band.top - 2 * z)},
                               CZM_TextAlign::Centre);
        const int bottomTop = static_cast<int>(band.bottom - 26 * z);
        context.ShowTextInRect(text, {left, bottomTop, right, bottomTop + matInset_ - 3},
                               CZM_TextAlign::Centre);
    }
    // Moves each number up by half its size, so that its middle lies level with the mark.
    const double firstY = inner.top + v - size / 2;
    const int firstRow = std::max(0, static_cast<int>(std::floor((viewTop - firstY) / v)));
    const int r = static_cast<int>(inner.left - z);
    for (int j = firstRow;; ++j) {
        const double y = firstY + j * v;
        if (y >= inner.top + height || y > viewBottom) {
            break;
        }
        const std::string text = NumberText((j + 1) * unit.numberStep);
        const int top = static_cast<int>(y);
        // The left numbers end just short of the inner area, in a box two font sizes wide; the
        // right ones begin one pixel past it in a box of the same size.
        context.ShowTextInRect(text, {r - 2 * size, top, r, top + size}, CZM_TextAlign::Centre);
        context.ShowTextInRect(text, {inner.right + 1, top, inner.right + 1 + 2 * size, top + size},
                               CZM_TextAlign::Centre);
    }
}

void CZM_TalvoControlMatUI::DrawRulerLabel(std::string_view text, const ZM_ImageRect& rect,
                                           std::uint32_t color, double /*k*/, CZM_DrawContext& context)
{
    if (text.empty()) {
        return;
    }
    const double z = zoom_;
    context.SetFont(kScaleFont, static_cast<int>(18 * z));
    context.SetColor(color);
    // The strips at the top and bottom scale with the zoom, while the boxes in all four corners
    // stay 400 pixels wide, so only the height and the letters follow the zoom.
    const int topBottom = static_cast<int>(16 * z + rect.top);
    const int bottomTop = static_cast<int>(rect.bottom - 4 - 20 * z);
    context.ShowTextInRect(text, {rect.left + 4, rect.top, rect.left + 404, topBottom}, CZM_TextAlign::Left);
    context.ShowTextInRect(text, {rect.right - 404, rect.top, rect.right - 4, topBottom},
                           CZM_TextAlign::Right);
    context.ShowTextInRect(text, {rect.left + 4, bottomTop, rect.left + 404, rect.bottom - 4},
                           CZM_TextAlign::Left);
    context.ShowTextInRect(text, {rect.right - 404, bottomTop, rect.right - 4, rect.bottom - 4},
                           CZM_TextAlign::Right);
}
