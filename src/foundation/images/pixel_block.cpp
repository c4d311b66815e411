#include "foundation/images/pixel_block.h"

#include <sys/mman.h>

namespace marlo::images {

namespace {

constexpr std::uintptr_t kLargePageBytes = std::uintptr_t {2} << 20;

}  // namespace

void ReservePixelBlock(std::vector<std::uint8_t>& block, std::size_t bytes)
{
    block.reserve(bytes);
    // Only whole large pages inside the block are advised; the kernel may decline, which costs
    // nothing but the faults it would have taken anyway.
    const auto start = reinterpret_cast<std::uintptr_t>(block.data());
    const std::uintptr_t first = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::uintptr_t end = (start + block.capacity()) & ~(kLargePageBytes - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void AppendRgbAsRgba(std::vector<std::uint8_t>& block, std::span<const std::uint8_t> row,
                     std::vector<std::uint8_t>& scratch)
{
    const std::size_t pixels = row.size() / 3;
    scratch.resize(pixels * 4);
    const std::uint8_t* in = row.data();
    std::uint8_t* out = scratch.data();
    for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
    block.insert(block.end(), scratch.begin(), scratch.end());
}

}  // namespace marlo::images
