// The effect windows of a millimetre or centimetre document start from round lengths of that
// unit, not from their inch values converted, and an inch document keeps its inch values; a
// length taken from the selection stays the selection's.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// A window's length fields as they open, in millimetres, centimetres and inches.
struct Window {
    const char* command;
    std::vector<const char*> fields;
    std::array<std::vector<std::string>, 3> shown;
};

/// What the window's fields show as it opens over a selected rectangle, in the units chosen.
std::vector<std::string> Opened(const char* units, const Window& w)
{
    EditingWindow editing;
    ThePreferences().fxAutoUpdate = false;
    auto rectangle = RectInches(1, 1, 3, 2);
    CZM_TalvoObject& selected = *rectangle;
    EXPECT_TRUE(editing.Page().AddLayer(std::move(rectangle), CZM_LayerFlags::None, nullptr));
    EXPECT_TRUE(editing.Choose(FourCharCodeFromText(units)));
    editing.Page().GetSelection().Add(&selected, false, false);
    (void)editing.window.OnSelectionChanged(&editing.Page().GetSelection(), 0);
    std::vector<std::string> shown;
    CZM_DialogDriver::WhenModalOpens([&w, &shown](CZM_DialogDriver& d) {
        for (const char* field : w.fields) {
            shown.push_back(d.Text(FourCharCodeFromText(field)));
        }
        EXPECT_TRUE(d.Click(CommonCommand::Cancel));
    });
    EXPECT_TRUE(editing.Choose(FourCharCodeFromText(w.command)));
    return shown;
}

TEST(MetricStartingValuesTest, EffectWindowsStartFromRoundLengthsOfTheDocumentsUnit)
{
    const Window windows[] = {
        // Waves per 100 mm (or 10 cm) and their height.
        {"mOWv", {"eCyc", "eAmp"}, {{{"0.4", "5.000"}, {"0.4", "0.500"}, {"0.1", "0.2"}}}},
        {"mOAr",
         {"eXdi", "eYdi"},
         {{{"75.000 mm", "50.000 mm"}, {"7.500 cm", "5.000 cm"}, {"3.000 in", "2.000 in"}}}},
        {"mOTc", {"eHei"}, {{{"75.000 mm"}, {"7.500 cm"}, {"3.000 in"}}}},
        {"mOWr",
         {"eDit", "eDib", "eHei"},
         {{{"60.000 mm", "40.000 mm", "60.000 mm"},
           {"6.000 cm", "4.000 cm", "6.000 cm"},
           {"2.250 in", "1.500 in", "2.250 in"}}}},
        {"mO3d",
         {"eAnx", "eAny", "eDep"},
         {{{"25.000 mm", "25.000 mm", "12.500 mm"},
           {"2.500 cm", "2.500 cm", "1.250 cm"},
           {"1.000 in", "1.000 in", "0.500 in"}}}},
        {"mOsh", {"eSiz"}, {{{"1.000 mm"}, {"0.100 cm"}, {"0.050 in"}}}},
        {"mOlf", {"eSpc"}, {{{"1.000 mm"}, {"0.100 cm"}, {"0.050 in"}}}},
        {"mOpc", {"eSpc"}, {{{"1.000 mm"}, {"0.100 cm"}, {"0.050 in"}}}},
        {"mOLt",
         {"eSzw", "eGap"},
         {{{"2.500 mm", "10.000 mm"}, {"0.250 cm", "1.000 cm"}, {"0.100 in", "0.300 in"}}}},
        {"mNof", {"eSiz"}, {{{"2.50 mm"}, {"0.25 cm"}, {"0.10 in"}}}},
        {"mOdu",
         {"eHsp", "eVsp"},
         {{{"5.000 mm", "5.000 mm"}, {"0.500 cm", "0.500 cm"}, {"0.200 in", "0.200 in"}}}},
        // Not a starting length but the selection's: the copies turn about a point three quarters
        // of its height below its centre.
        {"mOdr",
         {"eHsp", "eVsp"},
         {{{"0.000 mm", "19.050 mm"}, {"0.000 cm", "1.905 cm"}, {"0.000 in", "0.750 in"}}}},
    };
    const char* const units[] = {"mRu3", "mRu2", "mRu1"};  // millimetres, centimetres, inches
    for (const Window& w : windows) {
        for (std::size_t u = 0; u < std::size(units); ++u) {
            EXPECT_EQ(Opened(units[u], w), w.shown[u]) << w.command << " in " << units[u];
        }
    }
}

}  // namespace
