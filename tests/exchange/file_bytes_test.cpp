/*
 * Checks that a file is read whole or refused with a status, and that an importer turns such a
 * refusal into a message. Each test works on files in its own temporary folder.
 */
#include "exchange/file_bytes.h"

#include "exchange/cad/object_importer_gsd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(FileBytes, ReadsUpToTheLimitAndRefusesPastIt)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "four.bin", "abcd"));
    ASSERT_TRUE(WriteFileBytes(dir / "empty.bin", ""));

    // The limit is inclusive: 4 bytes pass a limit of 4, while a limit of 3 gives TooLarge and no
    // bytes at all. An empty file passes even a limit of 0. The name "." leads to the folder
    // itself, which counts as a file that cannot be opened.
    const struct {
        const char* name;
        std::uintmax_t limit;
        CZM_FileBytesStatus status;
        std::size_t size;
    } cases[] = {
        {"four.bin", 4, CZM_FileBytesStatus::Read, 4},
        {"four.bin", 3, CZM_FileBytesStatus::TooLarge, 0},
        {"empty.bin", 0, CZM_FileBytesStatus::Read, 0},
        {"missing.bin", 100, CZM_FileBytesStatus::CannotOpen, 0},
        {".", 1u << 30, CZM_FileBytesStatus::CannotOpen, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        const CZM_FileBytes file = ReadFileUpTo(dir / c.name, c.limit);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.bytes.size(), c.size);
    }
    const CZM_FileBytes four = ReadFileUpTo(dir / "four.bin", 4);
    EXPECT_EQ(std::string(four.bytes.begin(), four.bytes.end()), "abcd");
}

TEST(FileBytes, ImporterSaysWhyAFileWasNotRead)
{
    TempDir dir;
    CZM_TalvoObjectImporterGsd importer;
    EXPECT_EQ(importer.Import(dir / "missing.gsd", CZM_ImportFlags::None), nullptr);
    EXPECT_EQ(importer.GetLastError(), "The file cannot be opened.");
    EXPECT_EQ(importer.Import(dir.path(), CZM_ImportFlags::None), nullptr);
    EXPECT_EQ(importer.GetLastError(), "The file cannot be opened.");
}

}  // namespace
