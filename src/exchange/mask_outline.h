// The outline of the painted pixels of a mask, as glyphs drawn as bitmaps (TeX's bitmap fonts)
// are cut: the PostScript and PDF readers fill it in place of the mask's picture.
#pragma once

#include "geometry/math/point.h"

#include <cstdint>
#include <vector>

class CZM_Image;

/// The most samples a mask may have to be traced; a larger one stays a picture.
constexpr std::int64_t kMaxTracedMaskSamples = 4'000'000;

/// The edges between the picture's painted pixels (alpha not 0) and its clear ones, joined into
/// closed loops that run one way round painted areas and the other way round holes, so that either
/// fill rule fills just the painted pixels. Each loop holds only the corners where it turns, in
/// pixel units from the picture's top-left corner, y down.
std::vector<std::vector<CZM_PointD>> MaskOutlineLoops(const CZM_Image& picture);
