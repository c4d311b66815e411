// The walk that orders one level of the cut: it starts at the corner-most piece for the mode and
// then moves, piece by piece, to the next corner-most one, or to a strictly nearer one while the
// gate is open. The walk is indexed (a segment tree over the list order for the corner rule, a
// grid of the boxes for the nearest piece), and gives exactly the order of the plain scans: ties
// keep the earlier piece in list order.
//
// Units: boxes in internal units, y growing down.
#pragma once

#include "geometry/math/bounds.h"

#include <cstddef>
#include <span>
#include <vector>

/// Where the walk of each level starts.
enum class CZM_CutSortMode : int { TopLeft = 0, BottomRight = 1, Left = 2, Right = 3 };

/// The distance the walk measures from a candidate box to the current one, and the absolute
/// whole offsets the gate reads.
struct CZM_CutWalkDistance {
    double d = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

CZM_CutWalkDistance CZM_CutWalkMeasure(const CZM_Bounds& candidate, const CZM_Bounds& current);

/// True when `candidate` replaces `best` as the corner-most piece; `band` is a whole number.
bool CZM_CutWalkAnchorReplaces(CZM_CutSortMode mode, const CZM_Bounds& best, const CZM_Bounds& candidate,
                               double band);

/// The positions of `boxes` in walk order. `threshold` gates the vertical offset in modes 0 and 1
/// and the horizontal one in modes 2 and 3.
std::vector<std::size_t> CZM_CutWalkOrder(std::span<const CZM_Bounds> boxes, CZM_CutSortMode mode,
                                          double band, double threshold);
