// Case rules for names, extensions and keywords: only the ASCII letters change case. The C
// library's tolower and strcasecmp follow the user's language, and a Turkish one leaves 'I' as it
// is (its small letter is the dotless one), so "LOGO.TIF" would not be a ".tif" file there.
#pragma once

#include <cstddef>

/// The small letter of an ASCII capital; every other value as it is (std::tolower's signature).
constexpr int AsciiToLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

/// The capital of an ASCII small letter; every other value as it is.
constexpr int AsciiToUpper(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

/// strncasecmp under ASCII rules: below, equal to or above 0 as `a` sorts before, with or after `b`
/// in their first `count` bytes.
constexpr int AsciiCaseCompareN(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int x = AsciiToLower(static_cast<unsigned char>(a[i]));
        const int y = AsciiToLower(static_cast<unsigned char>(b[i]));
        if (x != y || x == 0) {
            return x - y;
        }
    }
    return 0;
}

/// strcasecmp under ASCII rules.
constexpr int AsciiCaseCompare(const char* a, const char* b)
{
    return AsciiCaseCompareN(a, b, static_cast<std::size_t>(-1));
}
