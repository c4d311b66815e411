/*
 * Registers a callback that looks up the current cutter afresh at each call, so a later change of
 * cutter needs no new registration.
 */
#include "app/startup/cutter_margins.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "document/document.h"

void InstallCutterMargins()
{
    CZM_TalvoDocument::SetCutterMarginsSource([]() -> std::optional<CZM_TalvoCutterMargins> {
        const CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        const CZM_TalvoCutter* cutter = list != nullptr ? list->GetCurrentCutter() : nullptr;
        if (cutter == nullptr)
            return std::nullopt;
        return cutter->GetMargins();
    });
}
