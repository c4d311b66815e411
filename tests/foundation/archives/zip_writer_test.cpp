#include "foundation/archives/zip_writer.h"

#include "foundation/files/small_disk.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Python's zipfile reads the archive independently: one line per entry with its name, method,
// flags, made-by, internal and external attributes, size, DOS time and central extra field.
const char* const kDumpEntries = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, i.compress_type, hex(i.flag_bits), hex(i.create_version | i.create_system << 8),
              i.internal_attr, hex(i.external_attr), i.file_size, '%d-%d-%d %d:%d:%d' % i.date_time,
              i.extra.hex())
)";

std::vector<std::string> DumpEntries(const fs::path& archive)
{
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", kDumpEntries, archive.native()}, &output), 0);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace

TEST(ZipWriterTest, ChoosesNamesAndMethodsAndPassesUnzip)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "source", std::string(5000, 'a')));
    fs::permissions(dir / "source", fs::perms(0644));
    // 3 March 2014, 13:45:58 UTC.
    const struct timespec times[2] = {{1393854358, 0}, {1393854358, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "source").c_str(), times, 0), 0);

    auto writer = ZipCreateArchive(dir / "out.zip");
    ASSERT_NE(writer, nullptr);
    for (const char* name : {"photos\\a.JPG", "pack.ZIP", "data.tgz", "notes", "a.b/c"}) {
        EXPECT_EQ(ZipAddFile(writer.get(), name, dir / "source"), ZipResult::Ok) << name;
    }
    EXPECT_EQ(ZipCloseArchive(std::move(writer)), ZipResult::Ok);
    EXPECT_EQ(ZipLastResult(), ZipResult::Ok);

    if (HasProgram("unzip")) {
        EXPECT_EQ(RunProgram({"unzip", "-tq", (dir / "out.zip").native()}), 0);
    }
    // Text data is marked as text (internal attribute 1) by the compressor.
    const std::string file = " 0x81a40000 5000 2014-3-3 13:45:58 555405000796871453";
    EXPECT_EQ(DumpEntries(dir / "out.zip"),
              (std::vector<std::string> {
                  "photos/a.JPG 8 0x2 0xb17 1" + file,
                  "pack.ZIP 0 0x0 0xb17 0" + file,
                  "data.tgz 0 0x0 0xb17 0" + file,
                  "notes 8 0x2 0xb17 1" + file,
                  "a.b/c 8 0x2 0xb17 1" + file,
              }));

    // The local headers carry the long timestamp form and no data descriptor follows the data.
    const std::string bytes = ReadFileBytes(dir / "out.zip");
    const std::size_t nameLength = std::string("photos/a.JPG").size();
    EXPECT_EQ(Read32(bytes, 0), 0x04034B50U);
    EXPECT_EQ(bytes.substr(30 + nameLength, 5), std::string("\x55\x54\x0d\x00\x07", 5));
    EXPECT_EQ(Read32(bytes, 30 + nameLength + 5), 1393854358U);
    EXPECT_EQ(bytes.find(std::string("\x50\x4b\x07\x08", 4)), std::string::npos);
}

TEST(ZipWriterTest, GivesDosTimesInUtc)
{
    EXPECT_EQ(ZipDosDateTime(1393854358), 0x44636DBDU);
    EXPECT_EQ(ZipDosDateTime(315532800), 0x00210000U);  // 1 January 1980, midnight
    EXPECT_EQ(ZipDosDateTime(0), 0x00210000U);  // before DOS time began: its first day
}

TEST(ZipWriterTest, RecognisesStoredSuffixes)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.Z", true},    {"a.z", true},    {"b.ZIP", true},  {"c.zoo", true},   {"d.arc", true},
        {"e.LZH", true},  {"f.arj", true},  {"g.gz", true},   {"h.tgz", true},   {"x.tar.gz", true},
        {"i.png", false}, {"notes", false}, {"a.b/c", false}, {"j.zipx", false}, {"zip", false},
    };
    for (const auto& [name, stored] : cases) {
        EXPECT_EQ(HasStoredSuffix(name), stored) << name;
    }
}

