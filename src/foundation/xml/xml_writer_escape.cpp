/*
 * Supplies the separate steps of escaping: repairing the text, then replacing single characters by
 * references or entities.
 */
#include "foundation/xml/xml_writer_escape.h"

#include <array>
#include <charconv>
#include <iterator>

#include <utf8.h>

namespace markup {

std::string_view ValidUtf8(std::string_view text, std::string& repaired)
{
    if (utf8::is_valid(text.begin(), text.end())) {
        // Valid text comes back as a view of the caller's own bytes, with nothing copied and
        // repaired left untouched.
        return text;
    }
    repaired.clear();
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired), 0xFFFD);
    return repaired;
}

void AppendCharacterReference(std::string& out, std::uint32_t codePoint)
{
    // Eight digits hold any 32-bit value.
    std::array<char, 8> digits {};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), codePoint, 16);
    out += "&#x";
    // Pads a single digit: 9 becomes "&#x09;", while 0xe9 stays "&#xe9;".
    if (end - digits.data() < 2) {
        out += '0';
    }
    out.append(digits.data(), end);
    out += ';';
}

const char* ReservedCharacterEntity(unsigned char byte)
{
    switch (byte) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

}  // namespace markup
