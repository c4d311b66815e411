// Reading PDF shadings into the model's gradients: axial (type 2) and radial (type 3) shadings
// whose colours come from exponential (type 2) or stitching (type 3) functions, or from an array
// of them, one per colour component. Other shading and function kinds have no gradient of the
// model's kind; their shapes keep a plain colour.
#pragma once

#include "exchange/pdf/pdf_color_space.h"
#include "geometry/math/matrix.h"
#include "objects/styles/gradient.h"

#include <functional>
#include <memory>
#include <optional>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

class CZM_PdfObjects;

/// Finds the colour space a shading names (the caller's resources apply).
using CZM_PdfSpaceResolver
    = std::function<std::shared_ptr<const CZM_PdfColorSpace>(const PoDoFo::PdfObject*)>;

/// The shading as a gradient placed through `matrix` (shading space to internal units); nothing for
/// a kind the model cannot hold or a shading that cannot be read.
std::optional<CZM_TalvoGradient> ReadPdfShading(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* shading,
                                                const CZM_Matrix& matrix,
                                                const CZM_PdfSpaceResolver& spaceOf);

/// The average colour of the gradient's stops (0xAABBGGRR), for views that show no gradients.
std::uint32_t AverageStopColor(const CZM_TalvoGradient& gradient);
