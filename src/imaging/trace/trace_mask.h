// The black and white the trace window traces, made from the packed picture it holds. Each of its
// filters makes a pixel's grey from that pixel alone, so a picture of a few colours is filtered
// once per colour and its rows are only looked up; a picture of many colours goes through a band
// of rows at a time. What comes out is packed as well: the mask of a one-bit scan is one bit a
// pixel, where the filters write a byte.
#pragma once

#include "foundation/images/image.h"
#include "imaging/trace/trace_settings.h"

#include <functional>

class CZM_PackedImage;

/// Writes into `grey` (8 bits, the size of the region, made by the caller) the grey byte of each
/// pixel of the region of `source` (32 bits; all of it when null), from that pixel alone; false on
/// failure.
using ZM_PointwiseFilter
    = std::function<bool(const CZM_Image& source, const ZM_ImageRect* region, CZM_Image& grey)>;

/// The filter over the region of the picture (inside it), as the filter over the picture's 32-bit
/// pixels gives it, packed from grey rows (CZM_ImagePacker::TakeGreyRow). False where the filter
/// fails or the region is empty.
[[nodiscard]] bool FilterPackedPicture(const CZM_PackedImage& picture, const ZM_ImageRect& region,
                                       const ZM_PointwiseFilter& filter, CZM_PackedImage& mask);

/// The mask of the outline and hull modes (black and white at `level`, or with useAlpha the
/// opacity inverted and cut at `level`) and of the picked colour (black within `level` of it) over
/// the region, as the black-and-white, closest-colour and opacity filters make it of the 32-bit
/// picture. False where none can be made, or for the colour layers mode.
[[nodiscard]] bool MakeTraceMask(const CZM_PackedImage& picture, const ZM_ImageRect& region,
                                 const CZM_TraceSettings& settings, int level, CZM_PackedImage& mask);
