/*
 * Checks that files lose their names at once while large ones are closed later on another thread.
 * Each file passes through Hold, CloseLater and Remove in that order, and Wait must finish before
 * open descriptors are counted.
 */
#include "foundation/files/file_release.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// The listing's own descriptor is part of each count, so two counts can be compared.
long OpenDescriptors()
{
    return static_cast<long>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

const std::string& LargeBytes()
{
    // Twice the threshold, built once and shared by the calls.
    static const std::string bytes(static_cast<std::size_t>(CZM_FileRelease::kWorthBytes) * 2, 'p');
    return bytes;
}

}  // namespace

// Whatever the file, its name goes at once as unlink's would, and nothing stays open once the
// releasing thread is done; only a large file with one name is held on its way out.
TEST(FileReleaseTest, RemovesTheNameAtOnceAndLeavesNothingOpen)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "large.png", LargeBytes()));
    ASSERT_TRUE(WriteFileBytes(dir / "small.png", "png"));
    ASSERT_TRUE(WriteFileBytes(dir / "linked.png", LargeBytes()));
    fs::create_hard_link(dir / "linked.png", dir / "other-name.png");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");

    const long before = OpenDescriptors();
    struct Case {
        const char* name;
        bool held;
    };
    for (const Case& c : {Case {"large.png", true}, Case {"small.png", false}, Case {"linked.png", false},
                          Case {"pipe", false}}) {
        SCOPED_TRACE(c.name);
        // A negative result means the file is not held; CloseLater accepts that value too.
        const int fd = CZM_FileRelease::Hold(dir / c.name);
        EXPECT_EQ(fd >= 0, c.held);
        CZM_FileRelease::CloseLater(fd);
        EXPECT_EQ(CZM_FileRelease::Remove(dir / c.name), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / c.name)));
    }
    // Removing one hard link must leave the bytes reachable through the other.
    EXPECT_EQ(ReadFileBytes(dir / "other-name.png"), LargeBytes());
    EXPECT_EQ(CZM_FileRelease::Remove(dir / "missing.png"), ENOENT);
    EXPECT_NE(CZM_FileRelease::Remove(dir / "folder"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    // Without this, descriptors still waiting to be closed could be counted.
    CZM_FileRelease::Wait();
    EXPECT_EQ(OpenDescriptors(), before);
}
