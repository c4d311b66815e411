// Whether an outline filled by the nonzero rule needs tracing again for the model's odd-even rule.
// The rules differ exactly where the outline winds an even number of times, two or more, around a
// point. The polygon engine answers by building both regions; most outlines, including many that
// cross themselves, are answered from their own segments first, by the winding of every piece of
// the plane between them, wherever the engine's snapping to its grid cannot change that answer.
#pragma once

#include <optional>
#include <span>

class CZM_TalvoPathList;
class EnginePath;
struct EnginePolylinePoint;

namespace svg {

/// Whether the odd-even fill of the outline covers what its nonzero fill covers, judged on a
/// flattening of 1/96 inch.
bool RulesAgree(const CZM_TalvoPathList& paths);

/// The answer from the segments of a flattened outline (its subpaths closed), or none where a
/// crossing, a touch or a point lies too near another segment, or an area too near the engine's
/// tolerance, for the answer to be sure to be the engine's. Where it answers, it answers as
/// RulesAgreeByEngine does.
std::optional<bool> RulesAgreeByWindings(std::span<const EnginePolylinePoint> flattened);

/// The answer of the polygon engine: both regions built from one snapping of the flattened outline
/// to its grid and their areas compared. True where the engine refuses the geometry.
bool RulesAgreeByEngine(const EnginePath& flattened);

}  // namespace svg
