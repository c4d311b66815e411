/*
 * Writes small zip packages into a temporary folder and checks which provider's folder they are
 * unpacked into, what the landing folder is called and which packages are turned down. An empty
 * answer from OpenContentFolder means nothing was opened.
 */
#include "app/workspace/content_packages.h"

#include "foundation/archives/zip_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

class ContentPackages : public ::testing::Test {
protected:
    ContentPackages()
        : packages({CZM_FilePath(temp / "community"), CZM_FilePath(temp / "partner")})
    {
        // Every entry of every package gets this file's bytes, as only the entry names matter to
        // these tests.
        EXPECT_TRUE(WriteFileBytes(temp / "design.svg", "<svg/>"));
    }

    std::filesystem::path Package(std::string_view name, std::initializer_list<std::string_view> entries)
    {
        const std::filesystem::path path = temp / name;
        auto writer = ZipWriter::Create(path);
        EXPECT_NE(writer, nullptr);
        for (std::string_view entry : entries)
            EXPECT_EQ(writer->Add(entry, temp / "design.svg"), ZipResult::Ok) << entry;
        // A zip's directory is written at its end, so the package can be read only after the
        // writer is closed.
        EXPECT_EQ(writer->Close(), ZipResult::Ok);
        return path;
    }

    // Declared before the packages, whose folders are built from its path.
    TempDir temp;
    CZM_ContentPackages packages;
};

TEST_F(ContentPackages, APackageWithATopFolderIsUnpackedAsItIs)
{
    const auto landed
        = packages.OpenContentFolder(Package("Community Bundle.zip", {"Flowers/a.svg", "Flowers/b.svg"}));
    ASSERT_TRUE(landed);
    EXPECT_EQ(*landed, temp / "community" / "Flowers");
    EXPECT_TRUE(std::filesystem::exists(temp / "community" / "Flowers" / "b.svg"));
}

TEST_F(ContentPackages, APackageWithoutATopFolderGetsOneNamedAfterIt)
{
    const auto landed = packages.OpenContentFolder(Package("cards.zip", {"partner-a.svg", "b.svg"}));
    ASSERT_TRUE(landed);
    // The package's file name mentions no provider; the entry partner-a.svg is what ties it to the
    // partner folder.
    EXPECT_EQ(*landed, temp / "partner" / "cards");
    EXPECT_TRUE(std::filesystem::exists(temp / "partner" / "cards" / "b.svg"));
}

TEST_F(ContentPackages, EntriesThatClimbOutAreRefusedBeforeAnythingIsWritten)
{
    for (const auto& [name, entry] :
         {std::pair {"community1.zip", "../escaped.svg"}, std::pair {"community2.zip", "a/../../escaped.svg"},
          std::pair {"community3.zip", "/tmp/escaped.svg"}}) {
        // The package names do match a provider, so only the entry can cause the refusal. In
        // a/../../escaped.svg the first .. undoes a and the second leaves the folder.
        const auto package = Package(name, {"inside.svg", entry});
        EXPECT_FALSE(CZM_ContentPackages::AreEntryNamesSafe(package)) << entry;
        EXPECT_FALSE(packages.OpenContentFolder(package)) << entry;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "escaped.svg"));
    // Not even the harmless inside.svg, listed first, may have been unpacked.
    EXPECT_FALSE(std::filesystem::exists(temp / "community"));
}

TEST_F(ContentPackages, PackagesOfNoProviderAreLeftAlone)
{
    EXPECT_FALSE(packages.OpenContentFolder(Package("misc.zip", {"x/a.svg"})));
    EXPECT_FALSE(packages.OpenContentFolder(temp / "missing.zip"));
}

}  // namespace
