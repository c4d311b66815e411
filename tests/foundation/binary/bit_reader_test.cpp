#include "foundation/binary/bit_reader_little_endian.h"

#include "foundation/strings/string.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

struct MemoryReader : CZM_BitReaderLittleEndian {
    explicit MemoryReader(std::vector<std::uint8_t> bytes) { SetBuffer(std::move(bytes)); }
};

}  // namespace

TEST(BitReaderTest, NumbersPastTheEndReadAsZeroWithoutMoving)
{
    MemoryReader reader({0x34, 0x12, 0x56});
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_EQ(reader.ReadDouble(), 0.0);
    EXPECT_EQ(reader.ReadUInt16(), 0x1234u);
    EXPECT_EQ(reader.GetPosition(), 2u);
    EXPECT_EQ(reader.ReadUInt16(), 0u);
    EXPECT_EQ(reader.ReadUInt8(), 0x56u);
    EXPECT_EQ(reader.ReadUInt8(), 0u);
    EXPECT_EQ(reader.PeekUInt8(), 0u);
    EXPECT_EQ(reader.GetRemaining(), 0u);
}

TEST(BitReaderTest, ReadsRealsLowByteFirst)
{
    MemoryReader reader({0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF});
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    EXPECT_EQ(reader.ReadDouble(), -1.0);
}

