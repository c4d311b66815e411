/*
 * Draws a mat with an inch grid, dashed cut area, ticks, numbers and a feed arrow into one
 * surface, and encodes it as PNG. Render turns the size in inches into whole columns, rows and
 * pixel bands, and creates the surface; the drawing steps then place everything from those shared
 * fields. Paint runs them back to front, so later marks lie over earlier fills. EncodePng reads
 * whatever the surface holds, so Render comes first.
 */
#include "projectfile/mat_picture.h"

#include <string>

namespace {

constexpr std::string_view kNumberFont = "Liberation Sans";

// Drops the fraction toward zero: 12.9 becomes 12 and -0.5 becomes 0. The value must fit in an
// int.
int Trunc(double value)
{
    return static_cast<int>(value);
}

}  // namespace

bool CZM_TalvoMatPicture::Render(double matWidthInches, double matHeightInches, bool landscape,
                                 const ZM_MatPictureSetup& setup)
{
    // The landscape flag decides which side runs across: without it the height gives the columns
    // and the width the rows. Part inches are dropped, so a side under one inch gives 0, which
    // passes the check below and leaves only the frame.
    columns_ = Trunc(landscape ? matWidthInches : matHeightInches);
    rows_ = Trunc(landscape ? matHeightInches : matWidthInches);
    if (columns_ < 0 || rows_ < 0)
        return false;
    // Each band is truncated by itself and the frame is summed from the results, so it matches
    // GridArea's inset exactly. At a factor of 1 the bands are 36, 40 and 12, the inset 88 and the
    // frame 176. The tick length stays 6 at every factor.
    bandA_ = Trunc(36 * factor_);
    bandB_ = Trunc(40 * factor_);
    bandC_ = Trunc(12 * factor_);
    tickLength_ = 6;
    numberSize_ = Trunc(10 * factor_);
    const double frame = 2.0 * (bandA_ + bandB_ + bandC_);
    width_ = Trunc(columns_ * PixelsPerInch() + frame);
    height_ = Trunc(rows_ * PixelsPerInch() + frame);
    // Both sides are tested first, so Create is not asked for a surface beyond the limit. The size
    // fields are already set when this returns false.
    if (width_ > CZM_DrawContext::kMaxSide || height_ > CZM_DrawContext::kMaxSide
        || !surface_.Create(width_, height_, CZM_SurfaceKind::Argb32))
        return false;
    Paint(setup);
    return true;
}

std::vector<std::uint8_t> CZM_TalvoMatPicture::EncodePng(int width, int height)
{
    return surface_.IsValid() ? surface_.EncodePngScaled(width, height) : std::vector<std::uint8_t> {};
}

ZM_ImageRect CZM_TalvoMatPicture::GridArea() const
{
    const int inset = bandA_ + bandB_ + bandC_;
    return {inset, inset, width_ - inset, height_ - inset};
}

void CZM_TalvoMatPicture::Paint(const ZM_MatPictureSetup& setup)
{
    const int a = bandA_;
    const int b = bandB_;
    const int c = bandC_;
    const int w = width_;
    const int h = height_;
    surface_.Save();
    surface_.PaintColor(kBackground);
    // The outline reaches one pixel past the mat on every side, so a thin rim of it stays visible
    // once the mat is painted over it.
    surface_.FillRoundedRect({a - 1, a - 1, w - a + 1, h - a + 1}, 10, kOutline);
    surface_.FillRoundedRect({a, a, w - a, h - a}, 10, kMat);
    // Two overlapping rectangles form a cross: one reaches into the inner band left and right, the
    // next at top and bottom. The four corner squares of that band keep the mat colour.
    surface_.FillRoundedRect({a + b, a + b + c, w - a - b, h - a - b - c}, 8, kGridArea);
    surface_.FillRoundedRect({a + b + c, a + b, w - a - b - c, h - a - b}, 8, kGridArea);
    const ZM_ImageRect grid = GridArea();
    DrawGrid(grid);
    DrawCutArea(grid, setup);
    DrawTicks(grid);
    DrawNumbers(grid);
    DrawArrowAndCorner(grid, setup);
    surface_.Restore();
}

