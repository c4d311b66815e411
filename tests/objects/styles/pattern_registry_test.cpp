// The pattern registry: one record per key, and the source that pattern fills fall back to.
#include "objects/styles/pattern_registry.h"

#include "foundation/images/image.h"
#include "objects/styles/pattern_fill.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

/// Answers every pattern design file with a 3 x 2 grey picture and counts the calls.
class CountingSource : public CZM_PatternDesignSource {
public:
    bool LoadPatternDesignImage(const CZM_FilePath&, CZM_Image& out) override
    {
        ++calls;
        // Three bytes a pixel with no row padding: 3 * 2 * 3 = 18 bytes.
        return out.Create(3, 2, 24, std::vector<std::uint8_t>(3 * 2 * 3, 128));
    }
    int calls = 0;
};

// The registry is shared by the whole process. A record left under key 0 would make the next
// test's Create(0) return null, so it is emptied on both sides of each test.
class PatternRegistry : public ::testing::Test {
protected:
    void SetUp() override { CZM_TalvoPatternRegistry::DestroyAll(); }
    void TearDown() override { CZM_TalvoPatternRegistry::DestroyAll(); }
};

TEST_F(PatternRegistry, AKeyHasOneRecord)
{
    EXPECT_EQ(CZM_TalvoPatternRegistry::Find(0), nullptr);
    CZM_TalvoPatternRegistry::Record* record = CZM_TalvoPatternRegistry::Create(0);
    ASSERT_NE(record, nullptr);
    // A second Create on a taken key gives null, and the first record stays in place.
    EXPECT_EQ(CZM_TalvoPatternRegistry::Create(0), nullptr);
    EXPECT_EQ(CZM_TalvoPatternRegistry::Find(0), record);
    // Keys may be negative.
    EXPECT_NE(CZM_TalvoPatternRegistry::Create(-7), nullptr);
    EXPECT_EQ(CZM_TalvoPatternRegistry::Find(-7)->GetKey(), -7);
    EXPECT_TRUE(record->GetSources().empty());
}

TEST_F(PatternRegistry, SourcesAreListedOnceAndTheFirstIsTheDefault)
{
    CountingSource first;
    CountingSource second;
    EXPECT_EQ(CZM_TalvoPatternRegistry::DefaultSource(), nullptr);
    CZM_TalvoPatternRegistry::Record* record = CZM_TalvoPatternRegistry::Create(0);
    record->AddSource(first);
    record->AddSource(second);
    // Adding a source again is ignored, so the count stays two and the order is unchanged.
    record->AddSource(first);
    EXPECT_EQ(record->GetSources().size(), 2u);
    EXPECT_EQ(CZM_TalvoPatternRegistry::DefaultSource(), &first);
    record->RemoveSource(first);
    // The default is looked up at each call: with the first source gone, the next in order takes
    // its place.
    EXPECT_EQ(CZM_TalvoPatternRegistry::DefaultSource(), &second);
    record->RemoveSource(second);
    EXPECT_EQ(CZM_TalvoPatternRegistry::DefaultSource(), nullptr);
}

TEST_F(PatternRegistry, AFillWithoutASourceOfItsOwnOpensDesignFilesThroughTheRegistry)
{
    marlo::test::TempDir dir;
    const std::filesystem::path file = dir.path() / "dots.talvopat";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // import.
    std::ofstream(file) << "any bytes: the source reads the file";
    CZM_TalvoPatternFill fill;
    // Neither the call nor the emptied registry offers a source, so the import fails.
    EXPECT_FALSE(fill.ImportFile(CZM_FilePath(file.string()), nullptr));

    CountingSource source;
    CZM_TalvoPatternRegistry::Create(0)->AddSource(source);
    // The same fill now succeeds, which shows that the registry is asked at import time, not when
    // the fill is made.
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(file.string()), nullptr));
    EXPECT_EQ(source.calls, 1);
    // The width of 3 is that of the source's picture, not something read from the file's text.
    EXPECT_EQ(fill.GetImageWidth(), 3.0);
    EXPECT_TRUE(fill.GetStoredPath().Exists());
}

}  // namespace
