/*
 * Runs a table of typed texts through ReadTypedNumber, each with the decimal mark the user is
 * taken to prefer. A reading gives a value and the length of text it used; text with no number, or
 * with more than one possible meaning, gives an empty result.
 */
#include "foundation/strings/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TypedNumberTest, EitherDecimalMarkReadsWhereTheTextCanMeanOneNumber)
{
    struct Case {
        const char* text;
        char userMark;
        double value;  // NAN: no number
        // Leading blanks count, a trailing mark or unit doesn't: "  -0,25 mm" gives 2 + 5 = 7,
        // "7." gives 1.
        std::size_t length;
    };
    // Three digits after a lone comma could be a thousands group, so "1,500" needs the user's mark
    // to be a comma; four, as in "1,2500", can't be.
    const Case cases[] = {
        {"1.5", '.', 1.5, 3},
        {"1,5", '.', 1.5, 3},
        {"1,5", ',', 1.5, 3},
        {"1.5", ',', 1.5, 3},
        {"  -0,25 mm", ',', -0.25, 7},
        {"+2,5in", '.', 2.5, 4},
        {",5", ',', 0.5, 2},
        {"1,500 mm", ',', 1.5, 5},
        {"1.500 mm", '.', 1.5, 5},
        {"1,500 mm", '.', NAN, 0},  // fifteen hundred, or one and a half
        {"1,2500", '.', 1.25, 6},
        {"1.234,5", ',', NAN, 0},
        {"1,234.5", '.', NAN, 0},
        {"1,234,567", ',', NAN, 0},
        {"1.5.2", '.', NAN, 0},
        {"2e3", '.', 2000.0, 3},
        {"2,5e1", ',', 25.0, 5},
        {"3em", '.', 3.0, 1},
        {"7.", '.', 7.0, 1},
        {"7, 8", ',', 7.0, 1},
        {"", ',', NAN, 0},
        {"-", ',', NAN, 0},
        {",", ',', NAN, 0},
        {"abc", '.', NAN, 0},
        {"inf", '.', NAN, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TypedNumber> read = ReadTypedNumber(c.text, c.userMark);
        // NAN never equals itself, so it has to be found with isnan.
        if (std::isnan(c.value)) {
            EXPECT_FALSE(read) << c.text << " with " << c.userMark;
            continue;
        }
        ASSERT_TRUE(read) << c.text << " with " << c.userMark;
        EXPECT_DOUBLE_EQ(read->value, c.value) << c.text << " with " << c.userMark;
        EXPECT_EQ(read->length, c.length) << c.text << " with " << c.userMark;
    }
}