void CZM_TalvoMatPicture::DrawGrid(const ZM_ImageRect& grid)
{
    const double ppi = PixelsPerInch();
    const double bottom = grid.top + rows_ * ppi;
    const double right = grid.left + columns_ * ppi;
    surface_.SetLineWidth(1);
    surface_.SetColor(kMat);
    for (int k = 0; k <= columns_; ++k) {
        // The half pixel centres a line of width 1 on a pixel column, so it fills that column
        // instead of straddling two.
        const double x = Trunc(grid.left + k * ppi) + 0.5;
        surface_.MoveTo(x, grid.top);
        surface_.LineTo(x, bottom);
    }
    for (int k = 0; k <= rows_; ++k) {
        const double y = Trunc(grid.top + k * ppi) + 0.5;
        surface_.MoveTo(grid.left, y);
        surface_.LineTo(right, y);
    }
    surface_.Stroke();

    // Emphasis at the edge, the middle and twice the middle: for an odd count the last one lies
    // an inch inside the far edge.
    surface_.SetColor(kMarks);
    // Both 12 and 13 columns give 0, 6 and 12; a count of 0 or 1 gives 0 three times.
    for (const int k : {0, columns_ / 2, 2 * (columns_ / 2)}) {
        const double x = Trunc(grid.left + k * ppi) + 0.5;
        surface_.MoveTo(x, grid.top);
        surface_.LineTo(x, bottom);
    }
    for (const int k : {0, rows_ / 2, 2 * (rows_ / 2)}) {
        const double y = Trunc(grid.top + k * ppi) + 0.5;
        surface_.MoveTo(grid.left, y);
        surface_.LineTo(right, y);
    }
    surface_.Stroke();
}

void CZM_TalvoMatPicture::DrawCutArea(const ZM_ImageRect& grid, const ZM_MatPictureSetup& setup)
{
    const double ppi = PixelsPerInch();
    // One left margin serves both sides and one top margin serves top and bottom, so the cut area
    // is always centred on the grid.
    const int x1 = Trunc(grid.left + setup.cutAreaLeft * ppi);
    const int x2 = Trunc(grid.right - setup.cutAreaLeft * ppi);
    const int y1 = Trunc(grid.top + setup.cutAreaTop * ppi);
    const int y2 = Trunc(grid.bottom - setup.cutAreaTop * ppi);
    surface_.SetLineWidth(1);
    surface_.SetColor(kMarks);
    surface_.MoveTo(x1, y1);
    surface_.DashedLineTo(x2, y1, 2);
    surface_.DashedLineTo(x2, y2, 2);
    surface_.DashedLineTo(x1, y2, 2);
    surface_.DashedLineTo(x1, y1, 2);
    surface_.Stroke();
    // Clears the dash pattern before DrawTicks strokes on the same surface.
    surface_.SetDash({});
}

void CZM_TalvoMatPicture::DrawTicks(const ZM_ImageRect& grid)
{
    const double quarter = PixelsPerInch() / 4;
    const int a = bandA_;
    const int b = bandB_;
    const int c = bandC_;
    // Every fourth step is a full inch and gets the thicker, marked line. Width and colour change
    // from tick to tick, so each one is stroked on its own.
    const auto tick = [&](double x1, double y1, double x2, double y2, int i) {
        const bool inch = i % 4 == 0;
        surface_.SetLineWidth(inch ? 2 : 1);
        surface_.SetColor(inch ? kMarks : kMat);
        surface_.MoveTo(x1, y1);
        surface_.LineTo(x2, y2);
        surface_.Stroke();
    };
    // Both ends are left out: 12 columns give steps 1 to 47, with inch ticks at 4, 8 and so on up
    // to 44.
    for (int i = 1; i < 4 * columns_; ++i) {
        const double x = grid.left + i * quarter;
        const double top = a + b + 1;
        const double bottom = height_ - a - b - c + 2;
        tick(x, top, x, top + tickLength_, i);
        tick(x, bottom, x, bottom + tickLength_, i);
    }
    for (int i = 1; i < 4 * rows_; ++i) {
        const double y = grid.top + i * quarter;
        const double left = a + b + 1;
        const double right = width_ - a - b - c + 2;
        tick(left, y, left + tickLength_, y, i);
        tick(right, y, right + tickLength_, y, i);
    }
}

