/*
 * Checks that ReadableName shows control characters and line separators as visible symbols and
 * leaves other text alone, malformed UTF-8 included.
 */
#include "foundation/strings/readable_name.h"

#include <gtest/gtest.h>

TEST(ReadableNameTest, CharactersThatBreakOrHideTheNameShowAsTheirSymbols)
{
    // Views carry their length, so a name may contain a NUL: the 9 given below covers "nul", the
    // NUL, "bell" and the byte 7.
    struct Case {
        std::string_view name;
        std::string_view shown;
    };
    // Most low control codes show as U+2400 plus the code, so tab (9) gives U+2409; newline has
    // its own symbol, U+23CE.
    const Case cases[] = {
        {"Two\nLines", "Two\u23CELines"},
        {"tab\there\r", "tab\u2409here\u240D"},
        {std::string_view("nul\0bell\x07", 9), "nul\u2400bell\u2407"},
        {"del\x7F", "del\u2421"},
        {"next\u0085line\u2028and\u2029", "next\u2424line\u2424and\u2424"},
        {"c1\u009B", "c1\uFFFD"},
        // Kept: letters of any script, the symbols themselves, spaces and bytes that are no UTF-8.
        {"Caf\u00E9 \u2014 \u240A \u2027", "Caf\u00E9 \u2014 \u240A \u2027"},
        {"bad\xC2", "bad\xC2"},
        {"bad\xE2\x80", "bad\xE2\x80"},
        {"\xFF\xFE name", "\xFF\xFE name"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableName(c.name), c.shown) << c.name;
}
