/*
 * Handles the option bar commands of the arrow tool. The base section stores 1 or 0 in the
 * document's tool data, while the derived one writes the chosen grip mode to the preferences,
 * passes it to the canvas and asks for a redraw. The list position carries the meaning in all its
 * methods: 0 is basic and 1 is advanced, so the order of the entries must not change alone.
 */
#include "canvas/optionbar/footer_section_tool_arrow.h"

#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/node_tools.h"
#include "workspace/workspace_ui.h"

CZM_TalvoFooterSectionUI_ToolArrow::CZM_TalvoFooterSectionUI_ToolArrow(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolArrow::~CZM_TalvoFooterSectionUI_ToolArrow() = default;

bool CZM_TalvoFooterSectionUI_ToolArrow::OnCommand(std::uint32_t command)
{
    if (command != kArrowOptionOn && command != kArrowOptionOff) {
        return false;
    }
    // The command counts as handled even when no document is open.
    if (CZM_TalvoDocument* document = Workspace().GetDocument()) {
        document->GetToolData().SetArrowOption(command == kArrowOptionOn ? 1 : 0);
    }
    return true;
}

CZM_TalvoFooterSectionUI4_ToolArrow::CZM_TalvoFooterSectionUI4_ToolArrow(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI_ToolArrow(workspace)
{ }

CZM_TalvoFooterSectionUI4_ToolArrow::~CZM_TalvoFooterSectionUI4_ToolArrow() = default;

bool CZM_TalvoFooterSectionUI4_ToolArrow::InitControls()
{
    return AttachControl(kGripMode, gripMode_);
}

bool CZM_TalvoFooterSectionUI4_ToolArrow::InitValues()
{
    (void)gripMode_.RemoveAll();
    (void)gripMode_.AddItemById(strings::GripModeBasic);
    (void)gripMode_.AddItemById(strings::GripModeAdvanced);
    // Comes last, once the entry to be selected exists.
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI4_ToolArrow::UpdateFromDocument()
{
    gripMode_.SetCurSel(ThePreferences().gripMode == GripMode::Advanced ? 1 : 0);
}

bool CZM_TalvoFooterSectionUI4_ToolArrow::OnCommand(std::uint32_t command)
{
    // The base class is not asked, so the two arrow option commands return false here.
    if (command != kGripMode) {
        return false;
    }
    const int index = gripMode_.GetCurSel();
    // With no entry chosen the command is still handled, and the mode stays as it was.
    if (index < 0) {
        return true;
    }
    const bool advanced = index == 1;
    ThePreferences().gripMode = advanced ? GripMode::Advanced : GripMode::Basic;
    if (CZM_TalvoControlMatUI* canvas = Workspace().GetMatControl()) {
        canvas->SetGripSet(advanced ? 1 : 0);
    }
    Workspace().RedrawCanvas(false);
    return true;
}
