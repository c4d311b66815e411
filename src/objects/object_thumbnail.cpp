// The small picture of an object that the layers panel shows, rendered only when the object has
// changed since the last time.
#include "objects/object.h"

#include "foundation/images/image.h"
#include "foundation/system/in_parts.h"
#include "objects/draw/draw_context.h"

CZM_DrawContext* CZM_TalvoObject::GetThumbnail(int width, int height)
{
    const int w = width > 0 ? width : kThumbnailSize;
    const int h = height > 0 ? height : kThumbnailSize;
    if (!Rare().thumbnail || Rare().thumbnail->GetWidth() != w || Rare().thumbnail->GetHeight() != h) {
        auto picture = std::make_unique<CZM_DrawContext>();
        if (!picture->Create(w, h, CZM_SurfaceKind::Argb32))
            return nullptr;
        EditRare().thumbnail = std::move(picture);
    } else if (!modified_) {
        return Rare().thumbnail.get();
    }
    CZM_DrawContext& picture = *Rare().thumbnail;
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
    return Rare().thumbnail.get();
}

bool CZM_TalvoObject::LooksAlikeWhenMoved() const
{
    // Plain shapes are drawn from their outlines alone, which a translation moves whole and a
    // matrix passed down leaves as they are; the fit takes the group's box wherever it lies.
    if (kind_ != CZM_ObjectKind::Group || Rare().fillGradient)
        return false;
    // A long list of members is read in ranges on a few threads, each member asked for a few
    // ahead: they lie all over memory.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = children_.size();
    return AllInParts(count, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                      [this, count](std::size_t i) {
                          if (i + kAhead < count)
                              children_[i + kAhead]->AskForHeader();
                          const CZM_TalvoObject& child = *children_[i];
                          return child.IsContainerKind() ? child.LooksAlikeWhenMoved() : child.MovesAlone();
                      });
}

bool CZM_TalvoObject::LooksAlikeWhenMovedWithPlainMembers() const
{
    return kind_ == CZM_ObjectKind::Group && !Rare().fillGradient;
}

void CZM_TalvoObject::ReleaseThumbnail()
{
    ResetRare(&RarePart::thumbnail);
}

void CZM_TalvoObject::CopyThumbnailFrom(const CZM_TalvoObject& source)
{
    const CZM_DrawContext* picture = source.Rare().thumbnail.get();
    if (source.modified_ || picture == nullptr)
        return;
    auto copy = std::make_unique<CZM_DrawContext>();
    if (!copy->Create(picture->GetWidth(), picture->GetHeight(), CZM_SurfaceKind::Argb32))
        return;
    // The picture is opaque: laid over the clear copy, it gives its own pixels.
    picture->PaintOnto(0, 0, *copy);
    copy->Flush();
    EditRare().thumbnail = std::move(copy);
    modified_ = false;
}
