/*
 * Connects the user's cutter list with the stored preferences and the settings files of the single
 * cutters. The constructor hooks the object into the preferences, whose loads and saves then reach
 * LoadPrefs and SavePrefs. Restore is the start-up path: it reads the cutters' own files first,
 * then the list. Both cutter groups are looked up afresh on each use and may be missing, in which
 * case that part is skipped.
 */
#include "app/workspace/cutter_list_preferences.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "foundation/preferences/preference_store.h"

namespace {
CZM_TalvoCutterGroup* UserCutters()
{
    return FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
}
}  // namespace

CZM_CutterListPreferences::CZM_CutterListPreferences(CZM_Preferences& preferences,
                                                     std::filesystem::path settingsFolder)
    : preferences_(preferences)
    , settingsFolder_(std::move(settingsFolder))
{
    // The preferences now hold a bare pointer to this object; the destructor takes it back, so the
    // preferences must outlive it.
    preferences_.SetCutterRegistrySection(this);
}

CZM_CutterListPreferences::~CZM_CutterListPreferences()
{
    preferences_.SetCutterRegistrySection(nullptr);
}

void CZM_CutterListPreferences::RestoreCutterSettings()
{
    const CZM_TalvoCutterGroup* catalogue = FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
    if (catalogue == nullptr || settingsFolder_.empty()) {
        return;
    }
    // Goes through the whole catalogue, not just the user's list, so a cutter that is not listed
    // gets its saved settings as well.
    for (int i = 0; i < catalogue->GetCount(); ++i) {
        (void)catalogue->GetCutterAt(i)->LoadPrefs(settingsFolder_);  // none saved yet: defaults
    }
}

bool CZM_CutterListPreferences::Restore()
{
    // Done before the store is opened, so the cutters' own settings are read even when Restore
    // returns false.
    RestoreCutterSettings();
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    LoadPrefs(store);
    // Tells the preferences that this section was read here, outside their own load.
    preferences_.NoteSectionLoaded(*this);
    return true;
}

// Fills the list only while it is empty, so a later load neither doubles the entries nor replaces
// what the user has set up since.
void CZM_CutterListPreferences::LoadPrefs(CZM_PreferenceStore& store)
{
    // The list names catalogue families; before the catalogue exists there is nothing to find.
    if (CZM_TalvoCutterGroup* list = UserCutters(); list != nullptr
        && FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue) != nullptr && list->GetCount() == 0) {
        (void)list->LoadCutterList(store);
    }
}

void CZM_CutterListPreferences::SavePrefs(CZM_PreferenceStore& store)
{
    const CZM_TalvoCutterGroup* list = UserCutters();
    if (list == nullptr) {
        return;
    }
    (void)list->SaveCutterList(store);
    // The list names families only; the model chosen for each lives in the cutter's own file.
    if (!settingsFolder_.empty()) {
        // The overload with an error code is used so that a folder that can't be made doesn't
        // throw out of a save of the preferences.
        std::error_code error;
        std::filesystem::create_directories(settingsFolder_, error);
        for (int i = 0; i < list->GetCount(); ++i) {
            (void)list->GetCutterAt(i)->SavePrefs(settingsFolder_);
        }
    }
}
