// Filled regions in the object model's one fill rule. The model fills an outline by the odd-even
// rule; SVG fills by the nonzero rule unless a file says otherwise, and a clip path covers the
// union of its children, each by its own clip rule. Where the model's rule would fill the same
// area, the outline is kept as the file draws it; where it would not (a star drawn as one path,
// overlapping contours of lettering, overlapping clip children), the outline becomes the boundary
// of the region the file fills, traced by the polygon engine and refitted with curves. That
// boundary is also the line a cutter must follow.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CZM_TalvoPathList;
class CZM_WorkLimit;
struct EnginePathCommand;

namespace svg {

/// One outline and the rule that fills it.
struct CZM_SvgFilledOutline {
    const CZM_TalvoPathList* paths = nullptr;
    bool evenOdd = false;
};

/// Replaces `out` by an outline whose odd-even fill covers the union of the parts' regions. `out`
/// may be the only part's own list. Where the parts, laid one after another, already fill that
/// region by the odd-even rule, `out` receives their paths unchanged. False, with `out` holding the
/// parts' paths laid one after another, when the polygon engine refuses the geometry, and also once
/// the limit is reached, which the caller asks.
bool FillAsOddEven(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out,
                   const CZM_WorkLimit& limit);

/// How TraceNonzeroFill came out.
enum class CZM_NonzeroTrace : std::uint8_t {
    AsDrawn,  // the odd-even rule fills what the nonzero rule fills: the outline stays
    Traced,  // the boundary of the region the nonzero rule fills is given
    Refused,  // the polygon engine refused the geometry, or the limit was reached: the outline stays
};

/// The part of FillAsOddEven that only reads: for one outline filled by the nonzero rule, the
/// commands of the boundary FillAsOddEven puts in its place, in `boundary` when Traced. Outlines
/// may so be traced on several threads and placed on one.
[[nodiscard]] CZM_NonzeroTrace TraceNonzeroFill(const CZM_TalvoPathList& paths,
                                                std::vector<EnginePathCommand>& boundary,
                                                const CZM_WorkLimit& limit);

/// Replaces `out` (which may be either list) by the boundary of the region both outlines fill by
/// the odd-even rule: empty where they share none. False, `out` unchanged, when the polygon
/// engine refuses the geometry or the limit is reached.
bool IntersectOddEven(const CZM_TalvoPathList& a, const CZM_TalvoPathList& b, CZM_TalvoPathList& out,
                      const CZM_WorkLimit& limit);

}  // namespace svg
