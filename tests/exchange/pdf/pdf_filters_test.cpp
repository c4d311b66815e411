#include "exchange/pdf/pdf_filters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Deflate(std::string_view data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())),
              Z_OK);
    out.resize(size);
    return out;
}

std::optional<std::string> Decode(std::string_view data, std::vector<CZM_PdfFilterStep> chain,
                                  std::size_t limit = 1 << 20)
{
    const auto decoded = DecodePdfStream(Bytes(data), chain, limit);
    if (!decoded)
        return std::nullopt;
    return std::string(decoded->bytes.begin(), decoded->bytes.end());
}

CZM_PdfFilterStep Step(std::string name)
{
    CZM_PdfFilterStep step;
    step.name = std::move(name);
    return step;
}

}  // namespace

TEST(PdfFilters, EachFilterDecodes)
{
    struct Case {
        std::string name;
        std::string encoded;
        std::string plain;
    };
    const Case cases[] = {
        {"FlateDecode", Deflate("0 0 10 10 re f"), "0 0 10 10 re f"},
        {"AHx", "48 65\n6c6C 6F>", "Hello"},
        {"ASCII85Decode", "87cURD]i,\"Ebo80~>", "Hello World!"},
        {"ASCII85Decode", "z~>", std::string(4, '\0')},
        {"RunLengthDecode",
         std::string("\x02"
                     "abc"
                     "\xFE"
                     "x"
                     "\x80",
                     7),
         "abcxxx"},
        // 9-bit codes: clear, 'A', 'B', the new code 258 ("AB"), end.
        {"LZWDecode", std::string("\x80\x10\x48\x50\x28\x08", 6), "ABAB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.encoded, {Step(c.name)}), c.plain) << c.name;
    }
    // Chains run in order; JPEG data stay as they are for the picture reader.
    EXPECT_EQ(Decode("789C4B4C4A0600024D0127>", {Step("AHx"), Step("Fl")}), "abc");
    const auto jpeg = DecodePdfStream(Bytes("\xFF\xD8 data"), std::vector {Step("DCTDecode")}, 100);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->jpeg);
}

TEST(PdfFilters, PngPredictorsAreUndone)
{
    // Two rows of three bytes: "up" on the second row adds the row above.
    CZM_PdfFilterStep step = Step("FlateDecode");
    step.predictor = 12;
    step.columns = 3;
    const std::string predicted("\x00\x01\x02\x03\x02\x01\x01\x01", 8);
    EXPECT_EQ(Decode(Deflate(predicted), {step}), std::string("\x01\x02\x03\x02\x03\x04", 6));
    // Sub, average and Paeth on one-byte pixels.
    step.columns = 2;
    const std::string mixed("\x01\x05\x01\x03\x04\x03\x04\x02\x03", 9);
    EXPECT_EQ(Decode(Deflate(mixed), {step}), std::string("\x05\x06\x06\x09\x08\x0C", 6));
}

TEST(PdfFilters, BombsStopAtTheLimitAndUnknownFiltersFail)
{
    const std::string zeros(4 << 20, '\0');
    EXPECT_FALSE(Decode(Deflate(zeros), {Step("FlateDecode")}, 1 << 20));
    EXPECT_TRUE(Decode(Deflate(zeros), {Step("FlateDecode")}, 8 << 20));
    std::string runs;
    for (int i = 0; i < 150; ++i)
        runs += "\x81X";  // 128 bytes from every two
    EXPECT_FALSE(Decode(runs, {Step("RunLengthDecode")}, 1000));
    EXPECT_FALSE(Decode("data", {Step("JBIG2Decode")}));
    EXPECT_FALSE(Decode("not deflate", {Step("FlateDecode")}));
    EXPECT_FALSE(Decode("\xFF\xD8", {Step("DCTDecode"), Step("FlateDecode")}));
}
