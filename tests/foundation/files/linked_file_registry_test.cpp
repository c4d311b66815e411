#include "foundation/files/linked_file_registry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(LinkedFileRegistryTest, DeletesSharedFilesWithTheirLastUser)
{
    TempDir dir;
    const CZM_FilePath image(dir / "img_1_2.png");
    const CZM_FilePath thumbnail(dir / "img_1_2_th.png");
    ASSERT_TRUE(WriteFileBytes(image, "png"));
    ASSERT_TRUE(WriteFileBytes(thumbnail, "png"));

    CZM_LinkedFileRegistry::AddObjectFile(image, thumbnail);
    CZM_LinkedFileRegistry::AddObjectFile(CZM_FilePath(dir.path().native() + "//img_1_2.png"), thumbnail);
    CZM_LinkedFileRegistry::RemoveObjectFile(image);
    EXPECT_TRUE(fs::exists(image));
    EXPECT_TRUE(fs::exists(thumbnail));
    CZM_LinkedFileRegistry::RemoveObjectFile(image);
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(thumbnail));

    // Once forgotten, a file that reappears under that name is not touched.
    ASSERT_TRUE(WriteFileBytes(image, "new"));
    CZM_LinkedFileRegistry::RemoveObjectFile(image);
    EXPECT_TRUE(fs::exists(image));
}

TEST(LinkedFileRegistryTest, TellsFilesApartByFolderAndRegistersOnlyExistingOnes)
{
    TempDir dir;
    fs::create_directories(dir / "projectA");
    fs::create_directories(dir / "projectB");
    const CZM_FilePath a(dir / "projectA" / "pat_1_1.jpg");
    const CZM_FilePath b(dir / "projectB" / "pat_1_1.jpg");
    ASSERT_TRUE(WriteFileBytes(a, "a"));
    ASSERT_TRUE(WriteFileBytes(b, "b"));

    CZM_LinkedFileRegistry::AddEntryFile(a, CZM_FilePath());
    CZM_LinkedFileRegistry::AddEntryFile(b, CZM_FilePath());
    CZM_LinkedFileRegistry::RemoveEntryFile(a);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));

    // The image registry is a separate one: it does not know the pattern's file.
    CZM_LinkedFileRegistry::RemoveObjectFile(b);
    EXPECT_TRUE(fs::exists(b));

    const CZM_FilePath late(dir / "projectA" / "late.png");
    CZM_LinkedFileRegistry::AddObjectFile(late, CZM_FilePath());
    ASSERT_TRUE(WriteFileBytes(late, "created afterwards"));
    CZM_LinkedFileRegistry::RemoveObjectFile(late);
    EXPECT_TRUE(fs::exists(late));
}

// An import makes pictures on a worker while the window copies and deletes others: every file
// still goes with its last user, and none before.
TEST(LinkedFileRegistryTest, CountsFromSeveralThreadsAtOnceStayExact)
{
    TempDir dir;
    constexpr int kThreads = 4, kFiles = 40;
    std::vector<CZM_FilePath> files;
    for (int i = 0; i < kFiles; ++i) {
        files.emplace_back(dir / ("img_" + std::to_string(i) + ".png"));
        ASSERT_TRUE(WriteFileBytes(files.back(), "png"));
    }
    // Each thread adds each file twice and takes one use back: one use per thread stays.
    std::vector<std::thread> users;
    for (int t = 0; t < kThreads; ++t) {
        users.emplace_back([&] {
            for (const CZM_FilePath& file : files) {
                CZM_LinkedFileRegistry::AddEntryFile(file, CZM_FilePath());
                CZM_LinkedFileRegistry::AddEntryFile(file, CZM_FilePath());
                CZM_LinkedFileRegistry::RemoveEntryFile(file);
            }
        });
    }
    for (std::thread& user : users)
        user.join();
    for (const CZM_FilePath& file : files) {
        for (int t = 0; t < kThreads - 1; ++t)
            CZM_LinkedFileRegistry::RemoveEntryFile(file);
        EXPECT_TRUE(fs::exists(file)) << "one use is left";
        CZM_LinkedFileRegistry::RemoveEntryFile(file);
        EXPECT_FALSE(fs::exists(file));
    }
}
