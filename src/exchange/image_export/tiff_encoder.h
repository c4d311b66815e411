// A baseline TIFF writer for exported pictures: one strip, uncompressed, 8 bits per sample, RGB
// or RGB with unassociated alpha, resolution in dots per inch.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// The whole file for width × height pixels of 3 (RGB) or 4 (RGBA, straight alpha) bytes each,
/// rows from the top without padding. Empty for other depths or a picture too large for a TIFF.
std::vector<std::uint8_t> EncodeTiffData(int width, int height, int bytesPerPixel,
                                         std::span<const std::uint8_t> pixels, int dotsPerInch);
