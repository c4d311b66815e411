// Turning the samples of a PDF picture (an image XObject or an inline image) into an RGBA picture:
// 1, 2, 4, 8 and 16 bits per component in any colour space of CZM_PdfColorSpace, JPEG data,
// decode arrays, stencil masks painted in the fill colour, soft or stencil masks as alpha, and
// colour-key masks (ranges of sample values that are not painted).
#pragma once

#include "exchange/pdf/pdf_color_space.h"
#include "exchange/pdf/pdf_filters.h"
#include "foundation/images/image.h"

#include <memory>
#include <optional>
#include <vector>

struct CZM_PdfImageSpec {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    std::shared_ptr<const CZM_PdfColorSpace> space;  // null for a stencil mask
    bool stencil = false;  // an image mask: 1 bit, painted in `stencilRgb`
    std::uint32_t stencilRgb = 0;  // 0xRRGGBB
    std::vector<double> decode;  // empty: the default range
    std::vector<int> colorKey;  // min, max per component of the raw samples left unpainted; empty: none
    CZM_PdfDecodedStream data;
};

/// The picture as 32-bit RGBA. `mask`, when given, gives the alpha: a soft mask's grey values, or
/// with `maskIsStencil` a 1-bit mask whose set samples hide the picture. Nothing for sizes past the
/// program's picture limit or data that cannot be read; data a little short reads as black.
std::optional<CZM_Image> DecodePdfImage(const CZM_PdfImageSpec& spec, const CZM_PdfImageSpec* mask = nullptr,
                                        bool maskIsStencil = false);

/// The picture with every pixel repeated `factor` times across and down (32-bit pictures). PDF
/// viewers show a picture drawn larger than its pixels as sharp squares, not smoothed; enlarging it
/// so keeps that look when the painter smooths. Nothing past the picture limit.
std::optional<CZM_Image> EnlargePixels(const CZM_Image& picture, int factor);
