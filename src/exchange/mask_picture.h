// Artwork seen through a soft mask: the model has one opacity per fill and stroke, not a strength
// per point, so masked artwork comes in as a printed picture of what shows, the mask's strength
// at each pixel its transparency.
#pragma once

#include "geometry/math/point.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZM_TalvoObject;

/// What of the mask's picture gives its strength.
enum class CZM_MaskKind {
    Luminance,  // its brightness over its backdrop colour
    Alpha,  // its coverage
};

struct CZM_MaskSpec {
    CZM_MaskKind kind = CZM_MaskKind::Luminance;
    /// The colour a luminance mask's content is painted over, 0x00BBGGRR; black shows nothing.
    std::uint32_t backdrop = 0x000000;
    /// Maps each strength (0..1) to the one used; none keeps it.
    std::function<double(double)> transfer;
    /// The polygon (internal units) outside which the mask shows nothing; empty: no such bound.
    std::vector<CZM_PointD> region;
};

struct CZM_MaskedPicture {
    /// False when no picture could be made (its area too large, or its pixels not stored): the
    /// caller keeps the artwork as it is.
    bool made = false;
    /// What shows, printed and never cut; null when the mask hides all of it.
    std::unique_ptr<CZM_TalvoObject> picture;
};

/// `content` as it shows through `mask`, both drawn as they print in page units, over the area
/// `content` paints (within the region's box).
CZM_MaskedPicture NewMaskedPicture(CZM_TalvoObject& content, CZM_TalvoObject& mask, const CZM_MaskSpec& spec);
