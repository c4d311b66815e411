/*
 * Formats into a stack buffer with std::to_chars and appends only on success.
 */
#include "foundation/strings/number_text.h"

#include <array>
#include <charconv>

void AppendFixed(std::string& out, double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    // A value such as 1e70 overflows the 64 characters and leaves `out` unchanged; 2.5 with two
    // decimals appends "2.50".
    if (ec == std::errc())
        out.append(buffer.data(), end);
}

void AppendInteger(std::string& out, long long value)
{
    std::array<char, 24> buffer {};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec == std::errc())
        out.append(buffer.data(), end);
}
