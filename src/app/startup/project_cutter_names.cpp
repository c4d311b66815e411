/*
 * Registers a callback that finds the current cutter anew at each call, so the names follow a
 * later change of cutter.
 */
#include "app/startup/project_cutter_names.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/legacy_cutter_kinds.h"
#include "projectfile/drelm_v4.h"

void InstallProjectCutterNames()
{
    CZM_TalvoDrelmV4::SetCutterNamesSource([](std::string& company, std::string& model) {
        const CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        const CZM_TalvoCutter* cutter = list != nullptr ? list->GetCurrentCutter() : nullptr;
        // Returning here leaves both strings as the caller passed them.
        if (cutter == nullptr)
            return false;
        GetLegacyCutterCompanyModel(*cutter, company, model);
        return true;
    });
}
