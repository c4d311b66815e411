/*
 * Draws a design's objects onto a square offscreen surface and gives the result as PNG bytes or as
 * an image. Both public functions go through the same drawing routine, so the two forms cannot
 * drift apart.
 */
#include "library/designfile/design_preview.h"

#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

namespace {

/// A margin of a twentieth of the square keeps outlines off the edge.
bool Draw(CZM_TalvoObject& objects, int size, CZM_DrawContext& picture)
{
    if (size <= 0 || !picture.Create(size, size, CZM_SurfaceKind::Argb32))
        return false;
    const ZM_ImageRect square {0, 0, size, size};
    picture.FillRect(square, 0xFFFFFFFF);
    // A 200-pixel square gets a margin of 10, so the objects fit into 10 to 190. Below 20 pixels
    // the division gives 0 and the margin stays at 1.
    const int margin = std::max(1, size / 20);
    objects.DrawFittedInRect(picture, ZM_ImageRect {margin, margin, size - margin, size - margin},
                             CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0, 0);
    return true;
}

}  // namespace

std::vector<std::uint8_t> RenderObjectsPreviewPng(CZM_TalvoObject& objects, int size)
{
    CZM_DrawContext picture;
    if (!Draw(objects, size, picture))
        return {};
    return picture.EncodePng();
}

bool RenderObjectsPreview(CZM_TalvoObject& objects, int size, CZM_Image& out)
{
    CZM_DrawContext picture;
    return Draw(objects, size, picture) && picture.CopyToImage(out);
}
