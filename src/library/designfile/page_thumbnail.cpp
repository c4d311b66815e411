/*
 * Paints a page into a surface that the caller has already sized: first the background, then a
 * white card for the framed style, and last the objects, fitted into what the inset leaves free.
 */
#include "library/designfile/page_thumbnail.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_root.h"

namespace {

constexpr int kFrame = 10;  // pixels of background around the card of a framed picture
constexpr int kCardMargin = 8;  // pixels between the card's edge and the objects
constexpr int kPlainMargin = 4;

}  // namespace

bool RenderPageThumbnail(const CZM_TalvoThumbnailStyle& style, const CZM_TalvoDocument& document,
                         int pageIndex, CZM_DrawContext& surface)
{
    CZM_TalvoPage* page = document.GetPageAt(pageIndex);
    const int width = surface.GetWidth();
    const int height = surface.GetHeight();
    // Checked before the first fill, so a call that returns false leaves the surface as it was.
    if (page == nullptr || width <= 0 || height <= 0)
        return false;
    const ZM_ImageRect all {0, 0, width, height};
    surface.FillRect(all, style.background);
    int inset = kPlainMargin;
    if (style.framed) {
        surface.FillRect(ZM_ImageRect {kFrame, kFrame, width - kFrame, height - kFrame}, 0xFFFFFFFF);
        inset = kFrame + kCardMargin;
    }
    // The inset is 18 framed and 4 plain, so objects need a surface larger than 36 or 8 pixels
    // both ways. A smaller one keeps just its background and still counts as drawn.
    if (width <= 2 * inset || height <= 2 * inset)
        return true;
    page->GetRoot().DrawFittedInRect(surface, ZM_ImageRect {inset, inset, width - inset, height - inset},
                                     CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0,
                                     0);
    return true;
}
