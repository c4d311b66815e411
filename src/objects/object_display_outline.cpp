// The node tools' queries on the outline an object shows: the shadow's under a shadow style,
// without the paths inside others under a blackout.
#include "objects/object.h"

#include "geometry/paths/path_hit.h"
#include "geometry/paths/path_list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

// True for both styles that show an outline without its holes; the queries below then search outer
// paths only.
bool HidesInnerPaths(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

}  // namespace

// Returns 1 on a hit and 0 otherwise, always 0 for a locked object. Both output pointers may be
// null, and they are written only on a hit.
int CZM_TalvoObject::HitTestDisplayOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance,
                                           double* distance)
{
    if (IsLocked())
        return 0;
    CZM_TalvoPathHit found;
    double nearest = 0.0;
    const CZM_HitTest flags = HidesInnerPaths(style_) ? CZM_HitTest::OuterOnly : CZM_HitTest::Plain;
    if (!GetShapeOutline().HitTestSegments(x * kUnits, y * kUnits, found, tolerance, flags, &nearest)
        || nearest > tolerance)
        return 0;
    if (hit)
        hit->CopyHit(found);
    if (distance)
        *distance = nearest;
    return 1;
}

// Of the caller's flags only SkipLastSegment is kept; whether inner paths count is decided by the
// style alone. Unlike HitTestDisplayOutline, it also answers for locked objects, and the search
// works directly on the caller's record, so do not rely on its content after a 0.
int CZM_TalvoObject::HitTestDisplaySegment(double x, double y, CZM_TalvoPathHit& out, double extra,
                                           CZM_HitTest flags)
{
    CZM_HitTest kept = flags & CZM_HitTest::SkipLastSegment;
    if (HidesInnerPaths(style_))
        kept = kept | CZM_HitTest::OuterOnly;
    double distance = 0.0;
    return GetShapeOutline().HitTestSegments(x * kUnits, y * kUnits, out, extra, kept, &distance)
            && distance <= extra
        ? 1
        : 0;
}

// The corners may come in any order: x values 5 and 1 give a left edge of 1 and a width of 4
// before scaling.
int CZM_TalvoObject::CollectDisplayNodesInRect(double x1, double y1, double x2, double y2,
                                               std::vector<CZM_TalvoPathNode*>& out)
{
    const CZM_NodeSearch flags = HidesInnerPaths(style_) ? CZM_NodeSearch::OuterOnly : CZM_NodeSearch::Plain;
    return GetShapeOutline().CollectNodesInRect(std::min(x1, x2) / kUnits, std::min(y1, y2) / kUnits,
                                                std::abs(x2 - x1) / kUnits, std::abs(y2 - y1) / kUnits, out,
                                                flags);
}

// Answers for locked objects too, unlike FindDisplayNode. The style can add OuterOnly to the
// caller's flags but never removes one.
CZM_TalvoPathNode* CZM_TalvoObject::FindDisplayNodeRecord(double x, double y, CZM_NodeSearch flags)
{
    if (HidesInnerPaths(style_))
        flags = flags | CZM_NodeSearch::OuterOnly;
    return GetShapeOutline().FindNodeAt(x / kUnits, y / kUnits, flags);
}

// For a locked object the result is null and the distance is left unwritten.
CZM_TalvoPathNode* CZM_TalvoObject::FindDisplayNode(double x, double y, CZM_NodeSearch flags,
                                                    double* distance)
{
    if (IsLocked())
        return nullptr;
    if (HidesInnerPaths(style_))
        flags = flags | CZM_NodeSearch::OuterOnly;
    return GetShapeOutline().FindNearestNode(x / kUnits, y / kUnits, flags, distance);
}
