/*
 * Generates the line fill and the pierce marks of an object. For a line fill, CreateLineFillObject
 * calls HatchOneDirection once per direction and gathers the clipped lines in one shape, then
 * moves the object's look over to it. That last part changes the object itself, so the call is not
 * a pure query. CreatePierceObject leaves the work to CZM_TalvoObjectPierce::Generate and passes
 * on a finished result or null.
 */
#include "objects/decorations/line_fill.h"

#include "geometry/paths/path_list.h"
#include "objects/decorations/object_pierce.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <cmath>

namespace {

/// Lines beyond this many are not drawn: a damaged spacing must not stall the generator.
constexpr double kMaxLines = 20000.0;

}  // namespace

std::unique_ptr<CZM_TalvoObjectShape> HatchOneDirection(const CZM_TalvoLineFillSettings& settings,
                                                        const CZM_TalvoObject* object, double angle)
{
    if (!object)
        return nullptr;
    const CZM_Bounds& box = object->GetTightBox();
    const double width = box.Width();
    const double height = box.Height();
    // A square round the box's centre that covers it in every direction the lines can take.
    const double side = std::sqrt(width * width + height * height) + 40.0;
    // The square is spread evenly about the box, in internal units. A box of 30 by 40 has a
    // diagonal of 50 and a side of 90, so left and right move out by 30, top and bottom by 25.
    const double left = box.left - (side - width) / 2.0;
    const double right = box.right + (side - width) / 2.0;
    const double top = box.top - (side - height) / 2.0;
    const double bottom = box.bottom + (side - height) / 2.0;
    const double gap = settings.spacing * CZM_TalvoObject::kUnitsPerInch;
    if (!std::isfinite(gap) || gap <= 0.0 || !std::isfinite(side) || side / gap > kMaxLines)
        return nullptr;

    auto lines = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = lines->GetPathList();
    // Half of what is left after the whole gaps goes above the first line, cut to a whole unit.
    // With side 90 and gap 20 the rest is 10, so lines lie 5, 25, 45, 65 and 85 below the top.
    const double first = top + std::trunc((side - std::trunc(side / gap) * gap) * 0.5);
    int index = 0;
    for (double y = first; y < bottom; y += gap, ++index) {
        // Lines with an odd index run right to left, so a line starts on the side where the one
        // before it ended.
        const bool backwards = settings.alternate && index % 2 == 1;
        paths.MoveTo(backwards ? right : left, y, CZM_PathEnd::CloseIfEndsMeet);
        paths.LineTo(backwards ? left : right, y);
    }
    paths.EndPath(CZM_PathEnd::AsIs);
    lines->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    // The lines turn before the clip, since the object's outline must stay where it is. The centre
    // is converted back to inches.
    if (angle != 0.0) {
        lines->SetRotationCenter((left + right) / 2.0 / CZM_TalvoObject::kUnitsPerInch,
                                 (top + bottom) / 2.0 / CZM_TalvoObject::kUnitsPerInch);
        lines->RotateAboutCenter(angle, angle, CZM_TransformFlags::Store | CZM_TransformFlags::CommitMapped);
    }
    return CZM_TalvoClipperAdapter::CombineTwo(lines.get(), object, CZM_ClipCombine::Intersection, false);
}

std::unique_ptr<CZM_TalvoObjectShape> CreateLineFillObject(const CZM_TalvoLineFillSettings& settings,
                                                           CZM_TalvoObject* object)
{
    auto result = std::make_unique<CZM_TalvoObjectShape>();
    // Without an object the caller gets an empty shape, not null.
    if (!object)
        return result;
    // Two extra directions make 3 sets, 60 degrees apart: angle, angle + 60 and angle + 120. A
    // negative count lays no lines, which leaves just the outline if it is kept.
    const int sets = settings.extraDirections + 1;
    const double step = settings.extraDirections != 0 ? 180.0 / sets : 0.0;
    if (settings.extraDirections >= 0) {
        for (int i = 0; i < sets; ++i) {
            if (std::unique_ptr<CZM_TalvoObjectShape> hatch
                = HatchOneDirection(settings, object, settings.angle + i * step))
                result->GetPathList().AppendCopies(&hatch->GetPathList(), CZM_PathCopy::Plain);
        }
    }
    if (settings.keepOutline)
        result->GetPathList().AppendCopies(&object->GetPathList(), CZM_PathCopy::BakeCurrent);
    result->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);

    CZM_StrokeType strokeType = CZM_StrokeType::Color;
    (void)object->GetStrokeType(strokeType);
    // An object without a stroke takes its fill colour as stroke before the style is copied, so
    // the lines get a colour to be drawn in. The object's own fill is switched off after the copy,
    // so the copy is still taken from the filled style.
    if (strokeType == CZM_StrokeType::None) {
        std::uint32_t fill = 0;
        (void)object->GetFillColor(fill);
        object->SetStrokeType(CZM_StrokeType::Color);
        object->SetStrokeColor(fill);
    }
    object->CopyStyleTo(*result);
    object->SetFillType(CZM_FillType::None);
    result->SetDecorationOwner(object);
    return result;
}

std::unique_ptr<CZM_TalvoObjectPierce> CreatePierceObject(const CZM_TalvoPierceSettings& settings,
                                                          CZM_TalvoObject* object)
{
    if (!object)
        return nullptr;
    auto pierce = std::make_unique<CZM_TalvoObjectPierce>();
    if (!pierce->Generate(object, &settings))
        return nullptr;
    pierce->SetDecorationOwner(object);
    return pierce;
}
