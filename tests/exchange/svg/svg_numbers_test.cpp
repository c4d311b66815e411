/*
 * Checks svg::ReadNumber against std::from_chars, bit for bit, over hand-picked spellings and
 * 20,000 generated ones. Each text goes through both readers, and the library's value decides what
 * is expected: a refusal where its magnitude passes svg::kMaxCoordinate, otherwise the same double
 * with the whole text consumed.
 */
#include "exchange/svg/svg_numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

double Exact(const std::string& text)
{
    double value = 0.0;
    // from_chars accepts a minus sign but no plus, so a leading '+' is stepped over; "+3" is read
    // from the '3'.
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
}

}  // namespace

TEST(SvgNumbers, EveryNumberReadsAsTheNearestDouble)
{
    // Numbers as drawing programs write them, and the edges of the direct computation: fifteen and
    // sixteen digits, powers of ten at and past 22, leading zeros, exponents.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+3",
                                      ".5",
                                      "5.",
                                      "0.1",
                                      "-0.3",
                                      "2.675",
                                      "1e-3",
                                      "1E+22",
                                      "1e23",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000000000001",
                                      "0.0000000000000000000001",
                                      "9.999999999999999",
                                      "000000000000000001.5",
                                      "4.35e-7",
                                      "1e9"};
    // The engine's sequence for a given seed is laid down by the standard, and taking remainders
    // avoids the library-dependent distributions, so a failing text comes back on the next run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int whole = static_cast<int>(random() % 100000);
        // Up to 11 places after up to 5 whole digits gives at most 16 digits, one past the fifteen
        // named above.
        const int places = static_cast<int>(random() % 12);
        std::string text = (random() % 2 ? "-" : "") + std::to_string(whole);
        if (places > 0) {
            text += '.';
            for (int k = 0; k < places; ++k)
                text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 8 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 30) - 15);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::size_t pos = 0;
        const auto value = svg::ReadNumber(text, pos);
        const double exact = Exact(text);
        if (std::fabs(exact) > svg::kMaxCoordinate) {
            EXPECT_FALSE(value.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(pos, text.size()) << text;
        // Comparing bytes tells -0 from 0, which == would call equal.
        EXPECT_EQ(std::memcmp(&*value, &exact, sizeof exact), 0) << text << ": " << *value << " vs " << exact;
    }
}
