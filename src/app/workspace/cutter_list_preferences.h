// CZM_CutterListPreferences: keeps the user's cutter list (which cutters and the current one) in
// the program's preferences, and each listed cutter's own settings (its model and ports) in the
// settings folder. While it lives it is hooked into every load and save of the preferences;
// Restore reads both once the catalogue of cutters exists.
#pragma once

#include "foundation/preferences/preferences.h"

#include <filesystem>

class CZM_CutterListPreferences : public CZM_PreferenceSection {
public:
    /// An empty folder keeps the cutters' own settings for this run only.
    CZM_CutterListPreferences(CZM_Preferences& preferences, std::filesystem::path settingsFolder);
    ~CZM_CutterListPreferences() override;
    CZM_CutterListPreferences(const CZM_CutterListPreferences&) = delete;
    CZM_CutterListPreferences& operator=(const CZM_CutterListPreferences&) = delete;

    /// Reads the stored list into the user's cutter list, and each catalogue cutter's own
    /// settings (its ports among them) from the folder; false when the store cannot be read.
    bool Restore();
    /// Reads each catalogue cutter's own settings from the folder (part of Restore).
    void RestoreCutterSettings();

    void LoadPrefs(CZM_PreferenceStore& store) override;
    void SavePrefs(CZM_PreferenceStore& store) override;

private:
    CZM_Preferences& preferences_;
    std::filesystem::path settingsFolder_;
};
