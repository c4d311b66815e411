// CRC-32 of ISO 3309 / IEEE 802.3, as zip archives and PNG chunks use it.
#pragma once

#include <cstdint>
#include <string_view>

/// The CRC-32 of the text's bytes; the empty text gives 0.
std::uint32_t Crc32OfText(std::string_view text);
