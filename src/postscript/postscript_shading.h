// Smooth shadings of PostScript files, for `shfill` and shading patterns: axial and radial
// shadings become the model's gradients, function-based and mesh shadings printed pictures of
// what they paint.
#pragma once

#include "exchange/shading_picture.h"
#include "geometry/math/bounds.h"
#include "objects/styles/gradient.h"
#include "postscript/postscript_gstate.h"
#include "postscript/postscript_matrix.h"
#include "postscript/postscript_path.h"

#include <optional>

class CZM_PostscriptVM;
class CZM_PostscriptVM_Painter;
class CZM_PostscriptVM_Object_Dict;

struct CZM_PsShading {
    /// An axial or radial shading, laid in device space (points, y up).
    std::optional<CZM_TalvoGradient> gradient;
    /// A function-based or mesh shading, in shading space, with its box and (for a shading
    /// pattern's fill) its background.
    std::optional<CZM_ShadingPicture> picture;
    /// The picture's colours in one: the mean of a function-based shading's colours over its
    /// domain, or of a mesh's vertex colours. Nothing when it cannot be told.
    std::optional<CZM_PsRgb> color;
    /// The shading's BBox, a closed polygon on the device; empty without one.
    CZM_PostscriptVM_Path area;
};

/// Reads the shading dictionary, shading space placed on the device by `toDevice`. With
/// `withBackground` (a shading pattern's fill) the Background colour paints where an unextended
/// ramp does not reach. Colour procedures (tint transforms) run in `vm`.
CZM_PsShading ReadPsShading(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                            const CZM_PostscriptVM_Matrix& toDevice, bool withBackground);

/// Paints a shading's picture through the painter, under the painter's clip: the shading placed
/// on the device by `toDevice`, over what of it lies inside `within` (a box of the device, or
/// all of it), the background first with `withBackground`.
void PaintPsShadingPicture(CZM_PostscriptVM_Painter& painter, const CZM_ShadingPicture& picture,
                           const CZM_PostscriptVM_Matrix& toDevice, const std::optional<CZM_Bounds>& within,
                           bool withBackground);

/// The upright box of the path's points on the device; nothing for an empty path.
std::optional<CZM_Bounds> PsPathBox(const CZM_PostscriptVM_Path& path);
