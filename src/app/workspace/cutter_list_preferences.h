// CZM_CutterListPreferences: keeps the user's cutter list (which cutters, their models, and the
// current one) in the program's preferences. While it lives it is hooked into every load and save
// of the preferences; Restore reads the list once the catalogue of cutters exists.
#pragma once

#include "foundation/preferences/preferences.h"

class CZM_CutterListPreferences : public CZM_PreferenceSection {
public:
    explicit CZM_CutterListPreferences(CZM_Preferences& preferences);
    ~CZM_CutterListPreferences() override;
    CZM_CutterListPreferences(const CZM_CutterListPreferences&) = delete;
    CZM_CutterListPreferences& operator=(const CZM_CutterListPreferences&) = delete;

    /// Reads the stored list into the user's cutter list; false when the store cannot be read.
    bool Restore();

    void LoadPrefs(CZM_PreferenceStore& store) override;
    void SavePrefs(CZM_PreferenceStore& store) override;

private:
    CZM_Preferences& preferences_;
};
