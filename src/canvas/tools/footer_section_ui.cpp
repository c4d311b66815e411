/*
 * Fills the section's controls when its dialog opens and passes option changes on to the canvas's
 * current tool.
 */
#include "canvas/tools/footer_section_ui.h"

#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "workspace/workspace_ui.h"

CZM_TalvoFooterSectionUI::CZM_TalvoFooterSectionUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{ }

CZM_TalvoFooterSectionUI::~CZM_TalvoFooterSectionUI() = default;

bool CZM_TalvoFooterSectionUI::OnInitDialog()
{
    // Controls are bound first, since the values go into them.
    InitControls();
    InitValues();
    return true;
}

void CZM_TalvoFooterSectionUI::NotifyCurrentTool() const
{
    // Without a mat control or a current tool there is nobody to tell.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        if (CZM_TalvoToolUI* tool = canvas->GetCurrentTool()) {
            tool->OnOptionsChanged();
        }
    }
}
