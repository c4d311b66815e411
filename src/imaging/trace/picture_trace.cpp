#include "imaging/trace/picture_trace.h"

#include "foundation/images/image.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/trace_bitmap4.h"
#include "imaging/trace/trace_settings.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"

#include <filesystem>

namespace {

/// The picture's mask at the trace's level, 0 where it is opaque enough. The pixels an import kept
/// are taken (and let go here); otherwise the stored file is read.
bool MaskOf(CZM_TalvoObjectImage& image, CZM_Image& mask)
{
    // An opaque picture masks nothing: every byte 0, as CopyRectConverted makes its mask.
    if (image.TakeImportedOpaque())
        return mask.Create(static_cast<int>(image.GetPixelWidth()), static_cast<int>(image.GetPixelHeight()),
                           8);
    std::unique_ptr<CZM_Image> picture = image.TakeImportedPixels();
    if (!picture) {
        picture = std::make_unique<CZM_Image>();
        if (!image.LoadStoredImage(*picture))
            return false;
    }
    return picture->CopyRectConverted(8, mask, nullptr, kPictureTraceLevel);
}

/// The outline of the picture's mask in picture pixels, y downward; null without one.
std::unique_ptr<CZM_TalvoPathList> TraceMask(CZM_TalvoObjectImage& image)
{
    CZM_Image mask;
    if (!MaskOf(image, mask))
        return nullptr;
    CZM_TraceSettings settings;
    settings.writeSvg = 0;  // the outline is all we need
    settings.resolution = 72.0;  // one unit per pixel
    settings.sourceRect = {0, 0, mask.GetWidth(), mask.GetHeight()};
    CZM_TraceBitmap4 tracer;
    if (tracer.TraceImage(mask, std::filesystem::path(), settings) != CZM_TraceStatus::Ok)
        return nullptr;
    std::unique_ptr<CZM_TalvoPathList> outline = tracer.TakeResult();
    if (!outline || outline->GetPathCount() == 0)
        return nullptr;
    return outline;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> TracePicture(std::unique_ptr<CZM_TalvoObjectImage> image, bool keepImage)
{
    if (!image)
        return nullptr;
    const std::unique_ptr<CZM_TalvoPathList> outline = TraceMask(*image);
    if (!outline)
        return nullptr;
    auto traced = std::make_unique<CZM_TalvoObjectShape>();
    (void)traced->GetPathList().AppendCopies(outline.get(), CZM_PathCopy::BakeCurrent);
    traced->RefreshGeometry(CZM_TransformFlags::None);
    // The picture's own matrix takes its pixels to the page: the outline, in the same pixels,
    // lies on the picture at any resolution and any size the picture was given.
    traced->Transform(image->GetImageMatrix(), CZM_TransformFlags::Store);
    traced->SetStrokeColor(0xFF000000);
    if (!keepImage) {
        traced->SetFillType(CZM_FillType::Color);
        traced->SetStrokeType(CZM_StrokeType::Color);
        traced->SetFillColor(0xFF000000);
        traced->SetName(image->GetName());
        return traced;
    }
    traced->SetFillType(CZM_FillType::None);
    traced->SetStrokeType(CZM_StrokeType::None);
    traced->SetName("Cut");
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(image->GetName());
    image->SetName("Print");
    group->AddChild(std::move(image));
    group->AddChild(std::move(traced));
    return group;
}
