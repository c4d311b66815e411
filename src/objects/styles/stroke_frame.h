// The frame a stroke is drawn in. A stroke imported under a stretched or skewed transform keeps
// the pen that transform gives it: a circle of the stroke width in the frame, an ellipse on the
// page, so a line drawn under scale(3, 1) is three times as wide going up as going across. The
// frame is the linear part of a CZM_Matrix (translation unused) in a canonical form: symmetric
// with a positive diagonal, since the pen's shape, its dashes and its joins do not change when
// a rotation is taken out of the frame. Identity, the frame of every stroke drawn here, is the
// even pen of today's width.
#pragma once

#include "geometry/math/matrix.h"

#include <optional>

namespace stroke_frame {

/// The canonical frame of the linear part of m: the square root of mᵀm, normalised to keep its
/// area, and exactly identity when it is within a billionth of it. Nullopt for a matrix that is
/// not finite or flattens the plane, which no pen can be drawn in.
std::optional<CZM_Matrix> Canonical(const CZM_Matrix& m);

/// The frame as it is once its outline is mapped through t: turned (or mirrored) with t's
/// rotation, so the pen keeps its place on the outline, but not stretched by t, as strokes keep
/// their width when the shape is resized.
CZM_Matrix TurnedBy(const CZM_Matrix& frame, const CZM_Matrix& t);

/// How far the frame stretches a length at most: the pen's largest diameter per stroke width.
double LargestStretch(const CZM_Matrix& frame);

}  // namespace stroke_frame
