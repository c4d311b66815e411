// Where a glyph stands inside its text: the translation of its object matrix, internal units.
// Shared by the text classes.
#pragma once

#include "objects/object_codes.h"
#include "objects/text/object_glyph.h"

namespace text_place {

/// Moves a glyph's place only: its matrix takes the move, its outline is shown again later.
inline constexpr CZM_TransformFlags kPlace = CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::Store;

inline double PlaceX(const CZM_TalvoObjectGlyph& glyph)
{
    return glyph.GetMatrix().m[2][0];
}

inline double PlaceY(const CZM_TalvoObjectGlyph& glyph)
{
    return glyph.GetMatrix().m[2][1];
}

}  // namespace text_place
