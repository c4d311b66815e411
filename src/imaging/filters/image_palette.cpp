/*
 * Unpacks four-byte records into packed colours and answers index lookups with an empty result
 * when out of range.
 */
#include "imaging/filters/image_palette.h"

#include <algorithm>

void CZM_ImagePalette::Assign(std::span<const std::uint8_t> quads, int n)
{
    entries_.clear();
    // A negative n counts as 0 and an incomplete last record is dropped: n = 5 with 10 bytes gives
    // 2 entries.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), quads.size() / 4);
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* quad = quads.data() + 4 * i;
        entries_.push_back(quad[0] | (std::uint32_t {quad[1]} << 8) | (std::uint32_t {quad[2]} << 16));
    }
}

std::optional<std::uint32_t> CZM_ImagePalette::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(index)];
}
