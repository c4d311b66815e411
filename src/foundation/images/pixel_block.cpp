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

}  // namespace marlo::images
