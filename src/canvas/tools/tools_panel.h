// CZM_TalvoToolsPanel: the tools palette docked in the main window. It takes the place and size of
// the window's tools placeholder and shows the palette's buttons cut out of the palette's window
// file, so that choosing a tool there selects it on the canvas.
//
// Ownership: the main window owns the panel; the panel's view belongs to the window's layout once
// it is embedded.
#pragma once

#include "canvas/palette/talvo_tools_dialog.h"
#include "ui/base/four_char_code.h"

class CZM_TalvoToolsPanel : public CZM_TalvoToolsDialog {
public:
    /// The main window's place for the panel, and the pane of the palette's window.
    static constexpr std::uint32_t kPlaceholder = FourCharCode("uTls");
    static constexpr std::uint32_t kPane = FourCharCode("vTol");

    explicit CZM_TalvoToolsPanel(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoToolsPanel() override;

    /// Puts the panel where the main window's placeholder is; false when the window has no
    /// placeholder or the palette's window cannot be read.
    bool CreateInWorkspace();
};
