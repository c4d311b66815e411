// Linear and radial SVG gradients as the object model's gradient fills. Attributes and stops are
// inherited along href chains (the placing ones from gradients of the same kind only); objectBoundingBox
// units are resolved against the shape's box in its own user space; the result is placed in internal units
// through the element's transform. A gradient under a skew or an unequal scale keeps its points in its own
// coordinates, with the composed transform as its space, so a radial one is drawn as ellipses.
#pragma once

#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_transform.h"
#include "geometry/math/bounds.h"
#include "objects/styles/gradient.h"

#include <optional>

namespace svg {

/// The gradient with this id, or nullopt when the id names no gradient with stops. `userBox` is
/// the shape's box in its user space, the viewport's size is in the same units (for percentages
/// and defaults in user space); `toInternal` maps that space to internal units.
std::optional<CZM_TalvoGradient> BuildGradient(const CZM_SvgDocument& document, std::string_view id,
                                               const CZM_Bounds& userBox, double viewportWidth,
                                               double viewportHeight, const Affine& toInternal);

/// The mean colour (0x00RRGGBB) of the stops of the gradient with this id, for views that show
/// plain colours; nullopt when the id names no gradient with stops.
std::optional<std::uint32_t> GradientAverageColor(const CZM_SvgDocument& document, std::string_view id);

}  // namespace svg
