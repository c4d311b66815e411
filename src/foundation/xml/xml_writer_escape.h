// The steps the XML and HTML writers escape text with alike. They part on line breaks and on
// characters beyond ASCII, so each writer keeps its own loop and takes these pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace markup {

/// The text as valid UTF-8, each invalid sequence replaced by U+FFFD; `repaired` holds the copy
/// when one is needed and must outlive the answer.
std::string_view ValidUtf8(std::string_view text, std::string& repaired);
/// Appends the hexadecimal character reference, two lower-case digits at least ("&#x0a;").
void AppendCharacterReference(std::string& out, std::uint32_t codePoint);
/// The entity of the five characters markup reserves (" & ' < >); null for any other byte.
const char* ReservedCharacterEntity(unsigned char byte);

}  // namespace markup