TEST(BitReaderTest, BitsComeFromTheTopOfEachByte)
{
    MemoryReader reader({0b1010'1111, 0x42, 0b0111'0000, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(reader.ReadBits(3, false), 0b101);
    EXPECT_EQ(reader.ReadUInt8(), 0x42u);  // the rest of the first byte is skipped
    EXPECT_EQ(reader.ReadBits(4, true), 7);
    EXPECT_EQ(reader.ReadBits(1, true), 0);
    reader.AlignToByte();
    EXPECT_EQ(reader.ReadBits(4, true), -1);
    EXPECT_EQ(reader.ReadBits(1, true), -1);
    EXPECT_EQ(reader.ReadBits(3, false), 7);
    // A whole byte read as bits leaves the cursor on it until the next read.
    EXPECT_EQ(reader.GetPosition(), 3u);
    EXPECT_EQ(reader.PeekUInt8(), 0xFFu);
    EXPECT_EQ(reader.ReadBits(0, false), 0);
    EXPECT_EQ(reader.ReadBits(24, false), 0xFFFFFF);

    MemoryReader wide({0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0});
    EXPECT_EQ(wide.ReadBits(32, false), 4294967295);
    EXPECT_EQ(wide.ReadBits(32, true), -2147483648);
}

TEST(BitReaderTest, BitsPastTheEndReadAsZero)
{
    MemoryReader reader({0xFF});
    EXPECT_EQ(reader.ReadBits(12, false), 0xFF0);
    EXPECT_EQ(reader.ReadBits(32, false), 0);
    EXPECT_EQ(reader.GetPosition(), 1u);
    EXPECT_EQ(reader.ReadUInt8(), 0u);
}

TEST(BitReaderTest, BlocksAndStringsComeBackShortAtTheEnd)
{
    MemoryReader strings({5, 'h', 'i'});
    CZM_String text;
    EXPECT_EQ(strings.ReadString8(text), 5u);
    EXPECT_EQ(text.str(), "hi");

    MemoryReader wide({3, 0, 'a', 0, 'b', 2, 0, 'c', 'd'});
    EXPECT_EQ(wide.ReadString16(text), 3u);
    EXPECT_EQ(text.str(), "a");  // a zero byte ends the text
    EXPECT_EQ(wide.ReadString16(text), 2u);
    EXPECT_EQ(text.str(), "cd");

    MemoryReader block({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(block.Seek(2));
    EXPECT_EQ(block.ReadBlock(10), (std::vector<std::uint8_t> {3, 4, 5, 6}));
    EXPECT_EQ(block.GetRemaining(), 0u);
    EXPECT_TRUE(block.ReadBlock(0).empty());
}

TEST(BitReaderTest, SeekReachesTheEndButNotBeyond)
{
    MemoryReader reader({1, 2, 3});
    EXPECT_TRUE(reader.Seek(3));
    EXPECT_FALSE(reader.Seek(4));
    EXPECT_EQ(reader.GetPosition(), 3u);
    EXPECT_TRUE(reader.Seek(1));
    EXPECT_FALSE(reader.Skip(3));
    EXPECT_TRUE(reader.Skip(2));
    EXPECT_EQ(reader.GetPosition(), 3u);
}

TEST(BitReaderTest, BuffersCanBeBorrowedCopiedAppendedAndDetached)
{
    std::vector<std::uint8_t> bytes {1, 2, 3};
    CZM_BitReaderLittleEndian borrowed;
    borrowed.SetBuffer(bytes, CZM_BitReaderFlags::BorrowBuffer);
    CZM_BitReaderLittleEndian copied;
    copied.SetBuffer(bytes, CZM_BitReaderFlags::CopyBuffer);
    bytes[0] = 9;
    EXPECT_EQ(borrowed.ReadUInt8(), 9u);
    EXPECT_EQ(copied.ReadUInt8(), 1u);

    const std::uint8_t more[] = {4, 5};
    borrowed.AppendBuffer(more);
    EXPECT_EQ(borrowed.GetPosition(), 1u);
    EXPECT_EQ(borrowed.ReadBlock(4), (std::vector<std::uint8_t> {2, 3, 4, 5}));
    EXPECT_EQ(borrowed.DetachData(), (std::vector<std::uint8_t> {9, 2, 3, 4, 5}));
    EXPECT_EQ(borrowed.GetLength(), 0u);
    EXPECT_EQ(borrowed.ReadUInt8(), 0u);
}

TEST(BitReaderTest, FilesLoadInChunksAsReadsNeedThem)
{
    TempDir dir;
    std::string content(25000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7 + i / 256);
    }
    ASSERT_TRUE(WriteFileBytes(dir / "design.bin", content));
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(content[i]); };

    CZM_BitReaderLittleEndian seeking;
    ASSERT_TRUE(seeking.OpenFile(dir / "design.bin", CZM_BitReaderFlags::None));
    EXPECT_EQ(seeking.GetLength(), 10240u);
    ASSERT_TRUE(seeking.Seek(20000));
    EXPECT_EQ(seeking.GetLength(), 20000u);
    EXPECT_EQ(seeking.ReadUInt8(), byteAt(20000));
    EXPECT_FALSE(seeking.Seek(25001));
    EXPECT_TRUE(seeking.Seek(25000));
    EXPECT_TRUE(seeking.Seek(5));  // every byte read so far stays reachable
    EXPECT_EQ(seeking.ReadUInt8(), byteAt(5));

    CZM_BitReaderLittleEndian streaming;
    ASSERT_TRUE(streaming.OpenFile(dir / "design.bin", CZM_BitReaderFlags::None));
    std::string read;
    for (std::size_t i = 0; i < content.size(); i += 4) {
        const std::uint32_t value = streaming.ReadUInt32();
        for (int b = 0; b < 4; ++b) {
            read += static_cast<char>(value >> (8 * b));
        }
    }
    EXPECT_EQ(read, content);
    EXPECT_EQ(streaming.ReadUInt8(), 0u);

    CZM_BitReaderLittleEndian whole;
    ASSERT_TRUE(whole.OpenFile(dir / "design.bin", CZM_BitReaderFlags::WholeFile));
    EXPECT_EQ(whole.GetLength(), content.size());
    EXPECT_FALSE(whole.OpenFile(dir / "missing.bin", CZM_BitReaderFlags::None));
    EXPECT_FALSE(whole.OpenFile(dir.path(), CZM_BitReaderFlags::WholeFile));
}

TEST(BitReaderTest, StreamsStayTheCallersAndStopAtTheirLength)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "s.bin", "abcdefgh"));
    std::FILE* file = std::fopen((dir / "s.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fgetc(file), 'a');
    {
        CZM_BitReaderLittleEndian reader;
        EXPECT_FALSE(reader.OpenStream(nullptr, 4, CZM_BitReaderFlags::None));
        ASSERT_TRUE(reader.OpenStream(file, 4, CZM_BitReaderFlags::None));
        EXPECT_EQ(reader.ReadBlock(10), (std::vector<std::uint8_t> {'b', 'c', 'd', 'e'}));
    }
    EXPECT_EQ(std::fgetc(file), 'f');  // still open, and nothing beyond the length was taken
    std::fclose(file);
}
