// The box of what drawing an object can cover: its tight box as painted, each stroked shape
// widened by its pen and holding the tips of its mitred joins and the corners of its square caps,
// and content that a clip child clips cut to that clip's box. A clip group's tight box unites its
// content unclipped; pictures cropped to the artwork use this one.
#pragma once

#include "geometry/math/bounds.h"

#include <optional>

class CZM_TalvoObject;

/// Internal units. Nothing when the object would paint nothing (no outline, or every part of it
/// clipped away). Hidden objects count, as they do in the tight box.
std::optional<CZM_Bounds> DrawnBounds(const CZM_TalvoObject& object);

/// Adds to `box` the tips of the object's mitred joins and the corners of its square ends, as its
/// own stroke paints them; what a round pen reaches is for the caller to add. Internal units.
void IncludeStrokeCorners(const CZM_TalvoObject& object, CZM_Bounds& box);
