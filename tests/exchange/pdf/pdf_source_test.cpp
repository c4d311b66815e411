#include "exchange/pdf/pdf_source.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace {

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

/// Bytes that differ from place to place, over several of the pieces a file is read in.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string Text(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// What a stream over the source reads after seeking: `count` bytes, or as many as there are.
std::string ReadAfterSeek(const CZM_PdfSource& source, std::streamoff offset, std::ios_base::seekdir from,
                          std::size_t count)
{
    const auto buffer = source.StreamBuffer();
    std::istream in(buffer.get());
    in.seekg(0, std::ios_base::beg);
    in.ignore(100);  // the seeks from here start away from the beginning
    in.seekg(offset, from);
    std::string read(count, '\0');
    in.read(read.data(), static_cast<std::streamsize>(count));
    read.resize(static_cast<std::size_t>(in.gcount()));
    return read;
}

// A file read from disk gives, part for part and through the library's stream, what the same
// bytes give in memory, across the pieces it is read in and at its end.
TEST(PdfSource, AFileOnDiskReadsAsItsBytesInMemory)
{
    const TempDir dir;
    const std::string bytes = Pattern(200'000);
    ASSERT_TRUE(WriteFileBytes(dir / "file.pdf", bytes));
    const auto disk = CZM_PdfSource::OpenFile(dir / "file.pdf");
    ASSERT_TRUE(disk.has_value());
    const CZM_PdfSource memory(Bytes(bytes));
    EXPECT_EQ(disk->Size(), bytes.size());
    EXPECT_TRUE(disk->InMemory().empty());

    const struct {
        std::uint64_t offset;
        std::size_t count;
    } reads[] = {{0, 10}, {65'530, 20}, {100'000, 150'000}, {199'990, 10}, {200'000, 5}, {250'000, 5}};
    for (const auto& r : reads) {
        SCOPED_TRACE("offset " + std::to_string(r.offset));
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        EXPECT_EQ(Text(disk->Read(r.offset, r.count, a)), Text(memory.Read(r.offset, r.count, b)));
        EXPECT_EQ(Text(disk->Part(r.offset, r.count).Read(0, r.count, a)),
                  bytes.substr(std::min<std::size_t>(r.offset, bytes.size()), r.count));
    }
    const CZM_PdfSource part = disk->Part(1'000, 150'000).Part(70'000, 100'000);
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(part.Size(), 80'000u);
    EXPECT_EQ(Text(part.Read(0, 100'000, buffer)), bytes.substr(71'000, 80'000));

    const struct {
        std::streamoff offset;
        std::ios_base::seekdir from;
        std::size_t count;
    } seeks[] = {{70'000, std::ios_base::beg, 90'000},
                 {-50, std::ios_base::cur, 100},
                 {65'000, std::ios_base::cur, 2'000},
                 {-30, std::ios_base::end, 100}};
    for (const auto& s : seeks) {
        SCOPED_TRACE("seek " + std::to_string(s.offset));
        EXPECT_EQ(ReadAfterSeek(*disk, s.offset, s.from, s.count),
                  ReadAfterSeek(memory, s.offset, s.from, s.count));
    }
    EXPECT_EQ(ReadAfterSeek(*disk, 70'000, std::ios_base::beg, 16), bytes.substr(70'000, 16));
}

// A file changed or cut short after it was opened says so, and reads no more than it holds.
TEST(PdfSource, AFileChangedSinceItOpenedIsKnownAndReadsShort)
{
    const TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "file.pdf", Pattern(1'000)));
    const auto source = CZM_PdfSource::OpenFile(dir / "file.pdf");
    ASSERT_TRUE(source.has_value());
    EXPECT_TRUE(source->Unchanged());
    // Written over in place, as an editor that keeps the file's inode writes it.
    std::ofstream(dir / "file.pdf", std::ios::binary | std::ios::trunc) << "short";
    EXPECT_FALSE(source->Unchanged());
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(Text(source->Read(0, 1'000, buffer)), "short");
    EXPECT_TRUE(source->Read(500, 100, buffer).empty());
    EXPECT_TRUE(CZM_PdfSource(Bytes("in memory")).Unchanged());
}

// Only a regular file opens, and a pipe with no writer is refused at once.
TEST(PdfSource, OnlyARegularFileOpens)
{
    const TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(CZM_PdfSource::OpenFile(dir / "pipe").has_value());
    EXPECT_FALSE(CZM_PdfSource::OpenFile(dir / "missing.pdf").has_value());
    EXPECT_FALSE(CZM_PdfSource::OpenFile(dir.path()).has_value());
}

}  // namespace