void CZM_TalvoMatPicture::DrawNumbers(const ZM_ImageRect& grid)
{
    const double ppi = PixelsPerInch();
    const int a = bandA_;
    const int b = bandB_;
    const int c = bandC_;
    const int size = numberSize_;
    surface_.SetFont(kNumberFont, size);
    surface_.SetColor(kMarks);
    for (int n = 1; n <= columns_; ++n) {
        const std::string text = std::to_string(n);
        // The box is one inch wide and starts half an inch before grid line n, so the centred
        // number sits on that line. Unlike the ticks, the last number falls on the far edge.
        const int left = Trunc(grid.left + ppi / 2 + (n - 1) * ppi);
        const int right = Trunc(left + ppi);
        surface_.ShowTextInRect(text, {left, a + b - c, right, Trunc(a + b - 2 * factor_)},
                                CZM_TextAlign::Centre);
        surface_.ShowTextInRect(text, {left, height_ - a - b, right, height_ - a - 3}, CZM_TextAlign::Centre);
    }
    for (int n = 1; n <= rows_; ++n) {
        const std::string text = std::to_string(n);
        // Half the text size is taken off, so the box straddles row line n; a size of 10 reaches 5
        // pixels either way.
        const int top = Trunc(grid.top + n * ppi - size / 2);
        const int bottom = top + size;
        const int leftEdge = Trunc(a + b - factor_);
        surface_.ShowTextInRect(text, {leftEdge - size, top, leftEdge, bottom}, CZM_TextAlign::Centre);
        surface_.ShowTextInRect(text, {width_ - a - b + 1, top, width_ - a - b + 1 + size, bottom},
                                CZM_TextAlign::Centre);
    }
}

// Fills with the colour last set on the surface, so the caller sets it first.
void CZM_TalvoMatPicture::FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2)
{
    surface_.MoveTo(x0, y0);
    surface_.LineTo(x1, y1);
    surface_.LineTo(x2, y2);
    surface_.ClosePath();
    surface_.Fill();
}

void CZM_TalvoMatPicture::DrawArrowAndCorner(const ZM_ImageRect& grid, const ZM_MatPictureSetup& setup)
{
    const double half = PixelsPerInch() / 2;
    const int a = bandA_;
    const int b = bandB_;
    surface_.SetLineWidth(1);
    surface_.SetColor(kMarks);
    // Only this flag picks the arrow's direction; Render's landscape argument plays no part.
    if (setup.vertical) {
        // The feed arrow points up in the top band; the corner mark sits bottom left.
        const double x0 = a + (width_ - 2 * a) / 2 - half;
        // At a factor of 1 the base lies at 60 and the tip at 44, above the column numbers, which
        // start at 64. The base is one inch wide, centred on the mat.
        const double y0 = a + b / 2 + 4;
        FillTriangle(x0, y0, x0 + half, y0 - 16, x0 + 2 * half, y0);
        FillTriangle(grid.left, grid.bottom, grid.left + half, grid.bottom, grid.left, grid.bottom - half);
    } else {
        // The feed arrow points left in the left band; the corner mark sits bottom right.
        const double x0 = a + b / 2 + 8;
        // This is the lower end of the base; the tip lies half an inch higher and 16 pixels to the
        // left.
        const double y0 = a + (height_ - 2 * a) / 2 + half;
        FillTriangle(x0, y0, x0 - 16, y0 - half, x0, y0 - 2 * half);
        FillTriangle(grid.right, grid.bottom, grid.right - half, grid.bottom, grid.right, grid.bottom - half);
    }
}
