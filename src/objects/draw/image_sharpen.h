// The sharpen convolution that fitted previews apply after shrinking a picture: a 5 × 5 kernel of
// negative Gaussian weights around a strong centre, normalised to add up to 1, so flat areas keep
// their value and edges gain contrast.
#pragma once

#include <span>

class CZM_Image;

namespace marlo::draw {

/// Sharpens the R, G and B samples of a 24- or 32-bit image in place (alpha is kept). The kernel
/// is min(5, width, height) wide; an even width leaves the image unchanged.
void SharpenImage(CZM_Image& image);

/// Convolves the R, G and B samples with an n × n kernel (row by row), normalised by its sum
/// when that is at least 1 in size; results are clamped to 0..255. Samples beyond the border
/// repeat the edge pixel. False, unchanged, when n is even, larger than a side, the kernel is short
/// or the depth is not 24 or 32 bits.
bool ConvolveImage(CZM_Image& image, int n, std::span<const double> kernel);

}  // namespace marlo::draw
