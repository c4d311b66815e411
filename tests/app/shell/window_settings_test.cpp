/*
 * Takes mat size, orientation and units through the preferences and back: StoreDocumentSettings
 * copies them from one document and ApplyRememberedMat sets them on a new one, unless remembering
 * is switched off.
 */
#include "app/workspace/window_settings.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSettingsTest, TheLastMatSurvivesARestart)
{
    CZM_TalvoDocument before;
    ASSERT_TRUE(before.SetMatSizeInches(12, 24));
    before.SetUnits(CZM_DisplayUnits::Centimetres);
    CZM_Preferences preferences;
    StoreDocumentSettings(before, preferences);
    // The preferences count hundredths of an inch and the document thousandths, so 12 inches is
    // 1200 here and 12000 below.
    EXPECT_EQ(preferences.lastMatWidth, 1200);
    EXPECT_EQ(preferences.lastMatHeight, 2400);
    EXPECT_FALSE(preferences.lastMatOrientation);
    EXPECT_EQ(preferences.lastMatUnits, MatUnits::Centimetre);

    CZM_TalvoDocument after;
    EXPECT_TRUE(ApplyRememberedMat(after, preferences));
    EXPECT_EQ(after.GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 24000}));
    EXPECT_EQ(after.GetMatOrientation(), CZM_MatOrientation::Vertical);
    EXPECT_EQ(after.GetUnits(), CZM_DisplayUnits::Centimetres);
}

TEST(WindowSettingsTest, WithoutRememberingANewDocumentKeepsItsDefaults)
{
    CZM_Preferences preferences;
    preferences.rememberLastMatSize = false;
    // Both values differ from a new document's 12000 by 12000 vertical mat, so applying them by
    // mistake would show.
    preferences.lastMatWidth = 2400;
    preferences.lastMatOrientation = true;
    CZM_TalvoDocument document;
    EXPECT_FALSE(ApplyRememberedMat(document, preferences));
    EXPECT_EQ(document.GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 12000}));
    EXPECT_EQ(document.GetMatOrientation(), CZM_MatOrientation::Vertical);
}

}  // namespace
