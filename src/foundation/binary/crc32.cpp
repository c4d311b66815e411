#include "foundation/binary/crc32.h"

#include <algorithm>

#include <zlib.h>

std::uint32_t Crc32OfText(std::string_view text)
{
    // zlib takes lengths as uInt; feed very long texts in chunks.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (!text.empty()) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(text.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), chunk);
        text.remove_prefix(chunk);
    }
    return static_cast<std::uint32_t>(crc);
}
