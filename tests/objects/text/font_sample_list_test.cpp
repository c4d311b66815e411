// Font samples: one empty entry per font, drawn once per row height, with ink where the name is.
#include "objects/text/font_sample_list.h"

#include "objects/text/font_face_cache.h"
#include "objects/text/test_fonts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Pixels with any ink, over the whole sample.
int InkedPixels(CZM_DrawContext& sample)
{
    sample.Flush();
    const std::span<std::uint8_t> pixels = sample.GetPixels();
    int inked = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        inked += pixels[i] != 0 ? 1 : 0;
    }
    return inked;
}

/// The list of one font: the test font file, named "Marlo Sample".
class FontSampleListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetFontFaceCache().Clear();
        const std::filesystem::path file = marlo::test::MakeTestFont(dir_.path(), "s.ttf", "Marlo Sample");
        ASSERT_FALSE(file.empty());
        fonts_.push_back(std::make_unique<CZM_TalvoFont>());
        ASSERT_TRUE(fonts_.back()->SetFromFile(file));
    }

    marlo::test::TempDir dir_;
    CZM_TalvoFontList fonts_;
};

TEST_F(FontSampleListTest, SamplesAreDrawnOnFirstUseAndKeptForTheirHeight)
{
    CZM_TalvoFontSampleList samples;
    samples.SetFonts(fonts_);
    ASSERT_EQ(samples.GetCount(), 1);
    EXPECT_EQ(samples.GetAt(0)->sample, nullptr);
    EXPECT_EQ(samples.GetAt(-1), nullptr);
    EXPECT_EQ(samples.GetAt(1), nullptr);
    EXPECT_EQ(samples.GetSample(1, 24, 1.0, nullptr), nullptr);
    EXPECT_EQ(samples.GetSample(0, 0, 1.0, nullptr), nullptr);

    CZM_DrawContext* sample = samples.GetSample(0, 24, 1.0, nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(samples.GetAt(0)->drawnWithOutlines);
    EXPECT_EQ(sample->GetHeight(), 24);
    EXPECT_GT(sample->GetWidth(), 24);  // a name, not a letter
    EXPECT_GT(InkedPixels(*sample), 20);
    EXPECT_EQ(samples.GetSample(0, 24, 1.0, nullptr), sample);  // kept
    EXPECT_EQ(samples.GetSample(0, 30, 1.0, nullptr)->GetHeight(), 30);  // drawn again

    samples.SetFonts(fonts_);
    EXPECT_EQ(samples.GetAt(0)->sample, nullptr);
}

TEST_F(FontSampleListTest, ASampleShowsTheFontsOwnGlyphsNotTheFontsThatStandIn)
{
    // Of its name "Marlo Sample Regular" the test font has the "a"s (500 units wide) and the
    // spaces (250), and its blank box (500 units wide, ink to 450) for the other letters: the
    // sample is as wide as those, at 0.62 of the row an em.
    CZM_TalvoFontSampleList samples;
    samples.SetFonts(fonts_);
    const CZM_DrawContext* sample = samples.GetSample(0, 100, 1.0, nullptr);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(std::string_view(fonts_.back()->GetName()), "Marlo Sample Regular");
    const double ems = (17 * 500.0 + 2 * 250.0 + 450.0) / 1000.0;
    EXPECT_EQ(sample->GetWidth(), static_cast<int>(std::ceil(ems * 100 * 0.62 + 2.0)));
}

}  // namespace
