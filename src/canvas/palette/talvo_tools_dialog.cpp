/*
 * Adds a command filter to the palette logic: the text button's signature counts as handled, any
 * other code does not.
 */
#include "canvas/palette/talvo_tools_dialog.h"

#include "ui/base/four_char_code.h"

CZM_TalvoToolsDialog::CZM_TalvoToolsDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoToolsUI(workspace)
{ }

CZM_TalvoToolsDialog::~CZM_TalvoToolsDialog() = default;

bool CZM_TalvoToolsDialog::OnCommand(std::uint32_t command)
{
    return command == FourCharCode("bTxt");
}
