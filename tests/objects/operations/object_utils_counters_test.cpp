/*
 * Tests the two page counters, one for fill colours and one for font uses. Both take a page root
 * and a pointer to a result, walk down to the leaves and answer false when the page is null. Pages
 * are built by PageWith as root, layer and objects, so the counters have to descend at least two
 * levels. Merging is checked separately, because it must add to equal keys and keep the others.
 */
#include "objects/operations/object_utils_color_counter.h"
#include "objects/operations/object_utils_font_counter.h"
#include "objects/text/object_group_text.h"

#include "objects/object_fixtures.h"
#include "objects/text/text_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

// Red occupies the lowest byte and blue the third one, so these values are not in the usual web
// order.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

std::unique_ptr<CZM_TalvoObject> Filled(std::uint32_t colour, CZM_FillType type = CZM_FillType::Color)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetFillColor(colour);
    shape->SetFillType(type);
    return shape;
}

/// A page root with one layer holding the objects.
std::unique_ptr<CZM_TalvoObject> PageWith(std::vector<std::unique_ptr<CZM_TalvoObject>> objects)
{
    auto root = MakeGroup();
    auto layer = MakeGroup();
    for (auto& object : objects)
        layer->AddChild(std::move(object));
    root->AddChild(std::move(layer));
    return root;
}

}  // namespace

TEST(ObjectUtilsColorCounter, CountsPlainFillsOfLeavesOnly)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(Filled(kRed));
    // A red outline without fill, and a blue gradient: neither counts.
    auto circle = MakeRect(20, 20, 30, 30);
    // The stroke is red on purpose: if strokes were counted, red would come to 4 instead of 3.
    circle->SetStrokeColor(kRed);
    circle->SetFillType(CZM_FillType::None);
    objects.push_back(std::move(circle));
    objects.push_back(Filled(kBlue, CZM_FillType::Gradient));
    // A group of two blue shapes counts its members, not itself.
    auto group = MakeGroup();
    // The same blue with its top byte set. It must fall under the same key as the plain value,
    // which gives one entry with count 2 and not two entries.
    group->AddChild(Filled(kBlue | 0xFF000000u));
    group->AddChild(Filled(kBlue));
    objects.push_back(std::move(group));
    auto page = PageWith(std::move(objects));

    CZM_TalvoColorCounts counts;
    CZM_TalvoObjectUtilsColorCounter counter;
    ASSERT_TRUE(counter.CountPageColors(page.get(), &counts));
    EXPECT_EQ(counts, (CZM_TalvoColorCounts {{kRed, 3}, {kBlue, 2}}));
    EXPECT_FALSE(counter.CountPageColors(nullptr, &counts));
    EXPECT_FALSE(counter.CountPageColors(page.get(), nullptr));
}

TEST(ObjectUtilsColorCounter, MergeAddsEqualKeysAndKeepsTheRest)
{
    CZM_TalvoColorCounts counts {{kRed, 2}};
    // Red is in both maps and becomes 2 + 1 = 3; blue is new and is taken over with its 4.
    CZM_TalvoObjectUtilsColorCounter::MergeCounts(counts, {{kRed, 1}, {kBlue, 4}});
    EXPECT_EQ(counts, (CZM_TalvoColorCounts {{kRed, 3}, {kBlue, 4}}));
}

class ObjectUtilsFontCounter : public marlo::test::TextFixture { };

TEST_F(ObjectUtilsFontCounter, CountsOneUsePerGlyphAndMerges)
{
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    // Four glyphs from two distinct letters, so the expected 4 shows that repeats are counted.
    Type(*text, "ABBA");
    std::vector<std::unique_ptr<CZM_TalvoObject>> objects;
    objects.push_back(std::move(text));
    // A shape without text must leave the font counts untouched.
    objects.push_back(Filled(kRed));
    auto page = PageWith(std::move(objects));

    CZM_TalvoFontUsageList fonts;
    CZM_TalvoObjectUtilsFontCounter counter;
    ASSERT_TRUE(counter.CountPageFonts(page.get(), &fonts));
    const std::string name(std::string_view(font_.GetName()));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fonts.Counts(), (std::map<std::string, int, std::less<>> {{name, 4}}));
    EXPECT_FALSE(counter.CountPageFonts(nullptr, &fonts));

    CZM_TalvoFontUsageList other;
    other.Add(name, 2);
    // Without a number, Add counts one use.
    other.Add("Other");
    fonts.MergeFrom(other);
    // The shared font name adds up to 4 + 2 = 6.
    EXPECT_EQ(fonts.Counts(), (std::map<std::string, int, std::less<>> {{"Other", 1}, {name, 6}}));
}
