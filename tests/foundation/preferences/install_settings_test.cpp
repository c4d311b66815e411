/*
 * Feeds small XML texts to the install settings reader through one reused file and checks the
 * returned flag together with the bundle and units left behind. The bundle is always reset, even
 * when reading fails, while the units change only when a known text is found.
 */
#include "foundation/preferences/install_settings.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(InstallSettingsTest, AppliesEveryInstallElementInOrder)
{
    struct Case {
        const char* name;
        std::string_view xml;
        bool read;
        InstallBundle bundle;
        MatUnits units;
    };
    // Each case starts from another edition in centimetres, to show what the file leaves alone.
    const Case cases[] = {
        {"later elements win",
         R"(<setup><talvo_install bundle="tessin" units="mm"/><other bundle="marlo"/>)"
         R"(<talvo_install bundle="vantor" product="x" mat="y"/></setup>)",
         true, InstallBundle::Vantor, MatUnits::Millimetre},
        {"any root, exact texts", R"(<x><talvo_install bundle="Marlo" units="millimetre"/></x>)", true,
         InstallBundle::None, MatUnits::Centimetre},
        {"no children", "<x/>", true, InstallBundle::None, MatUnits::Centimetre},
        {"inch", R"(<x><talvo_install bundle="quillon" units="in"/></x>)", true, InstallBundle::Quillon,
         MatUnits::Inch},
        {"damaged file", "<x><talvo_install bundle=", false, InstallBundle::None, MatUnits::Centimetre},
    };
    TempDir dir;
    const auto file = dir / "Installer.xml";
    for (const Case& c : cases) {
        // Fresh settings for each case keep one result from leaking into the next. No case expects
        // Ferrow, so a bundle that was left alone would show up.
        CZM_InstallSettings settings {InstallBundle::Ferrow, MatUnits::Centimetre};
        ASSERT_TRUE(WriteFileBytes(file, c.xml));
        // In the first case "tessin" gives way to "vantor"; the second install element names no
        // units, so the millimetres of the first one stay, and the element called "other" is
        // passed over.
        EXPECT_EQ(ReadInstallSettings(file, settings), c.read) << c.name;
        EXPECT_EQ(settings.bundle, c.bundle) << c.name;
        EXPECT_EQ(settings.units, c.units) << c.name;
    }
    CZM_InstallSettings settings {InstallBundle::Marlo, MatUnits::Inch};
    EXPECT_FALSE(ReadInstallSettings(dir / "missing.xml", settings));
    EXPECT_EQ(settings.bundle, InstallBundle::None);
}
