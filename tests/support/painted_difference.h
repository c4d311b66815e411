// Comparing our painting of an imported file with another renderer's picture of it, for the
// tests of the readers that paint what they read, and pictures of a written file and its source. Header only:
// it draws through the objects layer, which not every test program links.
#pragma once

#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace marlo::test {

/// The share of the reference's pixels that `root`, painted on white at the reference's size as a
/// page is (at 96 pixels per inch unless given), paints clearly apart from it: antialiased edges
/// may differ a little, a misplaced or miscoloured shape differs by more than `tolerance` (96
/// unless given) in some channel. A reference with transparency is seen on white. 1 when no
/// surface can be made.
inline double PaintedDifferingShare(CZM_TalvoObject& root, const CZM_ImagePng& reference, int tolerance = 96,
                                    double pixelsPerInch = CZM_TalvoObject::kUnitsPerInch)
{
    const int width = reference.GetWidth();
    const int height = reference.GetHeight();
    CZM_DrawContext context;
    if (width <= 0 || height <= 0 || !context.Create(width, height, CZM_SurfaceKind::Argb32)) {
        return 1.0;
    }
    context.PaintColor(0xFFFFFFFF);
    const double scale = pixelsPerInch / CZM_TalvoObject::kUnitsPerInch;
    context.SetResolution(pixelsPerInch, pixelsPerInch);
    context.SetScale(scale);
    context.Scale(scale, scale);
    root.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    const auto ours = context.GetPixels();
    const auto theirs = reference.GetPixels();
    const int bpp = reference.GetBytesPerPixel();
    int different = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Ours are cairo's BGRA words; the reference's are RGB or RGBA bytes.
            const std::uint8_t* p = ours.data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
            const std::uint8_t* q = theirs.data() + (static_cast<std::size_t>(y) * width + x) * bpp;
            const int alpha = bpp == 4 ? q[3] : 255;
            auto onWhite = [alpha](int c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
            const int d = std::max({std::abs(p[2] - onWhite(q[0])), std::abs(p[1] - onWhite(q[1])),
                                    std::abs(p[0] - onWhite(q[2]))});
            different += d > tolerance;
        }
    }
    return static_cast<double>(different) / (static_cast<double>(width) * height);
}

/// The box of the pixels that are not near white, as left, top, right and bottom (exclusive);
/// all zero for a blank picture.
inline std::array<int, 4> InkBox(const CZM_ImagePng& picture)
{
    const int bpp = picture.GetBytesPerPixel();
    std::array<int, 4> box {picture.GetWidth(), picture.GetHeight(), 0, 0};
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const std::uint8_t* p
                = picture.GetPixels().data() + static_cast<std::size_t>(y) * picture.GetRowBytes() + x * bpp;
            if (std::min({p[0], p[1], p[2]}) < 200) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                       std::max(box[3], y + 1)};
            }
        }
    }
    return box[2] > box[0] ? box : std::array<int, 4> {};
}

/// The share of the reference's inked box that `ours` paints clearly apart from it, the two
/// pictures laid over each other by their inked boxes: for drawings written without the margins
/// of their source. 1 when either is blank or their inked boxes differ by more than a pixel.
inline double InkDifferingShare(const CZM_ImagePng& ours, const CZM_ImagePng& reference)
{
    const std::array<int, 4> a = InkBox(ours);
    const std::array<int, 4> b = InkBox(reference);
    const int width = b[2] - b[0];
    const int height = b[3] - b[1];
    if (width <= 0 || a[2] <= a[0] || std::abs(a[2] - a[0] - width) > 1
        || std::abs(a[3] - a[1] - height) > 1) {
        return 1.0;
    }
    int different = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int ox = std::min(a[0] + x, ours.GetWidth() - 1);
            const int oy = std::min(a[1] + y, ours.GetHeight() - 1);
            const std::uint8_t* p = ours.GetPixels().data()
                + static_cast<std::size_t>(oy) * ours.GetRowBytes() + ox * ours.GetBytesPerPixel();
            const std::uint8_t* q = reference.GetPixels().data()
                + static_cast<std::size_t>(b[1] + y) * reference.GetRowBytes()
                + (b[0] + x) * reference.GetBytesPerPixel();
            different += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 96;
        }
    }
    return static_cast<double>(different) / (static_cast<double>(width) * height);
}

}  // namespace marlo::test
