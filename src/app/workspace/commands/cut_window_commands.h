// The weeding and tiling commands of the Effects menu: Weed ('mOWd') adds weed lines around the
// selected objects as one undo step; Tiling ('mOTl') lays out the tiles in which the current
// page is cut. The tiles tab of the cut window opens the same tiling dialog.
#pragma once

class CZM_CommandTable;
class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;

/// Runs the tiling dialog on the page of the current document; true when the page took other
/// tiles, which marks the document changed. Export Image in the dialog keeps the tiles and then
/// runs the Export command.
bool RunTilingDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage& page);

/// Registers the commands; false when a code was taken.
[[nodiscard]] bool RegisterCutWindowCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
