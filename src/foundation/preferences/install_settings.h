// CZM_InstallSettings: what the installer recorded in "Installer.xml" next to the program: the
// edition (bundle) that was installed and its measuring units. Start-up reads it once; other
// parts test the bundle to offer edition-specific choices.
#pragma once

#include "foundation/preferences/preference_enums.h"

#include <cstdint>
#include <filesystem>

/// The editions the program is installed as.
enum class InstallBundle : std::int32_t {
    None = 0,
    Vantor = 1,
    Ferrow = 2,
    Tessin = 3,
    Quillon = 4,
    Marlo = 5
};

struct CZM_InstallSettings {
    InstallBundle bundle = InstallBundle::None;
    MatUnits units = MatUnits::Inch;
};

/// The install settings of the process.
CZM_InstallSettings& TheInstallSettings();

/// Sets the bundle to none, then applies the "bundle" and "units" attributes of every
/// "talvo_install" child of the file's root in document order (exact texts; unknown values are
/// ignored). False when the file is missing or is no readable XML document.
bool ReadInstallSettings(const std::filesystem::path& file,
                         CZM_InstallSettings& settings = TheInstallSettings());
