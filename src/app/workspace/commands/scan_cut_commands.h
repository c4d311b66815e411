// The File menu's scan-to-cut command ('mS2C'): opens the scan-to-cut wizard over the current page.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterScanCutCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);

/// Runs the wizard over the current page; nothing without a document or a current page. The
/// wizard's result, -1 when nothing was shown.
int CmdScanCut(CZM_TalvoWorkspaceUI& workspace);
