// Whether a point, or the area of an aperture, lies inside what a fill of a path would paint: the
// answers of the insideness operators. Paths are in device space (CZM_PsDevice, a unit a dot),
// every subpath closed as a fill closes it, and curves are followed by lines a twentieth of a dot
// from them. A device paints whole dots, every dot a fill touches: a point or an aperture is inside
// when the area comes within half a dot of it.
#pragma once

class CZM_PostscriptVM_Path;

/// True when the point lies inside the path's area by the even-odd or the nonzero rule.
bool AreaHoldsPoint(const CZM_PostscriptVM_Path& path, bool evenOdd, double x, double y);

/// True when the aperture, filled by the nonzero rule, comes within half a dot of the
/// path's area by its rule.
bool AreasOverlap(const CZM_PostscriptVM_Path& path, bool evenOdd, const CZM_PostscriptVM_Path& aperture);
