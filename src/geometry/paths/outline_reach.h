// How far a hit test of a path list's outline reaches from the list's nodes, so that a caller
// asking the outlines of many objects at one point leaves out those whose hulls lie too far from it
// (a group of thousands of shapes, a long selection) and reads the outlines of the few near it.
#pragma once

#include "geometry/paths/path_flags.h"

class CZM_TalvoPathList;

/// The tolerance CZM_TalvoPathList::HitTestOutline gives an open path with these flags, storage
/// units.
double OutlineHitTolerance(CZM_HitTest flags);

/// Whether a hit test of the outline at (x, y) that takes open paths within `tolerance` of their
/// segments (storage units) may answer true: inside a closed path lies within the box of its
/// nodes, and near a line within the tolerance of the nodes' box; the outline's hull holds every
/// path's nodes, and one unit more is left for rounding. A list whose hull may leave out a path
/// (one appended with all its nodes on the origin, which a move may have taken elsewhere since)
/// is asked wherever the point lies.
bool MayHitOutline(const CZM_TalvoPathList& outline, double x, double y, double tolerance);
