/*
 * Assigns field by field, because copying the whole struct would also overwrite the receiver's
 * parameter, segment and grab point.
 */
#include "geometry/paths/path_hit.h"

void CZM_TalvoPathHit::CopyHit(const CZM_TalvoPathHit& other)
{
    segmentKind = other.segmentKind;
    path = other.path;
    startNode = other.startNode;
    endNode = other.endNode;
    control1 = other.control1;
    control2 = other.control2;
    hitX = other.hitX;
    hitY = other.hitY;
}
