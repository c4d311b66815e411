/*
 * Turns four-byte texts into 32-bit codes and back, first byte highest.
 */
#include "ui/base/four_char_code.h"

std::uint32_t FourCharCodeFromText(std::string_view text)
{
    if (text.size() != 4) {
        return 0;
    }
    std::uint32_t code = 0;
    for (const char c : text) {
        // The cast keeps a byte above 127 from sign-extending over the bytes already packed.
        code = (code << 8) | std::uint8_t(c);
    }
    return code;
}

std::string FourCharText(std::uint32_t code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        text[std::size_t(i)] = char((code >> (8 * (3 - i))) & 0xFF);
    }
    return text;
}
