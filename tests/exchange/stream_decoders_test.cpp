#include "exchange/stream_decoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Gives its bytes at most `step` at a time, as a filter's source may.
class Trickle final : public CZM_ByteSource {
public:
    Trickle(std::string bytes, std::size_t step)
        : bytes_(std::move(bytes))
        , step_(step)
    { }
    std::string_view Peek() override { return std::string_view(bytes_).substr(at_, step_); }
    void Skip(std::size_t count) override { at_ += count; }
    std::string Rest() const { return bytes_.substr(at_); }

private:
    std::string bytes_;
    std::size_t step_;
    std::size_t at_ = 0;
};

/// What kDeflated holds.
std::string Words()
{
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += "cut along the line ";
    return words;
}

// Words(), deflated.
const std::string
    kDeflated("\x78\x9C\xED\xC8\xB1\x0D\x00\x10\x10\x00\xC0\x55\x7E\x35\x11\x41\xF2\xA1\x61\x7F"
              "\x53\xE8\xEE\xCA\xAB\xF7\x44\xC9\xBD\x7A\x9C\xD1\x22\xE7\x6A\x51\x95\x52\x4A\x29"
              "\xA5\x94\x52\x4A\x29\xA5\x94\x52\x4A\x29\xA5\x94\x52\x4A\xFD\xAF\x07\xA4\xB5\x95\xF7",
              61);

struct Outcome {
    std::string bytes;
    CZM_DecodeStatus status = CZM_DecodeStatus::More;
    std::string rest;  // what the decoder left of its source
};

/// Decodes `coded` with pieces of `want` bytes from a source that gives `step` bytes at a time.
Outcome DecodeAll(CZM_StreamCoding coding, std::string coded, std::size_t want, std::size_t step,
                  const CZM_StreamDecoderOptions& options = {})
{
    const auto decoder = MakeStreamDecoder(coding, options);
    Trickle source(std::move(coded), step);
    Outcome outcome;
    for (int calls = 0; outcome.status == CZM_DecodeStatus::More && calls < 100000; ++calls)
        outcome.status = decoder->Decode(source, want, outcome.bytes);
    outcome.rest = source.Rest();
    return outcome;
}

}  // namespace

TEST(StreamDecoders, DecodeInAnyPiecesAndStopAtTheirEndMark)
{
    struct Case {
        std::string filter;
        std::string coded;  // followed in the source by bytes the decoder must leave
        std::string plain;
    };
    const std::string words = Words();
    const Case cases[] = {
        {"AHx", "48 65\n6c6C 6F 7>", "Hellop"},  // a last odd digit is the high half of 0x70
        {"A85", "87cURD]i,\"Ebo80z~>", std::string("Hello World!\0\0\0\0", 16)},
        {"RunLengthDecode",
         std::string("\x01"
                     "ab"
                     "\xFD"
                     "-"
                     "\x80"),
         "ab----"},
        // 9-bit codes: clear, 'C', 'U', the new code 258 ("CU"), 'T', end.
        {"LZW", std::string("\x80\x10\xCA\xB0\x22\xA4\x04", 7), "CUCUT"},
        {"FlateDecode", kDeflated, words},
    };
    for (const Case& c : cases) {
        const auto coding = FindStreamCoding(c.filter);
        ASSERT_TRUE(coding) << c.filter;
        for (const auto& [want, step] :
             {std::pair<std::size_t, std::size_t> {1 << 16, 1 << 16}, {1, 1}, {7, 3}}) {
            const Outcome outcome = DecodeAll(*coding, c.coded + "~>tail", want, step);
            EXPECT_EQ(outcome.bytes, c.plain) << c.filter << " in pieces of " << want;
            EXPECT_EQ(outcome.status, CZM_DecodeStatus::End) << c.filter;
            EXPECT_EQ(outcome.rest, "~>tail") << c.filter << " from a source of " << step;
        }
    }
    EXPECT_FALSE(FindStreamCoding("DCTDecode"));
}

TEST(StreamDecoders, DamagedDataSayWhereTheyBreakOff)
{
    // Base-85 text with a stray character: damage to a strict reader, passed over by the other.
    const std::string stray = "87cURD]i,\"Ebo80{~>";
    EXPECT_EQ(DecodeAll(CZM_StreamCoding::Ascii85, stray, 64, 64, {.ascii85Strict = true}).status,
              CZM_DecodeStatus::Damaged);
    const Outcome lenient = DecodeAll(CZM_StreamCoding::Ascii85, stray, 64, 64);
    EXPECT_EQ(lenient.status, CZM_DecodeStatus::End);
    EXPECT_EQ(lenient.bytes, "Hello World!");
    // An LZW code past the table, after the bytes it had decoded: 'A', then 300.
    const Outcome lzw = DecodeAll(CZM_StreamCoding::Lzw, std::string("\x80\x10\x65\x80", 4), 64, 64);
    EXPECT_EQ(lzw.status, CZM_DecodeStatus::Damaged);
    EXPECT_EQ(lzw.bytes, "A");
    // Flate data cut short keep what came out; data that are no deflate stream are damage.
    const std::string words = Words();
    const Outcome cut = DecodeAll(CZM_StreamCoding::Flate, kDeflated.substr(0, 45), 1024, 1024);
    EXPECT_EQ(cut.status, CZM_DecodeStatus::End);
    EXPECT_GT(cut.bytes.size(), 1000u);
    EXPECT_LT(cut.bytes.size(), words.size());
    EXPECT_EQ(words.compare(0, cut.bytes.size(), cut.bytes), 0);
    EXPECT_EQ(DecodeAll(CZM_StreamCoding::Flate, "not deflate", 64, 64).status, CZM_DecodeStatus::Damaged);
}
