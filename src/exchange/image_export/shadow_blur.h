// The drop shadow's blur: a Gaussian approximated by three box filters, each run along the rows
// and then down the columns of a premultiplied 32-bit pixel block. The four bytes of a pixel are
// four independent channels; a window is cut at the ends of its row or column.
#pragma once

#include <array>
#include <cstdint>
#include <span>

/// The widths of the three boxes for a Gaussian of sigma pixels; sigma 0 gives {1, 1, 1}.
std::array<int, 3> ComputeBlurBoxes(double sigma);

/// How far a blur of these boxes reaches: the sum of their radii, in pixels.
int BlurReach(const std::array<int, 3>& boxes);

/// A block of width × height pixels, `stride` bytes from one row to the next.
struct ZM_PixelBlock {
    std::span<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    int stride = 0;
};

/// Each output pixel is the truncated mean of the input pixels within `radius` along its row.
/// `from` and `to` have the same size and must not overlap.
void BoxBlurRows(const ZM_PixelBlock& from, const ZM_PixelBlock& to, int radius);
/// The same down each column.
void BoxBlurColumns(const ZM_PixelBlock& from, const ZM_PixelBlock& to, int radius);

/// The three passes of both directions on `block`, with `scratch` (same size) in between.
void BlurPixels(const ZM_PixelBlock& block, const ZM_PixelBlock& scratch, const std::array<int, 3>& boxes);
