// Rows of samples that a Flate or LZW filter gives after a predictor: each row undone from the
// row before it (a PNG filter, named by the row's first byte) or each sample from the one of its
// colour to its left (the difference predictor). PDF streams and PostScript filters use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// Undoes the PNG filter `type` (0 none, 1 left, 2 up, 3 average, 4 Paeth; others none) on
/// `row`, given the undone row before it (zeros for the first), of the same length.
/// `pixelBytes` is the distance to the byte of the same sample in the pixel to the left.
void UndoPngRow(int type, std::span<std::uint8_t> row, std::span<const std::uint8_t> previous,
                std::size_t pixelBytes);

/// Undoes the difference predictor on one row of `bits`-bit samples of `colors` components:
/// each sample was stored as its difference from the sample of its colour one pixel to the left,
/// modulo its depth.
void UndoDifferenceRow(std::span<std::uint8_t> row, int colors, int bits);
