// Smooth shadings of PostScript files, for `shfill` and shading patterns: axial and radial
// shadings become the model's gradients, the other kinds the plain colour they average to.
#pragma once

#include "objects/styles/gradient.h"
#include "postscript/postscript_gstate.h"
#include "postscript/postscript_matrix.h"
#include "postscript/postscript_path.h"

#include <optional>

class CZM_PostscriptVM;
class CZM_PostscriptVM_Object_Dict;

struct CZM_PsShading {
    /// An axial or radial shading, laid in device space (points, y up).
    std::optional<CZM_TalvoGradient> gradient;
    /// The colour of the other kinds: the mean of a function-based shading's colours over its
    /// domain, or of a mesh's vertex colours. Nothing when it cannot be told.
    std::optional<CZM_PsRgb> color;
    /// The area the shading paints of itself, a closed polygon on the device: its BBox, a
    /// function-based shading's domain, or the hull of a mesh's points. Empty when it has none
    /// of its own.
    CZM_PostscriptVM_Path area;
};

/// Reads the shading dictionary, shading space placed on the device by `toDevice`. With
/// `withBackground` (a shading pattern's fill) the Background colour paints where an unextended
/// ramp does not reach. Colour procedures (tint transforms) run in `vm`.
CZM_PsShading ReadPsShading(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                            const CZM_PostscriptVM_Matrix& toDevice, bool withBackground);
