// Pattern fills whose tile is a picture the readers paint themselves (a PDF tiling cell, an SVG
// pattern tile), stored the way the program stores pattern pictures.
#pragma once

#include "geometry/math/point.h"
#include "objects/styles/pattern_fill.h"

#include <optional>

class CZM_Image;
class CZM_TalvoObject;

/// A pattern fill whose tile is the picture, `widthInches` × `heightInches` on the page, its
/// pixels at `resolution` per inch; nullopt when the picture cannot be stored.
std::optional<CZM_TalvoPatternFill> NewPictureTileFill(const CZM_Image& picture, int resolution,
                                                       double widthInches, double heightInches);

/// Fills the shape with the pattern, its grid running through `corner` (internal units).
void ApplyPictureTileFill(CZM_TalvoObject& shape, CZM_TalvoPatternFill fill, CZM_PointD corner);
