/*
 * Copies a block of bytes row by row between two surfaces that may differ in stride.
 */
#include "foundation/images/pixel_rows.h"

#include <algorithm>

namespace marlo::images {

void CopyPixelRows(std::span<const std::uint8_t> from, int fromStride, std::span<std::uint8_t> to,
                   int toStride, const PixelRows& block)
{
    const std::size_t bytes = block.end - block.first;
    for (int row = block.top; row < block.bottom; ++row) {
        const auto at = static_cast<std::size_t>(row);
        // With strides 100 and 40, row 2 from byte 8 is read at 208 and written at 88.
        std::copy_n(from.data() + at * static_cast<std::size_t>(fromStride) + block.first, bytes,
                    to.data() + at * static_cast<std::size_t>(toStride) + block.first);
    }
}

}  // namespace marlo::images
