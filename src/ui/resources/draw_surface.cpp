/*
 * Draws into a cairo image surface in memory and lets Qt read the same pixels without a copy.
 * Create makes the surface and its context together and Release drops both; the public drawing
 * methods test the context first, so they do nothing before Create or after Release. Colour, font,
 * line width and the current path live in the context and carry over from one call to the next.
 */
#include "ui/resources/draw_surface.h"

#include "ui/resources/icon.h"

#include <QPainter>
#include <cairo.h>

#include <string>

namespace {

constexpr char kDefaultFamily[] = "Helvetica";  // fontconfig gives Liberation Sans
// Create and MeasureText share these defaults, so measurements fit text drawn on a surface whose
// font was not changed.
constexpr double kDefaultSize = 12.0;

// Unpacks red from the low byte into cairo's 0 to 1 range: 0x00FF8000 gives red 0, green 128 / 255
// (about 0.5) and blue 1.
void SetSource(cairo_t* context, std::uint32_t color)
{
    cairo_set_source_rgb(context, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

}  // namespace

bool CZM_DrawSurface::Create(int width, int height, int depth)
{
    Release();
    depth_ = depth;
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an object in an error state, not null, so it still goes through
        // Release, which also resets the pointers and bounds_.
        Release();
        return false;
    }
    context_ = cairo_create(surface_);
    if (cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        Release();
        return false;
    }
    bounds_ = {0, 0, width, height};
    SelectFont(kDefaultFamily, kDefaultSize, false, false);
    return true;
}

void CZM_DrawSurface::Release()
{
    // The context holds its own reference to the surface, so the pixels are freed only once both
    // have been released.
    if (context_ != nullptr) {
        cairo_destroy(context_);
        context_ = nullptr;
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    bounds_ = {};
}

QImage CZM_DrawSurface::Image() const
{
    if (surface_ == nullptr) {
        return {};
    }
    // Finishes any pending cairo drawing so that Qt sees it in memory. The picture starts at (0,
    // 0), so bounds_.right and bounds_.bottom are its width and height. The stride comes from
    // cairo, which may pad its rows.
    cairo_surface_flush(surface_);
    return QImage(cairo_image_surface_get_data(surface_), bounds_.right, bounds_.bottom,
                  cairo_image_surface_get_stride(surface_), QImage::Format_RGB32);
}

std::uint32_t CZM_DrawSurface::PixelAt(int x, int y) const
{
    if (surface_ == nullptr || x < 0 || y < 0 || x >= bounds_.right || y >= bounds_.bottom) {
        return 0;
    }
    // QRgb keeps red in the high colour byte, so the channels are swapped: a pixel of 0xFFFF8000
    // comes back as 0x000080FF. Points outside the picture give 0, which is also the value of
    // black.
    const QRgb pixel = Image().pixel(x, y);
    return std::uint32_t(qRed(pixel)) | (std::uint32_t(qGreen(pixel)) << 8)
        | (std::uint32_t(qBlue(pixel)) << 16);
}

void CZM_DrawSurface::DrawRegion(const ZM_RECT& source, QPainter& painter, const ZM_RECT& destination) const
{
    if (!IsValid()) {
        return;
    }
    if (source == destination) {
        painter.drawImage(QPoint(destination.left, destination.top), Image());
        return;
    }
    // Nothing is scaled: the whole picture is shifted and the clip hides the rest. With
    // source.left 30 and destination.left 100 it is drawn at x 70, so its column 30 lands on 100.
    // setClipRect replaces the painter's clip, and restore gives the caller its own back.
    painter.save();
    painter.setClipRect(destination.left, destination.top, destination.Width(), destination.Height());
    painter.drawImage(QPoint(destination.left - source.left, destination.top - source.top), Image());
    painter.restore();
}

void CZM_DrawSurface::Clear(std::uint32_t color)
{
    FillRect(bounds_, color);
}

void CZM_DrawSurface::FillRect(const ZM_RECT& rect, std::uint32_t color)
{
    if (!IsValid()) {
        return;
    }
    SetSource(context_, color);
    cairo_rectangle(context_, rect.left, rect.top, rect.Width(), rect.Height());
    // cairo_fill fills the whole current path and then clears it, so finish a path begun with
    // MoveTo and LineTo before filling a rectangle.
    cairo_fill(context_);
}

void CZM_DrawSurface::PlotIcon(const CZM_Icon& icon, const ZM_RECT& rect)
{
    if (!IsValid()) {
        return;
    }
    // A bitmap is fitted into the icon's size with its proportions kept, so it may come out
    // narrower or lower; the centring below therefore uses the size of the result.
    const QImage picture = icon.HasImage()
        ? icon.Image().scaled(icon.Width(), icon.Height(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : icon.IconRef().pixmap(icon.Width(), icon.Height()).toImage();
    if (picture.isNull()) {
        return;
    }
    // Cairo's ARGB32 expects colours already multiplied by alpha, and this Qt format has the same
    // layout.
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        argb.bits(), CAIRO_FORMAT_ARGB32, argb.width(), argb.height(), int(argb.bytesPerLine()));
    // The integer division keeps the icon on whole pixels, so it is not blurred: 16 pixels in a
    // width of 21 start at 2. An icon larger than the rectangle overhangs it, as 16 in 10 starts
    // at -3.
    const double x = rect.left + (rect.Width() - argb.width()) / 2;
    const double y = rect.top + (rect.Height() - argb.height()) / 2;
    cairo_set_source_surface(context_, image, x, y);
    cairo_paint(context_);
    cairo_surface_destroy(image);
}

// Does not test the context itself; Create and SetFont call it only when there is one.
void CZM_DrawSurface::SelectFont(const char* family, double size, bool italic, bool bold)
{
    cairo_select_font_face(context_, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context_, size);
}

void CZM_DrawSurface::SetFont(const CZM_Font& font)
{
    if (IsValid()) {
        SelectFont(font.GetName().c_str(), font.GetSize(), (font.GetFace() & FontFace::Italic) != 0,
                   (font.GetFace() & FontFace::Bold) != 0);
    }
}

void CZM_DrawSurface::DrawText(std::string_view text, int x, int y)
{
    if (!IsValid()) {
        return;
    }
    // Cairo needs a terminating null, which a string_view does not promise.
    const std::string owned(text);
    cairo_move_to(context_, x, y);
    cairo_show_text(context_, owned.c_str());
}

void CZM_DrawSurface::DrawTextInRect(std::string_view text, const ZM_RECT& rect)
{
    if (!IsValid()) {
        return;
    }
    // Black stays the current colour after this call.
    SetColor(0);
    cairo_font_extents_t font;
    cairo_font_extents(context_, &font);
    // DrawText takes a baseline, which lies one ascent below the top; adding 0.5 rounds, so 11.4
    // gives 11 and 11.5 gives 12. Text is neither wrapped nor clipped to the rectangle.
    DrawText(text, rect.left, rect.top + int(font.ascent + 0.5));
}

bool CZM_DrawSurface::MeasureText(std::string_view text, int& width, int& height) const
{
    width = 0;
    height = 0;
    // A scratch context of its own lets this work before Create and leaves the surface's font
    // untouched.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_select_font_face(cr, kDefaultFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, kDefaultSize);
        const std::string owned(text);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, owned.c_str(), &extents);
        width = int(extents.width + 0.5);
        height = int(extents.height + 0.5);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return ok;
}

void CZM_DrawSurface::MoveTo(double x, double y)
{
    if (IsValid()) {
        cairo_move_to(context_, x, y);
    }
}

// Only extends the current path; the line shows once the caller strokes it through Context().
void CZM_DrawSurface::LineTo(double x, double y)
{
    if (IsValid()) {
        cairo_line_to(context_, x, y);
    }
}

void CZM_DrawSurface::SetLineWidth(double pixels)
{
    if (IsValid()) {
        cairo_set_line_width(context_, pixels);
    }
}

void CZM_DrawSurface::SetColor(std::uint32_t color)
{
    if (IsValid()) {
        SetSource(context_, color);
    }
}

void CZM_DrawSurface::GetSize(int& width, int& height) const
{
    width = bounds_.Width();
    height = bounds_.Height();
}
