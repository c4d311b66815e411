/*
 * Lays parallel strips over an object's box, joins the two families and clips the mesh with the
 * object. BuildDecoration is the entry point: it asks for both families, which pass through a
 * direction bit test into BuildStrips, then unites, centres, clips and styles them. Positions and
 * sizes travel in inches and become internal units when the path points are written. Null is the
 * one sign of failure and passes up to the caller.
 */
#include "objects/decorations/lattice_settings.h"

#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/operations/preview_path_set.h"

#include <cmath>

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoLatticeSettings::BuildStrips(double x, double y, double w,
                                                                            double h, bool vertical) const
{
    const double pitch = width + gap;
    // With the defaults the pitch is 0.1 + 0.3 = 0.4 inches. A gap of zero is allowed and makes
    // neighbouring strips touch.
    if (!std::isfinite(pitch) || !std::isfinite(width) || width <= 0.0 || gap < 0.0 || pitch <= 0.0)
        return nullptr;
    double areaWidth = w;
    double areaHeight = h;
    // Turned strips must still cover the box, so both sides grow by two diagonals: a 3 by 4 box
    // has a diagonal of 5 and becomes 13 by 14. The area grows to the right and down from x, y,
    // which is why BuildDecoration centres the mesh again.
    if (angle != 0.0 || rotation != 0.0) {
        const float diagonal = std::sqrt(static_cast<float>(w) * static_cast<float>(w)
                                         + static_cast<float>(h) * static_cast<float>(h));
        areaWidth = w + 2.0 * diagonal;
        areaHeight = h + 2.0 * diagonal;
    }
    const double span = vertical ? areaWidth : areaHeight;
    if (!std::isfinite(span) || span / pitch > kMaxStrips)
        return nullptr;
    // One strip more than the whole pitches that fit: a span of 4.2 at pitch 0.4 gives floor(11.5)
    // = 11 strips, the last starting at 4.0.
    const int count = static_cast<int>(std::floor(span / pitch + 1.0));
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;

    auto strips = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = strips->GetPathList();
    for (int i = 0; i < count; ++i) {
        if (vertical) {
            const double xi = x + i * pitch;
            paths.MoveTo(xi * k, y * k, CZM_PathEnd::AsIs);
            paths.LineTo((xi + width) * k, y * k);
            paths.LineTo((xi + width) * k, (y + areaHeight) * k);
            paths.LineTo(xi * k, (y + areaHeight) * k);
        } else {
            const double yj = y + i * pitch;
            paths.MoveTo(x * k, yj * k, CZM_PathEnd::AsIs);
            paths.LineTo((x + areaWidth) * k, yj * k);
            paths.LineTo((x + areaWidth) * k, (yj + width) * k);
            paths.LineTo(x * k, (yj + width) * k);
        }
        paths.EndPath(CZM_PathEnd::Close);
    }
    strips->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    // The centre is given in inches, unlike the path points. Both families get the same area and
    // so turn about the same point.
    strips->SetRotationCenter(x + areaWidth / 2.0, y + areaHeight / 2.0);
    // The vertical family turns by angle and then by rotation, the horizontal one by rotation
    // alone, so angle sets how the two cross.
    if (vertical && angle != 0.0)
        strips->RotateAboutCenter(angle, angle, CZM_TransformFlags::Store);
    if (rotation != 0.0)
        strips->RotateAboutCenter(rotation, rotation, CZM_TransformFlags::Store);
    return strips;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoLatticeSettings::BuildVerticalStrips(double x, double y,
                                                                                    double w, double h) const
{
    return (directions & kVertical) != 0 ? BuildStrips(x, y, w, h, true) : nullptr;
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoLatticeSettings::BuildHorizontalStrips(double x, double y, double w, double h) const
{
    return (directions & kHorizontal) != 0 ? BuildStrips(x, y, w, h, false) : nullptr;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoLatticeSettings::BuildDecoration(CZM_TalvoObject* object) const
{
    if (!object)
        return nullptr;
    const double w = object->GetWidth();
    const double h = object->GetHeight();
    const CZM_PointD position = object->GetPosition();
    std::unique_ptr<CZM_TalvoObjectShape> vertical = BuildVerticalStrips(position.x, position.y, w, h);
    std::unique_ptr<CZM_TalvoObjectShape> horizontal = BuildHorizontalStrips(position.x, position.y, w, h);
    std::unique_ptr<CZM_TalvoObjectShape> lattice;
    if (vertical && horizontal)
        lattice = CZM_TalvoClipperAdapter::CombineTwo(vertical.get(), horizontal.get(),
                                                      CZM_ClipCombine::Union, false);
    else
        lattice = vertical ? std::move(vertical) : std::move(horizontal);
    // Null here means that neither family was built; a single missing family just leaves the other
    // as the mesh.
    if (!lattice)
        return nullptr;
    (void)lattice->SetPosition(position.x + w / 2.0 - lattice->GetWidth() / 2.0,
                               position.y + h / 2.0 - lattice->GetHeight() / 2.0);
    std::unique_ptr<CZM_TalvoObjectShape> result = CZM_TalvoClipperAdapter::CombineTwo(
        lattice.get(), object, invert ? CZM_ClipCombine::BackMinusFront : CZM_ClipCombine::Intersection,
        false);
    if (!result)
        return nullptr;
    CZM_PreviewPathSet refit;
    CZM_TalvoObject* parts[] = {result.get()};
    refit.Build(parts, 0.1, true);
    // The look is copied onto the clipped shape, because the strips themselves were built without
    // the object's stroke and fill.
    object->CopyPropertiesTo(*result, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill);
    result->MergePatternImageIds(*object);
    result->SetDecorationOwner(object);
    return result;
}
