/*
 * Lists the cut job's colour groups for ticking and, on saving, has the job split itself by the
 * ticked ones. The list works on the job's own groups, so saving has no ticks to copy back. The
 * mode list is read only on saving; until then another choice there changes nothing.
 * LoadFromSettings must run before the list has groups to show.
 */
#include "cutsetup/panes/cut_settings_pane_cut_by_color.h"

#include "cutsetup/cut_settings_dialog.h"
#include "cutting/layout/cut_job.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"

CZM_TalvoCutSettings2Pane_CutByColor::CZM_TalvoCutSettings2Pane_CutByColor(
    CZM_TalvoCutSettings2Dialog& dialog)
    : dialog_(dialog)
{ }

CZM_TalvoCutSettings2Pane_CutByColor::~CZM_TalvoCutSettings2Pane_CutByColor()
{
    // The groups belong to the dialog's cut job, so the list lets go of them before its own
    // teardown.
    colors_.SetGroups(nullptr);
}

bool CZM_TalvoCutSettings2Pane_CutByColor::OnInitDialog()
{
    if (AttachControl(kMode, mode_)) {
        (void)mode_.RemoveAll();
        (void)mode_.AddItemById(strings::CutColorsTogether);
        (void)mode_.AddItemById(strings::CutColorsOneByOne);
        mode_.SetCurSel(static_cast<int>(CZM_ColorJobMode::AllInOne));
    }
    if (AttachControl(kColors, colors_)) {
        colors_.SetChangeHook([this] { dialog_.RebuildPreview(preview_rebuild::kObjects); });
    }
    (void)AttachControl(kCheckAll, checkAll_);
    return true;
}

bool CZM_TalvoCutSettings2Pane_CutByColor::OnCommand(std::uint32_t command)
{
    if (command == kCheckAll) {
        colors_.SetAllChecked(checkAll_.IsChecked());
        dialog_.RebuildPreview(preview_rebuild::kObjects);
        return true;
    }
    if (command == kColors) {
        dialog_.RebuildPreview(preview_rebuild::kObjects);
        return true;
    }
    return false;
}

void CZM_TalvoCutSettings2Pane_CutByColor::LoadFromSettings()
{
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS& groups = dialog_.GetCutJob().GetColorGroups();
    colors_.SetGroups(&groups);
    // With no groups, 0 checked of 0 would count as all; the first test keeps the box clear.
    checkAll_.SetCheck(groups.GetGroupCount() > 0 && groups.CountChecked() == groups.GetGroupCount(), false);
}

bool CZM_TalvoCutSettings2Pane_CutByColor::SaveToSettings()
{
    const int mode = mode_.GetCurSel();
    // Only row 1 gives one job per colour; any other result, no selection included, means a single
    // job.
    const auto jobMode = mode == 1 ? CZM_ColorJobMode::OnePerColor : CZM_ColorJobMode::AllInOne;
    if (!dialog_.GetCutJob().MakeColorSubJobs(jobMode)) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::CutNothingToCut);
        return false;
    }
    return true;
}
