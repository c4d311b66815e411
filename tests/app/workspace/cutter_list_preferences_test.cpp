#include "app/workspace/cutter_list_preferences.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "foundation/preferences/preference_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CutterListPreferencesTest : public ::testing::Test {
protected:
    /// A fresh registry, as at start-up: an empty list and a catalogue of one family.
    void StartUp()
    {
        DeleteCutterGroups();
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
        catalogue->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
    }
    void TearDown() override { DeleteCutterGroups(); }

    marlo::test::TempDir folder;
    CZM_Preferences preferences;
    CZM_TalvoCutterGroup* list = nullptr;
    CZM_TalvoCutterGroup* catalogue = nullptr;
};

// The list itself is the registry's (its own tests); here: what the section adds to each save.
TEST_F(CutterListPreferencesTest, AListedCutterComesBackWithItsModelAndPortAfterARestart)
{
    const auto settings = folder.path() / "Presets";
    CZM_PreferenceStore store;  // not open: only the cutters' own files are written
    StartUp();
    {
        CZM_CutterListPreferences section(preferences, settings);
        CZM_TalvoCutter* cutter = catalogue->GetCutterAt(0);
        ASSERT_TRUE(cutter->SelectModelByName("Ostral-Generic HPGL"));
        cutter->GetSettings()->lastConnection = ConnectionKind::Serial;
        cutter->GetSettings()->GetPortRecord(ConnectionKind::Serial)
            = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, "/dev/ttyUSB3", "");
        ASSERT_TRUE(list->AddCutter(cutter));
        ASSERT_TRUE(list->SetCurrentCutter(cutter));
        section.SavePrefs(store);
    }
    StartUp();
    CZM_CutterListPreferences section(preferences, settings);
    section.RestoreCutterSettings();
    const CZM_TalvoCutter* restored = catalogue->GetCutterAt(0);
    EXPECT_EQ(restored->GetModelName(), "Ostral-Generic HPGL");
    EXPECT_EQ(restored->GetSettings()->GetPortRecord(ConnectionKind::Serial).path, "/dev/ttyUSB3");
}

}  // namespace
