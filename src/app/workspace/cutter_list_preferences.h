// CZM_CutterListPreferences: keeps the user's cutter list (which cutters, their models, and the
// current one) in the program's preferences. While it lives it is hooked into every load and save
// of the preferences; Restore reads the list once the catalogue of cutters exists.
#pragma once

#include "foundation/preferences/preferences.h"

#include <filesystem>

class CZM_CutterListPreferences : public CZM_PreferenceSection {
public:
    explicit CZM_CutterListPreferences(CZM_Preferences& preferences);
    ~CZM_CutterListPreferences() override;
    CZM_CutterListPreferences(const CZM_CutterListPreferences&) = delete;
    CZM_CutterListPreferences& operator=(const CZM_CutterListPreferences&) = delete;

    /// Reads the stored list into the user's cutter list, and each catalogue cutter's own
    /// settings (its ports among them) from the folder; false when the store cannot be read.
    bool Restore(const std::filesystem::path& settingsFolder);

    void LoadPrefs(CZM_PreferenceStore& store) override;
    void SavePrefs(CZM_PreferenceStore& store) override;

private:
    CZM_Preferences& preferences_;
};
