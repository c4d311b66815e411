#include "exchange/pdf/pdf_content_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Step = CZM_PdfContentParser::Step;

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// A parser handed the content `piece` bytes at a time, or all at once for 0.
CZM_PdfContentParser Parser(std::string_view content, std::size_t piece)
{
    if (piece == 0)
        return CZM_PdfContentParser(Bytes(content));
    return CZM_PdfContentParser(
        [content, piece, at = std::size_t {0}](std::vector<std::uint8_t>& window, std::size_t) mutable {
            const std::string_view next = content.substr(at, piece);
            window.insert(window.end(), next.begin(), next.end());
            at += next.size();
            return at < content.size();
        });
}

/// The stream as "operand kinds and values | operator" words, for compact expectations; an
/// inline image after BI as its data.
std::string Describe(std::string_view content, std::size_t piece = 0)
{
    CZM_PdfContentParser parser = Parser(content, piece);
    std::string out;
    CZM_PdfValue operand;
    std::string keyword;
    for (Step step; (step = parser.Next(operand, keyword)) != Step::End;) {
        if (step == Step::Operator && keyword == "BI") {
            const auto image = parser.ReadInlineImage();
            out += image ? "BI " + std::string(image->data.begin(), image->data.end()) + " EI;" : "BI;";
            continue;
        }
        if (step == Step::Operator) {
            out += keyword + ";";
            continue;
        }
        switch (operand.kind) {
        case CZM_PdfValue::Kind::Number:
            out += std::isnan(operand.number) ? "nan "
                                              : std::to_string(static_cast<int>(operand.number * 10)) + " ";
            break;
        case CZM_PdfValue::Kind::Name:
            out += "/" + operand.text + " ";
            break;
        case CZM_PdfValue::Kind::String:
            out += "(" + operand.text + ") ";
            break;
        case CZM_PdfValue::Kind::Array:
            out += "[" + std::to_string(operand.items.size()) + "] ";
            break;
        case CZM_PdfValue::Kind::Dictionary:
            out += "<<" + std::to_string(operand.items.size() / 2) + ">> ";
            break;
        case CZM_PdfValue::Kind::Bool:
            out += operand.number != 0 ? "true " : "false ";
            break;
        case CZM_PdfValue::Kind::Null:
            out += "null ";
            break;
        }
    }
    return out;
}

}  // namespace

