/*
 * Creates plain shapes and unites several objects into one through the polygon engine. Each
 * object's outline is flattened and resolved into a region of its own, the regions are united in
 * one call, and the resulting polygon is turned back into curves and given the first object's
 * style. A null object or a failed engine step ends the union with null before a result shape is
 * made.
 */
#include "objects/object_shape.h"

#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <optional>
#include <vector>

static_assert(sizeof(CZM_TalvoObjectShape) == sizeof(CZM_TalvoObject), "a shape adds nothing to an object");

CZM_TalvoObjectShape::CZM_TalvoObjectShape()
{
    SetKind(CZM_ObjectKind::Shape);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShape::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShape>();
}

namespace {

/// The clean polygon of the region an object's outline in use fills by the odd-even rule.
std::optional<EngineShape> FilledRegion(const CZM_TalvoObject& object, double flatness)
{
    EnginePath path;
    AppendPathListToEnginePath(object.GetOutlineInUse(), path);
    path.FlattenPlain(flatness);
    EngineShape raw;
    raw.FillFromPath(path, 0, false, true);
    EngineShape region;
    if (region.BuildFromGraph(raw, EngineFillRule::OddEven) != EngineResult::Done)
        return std::nullopt;
    return region;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> UnionObjectsWithEngine(std::span<const CZM_TalvoObject* const> objects,
                                                        bool fit, double tolerance)
{
    if (objects.size() < 2)
        return nullptr;
    // One step serves the flattening, the union and the final curve fit: with `fit` and a
    // tolerance of 0.5 they take 0.5, without it they take 1.0 and the tolerance is not read.
    const double step = fit ? tolerance : 1.0;

    std::vector<EngineShape> regions;
    regions.reserve(objects.size());
    for (const CZM_TalvoObject* object : objects) {
        if (!object)
            return nullptr;
        // Odd-even is settled per object: in one pass over all the outlines, the overlap of two
        // objects would count twice and become a hole.
        std::optional<EngineShape> region = FilledRegion(*object, step);
        if (!region)
            return nullptr;
        regions.push_back(std::move(*region));
    }
    EngineShape united;
    if (united.BuildUnion(regions, step) != EngineResult::Done)
        return nullptr;

    EnginePath outline;
    united.ConvertToPath(outline);
    if (fit)
        outline.FlattenEven(tolerance);
    else
        outline.FlattenPlain(1.0);
    outline.FitCurvesToPolyline(step);

    auto result = std::make_unique<CZM_TalvoObjectShape>();
    AppendEnginePathToPathList(outline, result->GetPathList());
    objects.front()->CopyStyleTo(*result);
    return result;
}
