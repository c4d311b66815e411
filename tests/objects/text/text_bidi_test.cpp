#include "objects/text/text_bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextBidi, RunsOfRightToLeftLettersStandTurnedRoundAndNumbersDoNot)
{
    // Hebrew alef, bet, gimel, dalet, he; Arabic sin, lam, alef, mim. Each case: the line in
    // reading order, and the reading-order index of each character from the left.
    const std::u16string a = u"\u05D0", b = u"\u05D1", g = u"\u05D2", d = u"\u05D3", h = u"\u05D4";
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";
    const struct {
        std::u16string line;
        std::vector<int> fromLeft;
    } cases[] = {
        {u"abc", {0, 1, 2}},
        {a + b + g, {2, 1, 0}},
        // A left-to-right line: the Hebrew word and the space inside it turn round in place.
        {u"ab " + a + b + g + u" cd", {0, 1, 2, 5, 4, 3, 6, 7, 8}},
        // A right-to-left line: its Latin word and the number after it stand left to right.
        {a + b + g + u" 12 " + d + h, {8, 7, 6, 4, 5, 3, 2, 1, 0}},
        {a + b + u" xy 12", {3, 4, 5, 6, 7, 2, 1, 0}},
        // A full stop after a Hebrew word ends the left-to-right line it is in.
        {u"abc " + a + b + u".", {0, 1, 2, 3, 5, 4, 6}},
        // Digits after Arabic letters are Arabic numbers: still read left to right.
        {arabic + u" 12", {5, 6, 4, 3, 2, 1, 0}},
        // A mark typed after a Hebrew letter stays with it.
        {u"x " + a + u"\u05B8" + b, {0, 1, 4, 2, 3}},
        // Spaces that end a right-to-left line stand at its left end.
        {a + b + u"  ", {3, 2, 1, 0}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint16_t> codes(c.line.begin(), c.line.end());
        EXPECT_EQ(text_bidi::VisualOrder(text_bidi::ResolveLevels(codes), codes), c.fromLeft)
            << "case of " << c.line.size() << " characters starting U+" << std::hex
            << (codes.empty() ? 0 : codes.front());
    }
    EXPECT_FALSE(text_bidi::HasRightToLeft(std::vector<std::uint16_t> {'a', '1', 0x05B8}));
    EXPECT_TRUE(text_bidi::HasRightToLeft(std::vector<std::uint16_t> {'a', 0x0661}));
}

}  // namespace