TEST(ZipWriterTest, WritesEmptyArchivesAndFolderEntries)
{
    TempDir dir;
    EXPECT_EQ(ZipCloseArchive(ZipCreateArchive(dir / "empty.zip")), ZipResult::Ok);
    EXPECT_EQ(ReadFileBytes(dir / "empty.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));

    auto writer = ZipCreateArchive(dir / "folders.zip");
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->AddFolder("designs"), ZipResult::Ok);
    EXPECT_EQ(writer->AddFolder("designs\\sub/"), ZipResult::Ok);
    EXPECT_EQ(writer->Close(), ZipResult::Ok);
    const std::vector<std::string> entries = DumpEntries(dir / "folders.zip");
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].rfind("designs/ 0 0x0 0xb17 0 0x41c00010 0 ", 0), 0U) << entries[0];
    EXPECT_EQ(entries[1].rfind("designs/sub/ 0 0x0 0xb17 0 0x41c00010 0 ", 0), 0U) << entries[1];
}

TEST(ZipWriterTest, FailuresLeaveTheArchiveUsableOrUntouched)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "empty.txt", ""));
    fs::permissions(dir / "empty.txt", fs::perms(0644));
    auto writer = ZipCreateArchive(dir / "out.zip");
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->Add("missing.txt", dir / "missing.txt"), ZipResult::NoFile);
    EXPECT_EQ(writer->Add("folder", dir.path()), ZipResult::NoFile);
    EXPECT_EQ(writer->Add("", dir / "empty.txt"), ZipResult::BadArgs);
    EXPECT_EQ(writer->Add("empty.txt", dir / "empty.txt"), ZipResult::Ok);
    EXPECT_EQ(writer->Close(), ZipResult::Ok);
    EXPECT_EQ(writer->Add("late.txt", dir / "empty.txt"), ZipResult::Ended);
    EXPECT_EQ(ZipAddFile(nullptr, "x", dir / "empty.txt"), ZipResult::BadArgs);
    EXPECT_EQ(ZipCloseArchive(nullptr), ZipResult::BadArgs);

    const std::vector<std::string> entries = DumpEntries(dir / "out.zip");
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].rfind("empty.txt 8 0x2 0xb17 0 0x81a40000 0 ", 0), 0U) << entries[0];

    EXPECT_EQ(ZipCreateArchive(dir / "missing" / "out.zip"), nullptr);
    EXPECT_EQ(ZipLastResult(), ZipResult::NoFile);

    // An archive dropped before it is closed never replaces the file it was to take over.
    ASSERT_TRUE(WriteFileBytes(dir / "kept.zip", "old"));
    {
        auto dropped = ZipCreateArchive(dir / "kept.zip");
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->Add("empty.txt", dir / "empty.txt"), ZipResult::Ok);
    }
    EXPECT_EQ(ReadFileBytes(dir / "kept.zip"), "old");
}

TEST(ZipWriterTest, AFullDiskFailsTheArchiveAndKeepsTheOldOne)
{
    SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    TempDir dir;
    std::string noise(300000, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    ASSERT_TRUE(WriteFileBytes(dir / "photo.jpg", noise));
    ASSERT_TRUE(WriteFileBytes(disk / "publish.zip", "previous upload"));

    auto writer = ZipCreateArchive(disk / "publish.zip");
    ASSERT_NE(writer, nullptr);
    const ZipResult added = writer->Add("photo.jpg", dir / "photo.jpg");
    EXPECT_EQ(added, ZipResult::WriteFailed);
    EXPECT_EQ(writer->Add("photo2.jpg", dir / "photo.jpg"), ZipResult::AlreadyFailed);
    EXPECT_EQ(writer->Close(), ZipResult::WriteFailed);
    EXPECT_EQ(ReadFileBytes(disk / "publish.zip"), "previous upload");
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), {}), 1);
}

TEST(ZipWriterTest, ContinuesTheZipCrc)
{
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(ZipCrc32(0, {bytes, text.size()}), 0xCBF43926U);
    EXPECT_EQ(ZipCrc32(ZipCrc32(0, {bytes, 4}), {bytes + 4, 5}), 0xCBF43926U);
    EXPECT_EQ(ZipCrc32(0, {}), 0U);
}
