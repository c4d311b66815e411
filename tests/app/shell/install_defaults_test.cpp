/*
 * Checks what a first start writes for each edition and which folder a language code selects. Each
 * table row goes through ApplyInstallBundleDefaults, which fills the preferences and size limits
 * compared afterwards; the language lookup is tested by itself.
 */
#include "app/startup/install_defaults.h"
#include "app/startup/startup.h"
#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallDefaultsTest, EditionsSetTheirMatUnitsGridAndLimits)
{
    struct Case {
        InstallBundle bundle;
        bool firstRun;
        std::int32_t matWidth;  // hundredths of an inch
        MatUnits units;
        double grid;
        // Height stands before width, and both are plain integers, so swapped values would still
        // compile.
        std::int32_t maxHeight;
        std::int32_t maxWidth;
    };
    // Equals 100 / 25.4.
    constexpr double kMetricGrid = 3.937007874015748;
    // Marlo's first run changes only the grid; Tessin's also changes width and units, while its
    // limits stay the same.
    const Case cases[] = {
        {InstallBundle::None, true, 1200, MatUnits::Inch, 6.0, 1200000, 1200000},
        {InstallBundle::Ferrow, true, 1200, MatUnits::Inch, 6.0, 1200000, 1200000},
        {InstallBundle::Marlo, false, 1654, MatUnits::Millimetre, 6.0, 1200000, 1200000},
        {InstallBundle::Marlo, true, 1654, MatUnits::Millimetre, kMetricGrid, 1200000, 1200000},
        {InstallBundle::Tessin, false, 1200, MatUnits::Inch, 6.0, 72000, 196850},
        {InstallBundle::Tessin, true, 1654, MatUnits::Millimetre, kMetricGrid, 72000, 196850},
        {InstallBundle::Vantor, true, 1200, MatUnits::Millimetre, 6.0, 72050, 590560},
    };
    for (const Case& c : cases) {
        // Fresh objects for each row keep one edition's values from passing as the next one's.
        CZM_Preferences preferences;
        preferences.firstRun = c.firstRun;
        CZM_MatSizeLimits limits;
        ApplyInstallBundleDefaults({c.bundle, MatUnits::Millimetre}, preferences, limits);
        const int bundle = static_cast<int>(c.bundle);
        EXPECT_EQ(preferences.lastMatWidth, c.matWidth) << bundle;
        EXPECT_EQ(preferences.lastMatUnits, c.units) << bundle;
        EXPECT_DOUBLE_EQ(preferences.gridDistance, c.grid) << bundle;
        EXPECT_EQ(limits.maxHeightMilli, c.maxHeight) << bundle;
        EXPECT_EQ(limits.maxWidthMilli, c.maxWidth) << bundle;
    }
}

TEST(InstallDefaultsTest, LanguageCodesNameTheirFoldersCaseSensitively)
{
    EXPECT_EQ(LanguageFolderName("FR"), "French");
    EXPECT_EQ(LanguageFolderName("ZH"), "Chinese");
    // Unmatched codes give an empty name; FREN shows that a matching prefix is not enough.
    EXPECT_EQ(LanguageFolderName("EN"), "");
    EXPECT_EQ(LanguageFolderName("fr"), "");
    EXPECT_EQ(LanguageFolderName("FREN"), "");
}

}  // namespace
