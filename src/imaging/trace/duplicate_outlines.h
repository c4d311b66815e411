// Removal of near-duplicate outlines after a trace: two paths whose boxes agree within a tolerance
// on all four sides trace the same edge twice (the two sides of a thin line), so the narrower goes.
#pragma once

class CZM_TalvoPathList;

/// Walks the paths in order; for each remaining path r, among the other remaining paths whose box
/// sides each lie within tolerance of r's, takes the shortest (the first in the list on equal
/// length) and deletes the narrower of the two (the candidate when r is wider, else r). Returns the
/// number of paths removed.
int RemoveDuplicateOutlines(CZM_TalvoPathList& paths, double tolerance);
