#include "exchange/picture_tile_fill.h"

#include "foundation/images/image.h"
#include "objects/object.h"

std::optional<CZM_TalvoPatternFill> NewPictureTileFill(const CZM_Image& picture, int resolution,
                                                       double widthInches, double heightInches)
{
    CZM_TalvoPatternFill fill;
    fill.TakeNewImageNumbers();
    fill.SetImageSize(picture.GetWidth(), picture.GetHeight(), resolution, resolution);
    fill.SetDataType(CZM_PatternDataType::Png);
    if (!fill.StorePng(picture.EncodePng(), false) || !fill.SaveThumbnail(picture)) {
        return std::nullopt;
    }
    fill.RegisterFiles();
    fill.SetSourceType(CZM_PatternSource::File);
    fill.SetWidth(widthInches);
    fill.SetHeight(heightInches);
    return fill;
}

void ApplyPictureTileFill(CZM_TalvoObject& shape, CZM_TalvoPatternFill fill, CZM_PointD corner)
{
    // The origin is measured from the shape's top-left corner.
    const CZM_Bounds& area = shape.GetPathList().GetTightBounds();
    fill.SetOriginX((corner.x - area.left) / CZM_TalvoObject::kUnitsPerInch);
    fill.SetOriginY((corner.y - area.top) / CZM_TalvoObject::kUnitsPerInch);
    (void)shape.SetPatternFill(&fill);
    shape.SetFillType(CZM_FillType::Pattern);
}
