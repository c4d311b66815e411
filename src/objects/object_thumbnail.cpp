// The small picture of an object that the layers panel shows, rendered only when the object has
// changed since the last time.
#include "objects/object.h"

#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"

CZM_DrawContext* CZM_TalvoObject::GetThumbnail(int width, int height)
{
    const int w = width > 0 ? width : kThumbnailSize;
    const int h = height > 0 ? height : kThumbnailSize;
    if (!thumbnail_ || thumbnail_->GetWidth() != w || thumbnail_->GetHeight() != h) {
        auto picture = std::make_unique<CZM_DrawContext>();
        if (!picture->Create(w, h, CZM_SurfaceKind::Argb32))
            return nullptr;
        thumbnail_ = std::move(picture);
    } else if (!modified_) {
        return thumbnail_.get();
    }
    CZM_DrawContext& picture = *thumbnail_;
    const ZM_ImageRect frame {0, 0, w, h};
    picture.SetLineWidth(1.0);
    picture.FillRect(frame, 0xFFFFFFFF);
    picture.StrokeRect(frame, 0xFF000000);
    // A large drawing of thin lines (CAD files) would shrink its strokes to nothing here.
    DrawFittedInRect(picture, ZM_ImageRect {2, 2, w - 2, h - 2},
                     CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents
                         | CZM_DrawFlags::DrawHidden | CZM_DrawFlags::AtLeastHairline,
                     0, 0);
    modified_ = false;
    return thumbnail_.get();
}

void CZM_TalvoObject::ReleaseThumbnail()
{
    thumbnail_.reset();
}
