// The Effects menu's picture commands: black and white ('mIbw'), greyscale ('mIgr'), halftone
// ('mIhf') and brightness with contrast ('mIbr'). Each opens its dialog over the current page's
// selection; the dialog's OK is one undo step.
#pragma once

class CZM_CommandTable;
class CZM_TalvoImageFxDialog;
class CZM_TalvoWorkspaceUI;

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterImageEffectCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);

/// Runs an image effect dialog modally from the window of its kind; a kind without a window is
/// not shown. The dialog's result, -1 when nothing was shown.
int OpenImageEffectDialog(CZM_TalvoImageFxDialog& dialog);
