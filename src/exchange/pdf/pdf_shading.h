// Reading PDF shadings into the model's gradients: axial (type 2) and radial (type 3) shadings
// whose colours come from any PDF function. The other kinds have no gradient of the model's kind:
// function-based shadings and the triangle meshes and patches (types 1 and 4 to 7) come in as the
// plain colour they average to.
#pragma once

#include "exchange/pdf/pdf_color_space.h"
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

/// A shading of the other kinds as the model holds it: one plain colour over the area it paints.
struct CZM_PdfFlatShading {
    std::uint32_t color = 0;  // 0xAABBGGRR
    /// The area painted, a convex polygon in shading space: a mesh's hull, a function-based
    /// shading's domain through its matrix. Empty when the shading has no area of its own.
    std::vector<CZM_PointD> area;
};

/// A function-based shading gives the mean of its colours over a grid across its domain, a mesh
/// or patch shading the mean of its vertex colours. Nothing for a shading that cannot be read.
std::optional<CZM_PdfFlatShading> ReadPdfFlatShading(const CZM_PdfObjects& pdf,
                                                     const PoDoFo::PdfObject* shading,
                                                     const CZM_PdfResolvers& resolve);
