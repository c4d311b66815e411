// Pixels moved between two surfaces of one size, such as a shared picture and a thread's own
// surface that draws part of it: each surface lays its rows out at a stride of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace marlo::images {

/// A block of a surface's pixels: the rows [top, bottom), and the bytes [first, end) of each row.
struct PixelRows {
    int top = 0;
    int bottom = 0;
    std::size_t first = 0;
    std::size_t end = 0;
};

/// Copies the block from one surface's pixels to the same place in another's. Both must hold it.
void CopyPixelRows(std::span<const std::uint8_t> from, int fromStride, std::span<std::uint8_t> to,
                   int toStride, const PixelRows& block);

}  // namespace marlo::images
