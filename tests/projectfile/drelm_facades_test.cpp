/*
 * Checks how the project reader and writer pick a codec from a file name's extension, pass the
 * work to it and keep it for later questions. A fake codec stands in for the older versions and is
 * made through a factory hook that belongs to the whole program.
 */
#include "document/document.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// An older-version codec that only notes which version it was made for.
class FakeLegacyCodec : public CZM_TalvoDrelm {
public:
    explicit FakeLegacyCodec(CZM_DrelmCodec made)
        : made_(made)
    { }
    // Succeeds without touching the path, so the old files named in the test need not exist.
    bool Load(const std::filesystem::path&, CZM_TalvoDocument&, std::uint32_t) override { return true; }
    CZM_DrelmCodec Made() const { return made_; }

private:
    CZM_DrelmCodec made_;
};

class DrelmFacadeTest : public ::testing::Test {
protected:
    // An empty factory means that no older codec can be made. The second test relies on that
    // state, so a factory must not outlive the test that set it.
    void TearDown() override { SetLegacyDrelmCodecFactory({}); }
};

TEST_F(DrelmFacadeTest, ReaderBuildsTheCodecOfTheExtensionAndKeepsIt)
{
    SetLegacyDrelmCodecFactory([](CZM_DrelmCodec codec) { return std::make_unique<FakeLegacyCodec>(codec); });
    TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoDrelmReader reader;
    EXPECT_EQ(reader.GetCodec(), nullptr);

    EXPECT_TRUE(reader.Load(dir / "old.drelm3", document, 0));
    auto* legacy = dynamic_cast<FakeLegacyCodec*>(reader.GetCodec());
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->Made(), CZM_DrelmCodec::Version3);
    EXPECT_TRUE(reader.Load(dir / "unknown.name", document, 0));
    // The codec is fetched again because the second load may have replaced the object that legacy
    // points to.
    EXPECT_EQ(dynamic_cast<FakeLegacyCodec*>(reader.GetCodec())->Made(), CZM_DrelmCodec::Version3);

    ASSERT_TRUE(
        WriteFileBytes(dir / "a.Drelm4", "<xml><zorvek_file version_major=\"4\"></zorvek_file></xml>"));
    // Reading only the header also switches the reader to another codec.
    EXPECT_TRUE(reader.ReadHeader(dir / "a.Drelm4"));
    ASSERT_NE(dynamic_cast<CZM_TalvoDrelmV4*>(reader.GetCodec()), nullptr);
    EXPECT_EQ(reader.GetCodec()->ProbeVersionMajor(), 4);
}

TEST_F(DrelmFacadeTest, OlderVersionsWithoutTheirCodecsAreRefusedWithACode)
{
    TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoDrelmReader reader;
    EXPECT_FALSE(reader.Load(dir / "old.drelm2", document, 0));
    // The refused reader still holds a codec, which carries the error; a refused writer holds none
    // and reports the error itself.
    ASSERT_NE(reader.GetCodec(), nullptr);
    EXPECT_EQ(reader.GetCodec()->Error(), CZM_DrelmError::NoCodec);
}

TEST_F(DrelmFacadeTest, WriterRefusesNamesWithoutACodecAndWritesNothing)
{
    TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoDrelmWriter writer;
    for (const char* name : {"project.drelm", "project.txt", "project"}) {
        EXPECT_FALSE(writer.Save(dir / name, document, 0)) << name;
        EXPECT_EQ(writer.GetCodec(), nullptr) << name;
        EXPECT_EQ(writer.Error(), CZM_DrelmError::NoCodec) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
}

}  // namespace