TEST(PdfContentParser, ReadsEveryOperandKind)
{
    struct Case {
        std::string_view content;
        std::string_view expected;
    };
    const Case cases[] = {
        {"1 -2.5 +.5 -.25 re", "10 -25 5 -2 re;"},
        {"/Name#20x /A cs", "/Name x /A cs;"},
        {"(a\\(b\\)c\\n\\101) Tj (nested (parens)) Tj", "(a(b)c\nA) Tj;(nested (parens)) Tj;"},
        {"<48 65 6C6c 6f> Tj <4> Tj", "(Hello) Tj;(@) Tj;"},
        {"[1 (x) /N [2]] 0 d", "[4] 0 d;"},
        {"/P << /MCID 3 /Deep << /A [1] >> >> BDC", "/P <<2>> BDC;"},
        {"true false null x", "true false null x;"},
        {"% a comment\n1 w % another\nS", "10 w;S;"},
        {"--5 w", "-50 w;"},
        {"1.2.3 w", "nan w;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(c.content), c.expected) << c.content;
    }
}

TEST(PdfContentParser, DamagedStreamsEndInsteadOfGoingOn)
{
    // Nesting past the limit, a string without its end and a hex string with a stray letter each
    // end the stream where they begin; stray closing delimiters are skipped.
    EXPECT_EQ(Describe("1 w " + std::string(CZM_PdfContentParser::kMaxNesting + 2, '[') + " S"), "10 w;");
    EXPECT_EQ(Describe("1 w (open S"), "10 w;");
    EXPECT_EQ(Describe("1 w <4G> Tj S"), "10 w;");
    EXPECT_EQ(Describe("] } ) 1 w"), "10 w;");
    EXPECT_EQ(Describe("1" + std::string(300, '0') + " w"), "nan w;");
}

TEST(PdfContentParser, InlineImagesEndAtTheirMarker)
{
    CZM_PdfContentParser parser(Bytes("BI /W 2 /H 1 /CS /G /BPC 8 ID \x01"
                                      "EI\x02 EI Q"));
    CZM_PdfValue operand;
    std::string keyword;
    ASSERT_EQ(parser.Next(operand, keyword), Step::Operator);
    ASSERT_EQ(keyword, "BI");
    const auto image = parser.ReadInlineImage();
    ASSERT_TRUE(image);
    ASSERT_NE(image->dictionary.Find("W"), nullptr);
    EXPECT_EQ(image->dictionary.Find("W")->number, 2);
    // "EI" inside the data, not followed by white space, is data.
    EXPECT_EQ(std::string(image->data.begin(), image->data.end()),
              "\x01"
              "EI\x02");
    ASSERT_EQ(parser.Next(operand, keyword), Step::Operator);
    EXPECT_EQ(keyword, "Q");

    CZM_PdfContentParser unterminated(Bytes("BI /W 2 ID \x01\x02"));
    ASSERT_EQ(unterminated.Next(operand, keyword), Step::Operator);
    EXPECT_FALSE(unterminated.ReadInlineImage());
}

// Handed over in pieces, however small, a stream reads as it does whole: tokens that straddle two
// pieces, look ahead past a piece's end or hold an inline image's data wait for the next piece.
TEST(PdfContentParser, AStreamInPiecesReadsAsTheWholeStream)
{
    const std::string content = "1 -2.5 +.5 re /Name#20x cs (a\\(b\\)c\\n\\101) Tj <48 65 6C6c 6f> Tj\n"
                                "[1 (x) /N [2]] 0 d /P << /MCID 3 /Deep << /A [1] >> >> BDC true null x\n"
                                "% a comment\n1 w --5 w 1.2.3 w BI /W 2 /H 1 ID \x01"
                                "EI\x02 EI Q BI /W 1 ID \x05 EI 12345";
    const std::string damaged = "1 w ] } (open S";
    const std::string unterminated = "q BI /W 2 ID \x01\x02";
    for (const std::size_t piece : {1, 2, 3, 5, 64}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Describe(content, piece), Describe(content));
        EXPECT_EQ(Describe(damaged, piece), "10 w;");
        EXPECT_EQ(Describe(unterminated, piece), "q;BI;");
    }
    EXPECT_EQ(Describe(content).substr(0, 24), "10 -25 5 re;/Name x cs;(");
}

// Long runs of white space and comments between tokens are passed over a piece at a time: the
// parser holds no more of them than a piece.
TEST(PdfContentParser, LongRunsBetweenTokensAreNotHeld)
{
    const std::string content = "1 w" + std::string(1 << 20, ' ') + "% " + std::string(1 << 20, 'c')
        + "\n] } S " + std::string(1 << 20, '\n') + "2 w";
    std::size_t at = 0;
    std::size_t largest = 0;
    CZM_PdfContentParser parser([&](std::vector<std::uint8_t>& window, std::size_t want) {
        const std::string_view next = std::string_view(content).substr(at, want);
        window.insert(window.end(), next.begin(), next.end());
        at += next.size();
        largest = std::max(largest, window.size());
        return at < content.size();
    });
    std::string words;
    CZM_PdfValue operand;
    std::string keyword;
    for (Step step; (step = parser.Next(operand, keyword)) != Step::End;)
        words += step == Step::Operator ? keyword + ";"
                                        : std::to_string(static_cast<int>(operand.number)) + " ";
    EXPECT_EQ(words, "1 w;S;2 w;");
    EXPECT_LE(largest, std::size_t {128} << 10);
}
