#include "foundation/binary/bit_stream_little_endian.h"

#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/strings/string.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Flushed(CZM_BitStream& stream)
{
    return stream.GetBytes(true, nullptr);
}

/// The stream's bits as a text of 0 and 1.
std::string BitText(const CZM_BitStream& stream)
{
    CZM_BitStream copy = stream;
    const std::size_t count = copy.GetBitCount();
    const Bytes bytes = Flushed(copy);
    std::string bits;
    for (std::size_t i = 0; i < count; ++i) {
        bits += ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0 ? '1' : '0';
    }
    return bits;
}

}  // namespace

TEST(BitStreamTest, BitsFillFromTheTopAndFlushBeforeBytes)
{
    CZM_BitStream stream;
    stream.WriteBits(0b101, 3);
    stream.WriteUInt8(0xFF);
    EXPECT_EQ(Flushed(stream), (Bytes {0xA0, 0xFF}));

    CZM_BitStream full;
    full.WriteBits8(0xFF, 8);
    EXPECT_EQ(full.GetSize(), 1u);
    EXPECT_EQ(full.GetBitCount(), 8u);
    std::uint8_t pending = 0;
    EXPECT_TRUE(full.GetBytes(false, &pending).empty());
    EXPECT_EQ(pending, 0xFF);
    full.WriteBits(1, 1);
    EXPECT_EQ(full.GetBitCount(), 9u);
    EXPECT_EQ(Flushed(full), (Bytes {0xFF, 0x80}));
    full.WriteBits(0xFF, 0);
    EXPECT_EQ(full.GetBitCount(), 16u);
    full.Clear();
    EXPECT_EQ(full.GetSize(), 0u);
}

