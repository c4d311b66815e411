// The Text menu's font commands: Font Preview ('mFPv'), the window that compares the fonts on the
// selected text, and the Font submenu, one item per font (the numbered commands from
// CZM_CommandRanges::kFonts), which gives the selected texts and new text the chosen font.
#pragma once

class CZM_CommandRanges;
class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;
class QMenu;

/// Registers the commands and fills the Font submenu `fontMenu` (may be null: no submenu) each
/// time it opens after the fonts changed. False when a code or the range was taken.
[[nodiscard]] bool RegisterFontCommands(CZM_CommandTable& table, CZM_CommandRanges& ranges,
                                        CZM_TalvoWorkspaceUI& workspace, QMenu* fontMenu);
