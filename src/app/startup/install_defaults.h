// The defaults that the installed edition applies to a fresh start: its mat, units, grid and the
// mat-size limits of the cutters it is sold with.
#pragma once

#include "foundation/preferences/install_settings.h"

class CZM_Preferences;
struct CZM_MatSizeLimits;

/// Applies the edition's defaults; the first-run values only while `preferences.firstRun` is set.
/// Editions without defaults of their own change nothing.
void ApplyInstallBundleDefaults(const CZM_InstallSettings& install, CZM_Preferences& preferences,
                                CZM_MatSizeLimits& limits);
