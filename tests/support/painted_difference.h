// Comparing our painting of an imported file with another renderer's picture of it, for the
// tests of the readers that paint what they read. Header only: it draws through the objects
// layer, which not every test program links.
#pragma once

#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace marlo::test {

/// The share of the reference's pixels that `root`, painted on white at the reference's size as a
/// page is, paints clearly apart from it: antialiased edges may differ a little, a misplaced or
/// miscoloured shape differs by more than 96 in some channel. A reference with transparency is
/// seen on white. 1 when no surface can be made.
inline double PaintedDifferingShare(CZM_TalvoObject& root, const CZM_ImagePng& reference)
{
    const int width = reference.GetWidth();
    const int height = reference.GetHeight();
    CZM_DrawContext context;
    if (width <= 0 || height <= 0 || !context.Create(width, height, CZM_SurfaceKind::Argb32)) {
        return 1.0;
    }
    context.PaintColor(0xFFFFFFFF);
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
            different += d > 96;
        }
    }
    return static_cast<double>(different) / (static_cast<double>(width) * height);
}

}  // namespace marlo::test
