/*
 * Writes an edition's values over preferences that are already loaded: the switch picks the
 * bundle, and whatever is assigned outside a firstRun test replaces the loaded value.
 */
#include "app/startup/install_defaults.h"

#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"

namespace {

constexpr double kHundredMillimetres = 3.937007874015748;  // inches

/// An A3 mat (hundredths of an inch) in the install's units; on first run a metric grid too.
void ApplyA3Mat(const CZM_InstallSettings& install, CZM_Preferences& preferences)
{
    // A3 is 420 by 297 mm, which is 16.54 by 11.69 inches; the long side is the width.
    preferences.lastMatWidth = 1654;
    preferences.lastMatHeight = 1169;
    preferences.lastMatUnits = install.units;
    if (preferences.firstRun) {
        // 100 mm split into 5 gives a line every 20 mm.
        preferences.gridDistance = kHundredMillimetres;
        preferences.gridSubdivisions = 5;
    }
}

}  // namespace

void ApplyInstallBundleDefaults(const CZM_InstallSettings& install, CZM_Preferences& preferences,
                                CZM_MatSizeLimits& limits)
{
    switch (install.bundle) {
    case InstallBundle::Marlo:
        ApplyA3Mat(install, preferences);
        break;
    case InstallBundle::Tessin:
        limits.maxHeightMilli = 72000;
        limits.maxWidthMilli = 196850;
        if (preferences.firstRun) {
            ApplyA3Mat(install, preferences);
        }
        break;
    case InstallBundle::Vantor:
        limits.maxHeightMilli = 72050;
        limits.maxWidthMilli = 590560;
        if (preferences.firstRun) {
            preferences.lastMatUnits = install.units;
            preferences.simplifyThreshold = 10;
        }
        break;
    // Listed instead of a default, so that a compiler can warn when a new bundle has no case.
    case InstallBundle::None:
    case InstallBundle::Ferrow:
    case InstallBundle::Quillon:
        break;
    }
}
