/*
 * Runs small PostScript calculator programs, the kind PDF functions are written in, through
 * parsing and then execution. Parse turns text into a program or nothing, and Run takes the inputs
 * as the initial stack and the number of results wanted, giving the results or nothing. The tests
 * keep the two stages apart: malformed text must fail in Parse, while a program that is well
 * formed but cannot be carried out must fail only in Run.
 */
#include "exchange/pdf/pdf_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(PdfCalculator, ProgramsGiveTheirResults)
{
    struct Case {
        const char* program;
        std::vector<double> inputs;
        std::vector<double> outputs;
    };
    // The last input is on top of the stack, and outputs are listed from the bottom up. With 0.25,
    // the first program doubles to 0.5, then exch puts 1 beneath it, giving 1 - 0.5. Angles are in
    // degrees, mod takes the dividend's sign, and round sends halves upwards, so -2.5 gives -2.
    const Case cases[] = {
        {"{ 2 mul 1 exch sub }", {0.25}, {0.5}},
        {"{ dup 0.5 gt { pop 1 } { 2 mul } ifelse }", {0.3}, {0.6}},
        {"{ dup 0.5 gt { pop 1 } { 2 mul } ifelse }", {0.7}, {1}},
        {"{ 1 index 1 index add }", {2, 3}, {2, 3, 5}},
        {"{ 3 1 roll }", {1, 2, 3}, {3, 1, 2}},
        {"{ 3 -1 roll }", {1, 2, 3}, {2, 3, 1}},
        {"{ 2 copy }", {4, 5}, {4, 5, 4, 5}},
        {"{ 7 2 idiv 7 2 mod -7 2 mod }", {}, {3, 1, -1}},
        {"{ 90 sin 180 cos 1 1 atan 4 sqrt 2 3 exp }", {}, {1, -1, 45, 2, 8}},
        {"{ -2.5 abs 2.5 round -2.5 round 2.7 truncate -2.7 floor 2.1 ceiling 3.9 cvi }",
         {},
         {2.5, 3, -2, 2, -3, 3, 3}},
        {"{ 100 log 1 ln 6 neg 12 5 and 12 5 or 12 5 xor 1 4 bitshift 16 -2 bitshift }",
         {},
         {2, 0, -6, 4, 13, 9, 16, 4}},
        {"{ 1 2 lt 2 2 ge and 1 2 eq not or { 1 } if 0 true { 5 } if }", {}, {1, 0, 5}},
        {"{ pop pop 0.25 }", {1, 2}, {0.25}},  // a cyan, magenta, yellow, black tint transform's kind
        {"{ false { 1 } if }", {9}, {9}},
    };
    for (const Case& c : cases) {
        const auto program = CZM_PdfCalculator::Parse(c.program);
        ASSERT_TRUE(program.has_value()) << c.program;
        const auto result = program->Run(c.inputs, c.outputs.size());
        ASSERT_TRUE(result.has_value()) << c.program;
        // The loop below indexes the result by the expected count, so a different size must stop
        // the test first.
        ASSERT_EQ(result->size(), c.outputs.size());
        for (std::size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_NEAR((*result)[i], c.outputs[i], 1e-9) << c.program << " #" << i;
    }
}

TEST(PdfCalculator, MalformedProgramsAndFailingRunsGiveNothing)
{
    for (const char* text : {"", "1 2 add", "{ 1 2 add", "{ 1 } }", "{ 1 foo }", "{ { 1 } 2 }",
                             "{ { 1 } ifelse }", "{ 1 } 2", "{ 1e }"}) {
        EXPECT_FALSE(CZM_PdfCalculator::Parse(text).has_value()) << text;
    }
    // Each parses but cannot run: underflow, division by zero, a type error, too few results.
    for (const char* text : {"{ add }", "{ 1 0 div }", "{ 1.5 2 idiv }", "{ 1 { 2 } if }", "{ -1 sqrt }",
                             "{ true }", "{ 1 2 lt 3 add }"}) {
        const auto program = CZM_PdfCalculator::Parse(text);
        // Parsing has to succeed here, or the failure expected next would not be Run's.
        ASSERT_TRUE(program.has_value()) << text;
        EXPECT_FALSE(program->Run({}, 1).has_value()) << text;
    }
    // A stack that grows past its bound fails instead of growing without end.
    std::string deep = "{";
    // The <= pushes one number more than kMaxStack, the smallest program that oversteps the bound.
    for (std::size_t i = 0; i <= CZM_PdfCalculator::kMaxStack; ++i)
        deep += " 1";
    deep += " }";
    ASSERT_TRUE(CZM_PdfCalculator::Parse(deep).has_value());
    EXPECT_FALSE(CZM_PdfCalculator::Parse(deep)->Run({}, 1).has_value());
    // A hundred braces opened and none closed.
    std::string nested(100, '{');
    EXPECT_FALSE(CZM_PdfCalculator::Parse(nested).has_value());
}
