// CZM_DrawSurface: an offscreen picture that custom-drawn controls and panels paint into with cairo
// and copy to the screen in their paint handlers. Pixels are 32-bit RGB with the top byte unused;
// y grows downwards from the top-left corner. Colours are packed 0x00BBGGRR (red in the low byte).
#pragma once

#include "ui/base/rect.h"
#include "ui/resources/font.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string_view>

struct _cairo;
struct _cairo_surface;
class QPainter;
class CZM_Icon;

class CZM_DrawSurface {
public:
    CZM_DrawSurface() = default;
    ~CZM_DrawSurface() { Release(); }
    CZM_DrawSurface(const CZM_DrawSurface&) = delete;
    CZM_DrawSurface& operator=(const CZM_DrawSurface&) = delete;

    /// Makes a new picture of at least 1 x 1 pixels, text in Helvetica 12. False when cairo cannot
    /// make it (the surface is then empty and must not be drawn into).
    bool Create(int width, int height, int depth = 24);
    void Release();
    bool IsValid() const { return context_ != nullptr; }

    /// Copies the source part of the picture to the destination rectangle (clipped to it).
    void DrawRegion(const ZM_RECT& source, QPainter& painter, const ZM_RECT& destination) const;

    void Clear(std::uint32_t color);
    void FillRect(const ZM_RECT& rect, std::uint32_t color);
    /// Draws the icon centred in the rectangle at its own size.
    void PlotIcon(const CZM_Icon& icon, const ZM_RECT& rect);

    /// Draws UTF-8 text with its baseline at (x, y) in the current colour.
    void DrawText(std::string_view text, int x, int y);
    /// Draws black text with its top-left corner at the rectangle's.
    void DrawTextInRect(std::string_view text, const ZM_RECT& rect);
    /// The size of the text's ink in the default Helvetica 12, whatever font the surface uses.
    bool MeasureText(std::string_view text, int& width, int& height) const;
    void SetFont(const CZM_Font& font);

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void SetLineWidth(double pixels);
    void SetColor(std::uint32_t color);
    void GetSize(int& width, int& height) const;
    const ZM_RECT& Bounds() const { return bounds_; }

    /// The pixels as an image over the surface's own memory (no copy); valid until the surface
    /// changes size or goes.
    QImage Image() const;
    /// The colour 0x00BBGGRR of one pixel.
    std::uint32_t PixelAt(int x, int y) const;
    _cairo* Context() const { return context_; }

private:
    void SelectFont(const char* family, double size, bool italic, bool bold);

    _cairo_surface* surface_ = nullptr;
    _cairo* context_ = nullptr;
    ZM_RECT bounds_;
    int depth_ = 24;
};
