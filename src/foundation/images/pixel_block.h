// Room for a picture's bytes, its file as read or its pixels as decoded, written once from the
// front. A block made at its full size is zero-filled first, a pass over tens of megabytes that
// the reader then writes over; and the kernel backs fresh memory a 4 kB page at a time, each page
// a fault, unless it is told the block is large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// How a decoder lays out the pixels of a picture without alpha: as decoded, or with a fourth byte
/// of 255 after each, as the program's 32-bit pictures hold them, so that no second block of the
/// picture's size is made to convert them.
enum class CZM_DecodedLayout : int { AsDecoded, Rgba };

namespace marlo::images {

/// Reserves `bytes` in the empty `block` for rows to be appended, without writing them. A block
/// of several megabytes is asked to be backed by large pages; the advice changes no byte.
void ReservePixelBlock(std::vector<std::uint8_t>& block, std::size_t bytes);

/// Appends the row of 3-byte pixels to the block as 4-byte pixels, the fourth byte 255.
void AppendRgbAsRgba(std::vector<std::uint8_t>& block, std::span<const std::uint8_t> row,
                     std::vector<std::uint8_t>& scratch);

}  // namespace marlo::images
