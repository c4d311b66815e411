// Room for a picture's bytes, its file as read or its pixels as decoded, written once from the
// front. A block made at its full size is zero-filled first, a pass over tens of megabytes that
// the reader then writes over; and the kernel backs fresh memory a 4 kB page at a time, each page
// a fault, unless it is told the block is large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marlo::images {

/// Reserves `bytes` in the empty `block` for rows to be appended, without writing them. A block
/// of several megabytes is asked to be backed by large pages; the advice changes no byte.
void ReservePixelBlock(std::vector<std::uint8_t>& block, std::size_t bytes);

}  // namespace marlo::images
