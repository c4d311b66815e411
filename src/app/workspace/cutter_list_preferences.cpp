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

CZM_CutterListPreferences::CZM_CutterListPreferences(CZM_Preferences& preferences)
    : preferences_(preferences)
{
    preferences_.SetCutterRegistrySection(this);
}

CZM_CutterListPreferences::~CZM_CutterListPreferences()
{
    preferences_.SetCutterRegistrySection(nullptr);
}

bool CZM_CutterListPreferences::Restore()
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    LoadPrefs(store);
    return true;
}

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
    if (const CZM_TalvoCutterGroup* list = UserCutters()) {
        (void)list->SaveCutterList(store);
    }
}
