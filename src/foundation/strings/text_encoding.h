// TextEncoding: the byte encodings in which the program exchanges texts with platform strings.
// The values are the encoding numbers that stored settings and callers pass.
#pragma once

#include <cstdint>

enum class TextEncoding : std::uint32_t {
    Latin1 = 0x0201,
    Ascii = 0x0600,
    Utf8 = 0x08000100,
};

/// The program's text encoding: UTF-8, for every conversion that names no other.
constexpr TextEncoding GetTextEncoding()
{
    return TextEncoding::Utf8;
}
