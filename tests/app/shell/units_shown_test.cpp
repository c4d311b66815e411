// The document's units, chosen from the Cutter menu of the main window, reach every length the
// menus show, and a grid left at its start follows them to round
// metric lines.
#include "app/shell/editing_window.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;

std::uint32_t Code(const char* text)
{
    return FourCharCodeFromText(text);
}

/// The labels of the menu bar's items with the commands, in menu order.
std::vector<std::string> Labels(EditingWindow& w, const std::vector<const char*>& commands)
{
    w.window.UpdateMenus();
    std::vector<std::string> labels;
    for (const char* command : commands) {
        QAction* item = w.MenuItem(Code(command));
        labels.push_back(item != nullptr ? item->text().toStdString() : "missing");
    }
    return labels;
}

const std::vector<const char*> kFontSizes {"mTs1", "mTs2", "mTs3", "mTs4", "mTs5",
                                           "mTs6", "mTs7", "mTs8", "mTs9", "mTs0"};

TEST(UnitsShownTest, TheMenusSpeakTheDocumentsUnits)
{
    struct Case {
        const char* units;
        std::vector<std::string> fontSizes;
        std::vector<std::string> sheets;  // mat 12 x 12, material Letter and A4
    };
    const Case cases[] = {
        {"mRu3",
         {"5 mm", "10 mm", "15 mm", "20 mm", "25 mm", "30 mm", "40 mm", "50 mm", "75 mm", "100 mm"},
         {"305 × 305 mm", "279 × 216 mm (Letter)", "297 × 210 mm (A4)"}},
        {"mRu2",
         {"1 cm", "2 cm", "3 cm", "4 cm", "5 cm", "6 cm", "7 cm", "8 cm", "9 cm", "10 cm"},
         {"30.5 × 30.5 cm", "27.9 × 21.6 cm (Letter)", "29.7 × 21 cm (A4)"}},
        {"mRu1",
         {"1 in", "2 in", "3 in", "4 in", "5 in", "6 in", "7 in", "8 in", "9 in", "10 in"},
         {"12 × 12 in", "11 × 8.5 in (Letter)", "11.69 × 8.27 in (A4)"}},
    };
    EditingWindow w;
    for (const Case& c : cases) {
        ASSERT_TRUE(w.Choose(Code(c.units))) << c.units;
        EXPECT_EQ(Labels(w, kFontSizes), c.fontSizes) << c.units;
        EXPECT_EQ(Labels(w, {"mSz2", "mPz2", "mPz5"}), c.sheets) << c.units;
    }
}

TEST(UnitsShownTest, AFontSizeItemGivesTheSizeItShows)
{
    EditingWindow w;
    ASSERT_TRUE(w.Choose(Code("mRu3")));
    ASSERT_TRUE(w.Choose(Code("mTs5")));  // the fifth item, "25 mm"
    EXPECT_NEAR(w.window.GetCurrentTextFormat().GetSize(), 25 / 25.4, 1e-9);
    ASSERT_TRUE(w.Choose(Code("mRu1")));
    ASSERT_TRUE(w.Choose(Code("mTs0")));  // the last item, "10 in"
    EXPECT_NEAR(w.window.GetCurrentTextFormat().GetSize(), 10.0, 1e-9);
}

TEST(UnitsShownTest, AGridLeftAtItsStartTakesRoundMetricLinesAndOneTheUserSetStays)
{
    EditingWindow w;
    CZM_Preferences& p = ThePreferences();
    ASSERT_DOUBLE_EQ(p.gridDistance, 6.0);
    ASSERT_EQ(p.gridSubdivisions, 6);
    ASSERT_TRUE(w.Choose(Code("mRu3")));
    EXPECT_NEAR(p.gridDistance * 25.4, 100.0, 1e-9);
    EXPECT_EQ(p.gridSubdivisions, 5);
    ASSERT_TRUE(w.Choose(Code("mRu2")));
    EXPECT_NEAR(p.gridDistance * 2.54, 10.0, 1e-9);
    ASSERT_TRUE(w.Choose(Code("mRu1")));
    EXPECT_DOUBLE_EQ(p.gridDistance, 6.0);
    EXPECT_EQ(p.gridSubdivisions, 6);

    p.gridDistance = 2.0;  // the user's own grid
    ASSERT_TRUE(w.Choose(Code("mRu3")));
    EXPECT_DOUBLE_EQ(p.gridDistance, 2.0);
    EXPECT_EQ(p.gridSubdivisions, 6);
}

}  // namespace
