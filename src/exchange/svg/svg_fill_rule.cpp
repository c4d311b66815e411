#include "exchange/svg/svg_fill_rule.h"

#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace svg {

namespace {

/// Curves are flattened this finely (internal units, 1/96 inch) for the engine, and a traced
/// boundary is refitted within twice that: far below what a blade or a printer resolves.
constexpr double kFlatness = 0.02;
/// Whether two rules fill the same area is decided on a coarser flattening (1/96 inch), which
/// keeps the decision cheap; a difference smaller than that does not show on a cut or a print.
constexpr double kDecisionFlatness = 1.0;
/// The spacing of the points a traced boundary is refitted through.
constexpr double kFitSpacing = 1.0;

/// The clean polygon of the region the flattened path fills by the rule.
std::optional<EngineShape> Region(const EnginePath& path, EngineFillRule rule)
{
    EngineShape source;
    source.FillFromPath(path, 0, false, true);
    EngineShape region;
    if (region.BuildFromGraph(source, rule) != EngineResult::Done) {
        return std::nullopt;
    }
    return region;
}

void LayOut(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out)
{
    if (parts.size() == 1 && parts.front().paths == &out) {
        return;
    }
    out.Clear();
    for (const CZM_SvgFilledOutline& part : parts) {
        (void)out.AppendCopies(part.paths, CZM_PathCopy::Plain);
    }
}

/// The area of a clean polygon (its filled region lies left of every edge, left of (dx, dy) being
/// the side of (dy, -dx)).
double Area(const EngineShape& shape)
{
    double twice = 0.0;
    const auto points = shape.Points();
    for (const EngineShapeEdge& edge : shape.Edges()) {
        const EngineShapePoint& a = points[static_cast<std::size_t>(edge.start)];
        twice += a.x * edge.dy - a.y * edge.dx;
    }
    return std::fabs(twice) / 2.0;
}

/// Whether the odd-even rule fills what the nonzero rule fills, for one outline: the first
/// region holds the second, so equal areas make equal regions.
bool RulesAgree(const CZM_TalvoPathList& paths)
{
    EnginePath path;
    AppendPathListToEnginePath(paths, path);
    path.FlattenPlain(kDecisionFlatness);
    const auto nonzero = Region(path, EngineFillRule::NonZero);
    const auto oddEven = Region(path, EngineFillRule::OddEven);
    if (!nonzero || !oddEven) {
        return true;  // the engine refuses the geometry: the outline stays as drawn
    }
    const double a = Area(*nonzero);
    const double b = Area(*oddEven);
    return std::fabs(a - b) <= 1e-6 * std::max(a, 1.0);
}

}  // namespace

bool FillAsOddEven(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out)
{
    if (parts.size() == 1 && (parts.front().evenOdd || RulesAgree(*parts.front().paths))) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    // The wanted region: each part's region by its rule (a clean polygon, filled on the left of
    // every edge), poured into one graph whose positive winding is their union.
    EngineShape wanted;
    EnginePath laidOut;  // every part's outline one after another
    EngineShape united;
    int id = 0;
    for (const CZM_SvgFilledOutline& part : parts) {
        EnginePath path;
        AppendPathListToEnginePath(*part.paths, path);
        AppendPathListToEnginePath(*part.paths, laidOut);
        path.FlattenPlain(kFlatness);
        const auto region = Region(path, part.evenOdd ? EngineFillRule::OddEven : EngineFillRule::NonZero);
        if (!region) {
            LayOut(parts, out);
            return false;
        }
        EnginePath contours;
        region->ConvertToPath(contours);
        contours.FlattenPlain(kFlatness);
        united.FillFromPath(contours, id, id > 0, true);
        ++id;
    }
    if (wanted.BuildFromGraph(united, EngineFillRule::Positive) != EngineResult::Done) {
        LayOut(parts, out);
        return false;
    }
    laidOut.FlattenPlain(kFlatness);
    const auto given = Region(laidOut, EngineFillRule::OddEven);
    EngineShape difference;
    if (!given || difference.Boolean(wanted, *given, EngineBooleanOp::ExclusiveOr) != EngineResult::Done) {
        LayOut(parts, out);
        return false;
    }
    if (difference.Edges().empty()) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    EnginePath boundary;
    wanted.ConvertToPath(boundary);
    // The fitter finds corners and straight runs among evenly spaced points.
    boundary.FlattenEven(kFitSpacing / 4.0);
    boundary.FitCurvesToPolyline(2.0 * kFlatness);
    out.Clear();
    (void)AppendEnginePathToPathList(boundary, out);
    return true;
}

}  // namespace svg
