// The Effects menu's shape-effect commands: wave ('mOWv'), arch ('mOAr'), random edge ('mORe'),
// bulge ('mOBl'), barrel ('mOBr'), spherical map ('mOSm'), 3-D rotation ('mO3r'), perspective
// ('mOPr'), cup wrapper ('mOWr'), title crawl ('mOTc'), tuna can ('mOTu') and the 3-D extrude
// ('mO3d'). Each opens its dialog over the current page's selection; the dialog's OK is one undo
// step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoFxDialog;
class CZM_TalvoWorkspaceUI;

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterEffectCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);

/// Runs a shape-effect dialog modally from the window of its kind; a kind without a window is
/// not shown. The dialog's result, -1 when nothing was shown.
int OpenShapeEffectDialog(CZM_TalvoFxDialog& dialog);
