// Base64 text for binary values in XML files, sealed payloads and account data: the standard
// alphabet with "=" padding and no line breaks. Two decoders: a strict one for one block of our
// own output, and a tolerant one for text of any origin.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The Base64 text of the bytes; empty input gives the empty text.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

/// Decodes one block: white space and line breaks anywhere are skipped, and decoding stops at the
/// first "=" (the padding that ends a block). A trailing group of two or three characters gives
/// the one or two bytes it completes.
std::vector<std::uint8_t> Base64DecodeToVector(std::string_view text);

/// Decodes every alphabet character of the text as one stream of 6-bit groups, skipping
/// everything else, "=" included. Empty when nothing decodes.
std::vector<std::uint8_t> Base64DecodeToBuffer(std::string_view text);
