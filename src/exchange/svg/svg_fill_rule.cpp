#include "exchange/svg/svg_fill_rule.h"

#include "exchange/svg/svg_fill_rule_decision.h"

#include "foundation/progress/work_limit.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace svg {

namespace {

/// Curves are flattened this finely (internal units, 1/96 inch) for the engine, and a traced
/// boundary is refitted within twice that: far below what a blade or a printer resolves.
constexpr double kFlatness = 0.02;
/// The spacing of the points a traced boundary is refitted through.
constexpr double kFitSpacing = 1.0;
/// A boundary longer than this many spacings (about 17 m) is kept as the engine traces it, in
/// lines within the flatness: refitting it would cost far more than any real drawing takes.
constexpr double kMaxFitSpacings = 1 << 16;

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

double Perimeter(const EngineShape& shape)
{
    double length = 0.0;
    for (const EngineShapeEdge& edge : shape.Edges()) {
        length += std::hypot(edge.dx, edge.dy);
    }
    return length;
}

/// The boundary of the region, refitted with curves where it is short enough; false when the
/// fitter stops at the limit.
bool TraceBoundary(const EngineShape& region, EnginePath& boundary, const CZM_WorkLimit& limit)
{
    region.ConvertToPath(boundary);
    if (Perimeter(region) <= kMaxFitSpacings * kFitSpacing) {
        // The fitter finds corners and straight runs among evenly spaced points.
        boundary.FlattenEven(kFitSpacing / 4.0);
        if (!boundary.FitCurvesToPolyline(2.0 * kFlatness, &limit)) {
            return false;
        }
    }
    return true;
}

/// Replaces `out` by the boundary of the region; false, `out` unchanged, when the fitter stops at
/// the limit.
bool ReplaceByBoundary(const EngineShape& region, CZM_TalvoPathList& out, const CZM_WorkLimit& limit)
{
    EnginePath boundary;
    if (!TraceBoundary(region, boundary, limit)) {
        return false;
    }
    out.Clear();
    (void)AppendEnginePathToPathList(boundary, out);
    return true;
}

}  // namespace

CZM_NonzeroTrace TraceNonzeroFill(const CZM_TalvoPathList& paths, std::vector<EnginePathCommand>& boundary,
                                  const CZM_WorkLimit& limit)
{
    // Both regions from one snapping of the flattening to the grid, as two builds of the same
    // flattening would make them.
    EnginePath path;
    AppendPathListToEnginePath(paths, path);
    path.FlattenPlain(kFlatness);
    EngineShape source;
    source.FillFromPath(path, 0, false, true);
    EngineShape nonzero;
    EngineShape given;  // the region the outline fills by the odd-even rule
    const auto [nonzeroBuilt, givenBuilt] = EngineShape::BuildFromGraphTwice(
        source, EngineFillRule::NonZero, nonzero, EngineFillRule::OddEven, given);
    EngineShape wanted;
    if (nonzeroBuilt != EngineResult::Done || limit.Reached()
        || wanted.BuildUnion({&nonzero, 1}, kFlatness) != EngineResult::Done || limit.Reached()) {
        return CZM_NonzeroTrace::Refused;
    }
    EngineShape difference;
    if (givenBuilt != EngineResult::Done
        || difference.Boolean(wanted, given, EngineBooleanOp::ExclusiveOr) != EngineResult::Done
        || limit.Reached()) {
        return CZM_NonzeroTrace::Refused;
    }
    if (difference.Edges().empty()) {
        return CZM_NonzeroTrace::AsDrawn;  // the file's own curves fill the region already
    }
    EnginePath traced;
    if (!TraceBoundary(wanted, traced, limit)) {
        return CZM_NonzeroTrace::Refused;
    }
    boundary.assign(traced.Commands().begin(), traced.Commands().end());
    return CZM_NonzeroTrace::Traced;
}

bool FillAsOddEven(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out,
                   const CZM_WorkLimit& limit)
{
    if (parts.size() == 1 && (parts.front().evenOdd || RulesAgree(*parts.front().paths))) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    if (parts.size() == 1) {
        std::vector<EnginePathCommand> boundary;
        const CZM_NonzeroTrace traced = TraceNonzeroFill(*parts.front().paths, boundary, limit);
        if (traced != CZM_NonzeroTrace::Traced) {
            LayOut(parts, out);
            return traced == CZM_NonzeroTrace::AsDrawn;
        }
        out.Clear();
        (void)AppendEngineCommandsToPathList(boundary, out);
        return true;
    }
    // The wanted region: the union of each part's region by its rule.
    std::vector<EngineShape> regions;
    regions.reserve(parts.size());
    EnginePath laidOut;  // every part's outline one after another
    for (const CZM_SvgFilledOutline& part : parts) {
        EnginePath path;
        AppendPathListToEnginePath(*part.paths, path);
        AppendPathListToEnginePath(*part.paths, laidOut);
        path.FlattenPlain(kFlatness);
        auto region = Region(path, part.evenOdd ? EngineFillRule::OddEven : EngineFillRule::NonZero);
        if (!region || limit.Reached()) {
            LayOut(parts, out);
            return false;
        }
        regions.push_back(std::move(*region));
    }
    EngineShape wanted;
    if (wanted.BuildUnion(regions, kFlatness) != EngineResult::Done || limit.Reached()) {
        LayOut(parts, out);
        return false;
    }
    laidOut.FlattenPlain(kFlatness);
    const auto given = Region(laidOut, EngineFillRule::OddEven);
    EngineShape difference;
    if (!given || difference.Boolean(wanted, *given, EngineBooleanOp::ExclusiveOr) != EngineResult::Done
        || limit.Reached()) {
        LayOut(parts, out);
        return false;
    }
    if (difference.Edges().empty()) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    if (!ReplaceByBoundary(wanted, out, limit)) {
        LayOut(parts, out);
        return false;
    }
    return true;
}

bool IntersectOddEven(const CZM_TalvoPathList& a, const CZM_TalvoPathList& b, CZM_TalvoPathList& out,
                      const CZM_WorkLimit& limit)
{
    const auto region = [](const CZM_TalvoPathList& paths) {
        EnginePath path;
        AppendPathListToEnginePath(paths, path);
        path.FlattenPlain(kFlatness);
        return Region(path, EngineFillRule::OddEven);
    };
    const auto first = region(a);
    const auto second = region(b);
    EngineShape common;
    if (!first || !second
        || common.Boolean(*first, *second, EngineBooleanOp::Intersection) != EngineResult::Done
        || limit.Reached()) {
        return false;
    }
    if (common.Edges().empty()) {
        out.Clear();
        return true;
    }
    return ReplaceByBoundary(common, out, limit);
}

}  // namespace svg
