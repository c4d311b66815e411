// A drawing that is printed and never cut, for the tiling views' tests: a rectangle in a group
// whose clip outline, a half-inch square beside it, hides it whole. And whether a view painted
// the design at a point.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/object_clip_shape.h"
#include "objects/object_fixtures.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace marlo::test {

/// The rectangle from (left, top) to (right, bottom) inches, clipped away by a square whose
/// top-left corner is at (clipLeft, top).
inline std::unique_ptr<CZM_TalvoObject> MakeClippedAwayRect(double left, double top, double right,
                                                            double bottom, double clipLeft)
{
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    auto clipped = MakeGroup();
    auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
    CZM_TalvoPathList& outline = clip->GetPathList();
    outline.MoveTo(clipLeft * inch, top * inch, CZM_PathEnd::AsIs);
    outline.LineTo((clipLeft + 0.5) * inch, top * inch);
    outline.LineTo((clipLeft + 0.5) * inch, (top + 0.5) * inch);
    outline.EndPath(CZM_PathEnd::Close);
    (void)clipped->AddChild(std::move(clip));
    (void)clipped->AddChild(MakeRect(left * inch, top * inch, right * inch, bottom * inch));
    return clipped;
}

/// Whether the preview painted the design's grey, not the page's white, at (x, y) inches.
template <typename Preview> bool DesignPaintedAt(Preview& preview, double x, double y)
{
    CZM_DrawContext& picture = preview.GetSurface();
    picture.Flush();
    int px = 0;
    int py = 0;
    preview.InchesToPixel(x, y, px, py);
    const std::uint8_t* bgra = picture.GetPixels().data() + std::ptrdiff_t(py) * picture.GetStride() + px * 4;
    return bgra[0] < 200 && bgra[1] < 200 && bgra[2] < 200;
}

}  // namespace marlo::test
