// Reading PDF shadings into the model's gradients: axial (type 2) and radial (type 3) shadings
// whose colours come from any PDF function; and the kinds the model has no fill for,
// function-based shadings and the triangle meshes and patches (types 1 and 4 to 7), read to be
// painted as printed pictures.
#pragma once

#include "exchange/pdf/pdf_color_space.h"
#include "exchange/shading_picture.h"
#include "geometry/math/matrix.h"
#include "objects/styles/gradient.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

class CZM_PdfObjects;

class CZM_PdfFunction;

/// Find the colour space and the functions a shading names (the caller's resources apply; the
/// caller may keep what it read for the next shading that names the same object).
struct CZM_PdfResolvers {
    std::function<std::shared_ptr<const CZM_PdfColorSpace>(const PoDoFo::PdfObject*)> spaceOf;
    std::function<std::shared_ptr<const CZM_PdfFunction>(const PoDoFo::PdfObject*)> functionOf;
};

/// The shading as a gradient placed through `matrix` (shading space to internal units); nothing for
/// a kind the model cannot hold or a shading that cannot be read.
std::optional<CZM_TalvoGradient> ReadPdfShading(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* shading,
                                                const CZM_Matrix& matrix, const CZM_PdfResolvers& resolve);

/// A function-based shading (type 1) or a mesh or patch shading (types 4 to 7), with its box and
/// background, to be painted as a picture; nothing for another kind, a shading that cannot be read
/// or one that paints nothing.
std::optional<CZM_ShadingPicture> ReadPdfShadingPicture(const CZM_PdfObjects& pdf,
                                                        const PoDoFo::PdfObject* shading,
                                                        const CZM_PdfResolvers& resolve);