TEST(BitStreamTest, ByteOrderOfTheTwoClasses)
{
    CZM_BitStreamLittleEndian little;
    little.WriteUInt32(0x11223344);
    little.WriteFloat(1.0f);
    little.WriteDouble(1.0);
    little.WriteInt16(-2);
    EXPECT_EQ(
        Flushed(little),
        (Bytes {0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xFE, 0xFF}));

    CZM_BitStream base;
    base.WriteFloat(1.0f);
    base.WriteUInt16(0x1234);
    base.WriteDouble(-2.0);
    EXPECT_EQ(Flushed(base), (Bytes {0x3F, 0x80, 0x00, 0x00, 0x34, 0x12, 0xC0, 0, 0, 0, 0, 0, 0, 0}));

    // The value writers follow the class of the stream, not of the reference.
    CZM_BitStreamLittleEndian viaBase;
    CZM_BitStream& stream = viaBase;
    stream.WriteFloatValue(1.0f);
    stream.WriteDoubleValue(-2.0);
    EXPECT_EQ(Flushed(viaBase), (Bytes {0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    base.Clear();
    base.WriteFloatValue(1.0f);
    EXPECT_EQ(Flushed(base), (Bytes {0x3F, 0x80, 0x00, 0x00}));
}

TEST(BitStreamTest, StringsAreValidUtf8AndCutAtAWholeCharacter)
{
    struct Case {
        std::string text;
        bool twoBytePrefix;
        std::size_t prefix;
    };
    const Case cases[] = {
        {std::string(300, 'a'), false, 255},
        {std::string(70000, 'a'), true, 65535},
        {"", false, 0},
        {std::string(253, 'x') + "\xE2\x82\xAC" + "zz", false, 253},
    };
    for (const Case& c : cases) {
        CZM_BitStreamLittleEndian stream;
        c.twoBytePrefix ? stream.WriteString16(CZM_String(c.text)) : stream.WriteString8(CZM_String(c.text));
        const Bytes bytes = Flushed(stream);
        const std::size_t prefixSize = c.twoBytePrefix ? 2 : 1;
        const std::size_t prefix = c.twoBytePrefix ? bytes[0] | bytes[1] << 8 : bytes[0];
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(bytes.size(), prefixSize + c.prefix);
        EXPECT_EQ(std::string(bytes.begin() + prefixSize, bytes.end()), c.text.substr(0, c.prefix));
    }
    CZM_BitStreamLittleEndian invalid;
    invalid.WriteBits(1, 1);  // strings start on a byte boundary
    invalid.WriteString16(CZM_String("a\xFF"));
    EXPECT_EQ(Flushed(invalid), (Bytes {0x80, 4, 0, 'a', 0xEF, 0xBF, 0xBD}));
    // Two hundred "é" are 400 bytes: 127 whole characters fit.
    std::string accents;
    for (int i = 0; i < 200; ++i) {
        accents += "\xC3\xA9";
    }
    CZM_BitStreamLittleEndian cut;
    cut.WriteString8(CZM_String(accents));
    EXPECT_EQ(Flushed(cut)[0], 254);
}

TEST(BitStreamTest, OtherStreamsAppendWithoutAGap)
{
    CZM_BitStream eleven;
    eleven.WriteBits(0b10110011101, 11);
    CZM_BitStream three;
    three.WriteBits(0b011, 3);
    CZM_BitStream appended = three;
    appended.AppendStream(eleven);
    EXPECT_EQ(BitText(appended), "01110110011101");
    CZM_BitStream written = three;
    written.WriteStream(eleven);
    EXPECT_EQ(BitText(written), "01110110011101");
    CZM_BitStream firstTen = three;
    firstTen.WriteStreamBits(eleven, 10);
    EXPECT_EQ(BitText(firstTen), "0111011001110");
    EXPECT_EQ(eleven.GetBitCount(), 11u);  // the source is left as it was

    CZM_BitStream aligned;
    aligned.WriteUInt8(1);
    CZM_BitStream whole;
    whole.WriteUInt16(0x0302);
    whole.WriteBits8(4, 8);
    aligned.AppendStream(whole);
    EXPECT_EQ(Flushed(aligned), (Bytes {1, 2, 3, 4}));
}

TEST(BitStreamTest, PaddingAddsTheRemainder)
{
    for (const auto& [size, added] : {std::pair {13u, 5u}, {16u, 0u}, {12u, 4u}, {7u, 7u}}) {
        CZM_BitStream stream;
        for (unsigned i = 0; i < size; ++i) {
            stream.WriteByte(0);
        }
        stream.PadWithRandomBytes(8);
        EXPECT_EQ(stream.GetSize(), size + added) << size;
    }
    CZM_BitStream zero;
    zero.WriteByte(1);
    zero.PadWithRandomBytes(0);
    EXPECT_EQ(zero.GetSize(), 1u);
}

TEST(BitStreamTest, TheReaderReadsBackWhatTheStreamWrote)
{
    CZM_BitStreamLittleEndian stream;
    stream.WriteBits(0b1101, 4);
    stream.WriteBits(0x7FFFF, 19);
    stream.WriteInt32(-123456);
    stream.WriteDouble(-0.15625);
    stream.WriteFloat(3.5f);
    stream.WriteString8(CZM_String("Caf\xC3\xA9"));
    stream.WriteString16(CZM_String("long name"));
    stream.WriteUInt16Ordered(0xBEEF);
    const Bytes bytes = Flushed(stream);

    CZM_BitReaderLittleEndian reader;
    reader.SetBuffer(bytes, CZM_BitReaderFlags::BorrowBuffer);
    EXPECT_EQ(reader.ReadBits(4, true), -3);
    EXPECT_EQ(reader.ReadBits(19, false), 0x7FFFF);
    EXPECT_EQ(static_cast<std::int32_t>(reader.ReadUInt32()), -123456);
    EXPECT_EQ(reader.ReadDouble(), -0.15625);
    EXPECT_EQ(reader.ReadFloat(), 3.5f);
    CZM_String text;
    EXPECT_EQ(reader.ReadString8(text), 5u);
    EXPECT_EQ(text.str(), "Caf\xC3\xA9");
    EXPECT_EQ(reader.ReadString16(text), 9u);
    EXPECT_EQ(text.str(), "long name");
    EXPECT_EQ(reader.ReadUInt16(), 0xBEEFu);
    EXPECT_EQ(reader.GetRemaining(), 0u);
}
